/*
 * Shows message boxes as plain text with the stored names in them shortened. Phrase fills its
 * sentence when it is constructed, wrapping each Nom in direction isolates; the four public box
 * functions then go through montrer, which builds the box and calls ecrire. There noms_coupes
 * finds the names again by their isolate marks, cuts each to a pixel width and isolates it anew,
 * so the marks are what links the two stages.
 */
#include "ui/widgets/boite_texte.h"

#include "core/utils/texte_saisi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

namespace boite {

namespace {

constexpr char16_t DEBUT_D_ISOLAT = 0x2068;
constexpr char16_t FIN_D_ISOLAT = 0x2069;

// U+2066, U+2067 and U+2068 all close with the same U+2069, so nested openers of any of these
// kinds have to be counted to find the right end.
bool ouvre_un_isolat(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068;
}

// Where the isolate opened at `debut` ends (its U+2069), the isolates it
// holds counted; the text's end where it is never closed.
qsizetype fin_de_l_isolat(const QString& texte, qsizetype debut)
{
    int profondeur = 0;
    for (qsizetype i = debut; i < texte.size(); ++i) {
        if (ouvre_un_isolat(texte[i]))
            ++profondeur;
        else if (texte[i] == QChar(FIN_D_ISOLAT) && --profondeur == 0)
            return i;
    }
    return texte.size();
}

// The limit is in pixels of the application font. A screen 1920 wide gives min(960, 500) - 200 =
// 300; one 600 wide gives 300 - 200 = 100, raised to 120 so that some of the name stays visible.
// With no screen, a box of 500 is assumed.
QString coupe(const QString& nom)
{
    // Room left of a box's width once its icon, margins and the sentence's
    // words around the name are taken.
    constexpr int AUTOUR_DU_NOM = 200;
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const int boite = std::min(ecran ? ecran->availableGeometry().width() / 2 : 500, 500);
    const int pixels = std::max(boite - AUTOUR_DU_NOM, 120);
    return QFontMetrics(QApplication::font()).elidedText(nom, Qt::ElideRight, pixels);
}

QMessageBox::StandardButton montrer(QMessageBox::Icon icone, QWidget* parent, const QString& titre,
                                    const Phrase& texte, QMessageBox::StandardButtons boutons,
                                    QMessageBox::StandardButton defaut)
{
    QMessageBox box(icone, titre, QString(), boutons, parent);
    ecrire(box, texte);
    if (defaut != QMessageBox::NoButton)
        box.setDefaultButton(defaut);
    // As Qt's own functions answer: a box closed without a button is a Cancel.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

} // namespace

QMessageBox::StandardButton information(QWidget* parent, const QString& titre, const Phrase& texte,
                                        QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Information, parent, titre, texte, boutons, defaut);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& titre, const Phrase& texte,
                                    QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Warning, parent, titre, texte, boutons, defaut);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& titre, const Phrase& texte,
                                     QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Critical, parent, titre, texte, boutons, defaut);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& titre, const Phrase& texte,
                                     QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Question, parent, titre, texte, boutons, defaut);
}

void ecrire(QMessageBox& box, const Phrase& texte)
{
    // Set before the text, so that markup in it is not interpreted.
    box.setTextFormat(Qt::PlainText);
    box.setText(noms_coupes(texte.texte()));
}

QString Phrase::valeur(const Nom& nom)
{
    return ::isole(nom.texte);
}

// Values go straight to the output and are not scanned again, so a name holding "%2" stays as
// typed. A number without a value is copied literally: with one value, "%1 sur %2" keeps its "%2".
QString Phrase::remplir(const QString& modele, const QStringList& valeurs)
{
    const auto chiffre = [&](qsizetype i) { return modele[i] >= QLatin1Char('0') && modele[i] <= QLatin1Char('9'); };
    QString sortie;
    sortie.reserve(modele.size());
    for (qsizetype i = 0; i < modele.size(); ++i) {
        if (modele[i] == QLatin1Char('%')) {
            // "%1" to "%99", as arg() reads them.
            qsizetype fin = i + 1;
            int numero = 0;
            while (fin < modele.size() && fin < i + 3 && chiffre(fin))
                numero = numero * 10 + modele[fin++].digitValue();
            if (numero >= 1 && numero <= valeurs.size()) {
                sortie += valeurs[numero - 1];
                // The loop's own ++i then lands just after the digits.
                i = fin - 1;
                continue;
            }
        }
        sortie += modele[i];
    }
    return sortie;
}

QString isole(const QString& nom)
{
    // The leading :: calls the core/utils function and not this one of the same name.
    return ::isole(nom);
}

QString nom_dans_la_question(const QString& nom)
{
    // Cut first: eliding after isolation could drop the closing mark.
    return ::isole(coupe(nom));
}

QString noms_coupes(const QString& texte)
{
    QString sortie;
    qsizetype lu = 0;
    for (qsizetype debut = texte.indexOf(QChar(DEBUT_D_ISOLAT)); debut >= 0;
         debut = texte.indexOf(QChar(DEBUT_D_ISOLAT), lu)) {
        const qsizetype fin = fin_de_l_isolat(texte, debut);
        sortie += texte.mid(lu, debut - lu);
        sortie += nom_dans_la_question(texte.mid(debut + 1, fin - debut - 1));
        // An isolate that is never closed has fin at the text's size; the bound keeps lu there, so
        // the tail added at the end is empty.
        lu = std::min(fin + 1, texte.size());
    }
    return sortie + texte.mid(lu);
}

QString avec_la_raison(const QString& echec, const QString& raison)
{
    return raison.isEmpty() ? echec : echec + QLatin1Char('\n') + raison;
}

} // namespace boite
