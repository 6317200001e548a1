// The main window on a shop's fifth year (a file made by generer_cinq_ans,
// its books posted by one start of the program): every card opened as the
// user opens it, in expert mode, timed as the user sees it: the opening
// frame (the GUI thread's turn that builds and shows the window), the window
// shown and painted, and, for the windows that fill from workers, until
// their figures are in; the longest turn of the GUI thread meanwhile. The
// accounting window also gives its opening turn (the longest one from the
// key press to the window shown and painted), and is visited tab by tab
// once its pages are built, then its balance sheet moved to an earlier
// date. Each figure is the mean and worst of a few
// openings, beside a baseline doing the same work by the shortest road in
// the same run, under the program's theme. Then a customer's file and sales
// at the counter. With
// PELVOR_CAPTURES set to a folder each window is saved there
// ("carte_<type>.png"; the accounting window while it loads and filled).
//
//   LOCALAPPDATA=/tmp/cinq_ans xvfb-run -s "-screen 0 1366x768x24" bench_cinq_ans [carte...]
//
// With card types given ("compta", "dashboard", ...) only those are opened,
// and "bilan" runs the balance sheet at earlier dates; the rest is skipped.
//
// It works on the program's own shop file under LOCALAPPDATA (every screen
// opens that one): LOCALAPPDATA must be given, so that a real shop's file is
// never used. The run stores the expert mode, the sales made and the
// indexes the program lacks: work on a copy. The books are started as the
// program starts them and awaited before the first card.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/controllers/client_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/guet.h"
#include "support/fichier_cinq_ans.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "ui/theme/style_manager.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_acces.h"
#include "ui/widgets/client/details/details_client_dialog.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/comptabilite/page_comptable.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/dashboard/evolution_chart.h"
#include "ui/widgets/dialogs/dashboard_dialog.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

using bench::Guet;
using bench::Mesure;

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Notes that a widget of a window other than the main one was painted.
class TemoinPeinture : public QObject {
public:
    explicit TemoinPeinture(QWidget* principale) : m_principale(principale) { qApp->installEventFilter(this); }
    ~TemoinPeinture() override { qApp->removeEventFilter(this); }
    bool peinte = false;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(objet); w && w->window() != m_principale)
                peinte = true;
        return false;
    }

private:
    QWidget* m_principale;
};

struct Ouverture {
    double image = 0;       // the opening frame: the turn that built and showed the window
    double ouverture = 0;   // the longest turn until shown and painted, the opening frame's included
    double affichee = -1;   // shown and painted
    double remplie = -1;    // every figure in (windows that fill from workers)
    double bloque = 0;      // the longest turn once shown and painted, until filled, tab changes aside
    double onglet = 0;      // the longest turn that showed a tab for the first time
    bool se_remplit = false;   // a window that fills from workers
    QString titre;
};

QWidget* modale(const MainWindow& w)
{
    QWidget* m = QApplication::activeModalWidget();
    return m && m != &w && m->isVisible() ? m : nullptr;
}

void fermer(QWidget* m)
{
    if (auto* boite = qobject_cast<QMessageBox*>(m))
        boite->reject();
    else if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
    else
        m->close();
}

void capturer(QWidget* w, const QString& captures, const QString& nom)
{
    if (!captures.isEmpty())
        w->grab().save(QDir(captures).filePath(nom));
}

// The accounting window, filled: every tab visited in turn, each read ended.
// Returns true once the last page's figures are in.
class VisiteCompta {
public:
    explicit VisiteCompta(ComptaDialog* d) : m_d(d) {}

    // True once every tab is filled; `change` tells whether it moved to
    // the next tab.
    bool avancer(bool& change)
    {
        change = false;
        // A user's first click comes after the pages are built (a few
        // turns after the window's first paint).
        if (!m_d->pages_construites())
            return false;
        if (m_onglet < 0 || page_prete(m_d->tabs->widget(m_onglet))) {
            if (++m_onglet >= m_d->tabs->count())
                return true;
            if (m_onglet > 0) {
                m_d->tabs->setCurrentIndex(m_onglet);
                change = true;
            }
        }
        return false;
    }

private:
    static bool page_prete(QWidget* page)
    {
        if (auto* p = qobject_cast<PageComptable*>(page))
            return p->chargee() && !p->en_chargement();
        if (auto* t = qobject_cast<DashboardWidget*>(page))
            return t->date_label && !t->chargement_en_cours() && !t->evolution_chart->chargement_en_cours()
                   && t->ca_value->text() != PageComptable::TEXTE_CHARGEMENT;
        return true;
    }

