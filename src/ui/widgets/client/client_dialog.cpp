/*
 * Builds a frameless modal window around two lists: `clients`, the last full load, and
 * `filtered_clients`, the part the table shows. load_clients fills both, then refresh_table draws
 * the table and footer from the filtered list and update_stats the cards from the full one. A row
 * action arrives as a customer id, is looked up in `clients`, goes through a rights check and
 * opens a box or dialog. Changes made here or announced on the shared signal hubs end in
 * load_clients, whose guard drops calls that come too close together. The widgets must exist
 * before the first load.
 */
#include "ui/widgets/client/client_dialog.h"
#include "core/db/erreurs_db.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/taille_bouton.h"

#include "ui/widgets/glisseur_fenetre.h"

#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/signals/client_signals.h"
#include "core/signals/global_signals.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/views/main_window_acces.h"
#include "ui/widgets/client/client_form_dialog.h"
#include "ui/widgets/client/details/details_client_dialog.h"
#include "ui/widgets/client/details/paiement_dette_client_dialog.h"
#include "ui/widgets/components/client_card.h"
#include "ui/widgets/components/client_table.h"
#include "ui/widgets/inputs/search_input.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace theme;

namespace {

// For plain ASCII constants such as colours and icon names. Text with accents must go through
// fromUtf8 or QStringLiteral instead, since Latin-1 would read each UTF-8 byte as a character of
// its own.
QString L(const char* c)
{
    return QLatin1String(c);
}

// False for a null string as well as for an empty one, so a field without a value and a field
// saved blank count the same.
bool rempli(const QString& s)
{
    return !s.isEmpty();
}

QString ou_tiret(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("—") : s;
}

} // namespace

