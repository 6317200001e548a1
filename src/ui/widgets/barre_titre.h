#pragma once
// The title bar of the frameless dialogs: the brand blue with rounded top
// corners, a white icon, the title in bold white and a close button that
// rejects the dialog. Its labels let the mouse through, so a drag handle set
// on the bar (GlisseurFenetre) moves the dialog from anywhere on it.
#include <QString>

class QDialog;
class QFrame;
class QPushButton;

struct FormeBarreTitre {
    int hauteur = 50;
    int marge = 12;          // left and right
    int taille_icone = 20;
    int taille_titre = 14;   // pixels
    int taille_fermer = 28;
    int rayon = 8;           // of the top corners
};

struct BarreTitre {
    QFrame* cadre = nullptr;
    QPushButton* fermer = nullptr;
};

BarreTitre creer_barre_titre(QDialog* dialogue, const QString& icone, const QString& titre,
                             const FormeBarreTitre& forme = {});
