#pragma once
// The customer management window: statistics cards, a search row with a
// debtors filter, the customer table with per-row actions and a footer of
// totals. It loads its customers from a controller of its own and reloads
// on every customer change it hears of. Guards keep an action from starting
// twice through the nested event loops of its dialogs.
//
// Adding a customer is open to whoever reaches the window (the counter's
// "➕" must let a seller name his customer); editing, deleting and the
// customer's file need the customers' page of the role, a debt payment that
// page or the payments' page. Each is asked when the action starts.
#include "core/controllers/client_controller.h"
#include "core/db/models/client.h"
#include "ui/widgets/boite_texte.h"

class GlisseurFenetre;

#include <QDialog>
#include <QMap>
#include <QPoint>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class ClientCard;
class GestionnaireAccesSimple;
struct PaiementEffectue;
class ClientTable;
class QLabel;
class QPushButton;
class QShortcut;
class QVBoxLayout;
class SearchBar;

class ClientDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id` goes on every payment (and its till entry) taken here.
    // `acces` holds the role's rights; without one only adding is open. It
    // must outlive the window.
    explicit ClientDialog(QWidget* parent = nullptr, std::optional<qint64> utilisateur_id = std::nullopt,
                          const GestionnaireAccesSimple* acces = nullptr);
    ~ClientDialog() override;

    void load_clients();
    void refresh_table();
    void update_stats();
    void filter_clients(const QString& text);
    void filter_debt_only();
    void reset_filters();
    void focus_search();

    void ajouter_client();
    void modifier_client(const Client& client);
    void supprimer_client(const Client& client);
    void payer_dette(const Client& client);
    void view_client_simple(const Client& client);
    void view_client(const Client& client) { view_client_simple(client); }
    void show_success_message(const boite::Phrase& message);

    void view_client_by_id(qint64 client_id);
    void edit_client_by_id(qint64 client_id);
    void pay_client_by_id(qint64 client_id);
    void delete_client_by_id(qint64 client_id);

    // The text of the simple details box.
    static QString texte_details(const Client& client);

    std::unique_ptr<ClientController> controller;
    const std::optional<qint64> utilisateur_id;
    std::vector<Client> clients;
    std::vector<Client> filtered_clients;
    // What the search compares, one per customer of `clients` (empty for an
    // empty field): name, e-mail and address lowered, the telephone as typed.
    struct TextesRecherche {
        QString nom, telephone, email, adresse;
    };
    std::vector<TextesRecherche> textes_recherche;
    void preparer_recherche();
    QMap<QString, ClientCard*> stat_cards;

    QPushButton* btn_ajouter = nullptr;
    QPushButton* btn_fermer = nullptr;
    SearchBar* search_input = nullptr;
    QPushButton* btn_dettes = nullptr;
    QPushButton* btn_reset = nullptr;
    ClientTable* client_table = nullptr;
    QLabel* total_label = nullptr;
    QLabel* total_debt_label = nullptr;
    QShortcut* shortcut_f2 = nullptr;
    QShortcut* shortcut_f5 = nullptr;
    QShortcut* shortcut_ctrl_f = nullptr;
    QShortcut* shortcut_esc = nullptr;

    bool _processing = false;
    bool _adding = false;
    bool _modifying = false;
    bool _deleting = false;
    // Loads actually carried out (the guard drops the others).
    int nombre_chargements = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_ui();
    void setup_header();
    void setup_stats(QVBoxLayout* parent_layout);
    void setup_search_bar(QVBoxLayout* parent_layout);
    void setup_table(QVBoxLayout* parent_layout);
    void setup_footer(QVBoxLayout* parent_layout);
    void setup_connections();
    void setup_shortcuts();

    void _ouvrir_details_client(const Client& client);
    void on_client_ajoute(const QVariantMap& donnees);
    void on_client_modifie();
    void on_paiement_effectue(const PaiementEffectue& paiement);
    void on_client_ajoute_signal(qint64 client_id, const QString& nom);
    void on_client_modifie_signal(qint64 client_id, const QVariantMap& data);
    void on_client_supprime_signal(qint64 client_id);
    void on_dette_modifiee_signal(qint64 client_id, double nouveau_solde);

    const Client* trouver(qint64 client_id) const;
    // Whether the role may touch the customers' records, else the refusal box.
    bool gestion_permise();

    const GestionnaireAccesSimple* const m_acces;

    QVBoxLayout* main_layout = nullptr;
    QWidget* header = nullptr;
    bool _signals_connected = false;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
};
