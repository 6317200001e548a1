/*
 * Takes a payment against a customer's debt, either on one given invoice or on the debt as a
 * whole. With an invoice, the customer box holds a single locked entry; without one, it lists the
 * customers who owe something. In both cases the change of entry calls on_client_change, which
 * reads the customer from the database and sets the ceiling through fixer_maximum, and that in
 * turn prefills the amount and enables the confirm button. payer_dette then checks the amount
 * against the ceiling, asks for confirmation, records through the controller and emits
 * paiement_effectue. The shared state is client, facture_data and m_maximum.
 */
#include "ui/widgets/client/details/paiement_dette_client_dialog.h"

#include "core/db/erreurs_db.h"
#include "ui/theme/feuille.h"
#include "ui/widgets/barre_titre.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/widgets/inputs/liste_bornee.h"

#include "core/config/paiement_config.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/utils/devise_utils.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace theme;

namespace {

// Converts a theme colour constant for use with arg. The text is taken as Latin-1, which fits
// ASCII colour codes.
QString L(const char* c)
{
    return QLatin1String(c);
}

// The debt as the payment controller caps it: whole francs.
double dette_arrondie(const Client& c)
{
    // Cast back to double so that it can go into std::min beside the invoice rest, which requires
    // two values of the same type, and be compared with m_maximum.
    return static_cast<double>(arrondir_montant(c.solde_dette));
}

} // namespace

