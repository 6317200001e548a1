#pragma once
// The supplier management window: a title bar with the add and debt-payment
// actions, four statistics cards over the whole loaded list, a search bar
// with a debtors filter and the supplier table with per-row actions. It
// loads from a controller of its own and reloads on every supplier change
// announced on fournisseur_signals(), whoever made it. Guards keep an action
// from starting twice through the nested event loops of its dialogs, and a
// 100 ms guard absorbs the second notice of one change.
#include "core/controllers/fournisseur_controller.h"
#include "core/db/models/fournisseur.h"
#include "ui/widgets/boite_texte.h"

#include <QDialog>
#include <QMap>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class FournisseurTable;
class GlisseurFenetre;
class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QVBoxLayout;

namespace fournisseur {

class FournisseurDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id` is the logged-in user: it goes on the payments made
    // from this window.
    explicit FournisseurDialog(QWidget* parent = nullptr, std::optional<qint64> utilisateur_id = std::nullopt);
    ~FournisseurDialog() override;

    void load_fournisseurs();
    void _refresh_table(const std::vector<Fournisseur>* fournisseurs_list = nullptr);
    void _update_stats();
    void _filter_fournisseurs(const QString& text);
    void _filtrer_dettes();

    void ajouter_fournisseur();
    void ouvrir_paiement_dette();
    void _modifier_fournisseur(const Fournisseur& fournisseur_obj);
    void _payer_dette_fournisseur(const Fournisseur& fournisseur);
    void _supprimer_fournisseur(const Fournisseur& fournisseur_obj);
    void _ouvrir_detail_fournisseur(const Fournisseur& fournisseur);
    void _afficher_factures_impayees_simple(const Fournisseur& fournisseur);

    void _modifier_fournisseur_by_id(qint64 fournisseur_id);
    void _payer_dette_fournisseur_by_id(qint64 fournisseur_id);
    void _supprimer_fournisseur_by_id(qint64 fournisseur_id);
    void _ouvrir_detail_fournisseur_by_id(qint64 fournisseur_id);

    void _on_fournisseur_ajoute(const QVariantMap& data);
    void _on_fournisseur_modifie(qint64 fournisseur_id, const QVariantMap& data);
    void _on_paiement_effectue(const QVariantMap& data);
    void _show_success_message(const boite::Phrase& message);

    // The HTML of the unpaid-invoice view, every value escaped.
    static QString texte_factures_impayees(const Fournisseur& fournisseur, const std::vector<Facture>& factures);
    // "2024-03-05 14:22:10" → "05/03/2024"; an unreadable text shows its
    // first ten characters.
    static QString date_facture(const QString& date);

    std::optional<qint64> utilisateur_id() const { return m_utilisateur_id; }

    std::unique_ptr<FournisseurController> controller;
    std::vector<Fournisseur> fournisseurs;
    QMap<QString, QLabel*> stat_labels;

    QPushButton* btn_ajouter = nullptr;
    QPushButton* btn_reglement = nullptr;
    QPushButton* btn_minimize = nullptr;
    QPushButton* btn_fermer = nullptr;
    QLineEdit* search_input = nullptr;
    QPushButton* btn_dettes = nullptr;
    FournisseurTable* fournisseur_table = nullptr;
    QShortcut* shortcut_f2 = nullptr;
    QShortcut* shortcut_f3 = nullptr;
    QShortcut* shortcut_f5 = nullptr;
    QShortcut* shortcut_ctrl_f = nullptr;
    QShortcut* shortcut_esc = nullptr;

    bool _processing = false;
    bool _adding = false;
    bool _modifying = false;
    bool _deleting = false;
    bool _showing_message = false;
    // Loads actually carried out (the guard drops the others).
    int nombre_chargements = 0;

private:
    void setup_ui();
    void setup_header();
    void setup_stats_cards(QBoxLayout* parent_layout);
    QFrame* _create_stat_card(const QString& title, const QString& value, const QString& color, const QString& icon);
    void setup_filter_bar(QBoxLayout* parent_layout);
    void setup_table(QBoxLayout* parent_layout);
    void setup_connections();
    void setup_shortcuts();

    void _on_fournisseur_ajoute_signal(qint64, const QString&) { load_fournisseurs(); }
    void _on_fournisseur_modifie_signal(qint64, const QVariantMap&) { load_fournisseurs(); }
    void _on_fournisseur_supprime_signal(qint64) { load_fournisseurs(); }
    void _on_dette_modifiee_signal(qint64, double) { load_fournisseurs(); }
    void _on_erreur_signal(const QString& message);

    const Fournisseur* trouver(qint64 fournisseur_id) const;

    QVBoxLayout* main_layout = nullptr;
    QWidget* header = nullptr;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
    bool _signals_connected = false;
    std::optional<qint64> m_utilisateur_id;
};

} // namespace fournisseur