    ComptaDialog* m_d;
    int m_onglet = -1;
};

// Opens the card `type` from the main window (the bell for "notifications")
// and closes what it opened once shown and, where it fills, filled.
Ouverture ouvrir(MainWindow& w, const QString& type, const QString& captures)
{
    Ouverture o;
    QElapsedTimer t;
    Guet guet;
    TemoinPeinture temoin(&w);
    std::unique_ptr<VisiteCompta> visite;
    bool capture_chargement = false;
    // The turns that show a tab for the first time: the change itself and
    // the paint that follows it.
    int tours_d_onglet = 0;
    guet.a_chaque_tour = [&] {
        if (o.affichee < 0)
            o.ouverture = std::max(o.ouverture, guet.dernier());
        QWidget* m = modale(w);
        if (!m)
            return;
        if (o.affichee < 0) {
            if (!temoin.peinte)
                return;
            o.affichee = ms(t);
            o.titre = m->windowTitle();
        } else if (tours_d_onglet > 0) {
            --tours_d_onglet;
            o.onglet = std::max(o.onglet, guet.dernier());
        } else {
            o.bloque = std::max(o.bloque, guet.dernier());
        }
        o.se_remplit = qobject_cast<DashboardDialog*>(m) || qobject_cast<ComptaDialog*>(m);
        if (auto* d = qobject_cast<DashboardDialog*>(m); d && d->chargement_en_cours())
            return;
        if (auto* d = qobject_cast<ComptaDialog*>(m)) {
            if (!capture_chargement) {
                capture_chargement = true;
                capturer(d, captures, QStringLiteral("compta_chargement.png"));
            }
            if (!visite)
                visite = std::make_unique<VisiteCompta>(d);
            bool change = false;
            const bool fini = visite->avancer(change);
            if (change)
                tours_d_onglet = 2;
            // The journal, a year of lines, while it reads.
            if (change && qobject_cast<JournalWidget*>(d->tabs->currentWidget()) && !captures.isEmpty()) {
                QCoreApplication::processEvents();
                capturer(d, captures, QStringLiteral("compta_journal_chargement.png"));
            }
            if (!fini)
                return;
        }
        o.remplie = ms(t);
        guet.arreter();
        if (!captures.isEmpty()) {
            QTest::qWait(1200);   // the fade-in and the bars' growth
            if (auto* d = qobject_cast<ComptaDialog*>(m))
                for (int i = d->tabs->count() - 1; i >= 0; --i) {
                    d->tabs->setCurrentIndex(i);
                    QTest::qWait(i == 0 ? 1200 : 200);
                    capturer(d, captures, QStringLiteral("compta_onglet_%1.png").arg(i));
                }
            capturer(m, captures, QStringLiteral("carte_%1.png").arg(type));
        }
        fermer(m);
    };
    guet.demarrer();
    t.start();
    if (type == QLatin1String("notifications"))
        w.show_notifications();
    else
        w.show_dialog(type);
    o.image = guet.premier();
    guet.arreter();
    return o;
}

// The shortest road to a shown window of that size: a bare frameless
// dialog with a tab widget of seven empty pages (or a chart), built, shown,
// and painted by the display: until then, its opening turn (built and
// shown) and the longest turn meanwhile.
struct Nue {
    double affichee = 0;
    double image = 0;
    double tour = 0;
};
Nue fenetre_nue(QWidget& principale, const QSize& taille, bool graphique)
{
    Guet guet;
    bool tic = false;
    guet.a_chaque_tour = [&tic] { tic = true; };
    TemoinPeinture temoin(&principale);
    QElapsedTimer t;
    guet.demarrer();
    t.start();
    QDialog d(&principale);
    d.setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    d.resize(taille);
    auto* l = new QVBoxLayout(&d);
    if (graphique) {
        auto* defile = new QScrollArea(&d);
        defile->setWidgetResizable(true);
        auto* vue = new QChartView;
        vue->setMinimumHeight(280);
        defile->setWidget(vue);
        l->addWidget(defile);
    } else {
        auto* onglets = new QTabWidget(&d);
        for (int i = 0; i < 7; ++i)
            onglets->addTab(new QWidget, QStringLiteral("Onglet %1").arg(i));
        l->addWidget(onglets);
    }
    d.show();
    while (!temoin.peinte)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Nue n;
    n.affichee = ms(t);
    // The turn of the paint ends at the next tick.
    tic = false;
    while (!tic)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    guet.arreter();
    n.image = guet.premier();
    n.tour = guet.pire();
    return n;
}

