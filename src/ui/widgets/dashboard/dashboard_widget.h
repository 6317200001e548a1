#pragma once
// The plain-language dashboard of the accounting window: what money the shop
// has (cash, bank, mobile money), what came in and went out this month and
// what remains, the months' evolution and the first alerts. Loads when
// first shown, on its refresh button, every five minutes, on load_data()
// (the window's refresh-all) and when an entry enters the books (at once on
// screen, else when shown next: SuiviDesLivres); the evolution chart reloads
// with it. The
// figures are read on a worker (the cash positions from a copy of the
// books); the cards say "Chargement…" until the first ones arrive, and a
// read started after another one wins.
//
// A figure that could not be read shows "—", never "0 FCFA", and the page
// says why ("⚠️ Données indisponibles : ..."). The cash cards never wait for
// the books: until they are loaded the cards show "—", then the page reloads.
#include "core/services/comptabilite/dashboard_service.h"
#include "ui/widgets/dashboard/derniere_lecture.h"

#include <QMetaObject>
#include <QWidget>

#include <vector>

class EvolutionChartWidget;
class QFrame;
class QGridLayout;
class QLabel;
class QLayout;
class QTimer;
class QVBoxLayout;
class SuiviDesLivres;

class DashboardWidget : public QWidget {
    Q_OBJECT
public:
    explicit DashboardWidget(QWidget* parent = nullptr);
    // For a window that builds its pages in turns of their own: the page
    // without its chart and its alerts, that avancer() adds (true once the
    // page is whole), before anything else reaches the page; a load
    // completes the page first.
    struct EnPlusieursTemps {};
    DashboardWidget(QWidget* parent, EnPlusieursTemps);
    bool avancer();
    bool achevee() const { return evolution_chart != nullptr; }

    // Starts a read of the page's record, shown when it ends; the chart
    // reloads too.
    void load_data();
    // A read started (or due: the page just shown, or on screen when an
    // entry entered the books) and not shown yet.
    bool chargement_en_cours() const;
    // Shows a record read elsewhere.
    void afficher(const comptabilite::TableauBord& donnees);

    // "Mercredi 05 mars 2025".
    static QString date_du_jour(const QDate& date);

    comptabilite::DashboardService service;
    QTimer* timer = nullptr;
    QFrame* evolution_frame = nullptr;
    QWidget* content_widget = nullptr;
    QVBoxLayout* content_layout = nullptr;
    QLabel* date_label = nullptr;
    QLabel* avertissement_label = nullptr;   // what could not be read
    QGridLayout* tresorerie_grid = nullptr;
    QFrame* ca_card = nullptr;
    QFrame* depense_card = nullptr;
    QFrame* resultat_card = nullptr;
    QLabel* ca_value = nullptr;
    QLabel* depense_value = nullptr;
    QLabel* resultat_value = nullptr;
    EvolutionChartWidget* evolution_chart = nullptr;
    QFrame* alerts_frame = nullptr;
    QWidget* alerts_container = nullptr;
    QVBoxLayout* alerts_layout = nullptr;

signals:
    // The newest read's record is shown.
    void donnees_affichees();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setup_ui();
    void _setup_fin();
    QFrame* _create_header();
    std::pair<QFrame*, QLabel*> _create_tresorerie_card(const QString& title, const QString& value, const QString& icon,
                                                       const QString& color);
    QFrame* _create_activity_card(const QString& title, const QString& value, const QString& color, const QString& icon);
    QFrame* _create_alerts_frame();
    void _update_alerts(const std::vector<comptabilite::AlerteTableauBord>& alertes, const QStringList& erreurs);
    QFrame* _create_alert_item(const comptabilite::AlerteTableauBord& alerte);
    void _draw_evolution(const std::vector<comptabilite::MoisTableauBord>& evolution_data);
    static void _clear_layout(QLayout* layout);
    // Reloads once when the books have finished loading, or at once where
    // they have by now (the read found them loading).
    void _attendre_livres();

    QMetaObject::Connection m_attente_livres;
    DerniereLecture m_lecture;
    SuiviDesLivres* m_suivi = nullptr;
    bool m_demandee = false;
    bool m_prevue = false;   // the first read, due once the page is painted
};
