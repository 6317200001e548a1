/*
 * Holds the seller's cart and takes it from the product picked to the stored sale. The handlers
 * check and change `panier`, then mettre_a_jour_affichage rebuilds the rows, the total and the
 * buttons from it, so a row's index holds only until the next redraw. Adding compares stock in
 * base units across the cart's lines. Validating asks for the payment, copies the cart line by
 * line into the controller and empties the cart once an invoice number comes back. Units and
 * prices are cached per product and unit until a product signal clears them; the controller's
 * refusals and warnings wait in members until the panel can tell them.
 */
#include "ui/widgets/ventes/panier_panel.h"

#include "core/utils/stock_texte.h"
#include "ui/widgets/boite_texte.h"

#include "core/config/paiement_config.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/buttons/bouton_au_tab.h"
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/ventes/ligne_panier.h"
#include "ui/widgets/ventes/produit_selector.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// Stored id of the walk-in customer. It is left out of the customer query, since the list adds
// that entry itself, and it stands in when the chosen entry carries no id.
constexpr qint64 CLIENT_DIVERS = 1;
// The slack allowed when a stock in base units is compared with a quantity
// asked: absorbs the rounding of real factors and of decimal quantities.
constexpr double MARGE = 1e-9;

// What is left of a product, in its packagings ("26 Sac, 24.5 kg"), as
// the product's card writes its stock.
QString stock_en_emballages(qint64 produit_id, double base)
{
    // Read from the database at each call, under a read lock, because the cart line keeps only one
    // unit and its factor, not the product's packagings. A product that is no longer stored is
    // passed on as a null pointer.
    const std::optional<Produit> p =
        session_scope([&](Session& s) { return Produit::charger(s, produit_id); }, Verrou::Lecture);
    return formater_stock(base, p ? &*p : nullptr);
}

QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

// The user's sentence: a driver's text and its SQL stay in the log.
// A refusal of the shop's own rules is shown as it stands.
QString texte(const std::exception& e, const QString& consequence = {})
{
    // The consequence is added only to a driver's error; for any other exception it is dropped, so
    // a caller can pass one without knowing what was thrown.
    return est_erreur_pilote(e) ? phrase_pour_exception(e, consequence) : phrase_pour_exception(e);
}

// Runs the payment dialog and turns its signal into a return value. exec() blocks until the dialog
// closes, and `resultat` is declared before the dialog so that it outlives the lambda writing to
// it. Closing without confirming emits nothing, so the caller gets no payment.
std::optional<PaiementVendeur> demander_paiement(double total, QWidget* parent)
{
    std::optional<PaiementVendeur> resultat;
    ValidationDialog dialogue(total, parent);
    QObject::connect(&dialogue, &ValidationDialog::paiement_valide, &dialogue,
                     [&resultat](const PaiementVendeur& p) { resultat = p; });
    dialogue.exec();
    return resultat;
}

} // namespace

// The order matters: setup_ui creates the widgets the next two calls write to. charger_clients
// handles its own exceptions, so an unreadable customer list does not stop the panel from being
// built. The payment step is held as a replaceable function, set here to the dialog above.
PanierPanel::PanierPanel(VenteController& controller_, const GestionnaireAccesSimple* acces_, QWidget* parent)
    : QWidget(parent), controller(controller_), acces(acces_), m_demande_paiement(demander_paiement)
{
    setup_ui();
    mettre_a_jour_affichage();
    charger_clients();

    connect(&controller, &VenteController::erreur_signal, this,
            [this](const QString& message) { m_refus_controleur = message; });
    // The sale is stored, but printing or an announcement failed: say so
    // once the sale's own messages are done. A queued box alone would open
    // inside the "Succès" box's loop, on top of it.
    connect(&controller, &VenteController::avertissement_signal, this, [this](const QString& message) {
        m_avertissements << message;
        if (!m_vente_en_cours && m_avertissements.size() == 1)
            QMetaObject::invokeMethod(this, &PanierPanel::dire_avertissements, Qt::QueuedConnection);
    });
    // An edited or deleted product empties both caches, so the next lookup reads the stored unit
    // again. Lines already in the cart are not touched: they keep the price and factor they were
    // added with.
    if (ProcessSignals::exists()) {
        auto& produits = global_signals().produits;
        connect(&produits, &ProduitSignals::produit_modifie, this, &PanierPanel::oublier_caches);
        connect(&produits, &ProduitSignals::produit_supprime, this, &PanierPanel::oublier_caches);
    }
}

