#include "docs/lignes_peintes.h"

#include "docs/pieces_texte.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace docs {

void peindre_ligne(QPainter& p, const QRectF& rect, const LignePeinte& l, bool fermer)
{
    const auto bande = [&p](double x0, double x1, double y0, const Trait& t, bool horizontale, double y1) {
        if (t.epaisseur <= 0 || !t.couleur.isValid())
            return;
        if (horizontale)
            p.fillRect(QRectF(x0, y0, x1 - x0, t.epaisseur), t.couleur);
        else
            p.fillRect(QRectF(x0, y0, t.epaisseur, y1 - y0), t.couleur);
    };
    // The table's left edge on a whole point of the page, as Qt puts it.
    const double gauche = std::round(rect.left() + l.xs.front()) - l.xs.front();
    const QRectF r(gauche, rect.top(), rect.width(), rect.height());
    const double haut = r.top() + l.bande_haut;
    const double bas = haut + l.contenu;
    const std::size_t n = l.cellules.size();
    for (std::size_t c = 0; c < n; ++c) {
        const auto& cel = l.cellules[c];
        const double x0 = r.left() + l.xs[c];
        const double x1 = r.left() + l.xs[c + 1];
        if (cel.fond.isValid())
            p.fillRect(QRectF(x0 + std::max(0.0, cel.gauche.epaisseur), haut,
                              x1 - x0 - std::max(0.0, cel.gauche.epaisseur), l.contenu),
                       cel.fond);
    }
    for (std::size_t c = 0; c < n; ++c) {
        const auto& cel = l.cellules[c];
        const double x0 = r.left() + l.xs[c];
        const double x1 = r.left() + l.xs[c + 1] + (c + 1 == n ? std::max(0.0, l.droite.epaisseur) : 0.0);
        bande(x0, x1, r.top(), cel.haut, true, 0);
        bande(x0, 0, haut, cel.gauche, false, bas);
        if (fermer || l.fin_table)
            bande(x0, x1, bas, cel.bas, true, 0);
    }
    if (n > 0)
        bande(r.left() + l.xs[n], 0, haut, l.droite, false, bas);
    for (std::size_t c = 0; c < n; ++c) {
        const auto& cel = l.cellules[c];
        if (!cel.texte)
            continue;
        p.setPen(cel.couleur);
        cel.texte->draw(&p, QPointF(r.left() + l.xs[c], haut) + cel.origine);
    }
}

// Puts the rows of a long table after the laid-out story before it, one
// object a page, each in a block of the story (the first in the anchor's):
// a row that does not fit above the page's bottom (with the band that
// closes it) starts the next page, under the header rows again. Qt rounds a
// line up to a whole point: once a page, not a row.
void placer_lignes(QTextDocument& doc, const MiseEnPage& m, const TableauPeint& t,
                   const std::vector<LignePeinte>& lignes, std::vector<Morceau>& morceaux)
{
    QTextCursor c = t.ancre;
    c.setKeepPositionOnInsert(false);
    c.movePosition(QTextCursor::StartOfBlock);
    const double h = m.pas_des_pages();
    const double haut_page = m.marges.top() + m.rembourrage;
    const double bas_page = h - m.marges.bottom() - m.rembourrage;
    // Room kept at a page's foot for the object's line, which Qt makes a
    // little taller than the object (its font's descent, rounding).
    const double tolerance = 2.0;
    const double debut = doc.documentLayout()->blockBoundingRect(c.block()).top();
    int page = int(std::floor(debut / h));
    double haut = debut;          // top of the page's object

    const auto hauteur = [&](int i) { return lignes[std::size_t(i)].hauteur(); };
    double entete = 0.0;
    for (int i : t.entete)
        entete += hauteur(i);
    std::vector<Morceau> suite(1);
    for (int i : t.entete)
        suite.back().lignes.emplace_back(i, false);
    suite.back().hauteur = entete;
    for (std::size_t k = 0; k < t.corps.size(); ++k) {
        const int i = t.corps[k];
        const LignePeinte& l = lignes[std::size_t(i)];
        Morceau& courant = suite.back();
        const double fermeture = l.fin_table ? 0.0 : l.bande_bas;
        const bool tient = haut + std::ceil(courant.hauteur + l.hauteur() + fermeture) <= page * h + bas_page - tolerance;
        const bool rien_que_l_entete = courant.lignes.size() <= t.entete.size();
        if (!tient && !(rien_que_l_entete && haut <= page * h + haut_page + tolerance)) {
            ++page;
            haut = page * h + haut_page;
            // With nothing but the header yet, the header goes with the
            // first row; else the page is closed and the next one opens
            // under the header again.
            if (!rien_que_l_entete) {
                courant.lignes.back().second = true;
                suite.emplace_back();
                for (int e : t.entete)
                    suite.back().lignes.emplace_back(e, false);
                suite.back().hauteur = entete;
            }
        }
        suite.back().lignes.emplace_back(i, false);
        suite.back().hauteur += l.hauteur();
    }

    c.beginEditBlock();
    for (std::size_t k = 0; k < suite.size(); ++k) {
        if (k > 0) {
            QTextBlockFormat b;
            if (k + 1 == suite.size())
                b.setBottomMargin(u(t.espace_apres));
            c.insertBlock(b, caracteres_neutres());
        } else if (suite.size() == 1) {
            QTextBlockFormat b = c.blockFormat();
            b.setBottomMargin(u(t.espace_apres));
            c.setBlockFormat(b);
        }
        const double largeur = lignes[std::size_t(suite[k].lignes.front().first)].xs.back();
        auto fmt = format_objet(G_LIGNE, {largeur, suite[k].hauteur});
        fmt.setProperty(P_LIGNE, int(morceaux.size()));
        morceaux.push_back(std::move(suite[k]));
        c.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
    }
    c.endEditBlock();
}

void peindre_morceau(QPainter& p, const QRectF& r, const Morceau& morceau, const std::vector<LignePeinte>& lignes)
{
    double y = r.top();
    for (const auto& [i, ferme] : morceau.lignes) {
        const LignePeinte& l = lignes[std::size_t(i)];
        peindre_ligne(p, QRectF(r.left(), y, r.width(), l.hauteur()), l, ferme);
        y += l.hauteur();
    }
}

} // namespace docs