ClientDialog::ClientDialog(QWidget* parent, std::optional<qint64> utilisateur_id_,
                           const GestionnaireAccesSimple* acces)
    : QDialog(parent)
    , controller(std::make_unique<ClientController>())
    , utilisateur_id(utilisateur_id_)
    , m_acces(acces)
{
    setWindowTitle(QStringLiteral("Gestion Clients - PelvorPOS"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setMinimumSize(1200, 680);
    setMaximumSize(1400, 700);
    setModal(true);
    // The order matters. setup_connections and setup_shortcuts only wire things up, but
    // load_clients writes to the table, the footer labels and the cards, so it has to come after
    // setup_ui.
    setup_ui();
    setup_connections();
    setup_shortcuts();
    load_clients();
}

ClientDialog::~ClientDialog() = default;

// ---- structure ---------------------------------------------------------------------

void ClientDialog::setup_ui()
{
    // setup_header adds its frame to main_layout, so the layout is created first. The header goes
    // in before the body and therefore sits on top.
    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    setup_header();

    auto* body = new QFrame(this);
    body->setStyleSheet(QStringLiteral("QFrame { background-color: %1; }").arg(L(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(24, 24, 24, 24);
    body_layout->setSpacing(20);
    // Each of these calls appends one block to body_layout, so the order of the calls is the order
    // on screen, from the cards down to the footer.
    setup_stats(body_layout);
    setup_search_bar(body_layout);
    setup_table(body_layout);
    setup_footer(body_layout);
    main_layout->addWidget(body);
}

void ClientDialog::setup_header()
{
    auto* h = new QFrame(this);
    header = h;
    h->setFixedHeight(70);
    h->setStyleSheet(QStringLiteral("QFrame { background-color: %1; }").arg(L(PELVOR_BLUE)));
    glisseur = new GlisseurFenetre(this, {h, this});
    auto* hl = new QHBoxLayout(h);
    hl->setContentsMargins(24, 0, 24, 0);

    auto* logo_label = new QLabel(h);
    logo_label->setPixmap(icone(QStringLiteral("fa5s.users"), QStringLiteral("white")).pixmap(32, 32));
    // Mouse presses on the logo, and on the title below, fall through to the header frame. Without
    // this the labels would be the target of the press, not the frame given to the
    // GlisseurFenetre.
    logo_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* title = new QLabel(QStringLiteral("Gestion Clients"), h);
    title->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 20px; font-weight: 600; }"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    hl->addWidget(logo_label);
    hl->addWidget(title);
    hl->addStretch();

    btn_ajouter = new QPushButton(QStringLiteral("  NOUVEAU CLIENT  "), h);
    btn_ajouter->setIcon(icone(QStringLiteral("fa5s.user-plus"), QStringLiteral("white")));
    btn_ajouter->setCursor(Qt::PointingHandCursor);
    btn_ajouter->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                              " border-radius: 10px; font-size: 12px; font-weight: 600; }"
                                              "QPushButton:hover { background-color: #e68a00; }")
                                   .arg(L(PELVOR_ORANGE)));
    fixer_taille_bouton(btn_ajouter, {150, 40});
    connect(btn_ajouter, &QPushButton::clicked, this, &ClientDialog::ajouter_client);

    btn_fermer = new QPushButton(h);
    btn_fermer->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_fermer->setFixedSize(36, 36);
    btn_fermer->setCursor(Qt::PointingHandCursor);
    btn_fermer->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none;"
                                             " border-radius: 8px; }"
                                             "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);
    hl->addWidget(btn_ajouter);
    hl->addWidget(btn_fermer);
    main_layout->addWidget(h);
}

void ClientDialog::setup_stats(QVBoxLayout* parent_layout)
{
    auto* stats_layout = new QHBoxLayout;
    stats_layout->setSpacing(16);
    struct Carte {
        const char* titre;
        const char* valeur;
        const char* couleur;
        const char* icone;
    };
    // The titles double as the keys of stat_cards. update_stats looks the cards up by these exact
    // words, and a key that is not in the map yields a null pointer there, so a title must be
    // changed in both places.
    static const Carte cartes[] = {
        {"Total clients", "0", PELVOR_BLUE, "fa5s.users"},
        {"Avec téléphone", "0", PELVOR_GREEN, "fa5s.phone"},
        {"Avec email", "0", PELVOR_ORANGE, "fa5s.envelope"},
        {"Dette totale", "0 FCFA", PELVOR_RED, "fa5s.money-bill-wave"},
    };
    for (const Carte& c : cartes) {
        const QString titre = QString::fromUtf8(c.titre);
        // The card starts without a parent. It gets one when stats_layout is added to
        // parent_layout, which is already installed on the body frame.
        auto* card = new ClientCard(titre, QString::fromUtf8(c.valeur), L(c.icone), L(c.couleur));
        card->title_label->setStyleSheet(
            QStringLiteral("QWidget { color: %1; font-size: 11px; font-weight: 500; letter-spacing: 0.3px; }").arg(L(TEXT_SECONDARY)));
        card->value_label->setStyleSheet(
            QStringLiteral("QWidget { color: %1; font-size: 28px; font-weight: bold; }").arg(L(c.couleur)));
        stat_cards.insert(titre, card);
        stats_layout->addWidget(card);
    }
    parent_layout->addLayout(stats_layout);
}

void ClientDialog::setup_search_bar(QVBoxLayout* parent_layout)
{
    auto* search_frame = new QFrame(this);
    search_frame->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }")
                                    .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* search_layout = new QHBoxLayout(search_frame);
    search_layout->setContentsMargins(16, 8, 16, 8);

    search_input = new SearchBar(search_frame);
    search_input->setMinimumHeight(42);
    // Runs on each change of the text, whether typed or set by code; reset_filters sets it off too
    // when it clears a field that had text in it.
    connect(search_input, &QLineEdit::textChanged, this, &ClientDialog::filter_clients);
    search_layout->addWidget(search_input, 1);

    btn_dettes = new QPushButton(QStringLiteral(" Clients avec dettes"), search_frame);
    btn_dettes->setIcon(icone(QStringLiteral("fa5s.exclamation-triangle"), QStringLiteral("#dc2626")));
    btn_dettes->setCursor(Qt::PointingHandCursor);
    btn_dettes->setFixedHeight(36);
    btn_dettes->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #fef2f2; color: #dc2626; border: none; border-radius: 8px;"
        " padding: 6px 14px; font-size: 12px; font-weight: 500; }"
        "QPushButton:hover { background-color: #fee2e2; }"
        "QPushButton:pressed { background-color: #fecaca; }"));
    connect(btn_dettes, &QPushButton::clicked, this, &ClientDialog::filter_debt_only);
    search_layout->addWidget(btn_dettes);

    btn_reset = new QPushButton(QStringLiteral(" Tout"), search_frame);
    btn_reset->setIcon(icone(QStringLiteral("fa5s.undo-alt"), L(TEXT_SECONDARY)));
    btn_reset->setCursor(Qt::PointingHandCursor);
    btn_reset->setFixedHeight(40);
    // The border colour %2 appears twice and arg fills both places, so on hover the button takes
    // the colour of its own border.
    btn_reset->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 8px;"
                                            " padding: 0 20px; font-size: 12px; color: %3; font-weight: 500; }"
                                            "QPushButton:hover { background-color: %2; }")
                                 .arg(L(BG_PRIMARY), L(BORDER_LIGHT), L(TEXT_SECONDARY)));
    connect(btn_reset, &QPushButton::clicked, this, &ClientDialog::reset_filters);
    search_layout->addWidget(btn_reset);
    parent_layout->addWidget(search_frame);
}

