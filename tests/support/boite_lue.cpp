#include "support/boite_lue.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace test_support {

BoiteLue lire_boite(QWidget* w)
{
    BoiteLue lue;
    auto* box = qobject_cast<QMessageBox*>(w);
    const auto* label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
    if (!label)
        return lue;
    const Qt::TextFormat f = label->textFormat();
    lue.brute = f == Qt::PlainText || (f == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    if (lue.brute) {
        lue.dessine = label->text();
    } else {
        QTextDocument d;
        d.setHtml(label->text());
        lue.dessine = d.toPlainText();
    }
    // A plain label does not wrap: each line must fit as it is.
    const QFontMetrics fm(label->font());
    lue.lignes_entieres = true;
    for (const QString& ligne : lue.dessine.split(QLatin1Char('\n')))
        lue.lignes_entieres = lue.lignes_entieres && fm.horizontalAdvance(ligne) <= label->contentsRect().width();
    return lue;
}

} // namespace test_support