struct Nues {
    Mesure affichee, image, tour;
};

// A few bare windows, after one that warms the caches.
Nues fenetres_nues(QWidget& principale, int fois, const QSize& taille, bool graphique)
{
    std::vector<double> affichees, images, tours;
    for (int i = 0; i <= fois; ++i) {
        const Nue n = fenetre_nue(principale, taille, graphique);
        if (i > 0) {
            affichees.push_back(n.affichee);
            images.push_back(n.image);
            tours.push_back(n.tour);
        }
        QTest::qWait(50);
    }
    return {bench::resumer(affichees), bench::resumer(images), bench::resumer(tours)};
}

// The balance sheet's grouped sums up to `date` on a connection of its own:
// the store's part of a balance sheet at an earlier date.
double sql_bilan(const QString& fichier, const QDate& date)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_bilan"));
    db.setDatabaseName(fichier);
    double duree = -1;
    if (db.open()) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT l.compte, SUM(l.debit), SUM(l.credit) FROM lignes_ecriture l "
                                 "JOIN ecritures e ON e.id = l.ecriture_id WHERE e.date <= ? GROUP BY l.compte"));
        q.addBindValue(date.toString(Qt::ISODate));
        if (!q.exec())
            throw std::runtime_error("somme du bilan refusée");
        while (q.next()) {
        }
        duree = ms(t);
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_bilan"));
    return duree;
}

