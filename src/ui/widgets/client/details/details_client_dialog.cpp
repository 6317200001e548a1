/*
 * Shows one customer's invoices and payments for a chosen period, beside the total paid and the
 * debt. charger_donnees is the centre: the opening, the refresh button, a change of period and a
 * finished payment all lead to it, and it passes the same two dates to both lists. The object also
 * listens to the global signal hub, from which it takes a new debt for its own customer and
 * requests to reload the history. Paying an invoice opens a modal payment dialog whose signal
 * brings control back here for a reload. The debt shown comes from the client copy held by the
 * dialog.
 */
#include "ui/widgets/client/details/details_client_dialog.h"

#include "core/utils/texte_saisi.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/glisseur_fenetre.h"

#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/signals/global_signals.h"
#include "core/utils/periodes.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/client/details/paiement_dette_client_dialog.h"
#include "ui/widgets/client/details/widget_factures_impayees.h"
#include "ui/widgets/client/details/widget_historique_paiements.h"
#include "ui/widgets/client/details/widget_infos_client.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace theme;

namespace {

// Makes a QString of a theme colour so that arg can place it in a style sheet. It reads Latin-1,
// so it is for ASCII constants.
QString L(const char* c)
{
    return QLatin1String(c);
}

// Gives the complete sheet for a tab button: filled when active, outlined when not. changer_onglet
// swaps the whole sheet because the buttons aren't checkable and have no state a selector could
// use.
QString style_onglet(bool actif)
{
    return actif ? QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 10px;"
                                  " font-weight: bold; font-size: 13px; }")
                       .arg(L(PELVOR_BLUE))
                 : QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                                  " border-radius: 10px; font-weight: bold; font-size: 13px; }")
                       .arg(L(BG_PRIMARY), L(TEXT_PRIMARY), L(BORDER_LIGHT));
}

} // namespace

// Returned by reference to the clock shared through horloge_periodes: assigning to it changes the
// date for other readers of that clock too, so a test that sets it should put it back.
std::function<QDate()>& DetailsClientDialog::horloge()
{
    return horloge_periodes();
}

// Finds the period by comparing the whole label, emoji included. The strings must stay identical
// to the items added in setup_ui, since a label that matches none of them is treated as no period
// filter, without an error.
std::pair<std::optional<QDate>, std::optional<QDate>> DetailsClientDialog::periode(const QString& texte,
                                                                                   const QDate& j)
{
    // The starting value also serves the item for everything, which has no branch of its own.
    Periode p = Periode::Toutes;
    if (texte == QStringLiteral("📅 Aujourd'hui"))
        p = Periode::Aujourdhui;
    else if (texte == QStringLiteral("📆 Cette semaine"))
        p = Periode::CetteSemaine;
    else if (texte == QStringLiteral("📆 Ce mois"))
        p = Periode::CeMois;
    else if (texte == QStringLiteral("📅 Cette année"))
        p = Periode::CetteAnnee;
    const BornesPeriode b = bornes_periode(p, j);
    return {b.debut, b.fin};
}

// The widgets must exist before the signals are connected, as the slots use them, and the first
// load comes last. That load covers today alone, because the first item of the period box is the
// current one.
DetailsClientDialog::DetailsClientDialog(const Client& c, QWidget* parent, std::optional<qint64> utilisateur_id)
    : QDialog(parent)
    , client(c)
    , paiement_controller(std::make_unique<PaiementClientController>())
    , m_utilisateur_id(utilisateur_id)
{
    setWindowTitle(QStringLiteral("📁 Détail - ") + isole(client.Nom));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(950, 750);
    setModal(true);
    setup_ui();
    connecter_signaux();
    charger_donnees();
}

DetailsClientDialog::~DetailsClientDialog() = default;

void DetailsClientDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* h = new QFrame(this);
    header = h;
    h->setFixedHeight(65);
    h->setStyleSheet(QStringLiteral("QWidget { background-color: %1; border-radius: 12px 12px 0 0; }").arg(L(PELVOR_BLUE)));
    // Needed because a frameless window has no system title bar to move it by.
    glisseur = new GlisseurFenetre(this, {h, this});
    auto* hl = new QHBoxLayout(h);
    hl->setContentsMargins(20, 0, 15, 0);
    auto* icon = new QLabel(h);
    icon->setPixmap(icone(QStringLiteral("fa5s.user-circle"), QStringLiteral("white")).pixmap(32, 32));
    // The icon lets mouse events through to the header, so that pressing on it can also drag the
    // window; the title does the same.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* title = new EtiquetteElidee(QStringLiteral("DOSSIER CLIENT - ") + client.Nom, h);
    title->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
    title->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 18px; font-weight: bold; }"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString style_bouton = QStringLiteral("QPushButton { background: rgba(255,255,255,0.15); border: none;"
                                                " border-radius: 8px; }"
                                                "QPushButton:hover { background: rgba(255,255,255,0.25); }");
    btn_refresh = new QPushButton(h);
    btn_refresh->setIcon(icone(QStringLiteral("fa5s.sync-alt"), QStringLiteral("white")));
    btn_refresh->setToolTip(QStringLiteral("Rafraîchir"));
    btn_refresh->setFixedSize(34, 34);
    btn_refresh->setCursor(Qt::PointingHandCursor);
    btn_refresh->setStyleSheet(style_bouton);
    connect(btn_refresh, &QPushButton::clicked, this, &DetailsClientDialog::charger_donnees);
    auto* close_btn = new QPushButton(h);
    close_btn->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    close_btn->setFixedSize(34, 34);
    close_btn->setCursor(Qt::PointingHandCursor);
    close_btn->setStyleSheet(style_bouton);
    connect(close_btn, &QPushButton::clicked, this, &QDialog::reject);
    hl->addWidget(icon);
    hl->addWidget(title);
    hl->addStretch();
    hl->addWidget(btn_refresh);
    hl->addWidget(close_btn);
    main_layout->addWidget(h);

    auto* body = new QFrame(this);
    // The selector names one object, so the background stays on this frame and isn't inherited as
    // a rule by the frames and labels inside it.
    body->setStyleSheet(QStringLiteral("QFrame#corps { background-color: %1; }").arg(L(BG_PRIMARY)));
    body->setObjectName(QStringLiteral("corps"));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(20, 20, 20, 20);
    body_layout->setSpacing(15);

    // Created without a parent; adding it to the layout gives it to body, which then owns and
    // deletes it. The two list widgets below are handled the same way.
    widget_infos = new WidgetInfosClient(client);
    body_layout->addWidget(widget_infos);

    auto* periode_layout = new QHBoxLayout;
    periode_layout->setSpacing(10);
    auto* periode_label = new QLabel(QStringLiteral("📅 Période:"), body);
    periode_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: bold; }").arg(L(TEXT_PRIMARY)));
    periode_combo = new QComboBox(body);
    periode_combo->addItems({QStringLiteral("📅 Aujourd'hui"), QStringLiteral("📆 Cette semaine"),
                             QStringLiteral("📆 Ce mois"), QStringLiteral("📅 Cette année"), QStringLiteral("🌍 Tout")});
    periode_combo->setMinimumSize(160, 35);
    periode_combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 8px; padding: 5px 10px;"
                                                " background-color: %2; font-size: 12px; }"
                                                "QComboBox:hover { border: 1px solid %3; }")
                                     .arg(L(BORDER_LIGHT), L(SURFACE_WHITE), L(PELVOR_BLUE)));
    // Connected after the items are added on purpose. Filling an empty box selects its first item
    // and emits this signal, and charger_donnees would then use widget_factures and
    // widget_historique before they exist.
    connect(periode_combo, &QComboBox::currentTextChanged, this, [this] { charger_donnees(); });
    periode_layout->addWidget(periode_label);
    periode_layout->addWidget(periode_combo);
    periode_layout->addStretch();
    body_layout->addLayout(periode_layout);

    auto* tabs_layout = new QHBoxLayout;
    tabs_layout->setSpacing(10);
    btn_factures = new QPushButton(QStringLiteral("📋 FACTURES À PAYER"), body);
    btn_historique = new QPushButton(QStringLiteral("✅ HISTORIQUE PAIEMENTS"), body);
    for (QPushButton* b : {btn_factures, btn_historique}) {
        b->setMinimumSize(220, 42);
        b->setCursor(Qt::PointingHandCursor);
        tabs_layout->addWidget(b);
    }
    connect(btn_factures, &QPushButton::clicked, this, [this] { changer_onglet(0); });
    connect(btn_historique, &QPushButton::clicked, this, [this] { changer_onglet(1); });
    tabs_layout->addStretch();
    body_layout->addLayout(tabs_layout);

    widget_factures = new WidgetFacturesImpayees(client.ID_Client, client.Nom);
    connect(widget_factures, &WidgetFacturesImpayees::payer_facture, this, &DetailsClientDialog::_ouvrir_paiement_facture);
    // Both lists get the same stretch, but one of them is hidden at a time, so the visible one
    // takes all the spare height.
    body_layout->addWidget(widget_factures, 1);
    widget_historique = new WidgetHistoriquePaiements(client.ID_Client);
    body_layout->addWidget(widget_historique, 1);
    widget_historique->hide();
    main_layout->addWidget(body);
    // Sets the starting tab, and also gives the two buttons their first style, which they don't
    // receive anywhere earlier.
    changer_onglet(0);
}