void PanierPanel::setup_ui()
{
    // The window opens at its smallest width: room for a usual product
    // name, price and unit in the selector strip, and for a readable line.
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: title, line count and total.
    auto* entete = new QFrame(this);
    entete->setMaximumHeight(50);
    entete->setStyleSheet(QStringLiteral(" "));
    auto* entete_layout = new QHBoxLayout(entete);
    auto* gauche = new QHBoxLayout;
    auto* icone = new QLabel(entete);
    icone->setPixmap(theme::icone(QStringLiteral("fa5s.shopping-cart"), c(theme::PELVOR_BLUE)).pixmap(20, 20));
    gauche->addWidget(icone);
    auto* titre = new QLabel(QStringLiteral("PANIER"), entete);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: #1e293b; }"));
    gauche->addWidget(titre);
    cart_count = new QLabel(QStringLiteral("0"), entete);
    cart_count->setAlignment(Qt::AlignCenter);
    cart_count->setStyleSheet(QStringLiteral("QWidget { background: %1; color: white; font-size: 11px; font-weight: bold;"
                                             " border-radius: 2px; padding: 1px 6px; }")
                                  .arg(c(theme::PELVOR_ORANGE)));
    gauche->addWidget(cart_count);
    gauche->addStretch();
    entete_layout->addLayout(gauche, 1);

    auto* bande = new QFrame(entete);
    bande->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 4px; }"
                                        "QLabel { background: transparent; }")
                             .arg(c(theme::PELVOR_BLUE)));
    auto* bande_layout = new QHBoxLayout(bande);
    bande_layout->setContentsMargins(10, 4, 10, 4);
    auto* legende = new QLabel(QStringLiteral("TOTAL"), bande);
    legende->setStyleSheet(QStringLiteral("QWidget { font-size: 12px; font-weight: 600; color: white; }"));
    bande_layout->addWidget(legende);
    total_label = new QLabel(QStringLiteral("0 FCFA"), bande);
    total_label->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: bold; color: white; }"));
    bande_layout->addWidget(total_label);
    entete_layout->addWidget(bande);
    layout->addWidget(entete);

    // Customer of the sale.
    auto* ligne_client = new QFrame(this);
    ligne_client->setStyleSheet(QStringLiteral("QWidget { padding: 8px 12px; border-bottom: 1px solid %1; }")
                                    .arg(c(theme::BORDER_LIGHT)));
    auto* client_layout = new QHBoxLayout(ligne_client);
    client_layout->setSpacing(8);
    auto* icone_client = new QLabel(ligne_client);
    icone_client->setPixmap(theme::icone(QStringLiteral("fa5s.user"), c(theme::TEXT_SECONDARY)).pixmap(16, 16));
    client_layout->addWidget(icone_client);
    // A name of any length is an item whole, and neither the box nor its
    // open list goes past the counter.
    combo_client = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, ligne_client);
    combo_client->setMinimumHeight(36);
    combo_client->setStyleSheet(QStringLiteral("QWidget { border: 1px solid %1; border-radius: 6px; padding: 6px 8px;"
                                               " font-size: 12px; }")
                                    .arg(c(theme::BORDER_LIGHT)));
    // Opened by a click without taking the keyboard: the letters of a scan
    // would pick the customer whose name they begin.
    combo_client->setFocusPolicy(Qt::TabFocus);
    client_layout->addWidget(combo_client, 1);
    new_client_btn = new QPushButton(QStringLiteral("➕"), ligne_client);
    new_client_btn->setFixedSize(36, 36);
    new_client_btn->setCursor(Qt::PointingHandCursor);
    new_client_btn->setToolTip(QStringLiteral("Nouveau client"));
    bouton_au_tab(new_client_btn);
    new_client_btn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                 " border-radius: 6px; font-size: 16px; padding: 0; }"
                                                 "QPushButton:hover { background: #5fb88e; }")
                                      .arg(c(theme::PELVOR_GREEN)));
    client_layout->addWidget(new_client_btn);
    layout->addWidget(ligne_client);

    // The cart lines.
    auto* defilement = new QScrollArea(this);
    // The container follows the width of the view, and with no horizontal bar a row has to fit in
    // it: that is what makes a long name give way inside its row.
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setStyleSheet(QStringLiteral("QScrollArea { border: none; background: %1; }"
                                             "QScrollBar:vertical { width: 5px; border: none; background: %2;"
                                             " border-radius: 2px; }"
                                             "QScrollBar::handle:vertical { background: %3; border-radius: 2px; }")
                                  .arg(c(theme::BG_PRIMARY), c(theme::BORDER_LIGHT), c(theme::PELVOR_ORANGE)));
    cart_container = new QWidget(defilement);
    cart_container->setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(c(theme::BG_PRIMARY)));
    cart_layout = new QVBoxLayout(cart_container);
    cart_layout->setContentsMargins(4, 4, 4, 4);
    cart_layout->setSpacing(4);
    // The stretch stays the last item of the layout and pushes the rows to the top. The insertion
    // of the rows counts on it being there.
    cart_layout->addStretch();
    empty_widget = _create_empty_widget();
    cart_layout->insertWidget(0, empty_widget);
    defilement->setWidget(cart_container);
    layout->addWidget(defilement, 1);

    produit_selector = new ProduitSelectorWidget(this);
    layout->addWidget(produit_selector);

    // Actions.
    auto* actions = new QFrame(this);
    actions->setStyleSheet(QStringLiteral("QWidget { background: %1; border-top: 1px solid %2; padding: 8px; }")
                               .arg(c(theme::SURFACE_WHITE), c(theme::BORDER_LIGHT)));
    auto* actions_layout = new QHBoxLayout(actions);
    actions_layout->setSpacing(8);
    validate_btn = new QPushButton(QStringLiteral("✅ VALIDER"), actions);
    validate_btn->setMinimumHeight(44);
    validate_btn->setCursor(Qt::PointingHandCursor);
    // Nothing can be validated yet; from here on mettre_a_jour_affichage alone decides, by whether
    // the cart has lines.
    validate_btn->setEnabled(false);
    validate_btn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                               " border-radius: 8px; font-size: 14px; font-weight: bold; }"
                                               "QPushButton:hover { background: #003366; }"
                                               "QPushButton:disabled { background: #94a3b8; }")
                                    .arg(c(theme::PELVOR_BLUE)));
    actions_layout->addWidget(validate_btn, 2);
    cancel_btn = new QPushButton(QStringLiteral("🗑️ ANNULER"), actions);
    cancel_btn->setMinimumHeight(44);
    cancel_btn->setCursor(Qt::PointingHandCursor);
    cancel_btn->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                             " border-radius: 8px; font-size: 14px; font-weight: bold; }"
                                             "QPushButton:hover { background: #fee2e2; }")
                                  .arg(c(theme::PELVOR_RED)));
    actions_layout->addWidget(cancel_btn, 1);
    layout->addWidget(actions);
    // Left holding the keyboard by a click, a button would be pressed by a
    // scan's space or Enter (VALIDER by the space, then the payment dialog's
    // default by the Enter): a deliberate Tab only.
    for (QPushButton* b : {validate_btn, cancel_btn})
        bouton_au_tab(b);

    // Each handler runs first, its boxes closed, then the end is announced.
    connect(new_client_btn, &QPushButton::clicked, this, &PanierPanel::ajouter_client);
    connect(new_client_btn, &QPushButton::clicked, this, &PanierPanel::geste_termine);
    // `activated` comes from the user's own choice only. Refilling the list or resetting it by
    // code changes the index without emitting it, so neither passes for a finished gesture.
    connect(combo_client, &QComboBox::activated, this, &PanierPanel::geste_termine);
    connect(produit_selector, &ProduitSelectorWidget::produit_ajoute, this, &PanierPanel::_on_produit_ajoute);
    connect(produit_selector, &ProduitSelectorWidget::produit_ajoute, this, &PanierPanel::geste_termine);
    connect(produit_selector, &ProduitSelectorWidget::choix_termine, this, &PanierPanel::geste_termine);
    connect(validate_btn, &QPushButton::clicked, this, &PanierPanel::valider_vente);
    connect(cancel_btn, &QPushButton::clicked, this, &PanierPanel::annuler_ticket);
}

