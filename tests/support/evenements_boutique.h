#pragma once
// A shop's money events made through the program's own controllers, and the
// check that its books agree with its till and its debts, for the tests of
// the books' road (catch-up, crash, two programs on one file).
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace test_support {

class Boutique {
public:
    // A product with a large stock, a customer and a supplier, stored on the
    // process-wide database.
    static Boutique preparer();
    // The ones `preparer` stored earlier in the same file (another process).
    static Boutique existante();

    qint64 produit = 0;
    qint64 client = 0;
    qint64 fournisseur = 0;

    // Each returns the new record's id (0 when the controller refused).
    qint64 vendre(qint64 total, const QString& mode, std::optional<double> paye = std::nullopt) const;
    qint64 acheter(qint64 total, const QString& mode, std::optional<double> paye = std::nullopt) const;
    qint64 depenser(qint64 montant, const QString& mode, const QDate& date = QDate::currentDate(),
                    const QString& categorie = QStringLiteral("Transport")) const;
    bool supprimer_depense(qint64 depense_id) const;
    qint64 payer_client(qint64 montant, std::optional<qint64> facture_id, const QString& mode = QStringLiteral("ESPECES")) const;
    bool payer_fournisseur(qint64 facture_id, qint64 montant, const QString& mode = QStringLiteral("ESPECES")) const;
    // A payment on the supplier's debt as a whole, spread over its purchases.
    bool payer_dette_fournisseur(qint64 montant, const QString& mode = QStringLiteral("ESPECES")) const;
};

// What does not agree between the books stored in `fichier` and its shop:
// every event with exactly one entry (a deleted expense with its reversal),
// every entry balanced, 571 equal to the till's event movements (opening
// funds and manual movements are not posted), 411 to the customers' debts,
// 401 to the suppliers'. Entries whose id is in `hors_livres` (a damaged
// entry the books skip) are left out. Empty when all agree.
QStringList ecarts_livres(const QString& fichier, const QStringList& hors_livres = {});

} // namespace test_support