// Subscribes to the hub and keeps the connection handles for deconnecter_signaux.
void DetailsClientDialog::connecter_signaux()
{
    // A second call would connect the slots twice and each announcement would then be handled
    // twice.
    if (!m_connexions.isEmpty())
        return;
    GlobalSignals& hub = global_signals();
    m_connexions << connect(&hub.tiers, &TiersSignals::dette_client_modifiee, this, &DetailsClientDialog::_on_solde_modifie);
    m_connexions << connect(&hub.paiements, &PaiementSignals::refresh_historique_paiements, this,
                            &DetailsClientDialog::_on_refresh_historique);
    platform::console(QStringLiteral("🔔 Signaux clients connectés"));
}

void DetailsClientDialog::deconnecter_signaux()
{
    // The const view keeps the loop from detaching, and so copying, the implicitly shared list.
    for (const auto& c : std::as_const(m_connexions))
        disconnect(c);
}

// Reloads both lists for the selected period, then the card and the window title. The clock is
// asked at each call, so a window left open past midnight uses the new day at its next reload.
void DetailsClientDialog::charger_donnees()
{
    const auto [debut, fin] = periode(periode_combo->currentText(), horloge()());
    widget_factures->charger(debut, fin);
    widget_historique->charger(debut, fin);
    // The period isn't passed here: the total is asked for the customer as a whole and doesn't
    // follow the filter.
    const double total_paye = paiement_controller->get_total_paye(client.ID_Client);
    // The debt is the copy in memory and isn't read from the database at this point;
    // _on_solde_modifie keeps it up to date.
    widget_infos->mettre_a_jour(total_paye, client.solde_dette);
    // Must come after the invoices are loaded, as the count is taken from the widget and not from
    // a query. One invoice gives the singular in the title, three give (3 factures), and none
    // leaves the plain title.
    const int nb = widget_factures->get_nb_factures_impayees();
    setWindowTitle(nb > 0 ? QStringLiteral("📁 Détail - %1 (%2 %3)⚠️")
                                .arg(isole(client.Nom), QString::number(nb),
                                     nb > 1 ? QStringLiteral("factures") : QStringLiteral("facture"))
                          : QStringLiteral("📁 Détail - ") + isole(client.Nom));
}

// Index 0 shows the invoices; any other value shows the history. Nothing is reloaded, since
// charger_donnees fills both lists whichever is visible.
void DetailsClientDialog::changer_onglet(int index)
{
    widget_factures->setVisible(index == 0);
    widget_historique->setVisible(index != 0);
    btn_factures->setStyleSheet(style_onglet(index == 0));
    btn_historique->setStyleSheet(style_onglet(index != 0));
}

void DetailsClientDialog::_on_solde_modifie(qint64 client_id, double nouveau_solde)
{
    // The hub announces changes for whichever customer they concern, so those about someone else
    // are dropped.
    if (client_id != client.ID_Client)
        return;
    platform::console(QStringLiteral("📢 Solde modifié: ") + grouped_comma(nouveau_solde) + QStringLiteral(" FCFA"));
    // Stored before the display is updated, because later calls to charger_donnees take the debt
    // from here; without it a refresh would bring back the old figure.
    client.solde_dette = nouveau_solde;
    widget_infos->mettre_a_jour(paiement_controller->get_total_paye(client.ID_Client), nouveau_solde);
    widget_factures->charger();
}

// Takes no customer, so it reloads on each announcement, whoever made the payment.
void DetailsClientDialog::_on_refresh_historique()
{
    widget_historique->charger();
}

void DetailsClientDialog::_ouvrir_paiement_facture(const FactureImpayee& facture)
{
    platform::console(QStringLiteral("💰 Paiement pour facture #%1").arg(facture.id));
    platform::console(QStringLiteral("   Reste: ") + grouped_comma(facture.reste) + QStringLiteral(" FCFA"));
    // The dialog copies the invoice, so a reload of the list while it is open doesn't change what
    // is being paid. It lives on the stack, and exec keeps this method waiting until it closes.
    PaiementDetteClientDialog dialogue(this, facture.client_id, facture, m_utilisateur_id);
    // Must be connected before exec, which returns only once the payment is over.
    connect(&dialogue, &PaiementDetteClientDialog::paiement_effectue, this, &DetailsClientDialog::_on_paiement_effectue);
    dialogue.exec();
}

// Runs while the payment dialog is still open, because that dialog emits its signal before its
// success message and before closing.
void DetailsClientDialog::_on_paiement_effectue(const PaiementEffectue& paiement)
{
    // The first arg fills %1; the second call then fills the lowest numbers left, %2 with the
    // amount and %3 with the mode.
    platform::console(QStringLiteral("✅ Paiement effectué: #%1, %2 FCFA, %3")
                          .arg(paiement.paiement_id)
                          .arg(grouped_comma(paiement.montant), paiement.mode));
    charger_donnees();
}

void DetailsClientDialog::closeEvent(QCloseEvent* event)
{
    // Stops hub announcements from reaching a file window that is closing, then leaves the rest of
    // the close to the base class.
    deconnecter_signaux();
    QDialog::closeEvent(event);
}

