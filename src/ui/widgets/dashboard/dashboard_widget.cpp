/*
 * Builds the dashboard page, then refills it from records read on a worker. setup_ui lays out the
 * header, the cards and the last section title, and avancer adds the chart and the alerts below
 * them. load_data starts a read through m_lecture, whose newest result goes to afficher on the
 * widget's thread. The first show, the timer, the refresh button, m_suivi and the end of the
 * books' loading lead to load_data. m_demandee and m_prevue keep the first load from starting
 * twice and let chargement_en_cours report a read that is due but not started.
 */
#include "ui/widgets/dashboard/dashboard_widget.h"

#include "core/db/models/formats.h"
#include "core/db/erreurs_db.h"
#include "core/services/comptabilite_integration.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/apres_les_tours.h"
#include "ui/widgets/comptabilite/page_comptable.h"
#include "ui/widgets/comptabilite/suivi_des_livres.h"
#include "ui/widgets/dashboard/evolution_chart.h"
#include "ui/widgets/etiquette_elidee.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <spdlog/spdlog.h>

#include <exception>
#include <utility>

using comptabilite::AlerteTableauBord;
using comptabilite::Chiffre;

namespace {

// 300000 ms is 300 s, so a read starts every five minutes.
constexpr int INTERVALLE_MS = 300000;
const QString INCONNU = QStringLiteral("—");

QString c(const char* couleur)
{
    return QString::fromLatin1(couleur);
}

// The card look, on the card's frame alone: a bare "QFrame" rule would
// also frame every label inside it (a label is a frame).
QString style_carte(int rayon = 16)
{
    return QStringLiteral(".QFrame { background-color: %1; border-radius: %2px; border: 1px solid %3; }")
        .arg(c(theme::SURFACE_WHITE))
        .arg(rayon)
        .arg(c(theme::BORDER_LIGHT));
}

QLabel* icone_label(const QString& nom, const QString& couleur, int taille, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(theme::icone(nom, couleur).pixmap(taille, taille));
    return label;
}

// Pixel sizes of a figure card: the treasury cards are a step larger than
// the period's activity cards.
struct TaillesCarte {
    int icone;
    int titre;
    int valeur;
};

// A figure card: icon and title on one line, the figure below in the card's
// colour. The figure's label comes back so the screen can refresh it.
std::pair<QFrame*, QLabel*> carte_chiffre(const QString& title, const QString& value, const QString& icon,
                                          const QString& color, TaillesCarte tailles, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setStyleSheet(style_carte());
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(8);
    auto* haut = new QHBoxLayout;
    layout->addLayout(haut);
    haut->addWidget(icone_label(icon, color, tailles.icone, card));
    auto* titre = new QLabel(title, card);
    titre->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: %2px; }").arg(c(theme::TEXT_SECONDARY)).arg(tailles.titre));
    haut->addWidget(titre);
    haut->addStretch();
    auto* valeur = new QLabel(value, card);
    valeur->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: %2px; font-weight: bold; }").arg(color).arg(tailles.valeur));
    layout->addWidget(valeur);
    return {card, valeur};
}

QLabel* section(const QString& texte, bool marge, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setStyleSheet(QStringLiteral("QWidget { font-size: 12px; font-weight: 500; color: %1; letter-spacing: 1px;%2 }")
                             .arg(c(theme::TEXT_SECONDARY), marge ? QStringLiteral(" margin-top: 10px;") : QString()));
    return label;
}

// A figure that is not read becomes the dash whatever its valeur holds, so the 0 carried by an
// unreadable Chiffre never reaches the screen.
QString texte(const Chiffre& chiffre)
{
    return chiffre.lu() ? grouped_comma_fcfa(double(chiffre.valeur)) : INCONNU;
}

// One cash card: afficher compares cle with the key of each cash position in the record to find
// the card's figure.
struct Carte {
    const char* cle;
    QString titre;
    const char* icone;
};

// The index in this list is the card's column. setup_ui and afficher both walk it, so the loading
// cards and the real ones sit in the same order.
const std::vector<Carte>& cartes_tresorerie()
{
    static const std::vector<Carte> cartes{{"571", QStringLiteral("💵 Espèces"), "fa5s.money-bill-wave"},
                                           {"581", QStringLiteral("🏦 Banque"), "fa5s.university"},
                                           {"582", QStringLiteral("📱 Mobile Money"), "fa5s.mobile-alt"}};
    return cartes;
}

} // namespace

