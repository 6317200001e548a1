/*
 * Builds a title bar as a child frame of the dialog and returns plain pointers to the frame and
 * its close button. The dialog owns both through Qt's parent chain; the caller still has to place
 * the frame, which is added to no layout of the dialog here.
 */
#include "ui/widgets/barre_titre.h"

#include "ui/theme/colors.h"
#include "ui/theme/icone.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

BarreTitre creer_barre_titre(QDialog* dialogue, const QString& icone, const QString& titre,
                             const FormeBarreTitre& forme)
{
    BarreTitre b;
    b.cadre = new QFrame(dialogue);
    b.cadre->setFixedHeight(forme.hauteur);
    // %2 stands twice and one arg call fills both, so the default radius of 8 rounds the two top
    // corners alike.
    b.cadre->setStyleSheet(QStringLiteral("QWidget { background-color: %1; border-top-left-radius: %2px;"
                                          " border-top-right-radius: %2px; }")
                               .arg(QLatin1String(theme::PELVOR_BLUE))
                               .arg(forme.rayon));
    auto* layout = new QHBoxLayout(b.cadre);
    layout->setContentsMargins(forme.marge, 0, forme.marge, 0);
    auto* image = new QLabel(b.cadre);
    image->setPixmap(theme::icone(icone, QStringLiteral("white")).pixmap(forme.taille_icone, forme.taille_icone));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texte = new QLabel(titre, b.cadre);
    texte->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: %1px; font-weight: bold; }").arg(forme.taille_titre));
    texte->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(image);
    layout->addWidget(texte);
    // Takes up the spare width, pushing the close button to the right margin.
    layout->addStretch();

    b.fermer = new QPushButton(b.cadre);
    const QIcon croix = theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("white"));
    // Without a cross image the button would be blank, so a text sign takes its place when the
    // icon comes back null.
    if (croix.isNull())
        b.fermer->setText(QStringLiteral("✕"));
    else
        b.fermer->setIcon(croix);
    b.fermer->setFixedSize(forme.taille_fermer, forme.taille_fermer);
    b.fermer->setCursor(Qt::PointingHandCursor);
    b.fermer->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,0.2); color: white; border: none;"
                                           " border-radius: 5px; font-size: 14px; font-weight: bold; padding: 0; }"
                                           "QPushButton:hover { background: rgba(255,255,255,0.3); }"));
    QObject::connect(b.fermer, &QPushButton::clicked, dialogue, &QDialog::reject);
    layout->addWidget(b.fermer);
    return b;
}