// Built once and owned by the cart container; each redraw only shows or hides it, so it must not
// be deleted with the rows.
QWidget* PanierPanel::_create_empty_widget()
{
    auto* w = new QWidget(cart_container);
    auto* l = new QVBoxLayout(w);
    l->setAlignment(Qt::AlignCenter);
    auto* icone = new QLabel(w);
    icone->setPixmap(theme::icone(QStringLiteral("fa5s.shopping-basket"), QStringLiteral("#94a3b8")).pixmap(48, 48));
    icone->setAlignment(Qt::AlignCenter);
    auto* titre = new QLabel(QStringLiteral("Panier vide"), w);
    titre->setAlignment(Qt::AlignCenter);
    titre->setStyleSheet(QStringLiteral("QWidget { color: #94a3b8; font-size: 14px; font-weight: 500; }"));
    auto* aide = new QLabel(QStringLiteral("Cliquez sur un produit pour ajouter"), w);
    aide->setAlignment(Qt::AlignCenter);
    aide->setStyleSheet(QStringLiteral("QWidget { color: #cbd5e1; font-size: 11px; }"));
    l->addWidget(icone);
    l->addWidget(titre);
    l->addWidget(aide);
    return w;
}

// ---- display ------------------------------------------------------------------

double PanierPanel::base_dans_panier(qint64 produit_id, int sauf) const
{
    // Adds up what the cart takes of one product, whatever the units: 1 bag of factor 50 and 24 kg
    // of factor 1 make 74. `sauf` is the position of a line to leave out; -1 matches no position,
    // so every line of the product counts.
    double base = 0.0;
    for (int i = 0; i < int(panier.size()); ++i)
        if (i != sauf && panier[size_t(i)].id == produit_id)
            base += panier[size_t(i)].quantite * panier[size_t(i)].facteur;
    return base;
}