// Builds the whole page at once: the delegated constructor makes the first part, then avancer adds
// the chart and the alerts before the caller gets the page.
DashboardWidget::DashboardWidget(QWidget* parent) : DashboardWidget(parent, EnPlusieursTemps{})
{
    avancer();
}

// Leaves evolution_chart null, which is how achevee knows the page is incomplete. The timer starts
// here, whether or not the page was ever shown; a tick on an incomplete page is fine because
// load_data completes it first.
DashboardWidget::DashboardWidget(QWidget* parent, EnPlusieursTemps) : QWidget(parent)
{
    setup_ui();
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &DashboardWidget::load_data);
    timer->start(INTERVALLE_MS);
    // The three callbacks tell the follower whether the page has been asked for, whether a read is
    // running, and how to start one. They read the members at call time, so they follow the
    // current state.
    m_suivi = new SuiviDesLivres(
        this, [this] { return m_demandee; }, [this] { return m_lecture.en_cours(); }, [this] { load_data(); });
}

// Three separate sources: a first read or a queued reload that is due, a worker read not shown
// yet, and a reload planned by m_suivi. load_data clears m_prevue and starts m_lecture in the same
// call, so the page goes from due to running without returning to the event loop in between.
bool DashboardWidget::chargement_en_cours() const
{
    return m_prevue || m_lecture.en_cours() || m_suivi->relecture_prevue();
}

// The whole text is lowered first, then its first letter alone is raised, so the case the locale
// gives to day and month names does not matter. An invalid date formats to an empty text, which is
// returned as it is.
QString DashboardWidget::date_du_jour(const QDate& date)
{
    const QString t = QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("dddd dd MMMM yyyy")).toLower();
    return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1);
}

void DashboardWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Every widget is made in its place, under its final parents: a styled
    // tree moved under a styled parent is polished again, widget by widget.
    auto* scroll = new QScrollArea(this);
    layout->addWidget(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background-color: #f8fafc; border: none; }"
        "QScrollBar:vertical { background-color: #f1f5f9; width: 8px; border-radius: 4px; }"
        "QScrollBar::handle:vertical { background-color: #cbd5e1; border-radius: 4px; min-height: 30px; }"
        "QScrollBar::handle:vertical:hover { background-color: #94a3b8; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"));

    // Created without a parent, but setWidget gives it to the scroll area on the next line, before
    // it has children or styled content.
    content_widget = new QWidget;
    scroll->setWidget(content_widget);
    content_layout = new QVBoxLayout(content_widget);
    content_layout->setContentsMargins(20, 20, 20, 20);
    content_layout->setSpacing(20);

    content_layout->addWidget(_create_header());

    avertissement_label = new QLabel(content_widget);
    avertissement_label->setWordWrap(true);
    avertissement_label->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border: 1px solid %3; "
                                                      "border-radius: 12px; padding: 8px 12px; font-size: 12px; }")
                                           .arg(c(theme::PELVOR_RED), theme::teinte(c(theme::PELVOR_RED), QStringLiteral("10")),
                                                theme::teinte(c(theme::PELVOR_RED), QStringLiteral("30"))));
    // Stays hidden until afficher has at least one error to show.
    avertissement_label->hide();
    content_layout->addWidget(avertissement_label);

    content_layout->addWidget(section(QStringLiteral("💰 CE QUE VOUS AVEZ"), false, content_widget));
    tresorerie_grid = new QGridLayout;
    content_layout->addLayout(tresorerie_grid);
    tresorerie_grid->setSpacing(15);
    // Only the frame of the pair is kept: these cards are placeholders, and afficher removes them
    // and builds new ones for each record, so their value labels need no member.
    for (size_t i = 0; i < cartes_tresorerie().size(); ++i) {
        const Carte& carte = cartes_tresorerie()[i];
        tresorerie_grid->addWidget(_create_tresorerie_card(carte.titre, PageComptable::TEXTE_CHARGEMENT,
                                                           QString::fromLatin1(carte.icone), c(theme::PELVOR_BLUE))
                                       .first,
                                   0, int(i));
    }

    content_layout->addWidget(section(QStringLiteral("📊 ACTIVITÉ DU MOIS"), true, content_widget));
    auto* activite = new QGridLayout;
    content_layout->addLayout(activite);
    activite->setSpacing(15);
    // Holds the loading text, not a figure, so nothing on the page looks like a real amount before
    // the first record.
    const QString zero = PageComptable::TEXTE_CHARGEMENT;
    // Unlike the cash cards, these three are built once. _create_activity_card stores their value
    // labels in members, and afficher only changes the text and, for the result, the colour.
    ca_card = _create_activity_card(QStringLiteral("Chiffre d'affaires"), zero, c(theme::PELVOR_BLUE),
                                    QStringLiteral("fa5s.chart-line"));
    depense_card = _create_activity_card(QStringLiteral("Dépenses"), zero, c(theme::PELVOR_RED),
                                         QStringLiteral("fa5s.shopping-cart"));
    resultat_card = _create_activity_card(QStringLiteral("Résultat (ce qui reste)"), zero, c(theme::PELVOR_GREEN),
                                          QStringLiteral("fa5s.chart-pie"));
    activite->addWidget(ca_card, 0, 0);
    activite->addWidget(depense_card, 0, 1);
    activite->addWidget(resultat_card, 0, 2);

    // This title is the last thing setup_ui adds, because _setup_fin appends the chart to the same
    // layout. Anything added after it here would come between the title and its chart.
    content_layout->addWidget(section(QStringLiteral("📈 ÉVOLUTION MENSUELLE"), true, content_widget));
}

