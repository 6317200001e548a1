#pragma once
// Orders placed with suppliers, held in memory for the controller's life and
// seeded with two sample orders. Orders are shared records: every holder of
// one sees a status change. Delivering an order records no purchase.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

struct LigneCommande {
    QString produit_code;
    QString produit_nom;
    qint64 quantite = 0;
    qint64 prix = 0;
    qint64 total = 0;
};

struct Commande {
    std::optional<QString> numero;   // compared exactly, case-sensitive
    QDateTime date;
    QString fournisseur_code;
    QString fournisseur_nom;
    qint64 total = 0;
    std::optional<QString> statut;   // "en_cours", "livree", "annulee"; none until given
    qint64 recu = 0;
    std::vector<LigneCommande> lignes;
    QVariantMap autres;              // any further keys, kept as given
};

using CommandePtr = std::shared_ptr<Commande>;
Q_DECLARE_METATYPE(CommandePtr)

class CommandeController : public QObject {
    Q_OBJECT
public:
    explicit CommandeController(QObject* parent = nullptr);

    // The controller's own list, shared with the caller.
    std::vector<CommandePtr>& get_all() { return commandes; }
    CommandePtr get_by_numero(const QString& numero) const;
    std::vector<CommandePtr> get_commandes_a_recevoir() const;
    bool ajouter(const CommandePtr& commande);
    bool livrer(const QString& numero);
    bool annuler(const QString& numero);

signals:
    void commande_ajoutee(const CommandePtr& commande);
    void commande_modifiee(const CommandePtr& commande);
    void commande_supprimee(const QString& numero);
    void data_changed();
    void error_occurred(const QString& message);

private:
    void _init_test_data();
    bool changer_statut(const QString& numero, const QString& statut);

    std::vector<CommandePtr> commandes;
};
