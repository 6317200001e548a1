#include "ui/widgets/comptabilite/compta_dialog.h"

#include "core/db/erreurs_db.h"
#include "core/services/comptabilite/lectures.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/views/main_window_acces.h"
#include "ui/widgets/apres_les_tours.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/comptabilite/page_comptable.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/widgets/onglets_memorises.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.compta_dialog");

// The books' handles are taken before the pages copy them by small slices,
// as many per turn as fit in a few ms: their pages may be cold.
constexpr std::size_t kTrancheDeLivres = 2000;
constexpr qint64 kTourDeLivresNs = 4'000'000;
// A page's widgets are measured by slices of a few ms.
constexpr qint64 kTourDeMesureNs = 3'000'000;
// Turns left to what a step of the build caused (the new page's style, the
// layouts it changed, their paint) before the next step.
constexpr int kToursEntreEtapes = 4;

QString couleur(const char* c)
{
    return QLatin1String(c);
}

// The tabs in their order, each with the page of the role table it needs.
struct Onglet {
    const char* droit;
    const char* titre;
};
constexpr Onglet ONGLETS[] = {{"dashboard", "📊 Tableau de Bord"}, {"journal", "📝 Écritures"},
                              {"journal", "📔 Journal"},           {"grand_livre", "📚 Grand Livre"},
                              {"balance", "⚖️ Balance"},           {"bilan", "📊 Bilan"},
                              {"bilan", "📈 Compte de Résultat"}};

// A page made over several turns: one step more; true once it is whole.
bool avancer(QWidget* page)
{
    if (auto* livre = qobject_cast<GrandLivreWidget*>(page))
        return livre->avancer();
    if (auto* tableau = qobject_cast<DashboardWidget*>(page))
        return tableau->avancer();
    return true;
}

bool entiere(const QWidget* page)
{
    if (auto* livre = qobject_cast<const GrandLivreWidget*>(page))
        return livre->achevee();
    if (auto* tableau = qobject_cast<const DashboardWidget*>(page))
        return tableau->achevee();
    return true;
}

QLabel* phrase_du_corps(const QString& texte, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 16px; }").arg(couleur(theme::TEXT_SECONDARY)));
    return label;
}

// The window's body under the header, styled: the frame of the pages.
QFrame* corps_de_fenetre(QWidget* fenetre)
{
    auto* corps = new QFrame(fenetre);
    corps->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-bottom-left-radius: 10px; "
                                        "border-bottom-right-radius: 10px; }")
                             .arg(couleur(theme::BG_PRIMARY)));
    return corps;
}

// The tabs `onglets` (places in ONGLETS) in the body `corps`, styled and
// titled, each with an empty frame for its page.
OngletsMemorises* onglets_du_corps(QWidget* corps, const QList<int>& onglets)
{
    auto* tabs = new OngletsMemorises(corps);
    tabs->setStyleSheet(
        QStringLiteral("QTabWidget::pane { border: none; background-color: %1; border-bottom-left-radius: 10px; "
                       "border-bottom-right-radius: 10px; }\n"
                       "QTabBar::tab { background-color: %2; color: %3; padding: 10px 20px; margin-right: 2px; "
                       "border-top-left-radius: 8px; border-top-right-radius: 8px; font-weight: 500; "
                       "font-size: 13px; border: 1px solid %4; border-bottom: none; }\n"
                       "QTabBar::tab:selected { background-color: %5; color: white; border: 1px solid %5; "
                       "border-bottom: none; }\n"
                       "QTabBar::tab:hover:!selected { background-color: %1; color: %5; }")
            .arg(couleur(theme::BG_PRIMARY), couleur(theme::SURFACE_WHITE), couleur(theme::TEXT_SECONDARY),
                 couleur(theme::BORDER_LIGHT), couleur(theme::PELVOR_BLUE)));
    // The bar measures a title (its emoji are costly to measure) once and
    // keeps the size until its style changes: styled before its titles, it
    // keeps them; and each tab added lays the bar out again, so the tabs
    // come untitled and the titles after, for one layout at the first show.
    tabs->ensurePolished();
    for (int i = 0; i < int(onglets.size()); ++i)
        tabs->addTab(new QWidget(tabs), QString());
    for (int position = 0; position < int(onglets.size()); ++position)
        tabs->setTabText(position, QString::fromUtf8(ONGLETS[onglets[position]].titre));
    return tabs;
}

} // namespace

