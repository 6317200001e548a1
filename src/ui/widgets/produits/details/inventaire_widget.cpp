/*
 * Shows one product's stock and records three kinds of movement on it: an entry, an exit and an
 * adjustment to a new level. Each action reads its own card, goes through enregistrer to
 * MouvementService, and on success reloads the product before announcing the change. The
 * announcement goes out twice, as this widget's own signal and, when the process-wide signals
 * exist, as a global one carrying the new quantity. charger_donnees is the only place that sets
 * `produit`, which the display, the unit lists and the global signal all read.
 */
#include "ui/widgets/produits/details/inventaire_widget.h"
#include "ui/widgets/etiquette_elidee.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/produit_mouvement_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"

#include <QComboBox>
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The stock below which the page calls it low (not the product's stock_min).
constexpr double SEUIL_FAIBLE = 10.0;

// Used for quantities and for the price of an entry. Range and decimals are set before the value,
// because a spin box clamps and rounds a value when it receives it. The minimum of 0 keeps
// negative numbers out of every card.
inputs::SpinNombre* quantite(double max, double valeur, QWidget* parent)
{
    auto* s = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, parent);
    s->setRange(0, max);
    s->setDecimals(2);
    s->setValue(valeur);
    return s;
}

QPushButton* bouton(const QString& texte, const QString& icone, const char* fond, const char* survol, QWidget* parent)
{
    auto* b = new QPushButton(texte, parent);
    b->setIcon(theme::icone(icone, QStringLiteral("white")));
    b->setMinimumHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px;"
                                    " font-size: 14px; font-weight: 600; }"
                                    "QPushButton:hover { background-color: %2; }")
                         .arg(QLatin1String(fond), QLatin1String(survol)));
    return b;
}

} // namespace

// The name goes with every movement recorded from this page; an empty one becomes "Système" so
// that no movement is sent without a user. setup_ui comes first because the load writes into its
// labels and lists.
InventaireWidget::InventaireWidget(qint64 id, const QString& nom_utilisateur, QWidget* parent)
    : QWidget(parent), produit_id(id),
      utilisateur(nom_utilisateur.isEmpty() ? QStringLiteral("Système") : nom_utilisateur)
{
    setup_ui();
    charger_donnees();
}