void ClientDialog::setup_table(QVBoxLayout* parent_layout)
{
    client_table = new ClientTable;
    // The table only sends the id of the row's customer. The *_by_id slots turn it back into a
    // record from `clients`.
    connect(client_table, &ClientTable::view_client_signal, this, &ClientDialog::view_client_by_id);
    connect(client_table, &ClientTable::edit_client_signal, this, &ClientDialog::edit_client_by_id);
    connect(client_table, &ClientTable::pay_client_signal, this, &ClientDialog::pay_client_by_id);
    connect(client_table, &ClientTable::delete_client_signal, this, &ClientDialog::delete_client_by_id);
    parent_layout->addWidget(client_table);
}

void ClientDialog::setup_footer(QVBoxLayout* parent_layout)
{
    auto* footer = new QFrame(this);
    footer->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 10px; border: 1px solid %2; }")
                              .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    footer->setFixedHeight(50);
    auto* footer_layout = new QHBoxLayout(footer);
    footer_layout->setContentsMargins(20, 0, 20, 0);
    total_label = new QLabel(QStringLiteral("📊 Total: 0 client(s)"), footer);
    // QLabel derives from QFrame, so the footer's QFrame rule with its border also reaches the
    // labels inside it. The `border: none` here and on the debt label keeps them from being
    // outlined.
    total_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-weight: 600; font-size: 13px; border: none; }").arg(L(PELVOR_BLUE)));
    total_debt_label = new QLabel(QStringLiteral("💰 Dettes: 0 FCFA"), footer);
    total_debt_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-weight: 600; font-size: 13px; border: none; }").arg(L(PELVOR_RED)));
    footer_layout->addWidget(total_label);
    footer_layout->addStretch();
    footer_layout->addWidget(total_debt_label);
    parent_layout->addWidget(footer);
}

void ClientDialog::setup_connections()
{
    // Qt does not merge identical connections: a second run would call each slot twice for one
    // signal. The flag makes a repeated call harmless.
    if (_signals_connected)
        return;
    // This hub is shared, so a customer added, changed or deleted elsewhere in the program reloads
    // this list as well, provided the change is announced there.
    client::ClientSignals& s = client_signals();
    connect(&s, &client::ClientSignals::client_ajoute, this, &ClientDialog::on_client_ajoute_signal);
    connect(&s, &client::ClientSignals::client_modifie, this, &ClientDialog::on_client_modifie_signal);
    connect(&s, &client::ClientSignals::client_supprime, this, &ClientDialog::on_client_supprime_signal);
    connect(&s, &client::ClientSignals::dette_modifiee, this, &ClientDialog::on_dette_modifiee_signal);
    // A payment (from the customer file too) announces its new debt on the
    // hub only; the list reloads once the payment's own slots have run.
    connect(&global_signals().tiers, &TiersSignals::dette_client_modifiee, this,
            &ClientDialog::on_dette_modifiee_signal, Qt::QueuedConnection);
    _signals_connected = true;
}

void ClientDialog::setup_shortcuts()
{
    shortcut_f2 = new QShortcut(QKeySequence(QStringLiteral("F2")), this);
    connect(shortcut_f2, &QShortcut::activated, this, &ClientDialog::ajouter_client);
    shortcut_f5 = new QShortcut(QKeySequence(QStringLiteral("F5")), this);
    connect(shortcut_f5, &QShortcut::activated, this, &ClientDialog::load_clients);
    shortcut_ctrl_f = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_ctrl_f, &QShortcut::activated, this, &ClientDialog::focus_search);
    shortcut_esc = new QShortcut(QKeySequence(QStringLiteral("Esc")), this);
    // Esc ends in the same reject as the close button, so both give the dialog the same result
    // code.
    connect(shortcut_esc, &QShortcut::activated, this, &QDialog::reject);
}