// An invoice takes precedence over client_id: when one is given, the customer comes from the
// invoice and client_id isn't used.
PaiementDetteClientDialog::PaiementDetteClientDialog(QWidget* parent, std::optional<qint64> client_id,
                                                     const std::optional<FactureImpayee>& facture,
                                                     std::optional<qint64> utilisateur_id)
    : QDialog(parent)
    , facture_data(facture)
    , client_controller(std::make_unique<ClientController>())
    , paiement_controller(std::make_unique<PaiementClientController>())
{
    // Set once on the controller before any payment can be made, so payer_dette doesn't have to
    // pass the user along.
    paiement_controller->set_utilisateur_id(utilisateur_id);
    setWindowTitle(QStringLiteral("💰 Paiement dette"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(500, 550);
    setModal(true);
    // Has to run before either branch below, as both fill the box and labels it creates.
    setup_ui();
    if (facture_data) {
        afficher_facture_specifique(*facture_data);
        // The customer list isn't loaded in invoice mode; the box was just filled with the
        // invoice's own customer, and charger_clients would clear it.
        return;
    }
    charger_clients();
    // Without a value, or with 0, the box stays on its prompt and the user chooses.
    if (client_id && *client_id != 0)
        selectionner_client(*client_id);
}

PaiementDetteClientDialog::~PaiementDetteClientDialog() = default;

// ---- layout ---------------------------------------------------------------------------

void PaiementDetteClientDialog::setup_header(QVBoxLayout* main_layout)
{
    // The shared title bar helper returns the frame and its close button; both are kept as
    // members.
    const BarreTitre barre = creer_barre_titre(this, QStringLiteral("fa5s.hand-holding-usd"), QStringLiteral("PAIEMENT"),
                                               {.hauteur = 45, .marge = 10, .taille_icone = 18});
    header = barre.cadre;
    btn_close = barre.fermer;
    // Placed after header is assigned, since the frame is handed over by value of that pointer.
    glisseur = new GlisseurFenetre(this, {header, this});
    main_layout->addWidget(header);
}

// Creates the widgets and connects them, but reads no data. The invoice and debt frames start
// hidden and the confirm button disabled, so the dialog offers no payment until a customer has
// been read.
void PaiementDetteClientDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    setup_header(main_layout);

    auto* body = new QFrame(this);
    body->setStyleSheet(QStringLiteral("QWidget { background-color: %1; padding: 10px; }").arg(L(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setSpacing(8);

    auto* client_frame = new QFrame(body);
    // The leading dot limits the rule to plain QFrame objects. QLabel derives from QFrame, so
    // without the dot the labels inside would get the border and height limit too. The other
    // framed rows use the same form.
    client_frame->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-radius: 5px; border: 1px solid %2;"
                                               " padding: 3px; max-height: 50px; }")
                                    .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* client_layout = new QHBoxLayout(client_frame);
    client_layout->setContentsMargins(8, 2, 8, 2);
    auto* client_label = new QLabel(QStringLiteral("👤 Client:"), client_frame);
    client_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: 600; border: none; }").arg(L(TEXT_PRIMARY)));
    // A customer's name of any length: the box and its open list stay within the window.
    combo_client = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, client_frame);
    combo_client->setMinimumHeight(32);
    combo_client->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 4px; padding: 0 5px;"
                                               " font-size: 13px; background-color: white; }")
                                    .arg(L(BORDER_LIGHT)));
    // Connected while the box is still empty. Invoice mode depends on this, because adding its one
    // entry is what triggers the reading of the customer.
    connect(combo_client, &QComboBox::currentIndexChanged, this, &PaiementDetteClientDialog::on_client_change);
    client_layout->addWidget(client_label);
    client_layout->addWidget(combo_client, 1);
    body_layout->addWidget(client_frame);

    facture_info_frame = new QFrame(body);
    // The label rule at the end cancels the 10px padding that the body's QWidget rule gives to
    // everything inside it; without it the small grid would not fit the frame's height limit.
    facture_info_frame->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-radius: 5px; border: 2px solid %2;"
                                                     " padding: 5px; max-height: 120px; }"
                                                     "QLabel { border: none; background: transparent; padding: 0; }")
                                          .arg(teinte(L(PELVOR_BLUE), QStringLiteral("10")), L(PELVOR_BLUE)));
    auto* facture_info_layout = new QVBoxLayout(facture_info_frame);
    facture_info_layout->setSpacing(2);
    facture_info_layout->setContentsMargins(5, 2, 5, 2);
    auto* facture_titre = new QLabel(QStringLiteral("🧾 FACTURE SÉLECTIONNÉE"), facture_info_frame);
    facture_titre->setAlignment(Qt::AlignCenter);
    facture_titre->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; font-weight: bold; }").arg(L(PELVOR_BLUE)));
    facture_info_layout->addWidget(facture_titre);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    // Makes a value label showing a dash until afficher_facture_specifique fills it. An empty
    // style leaves the label with what it inherits from the frame.
    auto valeur = [&](const QString& style) {
        auto* l = new QLabel(QStringLiteral("-"), facture_info_frame);
        if (!style.isEmpty())
            l->setStyleSheet(theme::feuille_du_widget(style));
        return l;
    };
    lbl_facture_num = valeur(QStringLiteral("color: %1; font-weight: bold;").arg(L(PELVOR_BLUE)));
    lbl_facture_date = valeur(QString());
    lbl_facture_total = valeur(QString());
    lbl_facture_paye = valeur(QStringLiteral("color: %1;").arg(L(PELVOR_BLUE)));
    lbl_facture_reste = valeur(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(L(PELVOR_RED)));
    grid->addWidget(new QLabel(QStringLiteral("N°:"), facture_info_frame), 0, 0);
    grid->addWidget(lbl_facture_num, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date:"), facture_info_frame), 0, 2);
    grid->addWidget(lbl_facture_date, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Total:"), facture_info_frame), 1, 0);
    grid->addWidget(lbl_facture_total, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Payé:"), facture_info_frame), 1, 2);
    grid->addWidget(lbl_facture_paye, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Reste:"), facture_info_frame), 2, 0);
    // Spans one row and three columns, so the larger figure has the rest of the line to itself.
    grid->addWidget(lbl_facture_reste, 2, 1, 1, 3);
    facture_info_layout->addLayout(grid);
    body_layout->addWidget(facture_info_frame);
    // Shown again by afficher_facture_specifique alone; when paying the debt as a whole it stays
    // hidden.
    facture_info_frame->hide();

    info_frame = new QFrame(body);
    info_frame->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-radius: 5px; border: 1px solid %2;"
                                             " max-height: 50px; }"
                                             "QLabel { border: none; background: transparent; }")
                                  .arg(teinte(L(PELVOR_ORANGE), QStringLiteral("10")),
                                       teinte(L(PELVOR_ORANGE), QStringLiteral("30"))));
    auto* info_layout = new QHBoxLayout(info_frame);
    info_layout->setContentsMargins(8, 2, 8, 2);
    auto* info_icon = new QLabel(info_frame);
    info_icon->setPixmap(icone(QStringLiteral("fa5s.exclamation-triangle"), L(PELVOR_ORANGE)).pixmap(18, 18));
    lbl_dette_montant = new QLabel(QStringLiteral("0 FCFA"), info_frame);
    lbl_dette_montant->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 16px; font-weight: bold; }").arg(L(PELVOR_ORANGE)));
    info_layout->addWidget(info_icon);
    info_layout->addWidget(lbl_dette_montant);
    info_layout->addStretch();
    body_layout->addWidget(info_frame);
    // Stays hidden until there is something to say about a customer: the debt, its absence, or
    // that the customer or the link to one is missing.
    info_frame->hide();

    auto* montant_frame = new QFrame(body);
    montant_frame->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-radius: 5px; border: 2px solid %2;"
                                                " max-height: 60px; }")
                                     .arg(L(SURFACE_WHITE), L(PELVOR_GREEN)));
    auto* montant_layout = new QHBoxLayout(montant_frame);
    montant_layout->setContentsMargins(8, 2, 8, 2);
    auto* montant_label = new QLabel(QStringLiteral("💰 Montant:"), montant_frame);
    montant_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-weight: bold; font-size: 14px; border: none; }").arg(L(PELVOR_GREEN)));
    montant_input = new QLineEdit(montant_frame);
    montant_input->setMinimumHeight(32);
    montant_input->setMinimumWidth(150);
    inputs::preparer_champ_montant(montant_input, RegleSaisie{.entier = true});   // whole francs
    // The red border depends on a property named invalide being true on the field, not on a
    // built-in state. This rule must stay in the sheet for an invalid entry to be visible.
    montant_input->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 4px; padding: 2px 5px;"
                                                " font-size: 14px; font-weight: bold; background: white; }"
                                                "QLineEdit[invalide=\"true\"] { border-color: %2; }")
                                     .arg(L(PELVOR_GREEN), L(PELVOR_RED)));
    // A neutral start, replaced by fixer_maximum with the largest payable amount.
    montant_input->setText(QStringLiteral("0"));
    auto* devise = new QLabel(QStringLiteral("FCFA"), montant_frame);
    devise->setStyleSheet(QStringLiteral("QWidget { border: none; font-weight: bold; color: %1; }").arg(L(TEXT_SECONDARY)));
    montant_layout->addWidget(montant_label);
    montant_layout->addStretch();
    montant_layout->addWidget(montant_input);
    montant_layout->addWidget(devise);
    body_layout->addWidget(montant_frame);

    auto* mode_frame = new QFrame(body);
    mode_frame->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-radius: 5px; border: 1px solid %2;"
                                             " max-height: 50px; }")
                                  .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* mode_layout = new QHBoxLayout(mode_frame);
    mode_layout->setContentsMargins(8, 2, 8, 2);
    auto* mode_label = new QLabel(QStringLiteral("💳 Mode:"), mode_frame);
    mode_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-weight: 600; font-size: 13px; border: none; }").arg(L(TEXT_PRIMARY)));
    mode_combo = new QComboBox(mode_frame);
    mode_combo->setMinimumHeight(32);
    mode_combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 4px; padding: 0 5px;"
                                             " font-size: 13px; }")
                                  .arg(L(BORDER_LIGHT)));
    // Each entry shows the label and carries the code as its data. payer_dette reads the data, so
    // a label can be reworded without changing what is recorded.
    for (const QString& code : {ModesPaiement::ESPECES, ModesPaiement::BANQUE, ModesPaiement::MOBILE_MONEY})
        mode_combo->addItem(ModesPaiement::get_label(code), code);
    mode_layout->addWidget(mode_label);
    mode_layout->addWidget(mode_combo, 1);
    body_layout->addWidget(mode_frame);

    auto* btn_layout = new QHBoxLayout;
    btn_layout->setSpacing(8);
    btn_layout->addStretch();
    // A template with its places left open: each button fills in its own normal and hover colours.
    const QString style_bouton = QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                                " border-radius: 5px; font-size: 13px; font-weight: bold; padding: 0 15px; }"
                                                "QPushButton:hover { background-color: %2; }");
    btn_annuler = new QPushButton(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")), QStringLiteral(" Annuler"),
                                  body);
    btn_annuler->setMinimumHeight(38);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(style_bouton.arg(L(TEXT_SECONDARY), QStringLiteral("#475569")));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_payer = new QPushButton(icone(QStringLiteral("fa5s.check"), QStringLiteral("white")), QStringLiteral(" CONFIRMER"),
                                body);
    btn_payer->setMinimumHeight(38);
    btn_payer->setCursor(Qt::PointingHandCursor);
    // The arg call after the second string applies to the disabled rule alone, whose %1 and %2 are
    // separate from those of the template. That rule makes the button look inactive while no
    // payment is possible.
    btn_payer->setStyleSheet(style_bouton.arg(L(PELVOR_GREEN), QStringLiteral("#059669")) +
                             QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; }")
                                 .arg(L(BORDER_LIGHT), L(TEXT_SECONDARY)));
    // Nothing can be paid yet: fixer_maximum enables it once a customer is loaded and the ceiling
    // is above zero.
    btn_payer->setEnabled(false);
    connect(btn_payer, &QPushButton::clicked, this, &PaiementDetteClientDialog::payer_dette);
    btn_layout->addWidget(btn_annuler);
    btn_layout->addWidget(btn_payer);
    body_layout->addLayout(btn_layout);
    main_layout->addWidget(body);
}