// Can be called again at no cost: a page that has its chart is left alone. One step finishes the
// page, so the answer is true from the first call on.
bool DashboardWidget::avancer()
{
    if (!achevee())
        _setup_fin();
    return true;
}

// Runs once, guarded by avancer; a second run would add another chart and another alerts box. It
// sets the pointers that load_data and afficher use without testing them: evolution_chart and
// alerts_layout.
void DashboardWidget::_setup_fin()
{
    // The chart costs as much as the rest of the page: it comes in a step
    // of its own.
    evolution_chart = new EvolutionChartWidget(content_widget);
    content_layout->addWidget(evolution_chart);

    alerts_frame = _create_alerts_frame();
    content_layout->addWidget(alerts_frame);
    content_layout->addStretch();
}

QFrame* DashboardWidget::_create_header()
{
    auto* header = new QFrame(content_widget);
    header->setStyleSheet(style_carte());
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 15, 20, 15);

    auto* titre = new QLabel(QStringLiteral("PELVORPOS 360"), header);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: %1; }").arg(c(theme::PELVOR_BLUE)));
    layout->addWidget(titre);
    layout->addStretch();

    // Kept in a member because afficher writes the date again with each record.
    date_label = new QLabel(date_du_jour(QDate::currentDate()), header);
    date_label->setStyleSheet(QStringLiteral("QWidget { color: %1; }").arg(c(theme::TEXT_SECONDARY)));
    layout->addWidget(date_label);

    auto* actualiser = new QPushButton(header);
    actualiser->setIcon(theme::icone(QStringLiteral("fa5s.sync-alt"), c(theme::PELVOR_BLUE)));
    actualiser->setFixedSize(32, 32);
    actualiser->setCursor(Qt::PointingHandCursor);
    actualiser->setToolTip(QStringLiteral("Actualiser"));
    actualiser->setStyleSheet(QStringLiteral("QPushButton { background-color: transparent; border: none; border-radius: 8px; }"
                                             "QPushButton:hover { background-color: #f1f5f9; }"));
    // A click during a read starts another one; m_lecture then drops the older result when it
    // arrives.
    connect(actualiser, &QPushButton::clicked, this, &DashboardWidget::load_data);
    layout->addWidget(actualiser);
    return header;
}

// The same card as the activity ones with larger sizes: icon 24, title 13 and figure 28, against
// 20, 12 and 24.
std::pair<QFrame*, QLabel*> DashboardWidget::_create_tresorerie_card(const QString& title, const QString& value,
                                                                     const QString& icon, const QString& color)
{
    return carte_chiffre(title, value, icon, color, {24, 13, 28}, content_widget);
}

