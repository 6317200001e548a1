#pragma once
// A product's name on a card of the seller's grid: wrapped on words, centred,
// sized and painted as a word-wrapped, centred label would be. A name longer
// than its place shows the lines the place holds, the last one ending with
// "…", and is whole in its tooltip.
//
// A keystroke of the search can put new names on a whole page of cards. A
// label lays its text out anew for each thing the card's layout asks of it
// (its preferred size tries up to three widths, its smallest size two more,
// its height at the card's width one, its paint one), again each time the
// grid's layout asks. Here each width is broken into lines once per name and
// remembered, and the paint draws the lines already broken for its room.
#include "ui/widgets/texte_en_bulle.h"
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <vector>

class NomCarte : public QWidget {
public:
    explicit NomCarte(QWidget* parent = nullptr);
    ~NomCarte() override;

    const QString& texte() const { return m_texte; }
    void set_texte(const QString& texte);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int largeur) const override;

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // What the text takes once broken at `largeur` (as the label measures
    // it: the widest line and the lines' height, rounded up).
    QSize encombrement(int largeur) const;
    // A label's size for a width, or for no width given (< 0), its borders
    // included.
    QSize taille_pour(int largeur) const;
    void oublier();

    QString m_texte;
    QString m_texte_pose;            // the text as laid out: breaks as a label reads them
    struct Mesure {
        int largeur;
        QSize taille;
    };
    mutable std::vector<Mesure> m_mesures;
    mutable std::unique_ptr<QTextLayout> m_mise;       // for the measures, shaped once per text
    mutable QSize m_taille_voulue;
    mutable QSize m_taille_min;
    // The lines as last painted, for the rectangle they were broken for.
    mutable std::unique_ptr<QTextLayout> m_peinte;
    mutable QSize m_peinte_pour;
    mutable int m_lignes_tenues = 0;   // of those, the lines the rectangle holds
    mutable bool m_coupe = false;      // the name goes on past them
    QString m_bulle_de;                // the text the tooltip was last written for
    // The last line held, cut with "…" to the rectangle's width.
    QString fin_coupee() const;
};
