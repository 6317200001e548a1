/*
 * Lays out the cash closing report: balances, movement totals, then the detail and the
 * observations when there are some, and a signature area. generer_cloture queues everything
 * through the PDFBase methods, or straight into elements for tables, and writes the file as its
 * last step. Nothing clears elements, so each report needs its own object; a second call would
 * repeat the first report's content. Table cells are addressed as {column, row}, and negative
 * indexes count from the end.
 */
#include "core/pdf/pdf_cloture_caisse.h"

#include "core/db/models/formats.h"

#include <QDateTime>

using namespace docs;

namespace {

const QColor BLEU(QStringLiteral("#004a8d"));
const QColor GRILLE(QStringLiteral("#e2e8f0"));
const QColor FOND(QStringLiteral("#f8fafc"));
const QColor VERT(QStringLiteral("#70c9a0"));
const QColor ROUGE(QStringLiteral("#dc3545"));

// The commands every table of the report starts with.
void entete_commun(Tableau& t, double taille)
{
    t.style(CommandeStyle::police({0, 0}, {-1, 0}, true));
    t.style(CommandeStyle::taille_texte({0, 0}, {-1, -1}, taille));
    t.style(CommandeStyle::fond({0, 0}, {-1, 0}, BLEU));
    t.style(CommandeStyle::couleur_texte({0, 0}, {-1, 0}, Qt::white));
    t.style(CommandeStyle::aligner({0, 0}, {-1, -1}, Qt::AlignLeft));
}

} // namespace

PDFClotureCaisse::PDFClotureCaisse() : PDFBase(QStringLiteral("PELVORPOS 360 - CLÔTURE DE CAISSE")) {}

QString PDFClotureCaisse::montant(double valeur)
{
    return grouped_comma(valeur) + QStringLiteral(" FCFA");
}

