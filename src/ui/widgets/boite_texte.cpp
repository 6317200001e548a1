#include "ui/widgets/boite_texte.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

namespace boite {

namespace {

QMessageBox::StandardButton montrer(QMessageBox::Icon icone, QWidget* parent, const QString& titre,
                                    const QString& texte, QMessageBox::StandardButtons boutons,
                                    QMessageBox::StandardButton defaut)
{
    QMessageBox box(icone, titre, texte, boutons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaut != QMessageBox::NoButton)
        box.setDefaultButton(defaut);
    // As Qt's own functions answer: a box closed without a button is a Cancel.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

} // namespace

QMessageBox::StandardButton information(QWidget* parent, const QString& titre, const QString& texte,
                                        QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Information, parent, titre, texte, boutons, defaut);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& titre, const QString& texte,
                                    QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Warning, parent, titre, texte, boutons, defaut);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& titre, const QString& texte,
                                     QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Critical, parent, titre, texte, boutons, defaut);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& titre, const QString& texte,
                                     QMessageBox::StandardButtons boutons, QMessageBox::StandardButton defaut)
{
    return montrer(QMessageBox::Question, parent, titre, texte, boutons, defaut);
}

QString isole(const QString& nom)
{
    return QChar(0x2068) + nom + QChar(0x2069);
}

QString nom_dans_la_question(const QString& nom)
{
    // Room left of a box's width once its icon, margins and the question's
    // words around the name are taken.
    constexpr int AUTOUR_DU_NOM = 200;
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const int boite = std::min(ecran ? ecran->availableGeometry().width() / 2 : 500, 500);
    const int pixels = std::max(boite - AUTOUR_DU_NOM, 120);
    return isole(QFontMetrics(QApplication::font()).elidedText(nom, Qt::ElideRight, pixels));
}

} // namespace boite