const QString ComptaDialog::DROIT_EXPORT = QStringLiteral("export");

const QStringList& ComptaDialog::droits_onglets()
{
    static const QStringList droits = [] {
        QStringList d;
        for (const Onglet& o : ONGLETS)
            d << QLatin1String(o.droit);
        return d;
    }();
    return droits;
}

void ComptaDialog::preparer_la_barre(QWidget* parent, const GestionnaireAccesSimple* acces)
{
    QList<int> permis;
    for (int i = 0; acces && i < int(std::size(ONGLETS)); ++i)
        if (acces->peut_acceder(QLatin1String(ONGLETS[i].droit)))
            permis.append(i);
    if (permis.isEmpty())
        return;
    // A dialog stands for the window: the bar's size is kept by the style
    // sheets over it, those of the window's body and of its parent included.
    auto* fenetre = new QDialog(parent);
    QTabBar* barre = onglets_du_corps(corps_de_fenetre(fenetre), permis)->tabBar();
    (void)barre->sizeHint();
    (void)barre->minimumSizeHint();
    apres_les_tours(fenetre, 1, [fenetre, barre] {
        barre->resize(barre->sizeHint());
        QImage image(barre->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        barre->render(&image);
        fenetre->deleteLater();
    });
}

ComptaDialog::ComptaDialog(QWidget* parent, const GestionnaireAccesSimple* acces) : QDialog(parent)
{
    if (acces)
        for (const QString& droit : droits_onglets() + QStringList{DROIT_EXPORT})
            if (acces->peut_acceder(droit))
                m_droits.insert(droit);
    setWindowTitle(QStringLiteral("💰 Comptabilité - PelvorPOS 360"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setMinimumSize(1100, 750);
    setModal(true);
    _setup_ui();
    _setup_animations();
}

void ComptaDialog::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _setup_header(layout);

    // Every widget is made in its place, under its final parents: a styled
    // tree moved under a styled parent is polished again, widget by widget.
    auto* corps = corps_de_fenetre(this);
    layout->addWidget(corps);
    m_corps = new QVBoxLayout(corps);
    m_corps->setContentsMargins(0, 0, 0, 0);
    m_corps->setSpacing(0);

    ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
    if (livres && !livres->est_charge()) {
        // The pages need the books: wait for them without blocking the
        // window.
        chargement_label = phrase_du_corps(ComptabiliteIntegration::MESSAGE_CHARGEMENT, corps);
        m_corps->addWidget(chargement_label);
        connect(livres, &ComptabiliteIntegration::chargement_termine, this, [this] {
            if (tabs)
                return;
            delete chargement_label;
            chargement_label = nullptr;
            try {
                _setup_tabs();
            } catch (const std::exception& e) {
                m_corps->addWidget(phrase_du_corps(
                    traduire_erreur_db(e, QStringLiteral("la comptabilité n'a pas pu être ouverte"), kContexte),
                    m_corps->parentWidget()));
            }
        });
        return;
    }
    _setup_tabs();
}

void ComptaDialog::_setup_header(QVBoxLayout* layout)
{
    auto* header = new QFrame(this);
    layout->addWidget(header);
    header->setObjectName(QStringLiteral("compta_header"));
    m_entete = header;
    header->installEventFilter(this);
    header->setFixedHeight(70);
    header->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-top-left-radius: 10px; "
                                         "border-top-right-radius: 10px; }")
                              .arg(couleur(theme::PELVOR_BLUE)));
    glisseur = new GlisseurFenetre(this, {header, this});
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(20, 0, 20, 0);
    auto* icone_label = new QLabel(header);
    icone_label->setPixmap(theme::icone(QStringLiteral("fa5s.chart-line"), QStringLiteral("white")).pixmap(32, 32));
    glisseur->ajouter(icone_label);
    header_layout->addWidget(icone_label);
    auto* titre = new QLabel(QStringLiteral("COMPTABILITÉ"), header);
    titre->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 18px; font-weight: 600; letter-spacing: 1px; }"));
    glisseur->ajouter(titre);
    header_layout->addWidget(titre);
    header_layout->addStretch();

    auto bouton = [header, header_layout](const char* nom) {
        auto* b = new QPushButton(header);
        b->setIcon(theme::icone(QLatin1String(nom), QStringLiteral("white")));
        b->setFixedSize(36, 36);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none; "
                                        "border-radius: 8px; }\n"
                                        "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
        header_layout->addWidget(b);
        return b;
    };
    btn_refresh = bouton("fa5s.sync-alt");
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh_all(); });
    btn_minimize = bouton("fa5s.window-minimize");
    connect(btn_minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    btn_close = bouton("fa5s.times");
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
}