void ClientDialog::focus_search()
{
    search_input->setFocus();
    // With the old text selected, the next key typed replaces it and starts a new search.
    search_input->selectAll();
}

// ---- statistics and filters ---------------------------------------------------------

void ClientDialog::update_stats()
{
    // The cards describe the full list and ignore the filter; the filtered totals are in the
    // footer. That is why the filters call refresh_table only, and load_clients calls both.
    if (clients.empty()) {
        stat_cards.value(QStringLiteral("Total clients"))->set_value(QStringLiteral("0"));
        stat_cards.value(QStringLiteral("Avec téléphone"))->set_value(QStringLiteral("0"));
        stat_cards.value(QStringLiteral("Avec email"))->set_value(QStringLiteral("0"));
        stat_cards.value(QStringLiteral("Dette totale"))->set_value(QStringLiteral("0 FCFA"));
        return;
    }
    qint64 avec_tel = 0, avec_email = 0;
    double dette_totale = 0.0;
    for (const Client& c : clients) {
        // The bool adds 0 or 1. With three customers of whom two have a telephone and one has an
        // e-mail, the cards end up showing 3, 2 and 1.
        avec_tel += rempli(c.Telephone);
        avec_email += rempli(c.Email);
        // Balances are summed as they stand, so a negative one would lower the total. Debts of
        // 1500, 0 and 2000 give 3500.
        dette_totale += c.solde_dette;
    }
    stat_cards.value(QStringLiteral("Total clients"))->set_value(QString::number(clients.size()));
    stat_cards.value(QStringLiteral("Avec téléphone"))->set_value(QString::number(avec_tel));
    stat_cards.value(QStringLiteral("Avec email"))->set_value(QString::number(avec_email));
    stat_cards.value(QStringLiteral("Dette totale"))->set_value(grouped_comma(dette_totale) + QStringLiteral(" FCFA"));
}

// Keeps the customers whose name, telephone, e-mail or address contains the typed text. The search
// starts again from `clients` each time, so deleting a letter brings rows back, and typing
// replaces a debtors filter instead of narrowing it.
void ClientDialog::filter_clients(const QString& text)
{
    // The term is lowered to match the lowered copies: "ABC" becomes "abc" and finds a name stored
    // as "Abcd", whose copy is "abcd".
    const QString term = lire_texte(text).toLower();
    if (term.isEmpty()) {
        filtered_clients = clients;
    } else {
        // The texts lowered once at the load, not at every keystroke.
        if (textes_recherche.size() != clients.size())
            preparer_recherche();
        filtered_clients.clear();
        for (size_t i = 0; i < clients.size(); ++i) {
            // Entry i of textes_recherche belongs to entry i of `clients`. The check above
            // compares sizes only, so code that replaces or reorders `clients` must call
            // preparer_recherche itself, as load_clients does.
            const TextesRecherche& t = textes_recherche[i];
            if (t.nom.contains(term) || t.telephone.contains(term) || t.email.contains(term) || t.adresse.contains(term))
                filtered_clients.push_back(clients[i]);
        }
    }
    refresh_table();
}

void ClientDialog::preparer_recherche()
{
    // An empty field holds nothing, not even the empty text.
    const auto texte = [](const QString& s, bool baisser) {
        // Null and blank fields both become a null QString, which contains no non-empty term, so
        // they cannot match.
        return rempli(s) ? (baisser ? s.toLower() : s) : QString();
    };
    // Rebuilt from scratch and in the order of `clients`, with one entry even for a customer whose
    // fields are all blank, so that the indexes stay aligned.
    textes_recherche.clear();
    textes_recherche.reserve(clients.size());
    for (const Client& c : clients)
        textes_recherche.push_back(
            {texte(c.Nom, true), texte(c.Telephone, false), texte(c.Email, true), texte(c.Adresse, true)});
}