// ---- choosing the customer or the invoice ----------------------------------------------

void PaiementDetteClientDialog::charger_clients()
{
    // Fills the box for the mode without an invoice, with the customers who have a positive debt.
    // A failed read is reported in a message and the dialog stays open.
    try {
        const std::vector<Client> clients = client_controller->lister_clients();
        // Clearing the box and adding its first entry would each change the current index and call
        // on_client_change in the middle of the filling. The blocker lasts to the end of the try
        // block.
        const QSignalBlocker bloque(combo_client);
        combo_client->clear();
        // This entry has no data, and on_client_change takes that as no customer chosen. It must
        // stay first, because selectionner_client relies on index 0 being the prompt.
        combo_client->addItem(QStringLiteral("Sélectionner un client"));
        for (const Client& c : clients)
            if (c.solde_dette > 0)
                combo_client->addItem(boite::isole(c.Nom) + QStringLiteral(" (") + grouped_comma(c.solde_dette) + QLatin1Char(')'),
                                      c.ID_Client);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la liste des clients n'a pas été chargée"),
                                                 QStringLiteral("PaiementDetteClientDialog::charger_clients")));
    }
}

// Selects the customer as if the user had done so, which triggers on_client_change. If the
// customer isn't listed, for instance because nothing is owed, the box stays on the prompt.
void PaiementDetteClientDialog::selectionner_client(qint64 client_id)
{
    const int i = combo_client->findData(client_id);
    // findData gives -1 when nothing matches, and 0 is the prompt, so a real customer starts at 1.
    if (i > 0)
        combo_client->setCurrentIndex(i);
}