// The balance sheet page moved to `date`: until its figures are in, and the
// longest turn of the GUI thread meanwhile.
bench::Attente bilan_a(BilanWidget& page, const QDate& date)
{
    return bench::attendre([&] { page.date_bilan->set_date(date); }, [&] { return !page.en_chargement(); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!bench::trouver_le_fichier_de_cinq_ans())
        return 1;
    // The program's own lines are not what is measured.
    LoggerService::definir_niveau(spdlog::level::err);
    spdlog::set_level(spdlog::level::err);
    platform::definir_console_muette(true);
    bench::ProgrammeDuBanc programme{"bench_cinq_ans"};
    ProcessSignals signaux;
    try {
        init_db();
        const QString captures = qEnvironmentVariable("PELVOR_CAPTURES");
        if (!ModeController().set_mode(ModeController::MODE_EXPERT))
            throw std::runtime_error("mode expert non enregistré");
        // The program's theme, as its start-up applies it: the windows are
        // styled, and restyled, as in the program.
        theme::StyleManager().apply_saved_theme(app);

        QElapsedTimer chargement;
        chargement.start();
        auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
        ComptabiliteIntegration livres(std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(DB_PATH()),
                                       chargeur);
        ComptabiliteIntegration::definir_instance(&livres);
        livres.demarrer(true);
        livres.connecter_signaux(global_signals());
        livres.attendre_chargement();
        std::printf("Livres chargés en %.0f ms (%d écritures rattrapées)\n\n", ms(chargement),
                    livres.bilan_rattrapage().postees);

        MainWindow w(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            throw std::runtime_error("fenêtre principale jamais affichée");
        // A user's first key comes after the window's first idle turns (they
        // prepare the accounting window's tab bar): their longest turn.
        Guet repos;
        repos.demarrer();
        QTest::qWait(500);
        repos.arreter();
        std::printf("Fenêtre principale affichée : pire tour des 500 ms suivantes %.1f ms\n\n", repos.pire());

        constexpr int kFois = 3;
        std::printf("Cartes de la fenêtre principale, mode expert, %d ouvertures (image d'ouverture, affichée et "
                    "peinte, remplie, GUI bloqué ensuite, premier affichage d'un onglet)\n",
                    kFois);
        std::vector<double> compta_ouverture, compta_affichee, compta_bloque, compta_onglet, compta_remplie, tableau_image,
            tableau_bloque;
        QStringList cartes = app.arguments().mid(1);
        const bool tout = cartes.isEmpty();
        if (tout)
            cartes = {"vente", "achat", "stock", "client", "fournisseur", "depense", "dashboard", "compta", "notifications"};
        const bool bilan = tout || cartes.removeAll(QStringLiteral("bilan")) > 0;
        for (const QString& carte : cartes) {
            const QByteArray nom = carte.toUtf8();
            const char* type = nom.constData();
            std::vector<double> image, ouverture, affichee, remplie, bloque, onglet;
            QString titre;
            bool se_remplit = false;
            // One more opening saves the pictures, outside the figures.
            if (!captures.isEmpty())
                (void)ouvrir(w, QString::fromLatin1(type), captures);
            for (int i = 0; i < kFois; ++i) {
                const Ouverture o = ouvrir(w, QString::fromLatin1(type), QString());
                image.push_back(o.image);
                affichee.push_back(o.affichee);
                remplie.push_back(o.remplie);
                bloque.push_back(o.bloque);
                onglet.push_back(o.onglet);
                ouverture.push_back(o.ouverture);
                titre = o.titre;
                se_remplit = o.se_remplit;
            }
            const Mesure mi = bench::resumer(image), ma = bench::resumer(affichee), mr = bench::resumer(remplie),
                         mb = bench::resumer(bloque);
            std::printf("  %-14s image %6.1f (pire %6.1f)  affichée %6.1f (pire %6.1f)", type, mi.moyenne, mi.pire,
                        ma.moyenne, ma.pire);
            // Only the windows that fill from workers have turns after their paint.
            if (se_remplit)
                std::printf("  remplie %7.1f (pire %7.1f)  bloqué %5.1f (pire %5.1f)", mr.moyenne, mr.pire, mb.moyenne,
                            mb.pire);
            if (QLatin1String(type) == QLatin1String("compta"))
                std::printf("  ouverture %5.1f (pire %5.1f)  onglet %5.1f (pire %5.1f)", bench::resumer(ouverture).moyenne,
                            bench::resumer(ouverture).pire, bench::resumer(onglet).moyenne, bench::resumer(onglet).pire);
            else if (QLatin1String(type) == QLatin1String("dashboard"))
                std::printf("  ouverture %5.1f (pire %5.1f)", bench::resumer(ouverture).moyenne,
                            bench::resumer(ouverture).pire);
            std::printf(" ms  « %s »\n", qPrintable(titre));
            std::fflush(stdout);
            if (QLatin1String(type) == QLatin1String("compta")) {
                compta_affichee = affichee;
                compta_bloque = bloque;
                compta_onglet = onglet;
                compta_ouverture = ouverture;
                compta_remplie = remplie;
            } else if (QLatin1String(type) == QLatin1String("dashboard")) {
                tableau_image = image;
                tableau_bloque = bloque;
            }
        }

        std::printf("\nObjectifs (moyenne, pire) / base par la route la plus courte, même passage\n");
        const Nues nue_onglets = fenetres_nues(w, kFois, QSize(1100, 750), false);
        const Nues nue_graphique = fenetres_nues(w, kFois, QSize(1200, 680), true);
        // What the pages' workers read, on the GUI thread: the stall the old
        // road made, page by page (its worst page).
        const QDate aujourdhui = QDate::currentDate();
        const QDate janvier(aujourdhui.year(), 1, 1);
        auto facade = comptabilite::ComptabiliteService::get_instance();
        std::vector<double> lectures;
        for (int i = 0; i <= kFois; ++i) {
            double pire = 0;
            for (const std::function<void()>& lire : std::initializer_list<std::function<void()>>{
                     [&] { (void)facade->get_ecritures(janvier, aujourdhui); },
                     [&] { (void)facade->get_journal(janvier, aujourdhui); },
                     [&] { (void)facade->get_balance(); },
                     [&] { (void)facade->get_bilan(aujourdhui); },
                     [&] { (void)facade->get_compte_resultat(janvier, aujourdhui); }})
                pire = std::max(pire, bench::chrono_ms(lire));
            if (i > 0)   // the first round warms the caches
                lectures.push_back(pire);
        }
        const Mesure sur_le_fil = bench::resumer(lectures);
        bench::ligne_objectif("comptabilité : tour d'ouverture", 34, bench::resumer(compta_ouverture), nue_onglets.tour,
                              "< 16 ms (jusqu'à la fenêtre peinte ; base : le plus long tour d'une fenêtre nue à 7 onglets)");
        bench::ligne_objectif("comptabilité : affichée", 34, bench::resumer(compta_affichee), nue_onglets.affichee,
                              "< 300 ms (base : fenêtre nue à 7 onglets)");
        bench::ligne_objectif("comptabilité : pire blocage GUI", 34, bench::resumer(compta_bloque), sur_le_fil,
                              "< 16 ms (base : la plus longue lecture sur le fil GUI)");
        bench::ligne_objectif("comptabilité : 1er affichage d'onglet", 34, bench::resumer(compta_onglet), nue_onglets.tour,
                              "(changement d'onglet et sa peinture)");
        std::printf("  %s remplie (7 onglets) : moyenne %.0f ms, pire %.0f ms\n",
                    bench::libelle("", 34).c_str(), bench::resumer(compta_remplie).moyenne,
                    bench::resumer(compta_remplie).pire);
        bench::ligne_objectif("tableau de bord : image d'ouverture", 34, bench::resumer(tableau_image), nue_graphique.image,
                              "< 16 ms (base : l'image d'ouverture d'une fenêtre nue à graphique)");
        std::printf("  %s pire blocage ensuite : moyenne %.1f ms, pire %.1f ms\n", bench::libelle("", 34).c_str(),
                    bench::resumer(tableau_bloque).moyenne, bench::resumer(tableau_bloque).pire);

        // The balance sheet at earlier dates, on the window's page.
        if (bilan) {
            GestionnaireAccesSimple admin(QStringLiteral("admin"));
            ComptaDialog d(&w, &admin);
            d.show();
            d.set_current_tab(5);
            if (!QTest::qWaitForWindowExposed(&d))
                throw std::runtime_error("fenêtre de la comptabilité jamais affichée");
            while (!d.bilan_widget->chargee() || d.bilan_widget->en_chargement())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const int annee = QDate::currentDate().year();
            std::vector<double> remplie, bloque, sql;
            for (int i = 0; i < 5; ++i) {
                const QDate date(annee - 1 - i % 3, 12, 31);
                const bench::Attente b = bilan_a(*d.bilan_widget, date);
                remplie.push_back(b.duree);
                bloque.push_back(b.pire_tour);
                sql.push_back(sql_bilan(DB_PATH(), date));
            }
            d.reject();
            const Mesure base = bench::resumer(sql);
            std::printf("\n");
            bench::ligne_objectif("bilan à une date antérieure : GUI bloqué", 40, bench::resumer(bloque), base,
                                  "~0 (lecture en fond)");
            bench::ligne_objectif("bilan à une date antérieure : rempli", 40, bench::resumer(remplie), base,
                                  "(base : SQL groupé nu)");
        }

        if (!tout) {
            ComptabiliteIntegration::definir_instance(nullptr);
            return 0;
        }
        // One customer's file among the five years of sales.
        ClientController clients;
        const std::optional<Client> client = clients.get_client_by_id(777);
        if (client) {
            const bench::Mesure dossier = bench::mesurer(
                5, [&] { DetailsClientDialog d(*client); }, bench::a_chaud);
            std::printf("\n");
            bench::ligne("dossier du client #777", dossier);
        }

        // Sales at the counter on the big file: three lines each.
        const auto produits = session_scope(
            [](Session& s) {
                QList<QPair<qint64, QString>> out;
                QSqlQuery q = s.exec(QStringLiteral("SELECT id, nom FROM produit WHERE quantite_base > 100 "
                                                    "ORDER BY id LIMIT 30"));
                while (q.next())
                    out.append({q.value(0).toLongLong(), q.value(1).toString()});
                return out;
            },
            Verrou::Lecture);
        if (produits.size() < 30)
            throw std::runtime_error("pas assez de produits en stock");
        int i = 0;
        const bench::Mesure vente = bench::mesurer(10, [&] {
            VenteController v(1);
            for (int k = 0; k < 3; ++k, ++i)
                v.ajouter_produit(produits.at(i % 30).first, produits.at(i % 30).second, QString(), 1,
                                  QStringLiteral("Unité"), 1000);
            if (!v.valider_vente())
                throw std::runtime_error("vente refusée");
        });
        bench::ligne("vente de 3 lignes au comptoir", vente);
        ComptabiliteIntegration::definir_instance(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Échec : %s\n", e.what());
        return 1;
    }
    return 0;
}
