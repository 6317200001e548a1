#include "support/boite_lue.h"

#include "support/captures.h"
#include "support/pilote_modal.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QtTest>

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
    lue.dessine = texte_dessine(*label);
    // A plain label does not wrap: each line must fit as it is.
    const QFontMetrics fm(label->font());
    lue.lignes_entieres = true;
    for (const QString& ligne : lue.dessine.split(QLatin1Char('\n')))
        lue.lignes_entieres = lue.lignes_entieres && fm.horizontalAdvance(ligne) <= label->contentsRect().width();
    return lue;
}

QString texte_dessine(const QLabel& l)
{
    const Qt::TextFormat f = l.textFormat();
    if (f == Qt::PlainText || (f == Qt::AutoText && !Qt::mightBeRichText(l.text())))
        return l.text();
    QTextDocument d;
    d.setHtml(l.text());
    return d.toPlainText();
}

QString bulle_lue(const QString& bulle)
{
    QString lue = bulle;
    if (Qt::mightBeRichText(bulle)) {
        QTextDocument d;
        d.setHtml(bulle);
        lue = d.toPlainText();
    }
    return lue.remove(QChar(0x200B));
}

std::function<void(QWidget*)> lire_puis_non(BoiteLue& lue, const QString& capture)
{
    return [&lue, capture](QWidget* w) {
        lue = lire_boite(w);
        capturer(*w, capture);
        non(w);
    };
}

void noms_de_question_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("coupe");
    QTest::newRow("mark-up") << QStringLiteral("<b>Ets</b> Kone <!--") << false;
    QTest::newRow("un mot de 500") << QString(500, QLatin1Char('W')) << true;
}

} // namespace test_support