// Sets the ceiling, the proposed amount and the state of the confirm button together, so the three
// agree. client must be assigned before the call, as the button depends on it.
void PaiementDetteClientDialog::fixer_maximum(double maximum)
{
    // A negative balance gives a ceiling of 0, which leaves the button disabled.
    m_maximum = std::max(0.0, maximum);
    // The callers pass whole francs, so the cast loses nothing. It is needed for the text: a
    // double of 1500000 would be written 1.5e+06 by default, where the integer gives 1500000.
    montant_input->setText(QString::number(qint64(m_maximum)));
    btn_payer->setEnabled(client.has_value() && m_maximum > 0);
}

// Updates the debt line alone; the ceiling and the button are set separately by on_client_change.
void PaiementDetteClientDialog::montrer_dette(const std::optional<Client>& c)
{
    // The read found no such customer, for instance one deleted after the list was loaded.
    if (!c) {
        lbl_dette_montant->setText(QStringLiteral("Ce client n'existe plus"));
        info_frame->show();
        return;
    }
    // Zero and negative balances go to the other branch, which says there is no debt and still
    // shows the figure.
    if (c->solde_dette > 0)
        lbl_dette_montant->setText(grouped_comma_fcfa(c->solde_dette));
    else
        lbl_dette_montant->setText(QStringLiteral("Aucune dette : ") + grouped_comma_fcfa(c->solde_dette));
    info_frame->show();
}