void PanierPanel::mettre_a_jour_affichage()
{
    // The old rows may be the sender of the change being drawn: deferred deletion.
    for (LignePanierWidget* ligne : std::as_const(m_lignes)) {
        // Taking a row out of the layout neither hides nor deletes it: without hide() it would
        // stay painted over the new rows until the event loop deletes it.
        cart_layout->removeWidget(ligne);
        ligne->hide();
        ligne->deleteLater();
    }
    m_lignes.clear();

    // Summed again from the lines rather than adjusted, so it cannot drift. Each line's total is
    // already rounded to whole francs, and the sum therefore matches the amounts shown on the
    // rows.
    total_panier = 0.0;
    for (int i = 0; i < int(panier.size()); ++i) {
        const ArticlePanier& a = panier[size_t(i)];
        // "+" stops where the stock left for this line ends (the other lines
        // of the product, in whatever unit, count too).
        double borne = 999;
        // The stock is the one known from the last attempt to add this product. With 100 kg in
        // stock and 24 kg on another line, a bag line of factor 50 is bounded at 76 / 50 = 1.52:
        // "+" is off at 1 bag, since 2 would pass it. The test on the factor avoids a division by
        // zero; a line without a known stock keeps 999.
        const auto stock = m_stock_connu.constFind(a.id);
        if (stock != m_stock_connu.constEnd() && a.facteur > 0)
            borne = (*stock - base_dans_panier(a.id, i)) / a.facteur + MARGE;
        auto* ligne = new LignePanierWidget(i, a.nom, a.quantite, a.prix, a.unite, borne, cart_container);
        // Both signals carry the index given to the row just above, so it must be the line's
        // position in `panier` at this redraw. The handler is connected before geste_termine, and
        // Qt calls them in that order.
        connect(ligne, &LignePanierWidget::quantite_modifiee, this, &PanierPanel::modifier_quantite);
        connect(ligne, &LignePanierWidget::ligne_supprimee, this, &PanierPanel::supprimer_ligne);
        connect(ligne, &LignePanierWidget::quantite_modifiee, this, &PanierPanel::geste_termine);
        connect(ligne, &LignePanierWidget::ligne_supprimee, this, &PanierPanel::geste_termine);
        // Inserted just before the stretch, hence after the rows already placed: the screen keeps
        // the order of the cart.
        cart_layout->insertWidget(cart_layout->count() - 1, ligne);
        ligne->show();
        m_lignes << ligne;
        total_panier += a.total;
    }

    empty_widget->setVisible(panier.empty());
    cart_count->setText(QString::number(panier.size()));
    total_label->setText(vente_vendeur::texte_fcfa(total_panier));
    validate_btn->setEnabled(!panier.empty());
}

QList<LignePanierWidget*> PanierPanel::lignes_affichees() const
{
    return m_lignes;
}

// ---- customers ----------------------------------------------------------------