void PDFClotureCaisse::generer_cloture(const QString& chemin_fichier, const DonneesCloture& d)
{
    ajouter_titre(QStringLiteral("CLÔTURE DE CAISSE"));
    ajouter_sous_titre(QStringLiteral("Date: ") + d.date);
    // Only a missing operator becomes "Système"; one that is set but empty prints as a blank.
    ajouter_texte(QStringLiteral("Opérateur: ") + d.operateur.value_or(QStringLiteral("Système")));
    ajouter_espace();

    ajouter_section(QStringLiteral("RÉCAPITULATIF DES SOLDES"));
    {
        Tableau t({{QStringLiteral("Description"), QStringLiteral("Montant")},
                   {QStringLiteral("Solde théorique"), montant(d.solde_theorique)},
                   {QStringLiteral("Solde réel"), montant(d.solde_reel)},
                   {QStringLiteral("Écart"), montant(d.ecart)}},
                  {100 * MM, 60 * MM});
        // The shared commands go first: they align every cell left, and the next command then
        // turns the amount column right.
        entete_commun(t, 10);
        t.style(CommandeStyle::aligner({1, 0}, {1, -1}, Qt::AlignRight));
        t.style(CommandeStyle::grille({0, 0}, {-1, -1}, 1, GRILLE));
        t.style(CommandeStyle::fond({0, 1}, {-1, -2}, FOND));
        // An écart of exactly 0 counts as positive, so its figure is green; -500 makes it red.
        const bool positif = d.ecart >= 0;
        t.style(CommandeStyle::fond({0, 2}, {-1, 2}, QColor(positif ? "#f0fdf4" : "#fee2e2")));
        t.style(CommandeStyle::couleur_texte({1, 3}, {1, 3}, positif ? VERT : ROUGE));
        elements.emplace_back(std::move(t));
    }
    ajouter_espace();

    ajouter_section(QStringLiteral("RÉCAPITULATIF DES MOUVEMENTS"));
    {
        // The signs are written in front of the amounts, so both totals are expected as positive
        // figures, and the last row subtracts them: 150000 in and 40000 out leave 110000. The
        // counts are added as qint64 so that the sum is not limited to the range of an int.
        Tableau t({{QStringLiteral("Type"), QStringLiteral("Nombre"), QStringLiteral("Total")},
                   {QStringLiteral("Entrées"), QString::number(d.nb_entrees), QStringLiteral("+") + montant(d.total_entrees)},
                   {QStringLiteral("Sorties"), QString::number(d.nb_sorties), QStringLiteral("-") + montant(d.total_sorties)},
                   {QStringLiteral("Total"), QString::number(qint64(d.nb_entrees) + d.nb_sorties),
                    montant(d.total_entrees - d.total_sorties)}},
                  {50 * MM, 40 * MM, 70 * MM});
        entete_commun(t, 10);
        t.style(CommandeStyle::aligner({1, 0}, {2, -1}, Qt::AlignRight));
        t.style(CommandeStyle::grille({0, 0}, {-1, -1}, 1, GRILLE));
        // Row -2 is the last but one, so the light fill covers Entrées and Sorties and stops
        // before the Total row.
        t.style(CommandeStyle::fond({0, 1}, {-1, -2}, FOND));
        t.style(CommandeStyle::couleur_texte({2, 1}, {2, 1}, VERT));
        t.style(CommandeStyle::couleur_texte({2, 2}, {2, 2}, ROUGE));
        t.style(CommandeStyle::police({0, 3}, {-1, 3}, true));
        elements.emplace_back(std::move(t));
    }
    ajouter_espace(10 * MM);

    // A day without movements gets no detail section, rather than a table with only a header.
    if (!d.mouvements.empty()) {
        ajouter_section(QStringLiteral("DÉTAIL DES OPÉRATIONS"));
        std::vector<std::vector<Cellule>> lignes;
        // One more than the movements, for the header row.
        lignes.reserve(d.mouvements.size() + 1);
        lignes.push_back({QStringLiteral("Heure"), QStringLiteral("Type"), QStringLiteral("Montant"),
                          QStringLiteral("Motif"), QStringLiteral("Mode")});
        // Any type other than ENTREE is labelled "SORTIE". Amounts carry no added sign here,
        // unlike the totals above, and the motif keeps its first 30 characters without a mark
        // showing the cut.
        for (const MouvementCaisse& m : d.mouvements)
            lignes.push_back({m.date.toString(QStringLiteral("HH:mm")),
                              m.type_mouvement == MouvementCaisse::ENTREE ? QStringLiteral("ENTRÉE") : QStringLiteral("SORTIE"),
                              montant(m.montant), m.motif.left(30), m.mode_paiement});
        // A busy day runs over many pages: each one starts with the header row.
        Tableau t(std::move(lignes), {25 * MM, 20 * MM, 30 * MM, 50 * MM, 25 * MM}, 1);
        // Text is 9 points here against 10 in the other tables, as five columns share 150 mm (25 +
        // 20 + 30 + 50 + 25).
        entete_commun(t, 9);
        t.style(CommandeStyle::aligner({2, 0}, {2, -1}, Qt::AlignRight));
        t.style(CommandeStyle::grille({0, 0}, {-1, -1}, 1, GRILLE));
        // The fill runs to the last row, because this table has no total row to leave out.
        t.style(CommandeStyle::fond({0, 1}, {-1, -1}, FOND));
        t.style(CommandeStyle::couleur_texte({2, 1}, {2, -1}, QColor(QStringLiteral("#1e293b"))));
        t.style(CommandeStyle::couleur_texte({1, 1}, {1, -1}, VERT));
        elements.emplace_back(std::move(t));
        ajouter_espace();
    }

    if (!d.observations.isEmpty()) {
        ajouter_section(QStringLiteral("OBSERVATIONS"));
        ajouter_texte(d.observations);
        ajouter_espace();
    }

    ajouter_espace(15 * MM);
    ajouter_texte(QStringLiteral("Signature de l'opérateur:"));
    ajouter_texte(QString(40, QLatin1Char('_')));
    ajouter_espace(10 * MM);
    // The footer shows the moment the report is made, which can differ from d.date printed under
    // the title.
    ajouter_texte(QStringLiteral("Document généré le ")
                      + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"))
                      + QStringLiteral(" - PelvorPOS 360"),
                  QStringLiteral("PiedPage"));
    // Must stay last, since pieces added after it would miss the file. A write error leaves here
    // as std::runtime_error for the caller to handle.
    generer(chemin_fichier);
}
