// A counter selling on the process's shop file by the program's own road:
// the sales controller validates three lines of products in stock, paid in
// cash, and the books run (each sale's entry is written in its transaction).
// Printing is off: it is not what is measured. Make it once the shop file is
// open (init_db); it owns the signal hub and the books, and uninstalls them.
#pragma once

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/config.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>

#include <memory>
#include <stdexcept>

namespace bench {

class Comptoir {
public:
    Comptoir()
    {
        session_scope([&](Session& s) {
            Parametre::set(s, QStringLiteral("impression"), QStringLiteral("auto_print"), QStringLiteral("non"));
            QSqlQuery q = s.exec(QStringLiteral("SELECT id, nom FROM produit WHERE quantite_base > 1000 ORDER BY id "
                                                "LIMIT 30"));
            while (q.next())
                m_produits.append({q.value(0).toLongLong(), q.value(1).toString()});
            // A file without stock to sell (a bare test file): three products.
            for (int i = int(m_produits.size()); i < 3; ++i) {
                Produit p;
                p.nom = QStringLiteral("Produit %1").arg(i);
                p.prix_unitaire = 1000;
                p.quantite_base = 1.0e9;
                Produit::mapper().insert(s, p);
                m_produits.append({p.id, p.nom});
            }
        });
        auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
        chargeur->charger();
        m_livres = std::make_unique<ComptabiliteIntegration>(
            std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(get_db_path()), chargeur);
        ComptabiliteIntegration::definir_instance(m_livres.get());
        m_livres->demarrer(false);
        m_livres->connecter_signaux(global_signals());
    }
    ~Comptoir() { ComptabiliteIntegration::definir_instance(nullptr); }
    Comptoir(const Comptoir&) = delete;
    Comptoir& operator=(const Comptoir&) = delete;

    // One sale of three lines; its milliseconds. Throws when it is refused.
    double vendre_ms()
    {
        return chrono_ms([&] {
            VenteController v(1);
            for (int k = 0; k < 3; ++k, ++m_suivant) {
                const auto& [id, nom] = m_produits.at(m_suivant % m_produits.size());
                v.ajouter_produit(id, nom, QString(), 1, QStringLiteral("Unité"), 1000);
            }
            if (!v.valider_vente())
                throw std::runtime_error("vente refusée");
        });
    }

private:
    ProcessSignals m_signaux;
    std::unique_ptr<ComptabiliteIntegration> m_livres;
    QList<QPair<qint64, QString>> m_produits;
    qsizetype m_suivant = 0;
};

} // namespace bench
