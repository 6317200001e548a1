/*
 * Turns a set of records into a landscape table by appending pieces to the inherited story in
 * print order and saving at the end.
 */
#include "core/printing/pdf/rapport_pdf.h"

using namespace docs;

RapportPDFGenerator::RapportPDFGenerator(QString f, DonneesRapport d)
    : BasePDFGenerator(std::move(f), true), data(std::move(d))
{
}

Resultat RapportPDFGenerator::generate()
{
    add_title(data.titre.value_or(QStringLiteral("RAPPORT")), data.sous_titre);
    add_header();
    // A missing bound leaves its side blank: only a start of "janvier" prints "Période: janvier au
    // ".
    if (data.periode) {
        story.emplace_back(Paragraphe(QStringLiteral("Période: ") + data.periode->debut.value_or(QString())
                                          + QStringLiteral(" au ") + data.periode->fin.value_or(QString()),
                                      style_normal()));
        add_spacer(15);
    }
    // The size test guards front(), and a first record without keys would give a table without
    // columns.
    if (!data.data.empty() && !data.data.front().empty()) {
        std::vector<std::vector<Cellule>> rangs;
        std::vector<Cellule> entete;
        QStringList cles;
        for (const auto& [cle, valeur] : data.data.front()) {
            cles << cle;
            entete.emplace_back(cle);
        }
        rangs.push_back(std::move(entete));
        for (const auto& enr : data.data) {
            std::vector<Cellule> rang;
            // Cells are matched by key, not position: with columns A and B, a record holding B=2
            // and C=3 gives "" and "2", and C is dropped.
            for (const QString& cle : cles) {
                QString texte;
                for (const auto& [k, v] : enr)
                    if (k == cle) {
                        texte = v;
                        break;
                    }
                rang.emplace_back(texte);
            }
            rangs.push_back(std::move(rang));
        }
        add_table(rangs, std::vector<double>(std::size_t(cles.size()), 5 * CM));
    }
    add_footer();
    return save();
}
