/*
 * Lays out a single payment as a two-column table with a signature area below, using the page and
 * the save of the base generator.
 */
#include "core/printing/pdf/recu_pdf.h"

#include "core/db/models/formats.h"

using namespace docs;

RecuPDFGenerator::RecuPDFGenerator(QString f, DonneesRecu d) : BasePDFGenerator(std::move(f)), data(std::move(d)) {}

Resultat RecuPDFGenerator::generate()
{
    add_title(QStringLiteral("REÇU DE PAIEMENT"));
    add_header();
    // The base takes the first row as the table's header, so the receipt number row gets that
    // role; moving another row to the top would change which one does.
    add_table({{"Reçu N°", data.numero.value_or(QStringLiteral("001"))},
               {"Date", data.date.value_or(QString())},
               {"Client", data.client.value_or(QStringLiteral("Client divers"))},
               {"Montant", grouped_comma(data.montant) + QStringLiteral(" FCFA")},
               {"Mode", data.mode.value_or(QStringLiteral("ESPECES"))}},
              {5 * CM, 8 * CM});
    add_spacer(30);
    story.emplace_back(Paragraphe(QStringLiteral("Signature du client:"), style_normal()));
    story.emplace_back(Espace{30});
    story.emplace_back(Paragraphe(QStringLiteral("_________________________"), style_normal()));
    add_footer();
    return save();
}