void ComptaDialog::_setup_tabs()
{
    if (!std::any_of(std::begin(ONGLETS), std::end(ONGLETS), [this](const Onglet& o) { return peut(QLatin1String(o.droit)); })) {
        chargement_label = phrase_du_corps(QStringLiteral("Votre rôle n'ouvre aucune page de la comptabilité."),
                                           m_corps->parentWidget());
        m_corps->addWidget(chargement_label);
        return;
    }
    // The pages are built after the window opens, and read the books through
    // the accounting service: a window whose service cannot be reached is
    // not opened (its opener says why) rather than left with empty frames.
    (void)comptabilite::ComptabiliteService::get_instance();
    // The window's opening turn holds the tab bar and an empty frame per
    // tab: seven pages built, polished and laid out at once would stall the
    // GUI thread far longer than a frame. Once the window is painted, each
    // page is built in turns of its own, the current one first; a tab shown
    // before its page exists builds it at once.
    for (int i = 0; i < int(std::size(ONGLETS)); ++i)
        if (peut(QLatin1String(ONGLETS[i].droit)))
            m_a_construire.append(i);
    auto* onglets = onglets_du_corps(m_corps->parentWidget(), m_a_construire);
    m_pages_a_construire = int(m_a_construire.size());
    m_corps->addWidget(onglets);
    onglets->installEventFilter(this);
    tabs = onglets;
    m_pile = onglets->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    Q_ASSERT(m_pile);
    connect(onglets, &QTabWidget::currentChanged, this, [this](int position) {
        _placer_page_en_attente();
        _construire_onglet(position);
    });
    m_construction = true;
    if (!isVisible() || m_peinte)
        _planifier_etape(1);
}

void ComptaDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first frame holds the header and the tab bar alone: a step due
    // waits for it.
    if (!m_peinte)
        ++m_etape;
}

bool ComptaDialog::eventFilter(QObject* objet, QEvent* event)
{
    if (objet == tabs && event->type() == QEvent::LayoutRequest && tabs->isVisible()) {
        // The tab widget answers every layout request by repainting itself
        // whole, its bar (slow to draw: emoji titles) and the page shown;
        // yet only its bar's size and its own place its parts (a resize or
        // a style change lays it out at once), and a page placed in the
        // stack or changed inside changes neither. Its minimum size still
        // follows its pages'.
        const QSize barre = tabs->tabBar()->sizeHint();
        if (barre == m_taille_barre) {
            tabs->updateGeometry();
            return true;
        }
        m_taille_barre = barre;
    }
    if (objet == m_entete && event->type() == QEvent::Paint && !m_peinte) {
        m_peinte = true;
        m_entete->removeEventFilter(this);
        if (m_construction && !pages_construites())
            _planifier_etape(kToursEntreEtapes);
    }
    return QDialog::eventFilter(objet, event);
}

void ComptaDialog::_planifier_etape(int tours)
{
    // One step at a time: a step planned again (the window shown, then
    // painted) drops the one planned before.
    const int etape = ++m_etape;
    apres_les_tours(this, tours, [this, etape] {
        if (etape != m_etape)
            return;
        _construire_suivante();
        if (!pages_construites())
            _planifier_etape(kToursEntreEtapes);
    });
}

void ComptaDialog::_construire_suivante()
{
    // Each page copies the books for its reads; the first copy after the
    // process forked writes every entry's handle page anew, one turn of
    // tens of ms over a year of sales: that cost is spread over turns of its
    // own first, and the pages' copies cost a few ms.
    if (!m_livres_prets) {
        QElapsedTimer tour;
        tour.start();
        do {
            m_livres_atteints = comptabilite::preparer_copie(ComptabiliteIntegration::instance(), m_livres_atteints,
                                                             kTrancheDeLivres);
        } while (m_livres_atteints != 0 && tour.nsecsElapsed() < kTourDeLivresNs);
        m_livres_prets = m_livres_atteints == 0;
        return;
    }
    // A page is made in one turn (the dashboard in two, the ledger in
    // four), styled and measured in the next and put in place in the one
    // after: the current tab's first, then the others in tab order.
    if (m_en_attente && !entiere(m_en_attente)) {
        avancer(m_en_attente);
        return;
    }
    if (m_en_attente && !m_en_attente_mesuree) {
        _mesurer_en_attente();
        return;
    }
    if (!_placer_page_en_attente()) {
        int position = tabs->currentIndex();
        if (m_a_construire.value(position, -1) < 0)
            position = int(std::find_if(m_a_construire.cbegin(), m_a_construire.cend(),
                                        [](int onglet) { return onglet >= 0; })
                           - m_a_construire.cbegin());
        m_en_attente = _fabriquer_page(position);
        m_en_attente_mesuree = false;
        m_mesure_commencee = false;
        m_a_mesurer.clear();
        m_position_en_attente = position;
    }
}