void InventaireWidget::setup_ui()
{
    // The four cards are taller than a 768-pixel screen leaves the tab: they
    // scroll instead of being squeezed over each other.
    auto* externe = new QVBoxLayout(this);
    externe->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Makes the content follow the width of the view. With the horizontal bar switched off,
    // content of a fixed width could be cut with no way to reach the rest.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent until scroll->setWidget takes ownership of it at the end of this method.
    auto* contenu = new QWidget;
    auto* layout = new QVBoxLayout(contenu);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    // Created on the page, then moved under `contenu` when it is added to that widget's layout,
    // like the three cards below. A card left out of the layout would not scroll with the others.
    stock_card = new QFrame(this);
    // Named so the card's labels (frames too) are not boxed one by one.
    stock_card->setObjectName(QStringLiteral("carte_stock"));
    stock_card->setStyleSheet(QStringLiteral("QFrame#carte_stock { background-color: white; border-radius: 16px;"
                                             " border: 1px solid #e2e8f0; padding: 20px; }"));
    auto* sl = new QVBoxLayout(stock_card);
    auto* titre = new QLabel(QStringLiteral("📦 Stock actuel"), stock_card);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: bold; color: #1E5AA8; }"));
    sl->addWidget(titre);
    // The stock names its packagings, stored texts: drawn as typed, cut
    // with "…" to the card, whole in its tooltip.
    auto* valeur = new EtiquetteElidee(QStringLiteral("Chargement..."), stock_card);
    valeur->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
    valeur->setAlignment(Qt::AlignCenter);
    stock_value = valeur;
    stock_value->setStyleSheet(QStringLiteral("QWidget { font-size: 32px; font-weight: bold; color: #1E5AA8; }"));
    sl->addWidget(stock_value, 0, Qt::AlignCenter);
    stock_status = new QLabel(stock_card);
    stock_status->setAlignment(Qt::AlignCenter);
    sl->addWidget(stock_status);
    stock_finance = new QLabel(stock_card);
    stock_finance->setAlignment(Qt::AlignCenter);
    stock_finance->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 14px; }"));
    sl->addWidget(stock_finance);
    layout->addWidget(stock_card);

    const QString style_carte = QStringLiteral(
        "QGroupBox { font-weight: bold; font-size: 14px; border: 1px solid #e2e8f0; border-radius: 10px;"
        " margin-top: 10px; padding-top: 15px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 5px 0 5px; }");

    ajout_card = new QGroupBox(QStringLiteral("➕ Ajouter du stock"), this);
    ajout_card->setStyleSheet(style_carte);
    auto* fa = new QFormLayout(ajout_card);
    fa->setVerticalSpacing(10);
    // Starts at 1, so the button works at once; ajouter_stock refuses 0.
    ajout_quantite = quantite(1000000, 1, ajout_card);
    ajout_unite = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, ajout_card);
    // Starts at 0, which ajouter_stock takes to mean that no price was given.
    ajout_prix = quantite(10000000, 0, ajout_card);
    ajout_motif = new QLineEdit(ajout_card);
    ajout_motif->setPlaceholderText(QStringLiteral("Raison de l'ajout..."));
    btn_ajouter = bouton(QStringLiteral(" Ajouter au stock"), QStringLiteral("fa5s.plus-circle"), "#10b981", "#059669",
                         ajout_card);
    connect(btn_ajouter, &QPushButton::clicked, this, &InventaireWidget::ajouter_stock);
    fa->addRow(QStringLiteral("Quantité:"), ajout_quantite);
    fa->addRow(QStringLiteral("Unité:"), ajout_unite);
    fa->addRow(QStringLiteral("Prix unitaire:"), ajout_prix);
    fa->addRow(QStringLiteral("Motif:"), ajout_motif);
    fa->addRow(btn_ajouter);
    layout->addWidget(ajout_card);

    sortie_card = new QGroupBox(QStringLiteral("➖ Sortir du stock"), this);
    sortie_card->setStyleSheet(ajout_card->styleSheet());
    auto* fs = new QFormLayout(sortie_card);
    fs->setVerticalSpacing(10);
    sortie_quantite = quantite(1000000, 1, sortie_card);
    sortie_unite = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, sortie_card);
    sortie_motif = new QLineEdit(sortie_card);
    sortie_motif->setPlaceholderText(QStringLiteral("Raison de la sortie..."));
    btn_sortir = bouton(QStringLiteral(" Sortir du stock"), QStringLiteral("fa5s.minus-circle"), "#ef4444", "#dc2626",
                        sortie_card);
    connect(btn_sortir, &QPushButton::clicked, this, &InventaireWidget::sortir_stock);
    fs->addRow(QStringLiteral("Quantité:"), sortie_quantite);
    fs->addRow(QStringLiteral("Unité:"), sortie_unite);
    fs->addRow(QStringLiteral("Motif:"), sortie_motif);
    fs->addRow(btn_sortir);
    layout->addWidget(sortie_card);

    ajustement_card = new QGroupBox(QStringLiteral("⚖️ Ajuster le stock"), this);
    ajustement_card->setStyleSheet(ajout_card->styleSheet());
    auto* fj = new QFormLayout(ajustement_card);
    fj->setVerticalSpacing(10);
    // Starts at 0 and not at 1 like the other two: 0 is a valid new level here, the one for an
    // emptied stock.
    ajust_quantite = quantite(1000000, 0, ajustement_card);
    ajust_unite = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, ajustement_card);
    ajust_motif = new QLineEdit(ajustement_card);
    ajust_motif->setPlaceholderText(QStringLiteral("Raison de l'ajustement..."));
    btn_ajuster = bouton(QStringLiteral(" Ajuster le stock"), QStringLiteral("fa5s.balance-scale"), "#f59e0b",
                         "#d97706", ajustement_card);
    connect(btn_ajuster, &QPushButton::clicked, this, &InventaireWidget::ajuster_stock);
    fj->addRow(QStringLiteral("Nouvelle quantité:"), ajust_quantite);
    fj->addRow(QStringLiteral("Unité:"), ajust_unite);
    fj->addRow(QStringLiteral("Motif:"), ajust_motif);
    fj->addRow(btn_ajuster);
    layout->addWidget(ajustement_card);
    // Takes the spare height on a tall window, so the cards stay together at the top.
    layout->addStretch();
    scroll->setWidget(contenu);
    externe->addWidget(scroll);
}