void PanierPanel::charger_clients()
{
    try {
        // The whole list is read before the box is touched, so the session is closed by the time
        // the widgets change.
        const auto clients = session_scope(
            [](Session& s) {
                QList<QPair<qint64, QString>> liste;
                // The walk-in customer is the "Client divers" entry itself.
                QSqlQuery q = s.exec(QStringLiteral("SELECT \"ID_Client\", \"Nom\" FROM \"Clients\""
                                                    " WHERE \"ID_Client\" <> ? ORDER BY \"Nom\""),
                                     {CLIENT_DIVERS});
                while (q.next())
                    liste.append({q.value(0).toLongLong(), q.value(1).toString()});
                return liste;
            },
            Verrou::Lecture);
        // The customer chosen stays chosen while he is still there (the list
        // is read again when the new-customer window closes).
        const QVariant choisi = combo_client->currentData();
        combo_client->clear();
        // Always first and without data: on_paiement_valide reads the missing id as the walk-in
        // customer, and going back to index 0 after a sale relies on this place.
        combo_client->addItem(QStringLiteral("Client divers"));
        for (const auto& [id, nom] : clients)
            combo_client->addItem(nom, id);
        // The customer is found again by id, since his position or name may have changed. If he is
        // gone, or the walk-in entry was chosen, the index is -1 and the first entry stays
        // current.
        if (const int i = choisi.isValid() ? combo_client->findData(choisi) : -1; i >= 0)
            combo_client->setCurrentIndex(i);
    } catch (const std::exception&) {
        combo_client->addItem(QStringLiteral("Client divers"));
    }
}

void PanierPanel::ajouter_client()
{
    try {
        // A payment taken there names the cashier, as the sales do.
        ClientDialog fenetre(this, controller.utilisateur(), acces);
        fenetre.exec();
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Impossible d'ouvrir la gestion des clients : ") + QString::fromUtf8(e.what()));
    }
    // Whatever happened there, the list shows what is stored now.
    charger_clients();
}

// ---- units and prices -------------------------------------------------------------

namespace {

// The product's unit as the one lookup on the product value gives it.
std::optional<UniteProduit> unite_stockee(qint64 produit_id, const QString& unite)
{
    // None when the product itself is no longer stored; otherwise the answer is whatever the
    // product says of that unit, which may also be none.
    return session_scope(
        [&](Session& s) -> std::optional<UniteProduit> {
            const auto produit = Produit::charger(s, produit_id);
            if (!produit)
                return std::nullopt;
            return produit->unite(unite);
        },
        Verrou::Lecture);
}

} // namespace

// Gives how many base units one `unite` holds, or none if the unit is unknown or cannot be sold. A
// refusal is not cached, so a unit created or corrected later is found at the next try.
std::optional<double> PanierPanel::get_facteur_unite(qint64 produit_id, const QString& unite)
{
    const QPair<qint64, QString> cle{produit_id, unite};
    const auto it = facteurs_unite.constFind(cle);
    if (it != facteurs_unite.constEnd())
        return *it;
    const std::optional<UniteProduit> u = unite_stockee(produit_id, unite);
    if (!u || !u->vendable())
        return std::nullopt;
    // One read fills both caches, so the price asked for right after the factor comes from the
    // same state of the product and costs no second query.
    facteurs_unite.insert(cle, u->facteur);
    prix_par_unite.insert(cle, u->prix);
    return u->facteur;
}

// Unlike the factor, the price is given even for a unit that cannot be sold: the check that a unit
// is sellable belongs to get_facteur_unite, which must be called first when adding to the cart.
std::optional<double> PanierPanel::get_prix_pour_unite(qint64 produit_id, const QString& unite)
{
    const QPair<qint64, QString> cle{produit_id, unite};
    const auto it = prix_par_unite.constFind(cle);
    if (it != prix_par_unite.constEnd())
        return *it;
    const std::optional<UniteProduit> u = unite_stockee(produit_id, unite);
    if (!u)
        return std::nullopt;
    prix_par_unite.insert(cle, u->prix);
    return u->prix;
}

// Both are cleared together, because a factor from before an edit paired with a price from after
// it would misprice a line.
void PanierPanel::oublier_caches()
{
    prix_par_unite.clear();
    facteurs_unite.clear();
}

// ---- cart operations --------------------------------------------------------------