// Filters the full list, not the current search result, and leaves the search text in place. The
// test is strict: of the balances 1500, 0 and -200 only the first is kept, and the message says 1.
void ClientDialog::filter_debt_only()
{
    filtered_clients.clear();
    for (const Client& c : clients)
        if (c.solde_dette > 0)
            filtered_clients.push_back(c);
    refresh_table();
    show_success_message(QStringLiteral("💰 %1 clients avec dettes").arg(filtered_clients.size()));
}

void ClientDialog::reset_filters()
{
    // Clearing a field that held text already runs filter_clients through textChanged. When the
    // field is empty, as after the debtors button alone, no signal comes, so the two lines below
    // are what restores the full list.
    search_input->clear();
    filtered_clients = clients;
    refresh_table();
    show_success_message(QStringLiteral("✅ Filtres réinitialisés"));
}

// ---- loading ------------------------------------------------------------------------

void ClientDialog::load_clients()
{
    // A call is dropped, not postponed, while a load is running and for 100 ms after it. One
    // change often arrives twice, from the form and from the hub, and the second call then costs
    // no query.
    if (_processing)
        return;
    _processing = true;
    ++nombre_chargements;
    try {
        // If the query throws, the assignment does not take place: the old list, its search texts
        // and the table stay as they were.
        clients = controller->lister_clients();
        // Must follow the assignment directly. A new list of the same size would pass the size
        // check in filter_clients and be searched with the old texts.
        preparer_recherche();
        // A load shows all customers again, whichever filter was active before it.
        filtered_clients = clients;
        refresh_table();
        update_stats();
    } catch (const std::exception& e) {
        // The box runs its own event loop while _processing is still true, so a signal or F5
        // arriving meanwhile cannot start another load and stack a second box.
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la liste des clients n'a pas été chargée"),
                                                 QStringLiteral("ClientDialog::load_clients")));
    }
    // Reached after success and after a caught error alike, otherwise one failed load would block
    // all later ones. With `this` as context the timer does nothing once the window is destroyed.
    QTimer::singleShot(100, this, [this] { _processing = false; });
}

void ClientDialog::refresh_table()
{
    // An empty result clears the table and writes the zero totals directly. It occurs with no
    // customers at all and with a filter that matches nobody.
    if (filtered_clients.empty()) {
        client_table->clear_all();
        total_label->setText(QStringLiteral("📊 Total: 0 client(s)"));
        total_debt_label->setText(QStringLiteral("💰 Dettes: 0 FCFA"));
        return;
    }
    double total = 0.0;
    std::vector<ClientTable::Ligne> lignes;
    lignes.reserve(filtered_clients.size());
    for (const Client& c : filtered_clients) {
        // A null name or address is turned into an empty but non-null string, while a missing
        // telephone or e-mail shows as a dash.
        lignes.push_back({c.ID_Client, c.Nom.isNull() ? QString(QLatin1String("")) : c.Nom,
                          c.Adresse.isNull() ? QString(QLatin1String("")) : c.Adresse, ou_tiret(c.Telephone),
                          ou_tiret(c.Email), c.solde_dette});
        total += c.solde_dette;
    }
    // `lignes` is given away here and must not be read afterwards, hence the count taken from
    // filtered_clients below.
    client_table->remplacer(std::move(lignes));
    total_label->setText(QStringLiteral("📊 Total: %1 client(s)").arg(filtered_clients.size()));
    total_debt_label->setText(QStringLiteral("💰 Dettes: ") + grouped_comma(total) + QStringLiteral(" FCFA"));
}

// ---- actions ------------------------------------------------------------------------

const Client* ClientDialog::trouver(qint64 client_id) const
{
    // Searches the full list, so a customer hidden by a filter is still found. The pointer leads
    // into `clients` and is valid only until the next load replaces that vector.
    for (const Client& c : clients)
        if (c.ID_Client == client_id)
            return &c;
    return nullptr;
}

bool ClientDialog::gestion_permise()
{
    return main_window::verifier_acces(this, m_acces, {main_window::page_pour(QStringLiteral("client"))});
}

void ClientDialog::view_client_by_id(qint64 client_id)
{
    // Passes a copy on purpose: the dialog opened next runs an event loop in which load_clients
    // may replace `clients`, and a reference into the old vector would dangle. The other *_by_id
    // methods copy for the same reason. An id no longer in the list does nothing.
    if (const Client* c = trouver(client_id))
        _ouvrir_details_client(Client(*c));
}