QFrame* DashboardWidget::_create_activity_card(const QString& title, const QString& value, const QString& color,
                                               const QString& icon)
{
    // The title decides which member receives the value label: "Chiffre" gives ca_value,
    // "Dépenses" gives depense_value, and any other title gives resultat_value. Rewording a title
    // in setup_ui without changing these tests would leave a member null, and afficher writes to
    // all three.
    auto [card, valeur] = carte_chiffre(title, value, icon, color, {20, 12, 24}, content_widget);
    if (title.contains(QStringLiteral("Chiffre")))
        ca_value = valeur;
    else if (title.contains(QStringLiteral("Dépenses")))
        depense_value = valeur;
    else
        resultat_value = valeur;
    return card;
}

// Makes the box with an empty alerts_container; its rows come from _update_alerts, so the box
// shows only its title until the first record.
QFrame* DashboardWidget::_create_alerts_frame()
{
    auto* frame = new QFrame(content_widget);
    frame->setStyleSheet(style_carte());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(10);
    auto* haut = new QHBoxLayout;
    layout->addLayout(haut);
    haut->addWidget(icone_label(QStringLiteral("fa5s.bell"), c(theme::PELVOR_ORANGE), 18, frame));
    auto* titre = new QLabel(QStringLiteral("Alertes"), frame);
    titre->setStyleSheet(QStringLiteral("QWidget { font-weight: bold; color: %1; }").arg(c(theme::TEXT_PRIMARY)));
    haut->addWidget(titre);
    haut->addStretch();
    alerts_container = new QWidget(frame);
    alerts_layout = new QVBoxLayout(alerts_container);
    alerts_layout->setSpacing(8);
    alerts_layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(alerts_container);
    return frame;
}

// Only the first show matters. m_demandee is also set by load_data, so a page already loaded by
// the timer or by its window does not load again when it appears.
void DashboardWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_demandee)
        return;
    m_demandee = true;
    // Makes chargement_en_cours true from now on, although the read itself starts later.
    m_prevue = true;
    // Once the frame is painted, in a turn of its own: the read's start
    // copies the books.
    apres_les_tours(this, 2, [this] {
        // Cleared before the test, so the flag does not stay set when another path, such as the
        // refresh button, has already started a read in the meantime.
        m_prevue = false;
        if (!m_lecture.commencee())
            load_data();
    });
}

// Prepares everything on the widget's thread, then hands the read to a worker. The order counts:
// the page is completed first, the books are brought up to date, and only then is the reader built
// from them.
void DashboardWidget::load_data()
{
    avancer();
    // A load made before the page is first shown counts as the first one, so showEvent will not
    // ask for another.
    m_demandee = true;
    m_prevue = false;
    // What other programs stored enters the books before this read copies them.
    if (ComptabiliteIntegration* livres = ComptabiliteIntegration::instance())
        livres->suivre_le_fichier();
    m_suivi->a_jour();
    // Built here, read there: the cash positions from a copy of the books.
    const comptabilite::DashboardService lecteur = comptabilite::DashboardService::pour_lecture_en_fond();
    // The first lambda runs on the worker and touches only its own copy of lecteur, never the
    // widget. The second runs on the widget's thread, and only if no newer read was started since.
    m_lecture.lancer(
        this,
        [lecteur]() -> comptabilite::TableauBord {
            try {
                return lecteur.get_dashboard_data();
            } catch (const std::exception& e) {
                // Each read catches its own failure; this is the last guard.
                spdlog::error("❌ Erreur chargement dashboard: {}", e.what());
                // One unreadable figure serves for the month's income and expenses. The cash
                // positions are not set here: afficher takes a missing position as unreadable, so
                // those cards show the dash too.
                const comptabilite::Chiffre illisible{0, comptabilite::Chiffre::Etat::Illisible, phrase_pour_exception(e)};
                comptabilite::TableauBord tb;
                tb.indicateurs.chiffre_affaires_mois = illisible;
                tb.indicateurs.depenses_mois = illisible;
                // Without this entry the empty alert list would be shown as "Tout va bien".
                tb.erreurs_alertes << illisible.erreur;
                return tb;
            }
        },
        [this](const comptabilite::TableauBord& tb) {
            // The signal follows the display, so a listener finds the new figures already on the
            // page.
            afficher(tb);
            emit donnees_affichees();
        });
    // The page's reloads reach the chart too.
    evolution_chart->refresh();
}

