/*
 * Drives the seller screen by clicking its till button, and collects the table's text from a
 * callback that runs on the opened window.
 */
#include "support/page_caisse.h"

#include "support/pilote_modal.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/caisse/caisse_widget.h"

#include <QPushButton>
#include <QTableWidget>

namespace test_support {

QStringList lignes_page_caisse(qint64 utilisateur_id, const QString& nom)
{
    VenteVendeurWidget ecran(utilisateur_id, QStringLiteral("Caisse Principale"), 50000, nom);
    QStringList lignes;
    // Set up before the click, because the lines are returned as soon as click() comes back.
    PiloteModal caisse({[&](QWidget* hote) {
        if (auto* page = hote->findChild<CaisseWidget*>())
            for (int r = 0; r < page->table_mouvements->rowCount(); ++r) {
                QStringList l;
                // Column 0 is left out of the joined text.
                for (int c = 1; c < page->table_mouvements->columnCount(); ++c)
                    l << page->table_mouvements->item(r, c)->text();
                lignes << l.join(QLatin1Char('|'));
            }
        fermer(hote);
    }});
    ecran.header->btn_caisse->click();
    // Lines already gathered are dropped if the driver did not finish.
    return caisse.fini() ? lignes : QStringList();
}

} // namespace test_support