void ClientDialog::edit_client_by_id(qint64 client_id)
{
    if (const Client* c = trouver(client_id))
        modifier_client(Client(*c));
}

void ClientDialog::pay_client_by_id(qint64 client_id)
{
    if (const Client* c = trouver(client_id))
        payer_dette(Client(*c));
}

void ClientDialog::delete_client_by_id(qint64 client_id)
{
    if (const Client* c = trouver(client_id))
        supprimer_client(Client(*c));
}

void ClientDialog::_ouvrir_details_client(const Client& client)
{
    if (!gestion_permise())
        return;
    try {
        DetailsClientDialog details(client, this, utilisateur_id);
        // Blocks until the file window closes. An exception from building it, or one that comes
        // out of exec, is written to the console and the simple text box opens instead.
        details.exec();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur ouverture details: ") + QString::fromUtf8(e.what()));
        view_client_simple(client);
    }
}

QString ClientDialog::texte_details(const Client& c)
{
    // A balance of zero or below reads as up to date, the same limit the debtors filter uses.
    const QString dette = c.solde_dette > 0
        ? QStringLiteral("💰 Dette: ") + grouped_comma(c.solde_dette) + QStringLiteral(" FCFA")
        : QStringLiteral("✅ À jour");
    return QStringList{
        QStringLiteral("╔════════════════════════════════════╗"),
        QStringLiteral("║         DÉTAILS CLIENT             ║"),
        QStringLiteral("╠════════════════════════════════════╣"),
        QStringLiteral("║ 👤 ") + c.Nom,
        QStringLiteral("║"),
        QStringLiteral("║ 📞 Téléphone: ") + ou_tiret(c.Telephone),
        QStringLiteral("║ ✉️ Email: ") + ou_tiret(c.Email),
        QStringLiteral("║ 📍 Adresse: ") + ou_tiret(c.Adresse),
        QStringLiteral("║"),
        QStringLiteral("║ ") + dette,
        QStringLiteral("╚════════════════════════════════════╝"),
    }
        .join(QLatin1Char('\n'));
}

void ClientDialog::view_client_simple(const Client& client)
{
    // Asked again here because this method is public and can be called without passing through
    // _ouvrir_details_client.
    if (!gestion_permise())
        return;
    boite::information(this, QStringLiteral("Détails client"), texte_details(client), QMessageBox::Ok);
}

void ClientDialog::ajouter_client()
{
    // F2 and the button both lead here. The flag covers the time the form is open and the 500 ms
    // after it closes, so a repeated key press or click does not open a second form.
    if (_adding)
        return;
    _adding = true;
    auto* form = new ClientFormDialog(this);
    connect(form, &ClientFormDialog::client_ajoute, this, &ClientDialog::on_client_ajoute);
    form->exec();
    // The form is deleted once control is back in the event loop, after its pending signal
    // handling has finished. Its parent would otherwise keep it until this window is destroyed.
    form->deleteLater();
    QTimer::singleShot(500, this, [this] { _adding = false; });
}

void ClientDialog::on_client_ajoute(const QVariantMap& donnees)
{
    // Reloading comes first because the message box blocks: the new customer is already in the
    // table behind it. A map without "Nom" gives an empty name.
    load_clients();
    show_success_message({QStringLiteral("✅ Client '%1' ajouté !"), boite::Nom{donnees.value(QStringLiteral("Nom")).toString()}});
}

void ClientDialog::modifier_client(const Client& client)
{
    // The right is asked before the guard is set, so a refusal leaves _modifying untouched and the
    // next attempt starts normally.
    if (!gestion_permise())
        return;
    if (_modifying)
        return;
    _modifying = true;
    auto* form = new ClientFormDialog(this, client);
    // The lambda drops the map the signal carries, since on_client_modifie reads the records again
    // from the controller.
    connect(form, &ClientFormDialog::client_modifie, this, [this](const QVariantMap&) { on_client_modifie(); });
    form->exec();
    form->deleteLater();
    QTimer::singleShot(500, this, [this] { _modifying = false; });
}

void ClientDialog::on_client_modifie()
{
    load_clients();
    show_success_message(QStringLiteral("✅ Client modifié avec succès !"));
}