// Puts one record on the page: date, cash cards, the month's figures, alerts and warning line. It
// needs the complete page, since alerts_layout is null until _setup_fin has run.
void DashboardWidget::afficher(const comptabilite::TableauBord& donnees)
{
    // The date of this load: a page left open past midnight shows the new day.
    date_label->setText(date_du_jour(QDate::currentDate()));

    QStringList erreurs;
    // Collects each distinct message once and skips empty ones. When one failure made several
    // figures unreadable, the same sentence appears a single time in the warning.
    auto noter = [&erreurs](const QString& erreur) {
        if (!erreur.isEmpty() && !erreurs.contains(erreur))
            erreurs << erreur;
    };

    // The old cards go before the new ones are made, because both use row 0 and the same columns.
    _clear_layout(tresorerie_grid);
    bool en_attente = false;
    for (size_t i = 0; i < cartes_tresorerie().size(); ++i) {
        const Carte& carte = cartes_tresorerie()[i];
        // Starts as unreadable, so a key that the record does not contain shows the dash instead
        // of an amount of 0.
        Chiffre solde{0, Chiffre::Etat::Illisible, {}};
        for (const auto& poste : donnees.tresorerie)
            if (poste.cle == QLatin1String(carte.cle))
                solde = poste.solde;
        // One figure still waiting for the books is enough; the reload is asked for once, after
        // the loop, whatever the number of waiting cards.
        en_attente = en_attente || solde.etat == Chiffre::Etat::EnAttente;
        noter(solde.erreur);
        auto [card, valeur] = _create_tresorerie_card(carte.titre, texte(solde), QString::fromLatin1(carte.icone),
                                                      c(theme::PELVOR_BLUE));
        if (solde.etat == Chiffre::Etat::EnAttente)
            card->setToolTip(ComptabiliteIntegration::MESSAGE_CHARGEMENT);
        tresorerie_grid->addWidget(card, 0, int(i));
    }
    if (en_attente)
        _attendre_livres();

    const auto& ind = donnees.indicateurs;
    noter(ind.chiffre_affaires_mois.erreur);
    noter(ind.depenses_mois.erreur);
    // The result is worked out from the two figures rather than read. Its own error is not noted,
    // because those of its two sources were noted just above.
    const Chiffre resultat = comptabilite::difference(ind.chiffre_affaires_mois, ind.depenses_mois);
    ca_value->setText(texte(ind.chiffre_affaires_mois));
    depense_value->setText(texte(ind.depenses_mois));
    resultat_value->setText(texte(resultat));
    // Grey for an unread result or exactly 0, green above, red below. Income of 500,000 with
    // expenses of 420,000 leaves 80,000, in green; the reverse gives -80,000, in red.
    const char* couleur = !resultat.lu() || resultat.valeur == 0 ? theme::TEXT_SECONDARY
                          : resultat.valeur > 0                  ? theme::PELVOR_GREEN
                                                                 : theme::PELVOR_RED;
    // setStyleSheet replaces the label's whole style, so the size 24 and the bold of
    // _create_activity_card have to be repeated here along with the new colour.
    resultat_value->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 24px; font-weight: bold; }").arg(c(couleur)));

    for (const QString& e : donnees.erreurs_alertes)
        noter(e);
    // The alert errors appear twice on purpose of the layout: in the page's warning line through
    // noter, and in the alerts box, where they take the place of the all-clear.
    _update_alerts(donnees.alertes, donnees.erreurs_alertes);

    avertissement_label->setText(QStringLiteral("⚠️ Données indisponibles : ") + erreurs.join(QLatin1Char(' ')));
    // A record without errors hides the line again, so a warning from an earlier read does not
    // stay.
    avertissement_label->setVisible(!erreurs.isEmpty());

    _draw_evolution(donnees.evolution_mensuelle.valeur);
}