// Runs at the start and after every recorded movement. If the read throws, the assignment never
// happens: `produit` and the display stay as they were and the error goes to the console. A
// product that no longer exists is not an error: `produit` becomes empty and the page says so.
void InventaireWidget::charger_donnees()
{
    try {
        produit = get_manager().session_scope([&](Session& s) { return Produit::charger(s, produit_id); },
                                              Verrou::Lecture);
        mettre_a_jour_affichage();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement produit: ") + QString::fromUtf8(e.what()));
    }
}

void InventaireWidget::mettre_a_jour_affichage()
{
    // Everything below dereferences `produit`, so the empty case has to leave here.
    if (!produit) {
        stock_value->setText(QStringLiteral("0"));
        stock_status->setText(QStringLiteral("⚪ Produit non trouvé"));
        return;
    }
    // In base units, so the limits below are in base units too: -3 and 0 are out of stock, 9.99 is
    // low, 10 is already optimal.
    const double q = produit->quantite_base;
    stock_value->setText(formater_stock(q, &*produit));
    // Below zero is out of stock too: a negative stock is no "low" stock.
    if (q <= 0) {
        stock_status->setText(QStringLiteral("🔴 Rupture de stock"));
        stock_status->setStyleSheet(QStringLiteral("QWidget { color: #dc2626; font-weight: 600; }"));
    } else if (q < SEUIL_FAIBLE) {
        stock_status->setText(QStringLiteral("🟡 Stock faible"));
        stock_status->setStyleSheet(QStringLiteral("QWidget { color: #d97706; font-weight: 600; }"));
    } else {
        stock_status->setText(QStringLiteral("🟢 Stock optimal"));
        stock_status->setStyleSheet(QStringLiteral("QWidget { color: #059669; font-weight: 600; }"));
    }
    // Both factors are per base unit: 12 in stock at 500 each gives 6000. A negative stock gives a
    // negative value.
    stock_finance->setText(QStringLiteral("Valeur: ") + grouped_comma(q * produit->prix_unitaire) +
                           QStringLiteral(" FCFA"));
    // The base unit goes first because a combo box filled from empty selects its first entry, so
    // each reload puts the three cards back on the base unit.
    QStringList unites{produit->unite_base};
    for (const auto& su : produit->sous_unites)
        unites << su.nom;
    for (QComboBox* c : {ajout_unite, sortie_unite, ajust_unite}) {
        // Cleared before filling, or each reload would add the same units again.
        c->clear();
        c->addItems(unites);
    }
}

// Common path of the three actions. It shows the outcome itself, success or failure, so callers
// only have to stop on false; they reset their fields and reload after true.
bool InventaireWidget::enregistrer(const QString& type, double quantite, const QString& unite,
                                   std::optional<double> prix, const QString& motif, const boite::Phrase& succes,
                                   const QString& echec)
{
    // After an exception only the message is filled in, so the test below relies on a new
    // ResultatStock having succes false.
    ResultatStock r;
    try {
        r = MouvementService::enregistrer_mouvement(produit_id, type, quantite, unite, prix, motif, QString(),
                                                    utilisateur);
    } catch (const std::exception& e) {
        r.message = traduire_erreur_db(e);
    }
    if (!r.succes) {
        // The service's own message, or the translated database error, comes first; the caller's
        // `echec` text is used only when there is none.
        boite::critical(this, QStringLiteral("Erreur"), r.message.isEmpty() ? echec : r.message);
        return false;
    }
    boite::information(this, QStringLiteral("Succès"), succes);
    return true;
}