// Ignores the index it receives and reads the entry's data, so it works alike for the customer
// list and for the single entry of an invoice.
void PaiementDetteClientDialog::on_client_change(int)
{
    const QVariant donnee = combo_client->currentData();
    // Covers the prompt, an empty box and an invoice without a customer. client is reset so that
    // payer_dette would return at once.
    if (!donnee.isValid() || donnee.toLongLong() == 0) {
        client.reset();
        info_frame->hide();
        btn_payer->setEnabled(false);
        return;
    }
    try {
        // Reads the customer again instead of trusting the list, whose figures date from its
        // loading. The session is opened for reading, and the result is empty if the customer is
        // gone.
        const std::optional<Client> c = session_scope(
            [&](Session& s) { return Client::mapper().get(s, donnee.toLongLong()); }, Verrou::Lecture);
        // Assigned before fixer_maximum, which enables the button only if client has a value.
        client = c;
        montrer_dette(c);
        if (facture_data) {
            // The invoice gets no more than its rest, the debt no more than
            // it is: the controller records the lesser.
            const double reste = static_cast<double>(arrondir_montant(facture_data->reste));
            // With 15000 left on the invoice and a debt of 12000 the ceiling is 12000; with a debt
            // of 0 it is 0 and the button stays disabled, even though the invoice has a rest.
            fixer_maximum(c ? std::min(reste, dette_arrondie(*c)) : 0.0);
        } else {
            // Without an invoice the debt itself is the ceiling, and a customer who owes nothing
            // gets 0.
            fixer_maximum(c && c->solde_dette > 0 ? dette_arrondie(*c) : 0.0);
        }
    } catch (const std::exception& e) {
        // The exception may have come before client was replaced, so the previous customer could
        // still be in place; disabling the button keeps a payment from being confirmed against
        // that one.
        btn_payer->setEnabled(false);
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la dette du client n'a pas été lue"),
                                                 QStringLiteral("PaiementDetteClientDialog::on_client_change")));
    }
}

// Fills the invoice frame and locks the customer box on the invoice's customer. The ceiling isn't
// set here but through the signal of the box.
void PaiementDetteClientDialog::afficher_facture_specifique(const FactureImpayee& facture)
{
    facture_info_frame->show();
    lbl_facture_num->setText(facture.numero);
    lbl_facture_date->setText(facture.date);
    lbl_facture_total->setText(grouped_comma(facture.total));
    lbl_facture_paye->setText(grouped_comma(facture.paye));
    lbl_facture_reste->setText(grouped_comma_fcfa(facture.reste));
    // The customer is fixed by the invoice, so the user may not choose another. A disabled box
    // still emits its change signal when code fills it.
    combo_client->setEnabled(false);
    combo_client->clear();
    // Adding the one item makes it current, which reads the customer and
    // sets the maximum.
    combo_client->addItem(facture.client_nom.value_or(QString()), facture.client_id ? QVariant(*facture.client_id)
                                                                                     : QVariant());
    // Comes after addItem on purpose: adding an entry without data has just made on_client_change
    // hide this frame, so it must be filled and shown afterwards. The button remains disabled.
    if (!facture.client_id) {
        lbl_dette_montant->setText(QStringLiteral("Aucun client n'est lié à cette facture"));
        info_frame->show();
    }
}