void ComptaDialog::_mesurer_en_attente()
{
    // The sizes of a page's widgets, measured once and kept by them and by
    // their layouts, are the costly part of its first show (or of its first
    // layout in the stack, hidden): on a cold process each text's font is
    // loaded then. They are measured here in slices of a few ms, each widget
    // before the one that holds it, so the page's own layout only adds them.
    if (!m_mesure_commencee) {
        m_mesure_commencee = true;
        m_en_attente->ensurePolished();
        for (QWidget* w : m_en_attente->findChildren<QWidget*>())
            m_a_mesurer.append(w);
    }
    QElapsedTimer tour;
    tour.start();
    while (!m_a_mesurer.isEmpty() && tour.nsecsElapsed() < kTourDeMesureNs) {
        if (const QPointer<QWidget> w = m_a_mesurer.takeLast()) {
            (void)w->minimumSizeHint();
            (void)w->sizeHint();
        }
    }
    if (!m_a_mesurer.isEmpty())
        return;
    (void)m_en_attente->minimumSizeHint();
    (void)m_en_attente->sizeHint();
    m_en_attente_mesuree = true;
}

void ComptaDialog::_construire_onglet(int position)
{
    if (QWidget* page = _fabriquer_page(position))
        _placer_page(position, page);
}

bool ComptaDialog::_placer_page_en_attente()
{
    if (!m_en_attente)
        return false;
    _placer_page(m_position_en_attente, std::exchange(m_en_attente, nullptr));
    return true;
}

QWidget* ComptaDialog::_fabriquer_page(int position)
{
    const int onglet = m_a_construire.value(position, -1);
    if (onglet < 0)
        return nullptr;
    m_a_construire[position] = -1;
    // Made under the tab widget's stack, where it will stay: a styled tree
    // moved under a styled parent is polished again, widget by widget.
    QStackedWidget* pile = m_pile;
    QWidget* page = nullptr;
    try {
        switch (onglet) {
        case 0:
            page = dashboard_widget = new DashboardWidget(pile, DashboardWidget::EnPlusieursTemps{});
            break;
        case 1:
            page = ecriture_widget = new EcritureWidget(pile);
            break;
        case 2:
            page = journal_widget = new JournalWidget(pile);
            break;
        case 3:
            // Its table, the table's columns and its account list each in a
            // turn of its own.
            page = grand_livre_widget = new GrandLivreWidget(pile, GrandLivreWidget::EnPlusieursTemps{});
            break;
        case 4:
            page = balance_widget = new BalanceWidget(pile);
            break;
        case 5:
            page = bilan_widget = new BilanWidget(pile);
            break;
        default:
            page = compte_resultat_widget = new CompteResultatWidget(pile);
            break;
        }
    } catch (const std::exception& e) {
        // The tab keeps its empty frame and says why; the other pages are
        // built all the same.
        --m_pages_a_construire;
        QWidget* cadre = m_pile->widget(position);
        auto* l = new QVBoxLayout(cadre);
        l->addWidget(phrase_du_corps(
            traduire_erreur_db(e, QStringLiteral("la page n'a pas pu être ouverte"), kContexte), cadre));
        return nullptr;
    }
    page->hide();
    if (auto* p = qobject_cast<PageComptable*>(page))
        p->autoriser_export(peut(DROIT_EXPORT));
    return page;
}

void ComptaDialog::_placer_page(int position, QWidget* page)
{
    while (!avancer(page)) {
    }
    // Styled here rather than at its first show.
    page->ensurePolished();
    // The page takes its frame's place in the stack, the tab bar left as it
    // stands: a tab inserted or removed lays the whole styled bar out again,
    // longer than a frame. The tab widget follows its stack's removals, hence
    // the silence while the frame goes; the current tab stays where it was.
    QWidget* cadre = m_pile->widget(position);
    const bool courante = m_pile->currentIndex() == position;
    {
        const QSignalBlocker silence(m_pile);
        m_pile->insertWidget(position, page);
        if (courante)
            m_pile->setCurrentIndex(position);
        m_pile->removeWidget(cadre);
    }
    delete cadre;
    --m_pages_a_construire;
}