void PanierPanel::_on_produit_ajoute(const ChoixProduit& produit)
{
    try {
        // The quantity comes from the selector, not from the signal's argument. Zero or less is
        // ignored without a message.
        const double quantite = produit_selector->get_quantite();
        if (quantite <= 0)
            return;
        const auto facteur = get_facteur_unite(produit.produit_id, produit.unite);
        if (!facteur) {
            boite::warning(this, QStringLiteral("Unité inconnue"),
                           {QStringLiteral("L'unité « %1 » n'existe pas pour %2."), boite::Nom{produit.unite},
                            boite::Nom{produit.nom}});
            return;
        }
        // Recorded before the stock check and before the redraw, which reads it to bound "+". This
        // is the product's whole stock, with nothing taken off for the cart.
        m_stock_connu.insert(produit.produit_id, produit.stock_base);

        // A line is the same only if both product and unit match: 1 bag and 5 kg of one product
        // stay two lines, each with its own price and factor, while a second bag joins the first
        // line.
        int ligne = -1;
        for (int i = 0; i < int(panier.size()); ++i)
            if (panier[size_t(i)].id == produit.produit_id && panier[size_t(i)].unite == produit.unite) {
                ligne = i;
                break;
            }
        // What is left for this unit once the product's other lines are counted.
        const double reste_base = produit.stock_base - base_dans_panier(produit.produit_id, ligne);
        // With 100 kg in stock and 1 bag of 50 on another line, 50 kg are left, so 60 kg are
        // refused. The line being added to is left out of `reste_base` and its quantity counted in
        // `voulue` instead; counting it in both would take it off twice.
        const double disponible = reste_base / *facteur;
        const double voulue = quantite + (ligne >= 0 ? panier[size_t(ligne)].quantite : 0.0);
        // The margin lets through a quantity equal to the stock but for rounding: 0.1 + 0.2 gives
        // slightly more than 0.3 in floating point and must still be accepted against a stock of
        // 0.3.
        if (voulue > disponible + MARGE) {
            boite::warning(this, QStringLiteral("Stock insuffisant"),
                           {QStringLiteral("Stock disponible: %1"),
                            stock_en_emballages(produit.produit_id, std::max(0.0, reste_base))});
            return;
        }

        // get_facteur_unite has already put this key's price in the cache. The fallback treats the
        // product's price as that of one base unit: 333 with a factor of 50 gives 16650.
        const double prix = get_prix_pour_unite(produit.produit_id, produit.unite).value_or(produit.prix * *facteur);
        if (ligne >= 0) {
            // The merged line keeps the price it was opened with, and its total is computed again
            // from the full quantity. Adding the two rounded totals could differ by a franc: 0.5
            // and 0.5 at 333 are rounded one by one, whereas 1 at 333 is exact.
            ArticlePanier& a = panier[size_t(ligne)];
            a.quantite = voulue;
            a.total = LignePanierWidget::montant(a.quantite, a.prix);
        } else {
            panier.push_back({produit.produit_id, produit.nom, quantite, produit.unite, prix,
                              LignePanierWidget::montant(quantite, prix), *facteur});
        }
        // Reached only once the cart has taken the product: after a refusal the selector keeps its
        // choice, and the seller can correct the quantity.
        produit_selector->reset();
        mettre_a_jour_affichage();
    } catch (const std::exception& e) {
        std::printf("Erreur: %s\n", e.what());
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ ") + texte(e));
    }
}

// The row has already stepped its quantity within its bound and computed the total with the same
// rounding, so both are taken as they come. The redraw then replaces that row and works out the
// bounds of the product's other lines again.
void PanierPanel::modifier_quantite(int index, double quantite, double total)
{
    if (index < 0 || index >= int(panier.size()))
        return;
    ArticlePanier& a = panier[size_t(index)];
    a.quantite = quantite;
    a.total = total;
    mettre_a_jour_affichage();
}

void PanierPanel::supprimer_ligne(int index)
{
    if (index < 0 || index >= int(panier.size()))
        return;
    panier.erase(panier.begin() + index);
    mettre_a_jour_affichage();
}

void PanierPanel::valider_vente()
{
    if (panier.empty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le panier est vide"));
        return;
    }
    // An empty answer means the payment was given up: the cart and the controller stay as they
    // were.
    if (const auto paiement = m_demande_paiement(total_panier, this))
        on_paiement_valide(*paiement);
}

