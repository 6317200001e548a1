#pragma once
// Contrôleur dédié aux dépenses - Version avec session persistante.
//
// The expenses window's controller, on a connection of its own that lives as
// long as the controller. Input is checked before anything is written: the
// amount is rounded once to whole francs and must be above zero, a date that
// is given must be a real "yyyy-M-d" date. An expense paid from the drawer
// (ModesPaiement::impacte_caisse) leaves the till in the same unit of work
// as its row. After the commit an expense is announced on the hub (the books
// post it) and then on depense_signals(); refusals and failures send their
// French reason on depense_signals().erreur and store nothing.
#include "core/db/models/depense.h"
#include "core/db/session.h"
#include "core/signals/payloads.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

// The summary of a selection of expenses.
struct StatsDepenses {
    double total = 0.0;
    qint64 nombre = 0;
    QString top_categorie = QStringLiteral("Aucune");   // most expenses, not most money
    std::optional<QString> top_mode;                   // absent for an empty selection
    double moyenne = 0.0;
};

struct TotalCategorie {
    QString categorie;
    double total = 0.0;
};

// The expenses window's four cards over its category and period filters.
struct CartesDepenses {
    double aujourdhui = 0.0;
    double mois = 0.0;         // the current month, to its last day
    QString top_categorie = QStringLiteral("Aucune");
    double total = 0.0;
    qint64 nombre = 0;
};

namespace depense_controller {

// The one expense write: the `depenses` row and, for a drawer mode, its till
// exit "SORTIE" "DEP-<id>" (motif the description, the user's id), on the
// caller's unit of work. The record's amount is already whole; one not above
// zero is refused. Throws on failure, so the caller's unit of work is undone
// with it.
void ecrire_depense(Session& s, Depense& depense, std::optional<qint64> utilisateur_id);

// The one expense deletion: the row and, for a drawer mode, the till's
// correcting "ENTREE" "DEP-<id>-A", on the caller's unit of work. None when no
// expense has that id. Throws on failure.
std::optional<Depense> effacer_depense(Session& s, qint64 depense_id, std::optional<qint64> utilisateur_id);

// The hub's announcement of a stored expense.
DonneesDepense donnees_annonce(const Depense& depense);

// Announces a committed expense on the hub's depense_ajoutee; a listener's
// failure is logged, never thrown.
void annoncer_depense(const Depense& depense);
// Announces a committed deletion on the hub's depense_supprimee (the books
// reverse the expense); a listener's failure is logged, never thrown.
void annoncer_suppression(qint64 depense_id);

// "2024-1-5" -> 5 January 2024: four-digit year, month and day in one or two
// digits, a real date, nothing around. An invalid QDate otherwise.
QDate lire_date(const QString& texte);

} // namespace depense_controller

class DepenseController {
public:
    // `utilisateur_id`: the user the till movements are written for.
    explicit DepenseController(std::optional<qint64> utilisateur_id = std::nullopt);

    DepenseController(const DepenseController&) = delete;
    DepenseController& operator=(const DepenseController&) = delete;

    void close();

    // Data: "beneficiaire" (text, "" when absent), "categorie", "description"
    // (texts, required), "montant" (number, required), "date" ("yyyy-MM-dd",
    // today when absent or empty), "mode_paiement" (a code, "ESPECES" when
    // absent). None on refusal or failure.
    std::optional<Depense> ajouter_depense(const QVariantMap& data);
    // The keys present change their fields. Amount and payment mode of a
    // stored expense do not change (it is in the books, and may have left the
    // till): that is refused, delete it and enter it again.
    std::optional<Depense> modifier_depense(qint64 depense_id, const QVariantMap& data);
    // A drawer-mode expense gives its money back to the till ("ENTREE"
    // "DEP-<id>-A") in the same unit of work; the hub's depense_supprimee
    // then lets the books reverse it.
    bool supprimer_depense(qint64 depense_id);
    std::optional<Depense> get_depense_by_id(qint64 depense_id);

    // Today when the text is empty or unreadable.
    static QDate _parse_date(const QString& date_str);

    // ---- queries (bounds "yyyy-MM-dd", both included; null or empty: open) ----
    // "Tous", empty or null category: every category. Newest first.
    std::vector<Depense> get_depenses(const QString& categorie = QString(), const QString& date_debut = QString(),
                                      const QString& date_fin = QString(), int limit = 100);
    std::vector<Depense> get_depenses_by_categorie(const QString& categorie, int limit = 100);
    std::vector<Depense> get_depenses_by_periode(const QString& date_debut, const QString& date_fin,
                                                 int limit = 100);
    StatsDepenses get_stats(const QString& date_debut = QString(), const QString& date_fin = QString());
    std::vector<TotalCategorie> get_stats_par_categorie(const QString& date_debut = QString(),
                                                        const QString& date_fin = QString());
    QStringList get_categories();
    // A year, or one month of it (1 to 12); no year: everything.
    double get_total_depenses(std::optional<int> annee = std::nullopt, std::optional<int> mois = std::nullopt);
    // The window's cards over its filters; `aujourdhui` fixes today.
    CartesDepenses get_cartes(const QString& categorie, const QString& date_debut, const QString& date_fin,
                              const QDate& aujourdhui);

private:
    std::shared_ptr<spdlog::logger> logger;
    SessionManager session_manager;
    Session session;
    std::optional<qint64> m_utilisateur_id;
};