QList<PageComptable*> ComptaDialog::pages() const
{
    QList<PageComptable*> liste;
    for (PageComptable* p : std::initializer_list<PageComptable*>{ecriture_widget, journal_widget, grand_livre_widget,
                                                                  balance_widget, bilan_widget, compte_resultat_widget})
        if (p)
            liste << p;
    return liste;
}

void ComptaDialog::_setup_animations()
{
    anim = new QPropertyAnimation(this, "windowOpacity", this);
    anim->setDuration(400);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->start();
}

void ComptaDialog::set_current_tab(int index)
{
    if (!tabs)
        return;
    tabs->setCurrentIndex(index);
    // The tab already current tells no change: its page is built at once
    // all the same.
    _placer_page_en_attente();
    _construire_onglet(tabs->currentIndex());
}

void ComptaDialog::refresh_all()
{
    if (!tabs) {
        emit actualisation_terminee(false);
        return;
    }
    // The dashboard marks what it could not read on its own cards.
    if (auto* tableau = qobject_cast<DashboardWidget*>(dashboard_widget))
        tableau->load_data();
    QList<BaseWidget*> ordre;
    for (BaseWidget* p : std::initializer_list<BaseWidget*>{balance_widget, bilan_widget, compte_resultat_widget,
                                                            journal_widget, grand_livre_widget, ecriture_widget})
        if (p)
            ordre << p;
    ++m_actualisations;
    compta_ui::actualiser_pages(this, ordre, [fenetre = QPointer<ComptaDialog>(this)](bool reussie) {
        if (!fenetre)
            return;
        --fenetre->m_actualisations;
        if (reussie)
            fenetre->_show_refresh_notification();
        emit fenetre->actualisation_terminee(reussie);
    });
}

namespace compta_ui {

void actualiser_pages(QWidget* parent, const QList<BaseWidget*>& pages, const std::function<void(bool)>& fin)
{
    // What is still awaited; the last answer calls `fin`.
    struct Suivi {
        int restantes = 1;   // one for this loop itself
        bool echec = false;
        std::function<void(bool)> fin;
        void repondre(bool reussie)
        {
            echec = echec || !reussie;
            if (--restantes == 0 && fin)
                fin(!echec);
        }
    };
    auto suivi = std::make_shared<Suivi>();
    suivi->fin = fin;
    for (BaseWidget* page : pages) {
        if (auto* p = qobject_cast<PageComptable*>(page)) {
            if (!p->demandee())
                continue;
            ++suivi->restantes;
            QObject::connect(p, &PageComptable::actualisee, parent, [suivi](bool reussie) { suivi->repondre(reussie); },
                             Qt::SingleShotConnection);
            p->refresh();
            continue;
        }
        // A page that reads on the GUI thread says why it failed (its box
        // "Erreur") and keeps what it showed; the others are reloaded all
        // the same.
        bool echec = false;
        const QMetaObject::Connection c =
            QObject::connect(page, &BaseWidget::error_occurred, parent, [&echec] { echec = true; });
        try {
            page->refresh();
        } catch (const std::exception& e) {
            echec = true;
            boite::critical(parent, QStringLiteral("Erreur"),
                                  traduire_erreur_db(e, QStringLiteral("la page n'a pas été actualisée"), kContexte));
        }
        QObject::disconnect(c);
        suivi->echec = suivi->echec || echec;
    }
    suivi->repondre(true);
}

} // namespace compta_ui

void ComptaDialog::_show_refresh_notification()
{
    auto* label = new QLabel(QStringLiteral("✓ Données mises à jour"), this);
    label->setStyleSheet(QStringLiteral("QWidget { background-color: %1; color: white; padding: 8px 16px; border-radius: 20px; "
                                        "font-size: 12px; font-weight: 500; }")
                             .arg(couleur(theme::PELVOR_GREEN)));
    label->adjustSize();
    label->move(width() - label->width() - 20, 80);
    label->show();
    label->raise();
    refresh_label = label;
    QTimer::singleShot(2000, label, &QObject::deleteLater);
}
