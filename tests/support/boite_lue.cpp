/*
 * Turns what a QMessageBox or a tooltip holds into the text Qt draws, then lists as sentences what
 * a reader would find wrong in it. Mark-up goes through a QTextDocument and plain text is kept as
 * it stands, so stored texts are compared with drawn characters and not with tags. The box and
 * tooltip checks share one ordering check, which needs a QTextLayout already laid out over the
 * same string, because it looks positions up by index.
 */
#include "support/boite_lue.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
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
    // AutoText leaves the choice to Qt, so Qt's own test decides here: "a < b" stays plain, while
    // "<b>a</b>" counts as mark-up.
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

QString sans_isolats(QString texte)
{
    return texte.remove(QChar(0x2068)).remove(QChar(0x2069));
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

namespace {

constexpr char16_t DEBUT_D_ISOLAT = 0x2068;
constexpr char16_t FIN_D_ISOLAT = 0x2069;


// The isolated texts of `dessine`, as drawn.
QStringList isolats(const QString& dessine)
{
    QStringList out;
    for (qsizetype debut = dessine.indexOf(QChar(DEBUT_D_ISOLAT)); debut >= 0;
         debut = dessine.indexOf(QChar(DEBUT_D_ISOLAT), debut + 1)) {
        // Without a closing mark the text runs to the end of the string. With marks at 4 and 9,
        // `mid(5, 4)` takes characters 5 to 8 and leaves both marks out.
        const qsizetype fin = dessine.indexOf(QChar(FIN_D_ISOLAT), debut);
        out << dessine.mid(debut + 1, (fin < 0 ? dessine.size() : fin) - debut - 1);
    }
    return out;
}


// After each stored text of `stockes` in `dessine`, up to its line's end:
// the program's own words and figures, rising from left to right as `mise`
// (the text laid out) draws them. The text found where it is drawn, whole
// or cut.
QStringList fautes_d_ordre(const QString& dessine, const QStringList& stockes, const QTextLayout& mise)
{
    QStringList fautes;
    for (const QString& s : stockes) {
        qsizetype fin = dessine.indexOf(s);
        if (fin >= 0) {
            fin += s.size();
        } else {
            // A cut text is sought by its longest prefix followed by "…", from 40 characters down.
            // For "Abcdef" drawn as "Abc…" at index 2, the match comes at l = 3 and `fin` becomes
            // 2 + 3 + 1 = 6, just past the ellipsis; a text found in neither form is skipped.
            for (qsizetype l = std::min<qsizetype>(s.size(), 40); fin < 0 && l > 0; --l)
                if (const qsizetype i = dessine.indexOf(s.left(l) + QChar(0x2026)); i >= 0)
                    fin = i + l + 1;
            if (fin < 0)
                continue;
        }
        if (fin < dessine.size() && dessine[fin] == QChar(FIN_D_ISOLAT))
            ++fin;
        double avant = -1;
        int ligne_avant = -1;
        // The scan stops at the next isolate, whose own characters may rightly run right to left.
        for (qsizetype i = fin; i < dessine.size() && dessine[i] != QLatin1Char('\n') && dessine[i] != QChar(DEBUT_D_ISOLAT);
             ++i) {
            const QTextLine ligne = mise.lineForTextPosition(int(i));
            const double x = ligne.cursorToX(int(i));
            // Positions are compared only within one laid-out line, since x starts again on the
            // next. Cursors at 50, 58, then 41 on the same line give a fault at 41, as when
            // right-to-left text reorders the figures beside it.
            if (ligne.lineNumber() == ligne_avant && x <= avant) {
                fautes << QStringLiteral("« %1 » à %2 px avant ce qui le précède").arg(dessine[i]).arg(x);
                break;
            }
            avant = x;
            ligne_avant = ligne.lineNumber();
        }
    }
    return fautes;
}

} // namespace

QStringList fautes_de_la_boite(QWidget* w, const QStringList& stockes, bool riche)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    const QLabel* label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
    if (!label)
        return {QStringLiteral("pas une boîte de message : %1").arg(w ? w->windowTitle() : QString())};
    QStringList fautes;
    const BoiteLue lue = lire_boite(w);
    // `brute` has to be the opposite of `riche`, so equal values mean the label took the wrong
    // format.
    if (lue.brute == riche)
        fautes << (riche ? QStringLiteral("texte brut, mark-up attendu") : QStringLiteral("texte lu comme du mark-up"));
    const QString& dessine = lue.dessine;
    const int largeur = label->contentsRect().width();
    const QFontMetrics fm(label->font());
    for (const QString& s : stockes) {
        if (sans_isolats(dessine).contains(s))
            continue;
        bool coupe = false;
        // An isolate holding the ellipsis alone is not taken for a cut, since its empty prefix
        // would match every stored text.
        for (const QString& i : isolats(dessine))
            coupe = coupe || (i.endsWith(QChar(0x2026)) && i.size() > 1 && s.startsWith(i.chopped(1)));
        // A cut is accepted only when the whole text is wider than half the label: in a 400 px
        // label, a cut text of 180 px is a fault and one of 220 px is not.
        if (!coupe)
            fautes << QStringLiteral("« %1 » n'est pas écrit tel quel").arg(s.left(40));
        else if (fm.horizontalAdvance(s) <= largeur / 2)
            fautes << QStringLiteral("« %1 » coupé alors que la ligne le tient").arg(s.left(40));
    }
    // Laid out as the label lays it out: wrapped at its width.
    QTextLayout mise(dessine, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    mise.setTextOption(option);
    mise.beginLayout();
    for (QTextLine l = mise.createLine(); l.isValid(); l = mise.createLine())
        l.setLineWidth(largeur);
    mise.endLayout();
    // WordWrap does not break inside a word, so a long one can overflow its line; the half pixel
    // absorbs fractional text widths.
    for (int n = 0; n < mise.lineCount(); ++n)
        if (mise.lineAt(n).naturalTextWidth() > largeur + 0.5)
            fautes << QStringLiteral("ligne %1 de %2 px dans %3 px").arg(n + 1).arg(mise.lineAt(n).naturalTextWidth()).arg(largeur);
    fautes << fautes_d_ordre(dessine, stockes, mise);
    const QRect ecran = box->screen()->availableGeometry();
    if (!ecran.contains(box->frameGeometry()))
        fautes << QStringLiteral("boîte de %1,%2 %3 × %4 hors de l'écran")
                      .arg(box->frameGeometry().x())
                      .arg(box->frameGeometry().y())
                      .arg(box->frameGeometry().width())
                      .arg(box->frameGeometry().height());
    return fautes;
}

QStringList fautes_de_la_bulle(const QString& bulle, const QStringList& stockes)
{
    const QString dessine = bulle_lue(bulle);
    QStringList fautes;
    for (const QString& s : stockes)
        if (!sans_isolats(dessine).contains(s))
            fautes << QStringLiteral("« %1 » n'est pas écrit tel quel").arg(s.left(40));
    // On one line as wide as it needs: the order is the point, not the wrap.
    QTextLayout mise(dessine, QToolTip::font());
    mise.beginLayout();
    mise.createLine();
    mise.endLayout();
    return fautes << fautes_d_ordre(dessine, stockes, mise);
}

} // namespace test_support