void ClientDialog::supprimer_client(const Client& client)
{
    if (!gestion_permise())
        return;
    if (_deleting)
        return;
    // The arguments are given as name, then debt, although the debt text shows %2 before %1. The
    // numbers must keep following the order of the arguments.
    const boite::Phrase question =
        client.solde_dette > 0
            ? boite::Phrase(QStringLiteral("⚠️ ATTENTION ! Dette de %2 FCFA\n\nSupprimer '%1' ?"), boite::Nom{client.Nom},
                            grouped_comma(client.solde_dette))
            : boite::Phrase(QStringLiteral("Supprimer le client '%1' ?"), boite::Nom{client.Nom});
    // Any answer but Yes, closing the box included, leaves the customer in place. _deleting is not
    // set yet, so this return has nothing to undo.
    if (boite::question(this, QStringLiteral("Confirmation"), question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // From here on_client_supprime_signal ignores the hub; the reload is done once below, after
    // the controller has returned. Each way out from this point has to clear the flag.
    _deleting = true;
    // The controller tells why it refused on erreur: the user sees it here.
    QString raison;
    // The lambda writes to a local variable by reference, so the connection must end before this
    // method does. That is why disconnect stands on the exception path as well as on the normal
    // one.
    const auto ecoute = connect(&client_signals(), &client::ClientSignals::erreur, this,
                                [&raison](const QString& m) { raison = m; });
    bool supprime = false;
    try {
        supprime = controller->supprimer_client(client.ID_Client);
    } catch (const std::exception& e) {
        disconnect(ecoute);
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("le client n'a pas été supprimé"),
                                                 QStringLiteral("ClientDialog::supprimer_client")));
        _deleting = false;
        return;
    }
    disconnect(ecoute);
    if (supprime) {
        load_clients();
        show_success_message(QStringLiteral("✅ Client supprimé"));
    } else if (!raison.isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), raison);
    }
    _deleting = false;
}

void ClientDialog::payer_dette(const Client& client)
{
    // A role that takes payments without managing customers (the stock
    // manager) takes a debt payment here too.
    if (!main_window::verifier_acces(this, m_acces,
                                     {main_window::page_pour(QStringLiteral("client")), QStringLiteral("paiements")}))
        return;
    // The dialog lives on the stack: exec blocks until it closes, and its connection goes with it
    // when the method returns.
    PaiementDetteClientDialog dialogue(this, client.ID_Client, std::nullopt, utilisateur_id);
    connect(&dialogue, &PaiementDetteClientDialog::paiement_effectue, this, &ClientDialog::on_paiement_effectue);
    dialogue.exec();
}

void ClientDialog::on_paiement_effectue(const PaiementEffectue& paiement)
{
    Q_UNUSED(paiement);
    // The payment dialog says it succeeded: one box per payment, not two.
    load_clients();
}

// Modal: it returns only when the user closes the box. Callers therefore refresh the list before
// they call it, and timers such as the one that clears _processing can fire while it is open.
void ClientDialog::show_success_message(const boite::Phrase& message)
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Succès"));
    boite::ecrire(box, message);
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: %1; }"
                                     "QPushButton { background-color: %2; color: white; border: none; border-radius: 8px;"
                                     " padding: 8px 24px; font-weight: 600; font-size: 12px; }"
                                     "QPushButton:hover { background-color: #e68a00; }")
                          .arg(L(SURFACE_WHITE), L(PELVOR_ORANGE)));
    box.exec();
}

// ---- signals ------------------------------------------------------------------------

void ClientDialog::on_client_ajoute_signal(qint64, const QString&)
{
    load_clients();
}

void ClientDialog::on_client_modifie_signal(qint64, const QVariantMap&)
{
    load_clients();
}

void ClientDialog::on_client_supprime_signal(qint64)
{
    // During a deletion started here supprimer_client does the reload itself; only deletions made
    // elsewhere need one from this slot.
    if (!_deleting)
        load_clients();
}

void ClientDialog::on_dette_modifiee_signal(qint64, double)
{
    // Serves both hubs, the customer one directly and the global one queued. The values sent are
    // not used: the balances are read again, so the table, footer and cards come from the same
    // load.
    load_clients();
}

// ---- dragging and closing -------------------------------------------------------------

void ClientDialog::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}