// Nothing is cleared or reloaded until the movement is recorded, so a refusal leaves the typed
// values in place.
void InventaireWidget::ajouter_stock()
{
    // Comes before any value() call, so a field the check rejects is never used as a number.
    if (!inputs::champs_lisibles(this, {ajout_quantite, ajout_prix}))
        return;
    const double q = ajout_quantite->value();
    if (q <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Quantité doit être > 0"));
        return;
    }
    const QString unite = ajout_unite->currentText();
    const double prix = ajout_prix->value();
    // The quantity goes out in the chosen unit, with no conversion here: 2 with "Carton" is sent
    // as 2 and "Carton". A price of 0 is sent as no price at all, not as a price of zero.
    if (!enregistrer(QStringLiteral("ENTREE"), q, unite, prix > 0 ? std::optional<double>(prix) : std::nullopt,
                     lire_texte(ajout_motif->text()),
                     {QStringLiteral("✅ +%1 ajouté"), texte_quantite_unite(q, unite)},
                     QStringLiteral("Échec de l'opération")))
        return;
    // The quantity goes back to 1 and the reason is cleared, but the price stays for a next entry.
    ajout_quantite->setValue(1);
    ajout_motif->clear();
    // Must come before the signals: the global one takes its quantity from `produit`, which holds
    // the old stock until this reload.
    charger_donnees();
    emit stock_modifie(produit_id);
    // Sent only with a loaded product and while the process-wide signals exist. The quantity is
    // cut toward zero to a whole number: 12.75 goes out as 12 and -2.5 as -2, so a receiver
    // needing the exact stock has to read it.
    if (produit && ProcessSignals::exists())
        emit global_signals().produits.stock_modifie(produit_id, qint64(std::trunc(produit->quantite_base)));
}

// Same path as ajouter_stock, without a price. The quantity is not compared with the stock here: a
// refusal has to come from the service, and "Stock insuffisant" is only the text for a failure
// that brings no message.
void InventaireWidget::sortir_stock()
{
    if (!inputs::champs_lisibles(this, {sortie_quantite}))
        return;
    const double q = sortie_quantite->value();
    if (q <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Quantité doit être > 0"));
        return;
    }
    const QString unite = sortie_unite->currentText();
    if (!enregistrer(QStringLiteral("SORTIE"), q, unite, std::nullopt, lire_texte(sortie_motif->text()),
                     {QStringLiteral("✅ -%1 retiré"), texte_quantite_unite(q, unite)},
                     QStringLiteral("Stock insuffisant")))
        return;
    sortie_quantite->setValue(1);
    sortie_motif->clear();
    // Reloaded before the signals, as in ajouter_stock, so that the quantity sent is the one after
    // the exit.
    charger_donnees();
    emit stock_modifie(produit_id);
    if (produit && ProcessSignals::exists())
        emit global_signals().produits.stock_modifie(produit_id, qint64(std::trunc(produit->quantite_base)));
}

// The quantity is the new level, not a difference: with 12 in stock, entering 5 asks for a stock
// of 5. This is why there is no test for a quantity above 0, as the other two actions have.
void InventaireWidget::ajuster_stock()
{
    if (!inputs::champs_lisibles(this, {ajust_quantite}))
        return;
    const double q = ajust_quantite->value();
    const QString unite = ajust_unite->currentText();
    if (!enregistrer(QStringLiteral("AJUSTEMENT"), q, unite, std::nullopt, lire_texte(ajust_motif->text()),
                     {QStringLiteral("✅ Stock ajusté à %1 %2"), float_text(q), boite::Nom{unite}},
                     QStringLiteral("Échec de l'ajustement")))
        return;
    // Only the reason is cleared; the quantity keeps the level just set.
    ajust_motif->clear();
    charger_donnees();
    emit stock_modifie(produit_id);
    if (produit && ProcessSignals::exists())
        emit global_signals().produits.stock_modifie(produit_id, qint64(std::trunc(produit->quantite_base)));
}