void PanierPanel::on_paiement_valide(const PaiementVendeur& paiement)
{
    // The warnings of this sale (its ticket not printed, ...) wait for its
    // own boxes.
    m_vente_en_cours = true;
    // Declared outside the try so that it runs on every way out, after the boxes of the catch
    // block too. The flag goes down before the warnings are told, so that one arriving later can
    // queue its own call again.
    const auto puis_avertir = qScopeGuard([this] {
        m_vente_en_cours = false;
        dire_avertissements();
    });
    try {
        const QVariant donnee = combo_client->currentData();
        const qint64 id_client = donnee.isValid() ? donnee.toLongLong() : CLIENT_DIVERS;
        // A debt needs a registered customer to be recorded against, and the walk-in entry stands
        // for nobody in particular. Checked before the controller is touched, so the seller can
        // pick the customer and validate again with the same cart.
        if (ModesPaiement::impacte_dette_client(paiement.mode) && id_client == CLIENT_DIVERS) {
            boite::warning(this, QStringLiteral("Attention"),
                                 QStringLiteral("Une vente à crédit exige un client enregistré : "
                                                "choisissez le client dans la liste."));
            return;
        }

        // The controller gets exactly the cart on screen, nothing left from
        // an earlier attempt.
        controller.reinitialiser_vente();
        controller.id_client = id_client;
        for (const ArticlePanier& a : panier) {
            // ajouter_produit reports a refusal through erreur_signal, which the constructor
            // stores in this member. It is emptied before each call so that the test after it
            // speaks of this line only.
            m_refus_controleur.clear();
            controller.ajouter_produit(a.id, a.nom, QString(), a.quantite, a.unite, a.prix);
            if (!m_refus_controleur.isEmpty()) {
                // Copied first, because another refusal signalled during the reset or while the
                // box is open would overwrite the member.
                const QString refus = m_refus_controleur;
                // The lines accepted before the refused one are dropped as well: a cart is sold
                // whole or not at all. The cart on screen is kept.
                controller.reinitialiser_vente();
                boite::critical(this, QStringLiteral("Erreur"),
                                {QStringLiteral("❌ %1 : %2"), boite::Nom{a.nom}, refus});
                return;
            }
        }

        InfosPaiement infos;
        infos.mode = paiement.mode;
        infos.montant = paiement.montant;
        infos.monnaie = paiement.monnaie;
        const std::optional<qint64> facture = controller.valider_vente(infos);
        // Without an invoice number the cart and the chosen customer stay in place, and
        // vente_validee is not emitted.
        if (!facture || *facture == 0)
            return;

        boite::information(this, QStringLiteral("Succès"),
                                 QStringLiteral("✅ Vente #%1 validée !\nMonnaie à rendre: %2")
                                     .arg(*facture)
                                     .arg(vente_vendeur::texte_fcfa(paiement.monnaie)));
        panier.clear();
        // The next customer is a walk-in one until the seller picks another:
        // a credit sale's customer must not carry over to the next sale.
        combo_client->setCurrentIndex(0);
        mettre_a_jour_affichage();
        controller.reinitialiser_vente();
        // Emitted last, so that whoever listens finds the cart empty, the walk-in customer
        // selected and the controller ready for another sale.
        emit vente_validee(*facture);
    } catch (const std::exception& e) {
        // The cart stays on screen for another try.
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("❌ ") + texte(e, QStringLiteral("la vente n'a pas été enregistrée")));
    }
}

void PanierPanel::dire_avertissements()
{
    // One box after the other: a warning that comes while one is open
    // waits in the list for it to close.
    while (!m_avertissements.isEmpty()) {
        // The message is removed only after its box closes. While the box is open the list is
        // therefore not empty, a new warning makes its size 2 or more, and the constructor's
        // handler does not queue a second run on top of this one.
        boite::warning(this, QStringLiteral("Attention"), m_avertissements.constFirst());
        m_avertissements.removeFirst();
    }
}

void PanierPanel::annuler_ticket()
{
    if (panier.empty())
        return;
    // "No" is the default button, so an Enter pressed by reflex or sent by a scan keeps the
    // ticket.
    const auto reponse = boite::question(this, QStringLiteral("Confirmation"),
                                               QStringLiteral("Annuler le ticket en cours ?"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (reponse != QMessageBox::Yes)
        return;
    panier.clear();
    mettre_a_jour_affichage();
    // Any state a previous attempt left in the controller goes with the cart, so the two start the
    // next ticket equally empty.
    controller.reinitialiser_vente();
}