// ---- recording ----------------------------------------------------------------------------

void PaiementDetteClientDialog::payer_dette()
{
    // The button is normally disabled without a customer, but the slot checks too, since client is
    // dereferenced below.
    if (!client)
        return;
    // Parsing can fail on what was typed; the result then carries its own message, and its value
    // must not be read.
    const MontantLu lu = inputs::lire_montant_champ(montant_input);
    if (!lu.ok()) {
        boite::warning(this, QStringLiteral("Erreur"), lu.erreur);
        return;
    }
    // Rounded before the tests, so the amount that is checked, confirmed, recorded and announced
    // is one and the same. An entry that rounds to 0 is refused just below.
    const double montant = static_cast<double>(arrondir_montant(*lu.valeur));
    if (montant <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Montant > 0"));
        return;
    }
    // The field is only prefilled with the ceiling and stays editable, so it is checked again
    // here. With a ceiling of 12000, 12000 passes and 12001 is refused.
    if (montant > m_maximum) {
        boite::warning(this, QStringLiteral("Erreur"),
                             QStringLiteral("Le montant ne peut pas dépasser ") + grouped_comma_fcfa(m_maximum) + QLatin1Char('.'));
        return;
    }
    const QString mode = mode_combo->currentData().toString();
    // The question names the invoice when there is one, otherwise the customer, so the user sees
    // what the payment will be set against.
    const boite::Phrase question =
        facture_data ? boite::Phrase(QStringLiteral("Payer %1 sur %2 ?"), grouped_comma(montant), boite::Nom{facture_data->numero})
                     : boite::Phrase(QStringLiteral("Payer %1 de %2 ?"), grouped_comma(montant), boite::Nom{client->Nom});
    if (boite::question(this, QStringLiteral("Confirmation"), question, QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::No)
        return;
    try {
        // The invoice number passed is empty when the debt as a whole is paid.
        const std::optional<qint64> id = paiement_controller->enregistrer_paiement(
            client->ID_Client, montant, mode,
            facture_data ? std::optional<qint64>(facture_data->id) : std::nullopt,
            QStringLiteral("Paiement de ") + grouped_comma(montant) + QStringLiteral(" FCFA"));
        // An empty result and 0 both mean that nothing was recorded; the dialog then stays open
        // with the entry intact.
        if (id && *id != 0) {
            // Emitted before the success message, so the window that opened this dialog has
            // already reloaded its figures when the user reads it.
            emit paiement_effectue({client->ID_Client, montant, mode, *id});
            boite::information(this, QStringLiteral("Succès"),
                                     QStringLiteral("✅ ") + grouped_comma(montant) + QStringLiteral(" FCFA payé"));
            // Reached after a recorded payment only, so an accepted result means that money was
            // taken.
            accept();
        } else {
            // The controller's own French reason (refused mode, amount,
            // customer, invoice, or the database's failure).
            const QString raison = paiement_controller->derniere_erreur();
            // The general sentence is used when the controller gives no reason, so the user never
            // faces an empty box.
            boite::critical(this, QStringLiteral("Erreur"),
                                  raison.isEmpty() ? QStringLiteral("Le paiement n'a pas été enregistré.") : raison);
        }
    } catch (const std::exception& e) {
        // Failures that arrive as exceptions are worded for the user here; the last argument names
        // this method as the place where they were caught.
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("le paiement n'a pas été enregistré"),
                                                 QStringLiteral("PaiementDetteClientDialog::payer_dette")));
    }
}