// Reached from afficher when a cash figure is waiting. Without an integration instance there is
// nothing to wait for, and with a connection already in place a second one would make the page
// reload twice for the same event.
void DashboardWidget::_attendre_livres()
{
    ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
    if (!livres || m_attente_livres)
        return;
    // Loaded while the read ran (a reload of a moment): their end is past,
    // read them now, once this record is shown.
    if (livres->est_charge()) {
        m_prevue = true;   // a read is due: the page is still loading
        // Queued, because this call comes from the middle of afficher: the current record is shown
        // to its end before the next load starts.
        QMetaObject::invokeMethod(this, [this] { load_data(); }, Qt::QueuedConnection);
        return;
    }
    m_attente_livres = connect(livres, &ComptabiliteIntegration::chargement_termine, this, [this] {
        // Makes the connection serve once. Emptying the member as well lets a later record that
        // finds the books loading wait for them again, since the guard above tests it.
        disconnect(m_attente_livres);
        m_attente_livres = {};
        load_data();
    }, Qt::QueuedConnection);
}

// Errors come first, and any alerts that were read still follow them. The all-clear needs both
// lists to be empty.
void DashboardWidget::_update_alerts(const std::vector<AlerteTableauBord>& alertes, const QStringList& erreurs)
{
    _clear_layout(alerts_layout);
    // An unread list is no all-clear.
    if (!erreurs.isEmpty()) {
        auto* label = new QLabel(QStringLiteral("⚠️ Données indisponibles : ") + erreurs.join(QLatin1Char(' ')),
                                 alerts_container);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("QWidget { color: %1; padding: 10px; }").arg(c(theme::PELVOR_RED)));
        alerts_layout->addWidget(label);
    } else if (alertes.empty()) {
        auto* label = new QLabel(QStringLiteral("✅ Tout va bien !"), alerts_container);
        label->setStyleSheet(QStringLiteral("QWidget { color: %1; padding: 10px; }").arg(c(theme::PELVOR_GREEN)));
        label->setAlignment(Qt::AlignCenter);
        alerts_layout->addWidget(label);
        return;
    }
    // Shows at most three rows and counts the rest: 5 alerts give three rows and "... et 2
    // autre(s) alerte(s)", while exactly 3 give no extra line.
    for (size_t i = 0; i < alertes.size() && i < 3; ++i)
        alerts_layout->addWidget(_create_alert_item(alertes[i]));
    if (alertes.size() > 3) {
        auto* plus = new QLabel(QStringLiteral("... et %1 autre(s) alerte(s)").arg(alertes.size() - 3), alerts_container);
        plus->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; }").arg(c(theme::TEXT_SECONDARY)));
        plus->setAlignment(Qt::AlignCenter);
        alerts_layout->addWidget(plus);
    }
}

// The type chooses the look: "stock" gives an orange triangle, any other type a red bell. The same
// colour, tinted, makes the background and the border.
QFrame* DashboardWidget::_create_alert_item(const AlerteTableauBord& alerte)
{
    const bool stock = alerte.type == QLatin1String("stock");
    const QString couleur = c(stock ? theme::PELVOR_ORANGE : theme::PELVOR_RED);
    auto* row = new QFrame(alerts_container);
    row->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }")
                           .arg(theme::teinte(couleur, QStringLiteral("10")), theme::teinte(couleur, QStringLiteral("30"))));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(
        icone_label(stock ? QStringLiteral("fa5s.exclamation-triangle") : QStringLiteral("fa5s.bell"), couleur, 16, row));
    // A name of any length stays in the row, whole in its tooltip.
    auto* message = new EtiquetteElidee(alerte.message, row);
    message->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 12px; }").arg(couleur));
    // The stretch gives the message all the width the icon leaves, which is the room its text is
    // cut to.
    layout->addWidget(message, 1);
    return row;
}

void DashboardWidget::_draw_evolution(const std::vector<comptabilite::MoisTableauBord>& evolution_data)
{
    if (evolution_data.empty() || evolution_frame)
        return;
    evolution_frame = new QFrame(content_widget);
    evolution_frame->setStyleSheet(style_carte(12));
    content_layout->addWidget(evolution_frame);
}

// takeAt hands the item over to the caller, so it is deleted here; deleting an item does not
// delete its widget, which is why the widget is handled separately. A nested layout's widgets
// would not be removed: the two layouts cleared this way, tresorerie_grid and alerts_layout, hold
// only widgets.
void DashboardWidget::_clear_layout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once: the new cards take the same cells before the
            // old ones are deleted.
            w->hide();
            // Deleted when control returns to the event loop, not in the middle of the current
            // call.
            w->deleteLater();
        }
        delete item;
    }
}
