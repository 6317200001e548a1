/*
 * Builds a settings form of boxed groups and moves its values between the widgets and
 * ProduitParamController. Loading goes from the controller through appliquer to the widgets;
 * saving goes from the widgets through get_parametres to the controller, then loads again so that
 * the form shows what was stored. A reset fills the form from the controller's defaults and stores
 * nothing by itself. get_parametres and appliquer use the same thirteen keys, so a key renamed in
 * one has to be renamed in the other. The widgets must exist before a value is applied, hence
 * setup_ui before charger_parametres in the constructor.
 */
#include "ui/widgets/parametres/produit_widget.h"

#include "core/controllers/parametres/produit_controller.h"
#include "core/services/logger_service.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/spin_nombre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <spdlog/logger.h>

namespace {

// The title is placed in the box's margin (subcontrol-origin: margin), so margin-top keeps room
// for it above the border and padding-top keeps the first row clear of it.
const char* const STYLE_GROUPE =
    "QGroupBox { font-weight: bold; font-size: 14px; border: 1px solid #e2e8f0; border-radius: 10px; "
    "margin-top: 10px; padding-top: 15px; } "
    "QGroupBox::title { subcontrol-origin: margin; left: 15px; padding: 0 8px 0 8px; }";

// The box belongs to `parent`, so callers keep the pointer only to fill it and add it to a layout.
QGroupBox* groupe(const QString& titre, QWidget* parent)
{
    auto* g = new QGroupBox(titre, parent);
    g->setStyleSheet(QString::fromLatin1(STYLE_GROUPE));
    return g;
}

QPushButton* bouton(const QString& texte, const QString& icone, const char* fond, const char* survol, QWidget* parent)
{
    auto* b = new QPushButton(icone.isEmpty() ? texte : texte, parent);
    b->setIcon(theme::icone(icone, QStringLiteral("white")));
    b->setFixedSize(170, 38);
    b->setCursor(Qt::PointingHandCursor);
    // The two-argument arg() fills %1 and %2 in one pass: `fond` is the resting background,
    // `survol` the one under the pointer.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px; "
                                    "font-size: 13px; font-weight: bold; } QPushButton:hover { background-color: %2; }")
                         .arg(QString::fromLatin1(fond), QString::fromLatin1(survol)));
    return b;
}

} // namespace

ProduitWidget::ProduitWidget(QWidget* parent)
    : QWidget(parent)
{
    setup_ui();
    charger_parametres();
}

void ProduitWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    auto* stock = groupe(QStringLiteral("📦 Gestion de stock"), this);
    auto* sl = new QVBoxLayout(stock);
    sl->setSpacing(12);
    stock_global = new QCheckBox(QStringLiteral("✅ Activer la gestion de stock (global)"), stock);
    stock_global->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; }"));
    // toggled is emitted only when the state changes, so this connection alone does not set the
    // frame's first state; setup_ui and appliquer do that themselves.
    connect(stock_global, &QCheckBox::toggled, this, &ProduitWidget::on_stock_global_toggle);
    sl->addWidget(stock_global);
    stock_options_frame = new QFrame(stock);
    auto* options = new QFormLayout(stock_options_frame);
    options->setSpacing(10);
    alert_seuil = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, stock_options_frame);
    // The threshold is a whole number of units: no decimals here, and get_parametres rounds the
    // value before it is stored.
    alert_seuil->setDecimals(0);
    alert_seuil->setRange(0, 1000);
    // Shown only until the stored value is applied; it stays on screen if the loading fails.
    alert_seuil->setValue(10);
    alert_seuil->setSuffix(QStringLiteral(" unités"));
    options->addRow(QStringLiteral("⚠️ Seuil d'alerte stock bas:"), alert_seuil);
    email_alerte = new QCheckBox(QStringLiteral("Envoyer une alerte par email"), stock_options_frame);
    options->addRow(QString(), email_alerte);
    email_notif = new QComboBox(stock_options_frame);
    email_notif->setEditable(true);
    email_notif->lineEdit()->setPlaceholderText(QStringLiteral("exemple@boutique.com"));
    options->addRow(QStringLiteral("📧 Email de notification:"), email_notif);
    gestion_lots = new QCheckBox(QStringLiteral("Activer la gestion des lots par défaut"), stock_options_frame);
    options->addRow(QString(), gestion_lots);
    // Matches the check box, which starts unticked and so emits nothing to disable the options.
    stock_options_frame->setEnabled(false);
    sl->addWidget(stock_options_frame);
    layout->addWidget(stock);

    auto* affichage = groupe(QStringLiteral("🖼️ Affichage des produits"), this);
    auto* al = new QVBoxLayout(affichage);
    al->setSpacing(12);
    afficher_images = new QCheckBox(QStringLiteral("🖼️ Afficher les images des produits"), affichage);
    afficher_images->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; }"));
    connect(afficher_images, &QCheckBox::toggled, this, &ProduitWidget::on_afficher_images_toggle);
    al->addWidget(afficher_images);
    auto* taille = new QHBoxLayout();
    taille->setSpacing(15);
    image_size_label = new QLabel(QStringLiteral("Taille des images:"), affichage);
    image_size = new QComboBox(affichage);
    // The position in this list is what gets stored under taille_images (0 for 80x80, 2 for
    // 160x160). Adding a choice anywhere but at the end would change the meaning of values already
    // stored.
    image_size->addItems({QStringLiteral("Petite (80x80)"), QStringLiteral("Moyenne (120x120)"),
                          QStringLiteral("Grande (160x160)")});
    // Disabled to agree with the unticked "afficher_images" box, as for the stock options above.
    image_size_label->setEnabled(false);
    image_size->setEnabled(false);
    taille->addWidget(image_size_label);
    taille->addWidget(image_size);
    taille->addStretch();
    al->addLayout(taille);
    auto* trait = new QFrame(affichage);
    trait->setFrameShape(QFrame::HLine);
    trait->setStyleSheet(QStringLiteral("QWidget { background-color: #e2e8f0; max-height: 1px; }"));
    al->addWidget(trait);
    auto* ordre = new QHBoxLayout();
    ordre->setSpacing(15);
    ordre->addWidget(new QLabel(QStringLiteral("Ordre d'affichage par défaut:"), affichage));
    ordre_affichage = new QComboBox(affichage);
    // Stored by position too: "Date création" is 2, whatever its label says, so the order of the
    // entries has to be kept.
    ordre_affichage->addItems({QStringLiteral("Nom (A-Z)"), QStringLiteral("Nom (Z-A)"), QStringLiteral("Date création"),
                               QStringLiteral("Stock (croissant)"), QStringLiteral("Stock (décroissant)")});
    ordre->addWidget(ordre_affichage);
    ordre->addStretch();
    al->addLayout(ordre);
    layout->addWidget(affichage);

    auto* prix = groupe(QStringLiteral("💰 Paramètres des prix"), this);
    auto* pl = new QFormLayout(prix);
    pl->setSpacing(12);
    prix_type = new QComboBox(prix);
    // The stored value is the position: 0 for HT, 1 for TTC.
    prix_type->addItems({QStringLiteral("HT (Hors Taxe)"), QStringLiteral("TTC (Toutes Taxes Comprises)")});
    pl->addRow(QStringLiteral("Type de prix par défaut:"), prix_type);
    tva_default = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, prix);
    tva_default->setDecimals(2);
    // The rate is a percentage, not a fraction: 18 means 18 %, and two decimals allow a rate such
    // as 5.50.
    tva_default->setRange(0, 100);
    tva_default->setValue(18);
    tva_default->setSuffix(QStringLiteral(" %"));
    pl->addRow(QStringLiteral("Taux TVA par défaut:"), tva_default);
    arrondi = new QComboBox(prix);
    // Again stored by position, from 0 for rounding up to 2 for ordinary rounding.
    arrondi->addItems({QStringLiteral("Arrondi supérieur"), QStringLiteral("Arrondi inférieur"),
                       QStringLiteral("Arrondi classique")});
    pl->addRow(QStringLiteral("Mode d'arrondi:"), arrondi);
    layout->addWidget(prix);

    auto* code = groupe(QStringLiteral("📷 Code barre"), this);
    auto* cl = new QFormLayout(code);
    generation_code = new QCheckBox(QStringLiteral("Génération automatique du code barre"), code);
    cl->addRow(QString(), generation_code);
    prefixe_code = new QComboBox(code);
    prefixe_code->setEditable(true);
    // The last, empty entry lets the user pick "no prefix" from the list; since the box is
    // editable, a prefix outside the list can be typed as well.
    prefixe_code->addItems({QStringLiteral("PROD-"), QStringLiteral("ART-"), QStringLiteral("REF-"), QString()});
    cl->addRow(QStringLiteral("Préfixe du code barre:"), prefixe_code);
    layout->addWidget(code);

    auto* boutons = new QHBoxLayout();
    boutons->addStretch();
    btn_save = bouton(QStringLiteral(" 💾 Sauvegarder"), QStringLiteral("fa5s.save"), theme::PELVOR_GREEN, "#059669", this);
    btn_reset = bouton(QStringLiteral(" ↺ Réinitialiser"), QStringLiteral("fa5s.undo"), theme::TEXT_SECONDARY, "#5a6b7c", this);
    connect(btn_save, &QPushButton::clicked, this, &ProduitWidget::sauvegarder);
    connect(btn_reset, &QPushButton::clicked, this, &ProduitWidget::reinitialiser);
    boutons->addWidget(btn_save);
    boutons->addWidget(btn_reset);
    layout->addLayout(boutons);
    // The stretch takes the spare height, which keeps the groups packed at the top of the page.
    layout->addStretch();
}

// Reads the widgets as they stand, including those that are disabled: a threshold of 10 is still
// returned when stock management is off, so switching it on again finds the old options. Choices
// are returned as list positions, and the two editable boxes as their typed text passed through
// lire_texte. It does not check that the number boxes are readable; valider_parametres and
// champs_lisibles do that.
QVariantMap ProduitWidget::get_parametres() const
{
    return {
        {QStringLiteral("gestion_stock_global"), stock_global->isChecked()},
        {QStringLiteral("seuil_alerte_stock"), qRound(alert_seuil->value())},
        {QStringLiteral("email_alerte_stock"), email_alerte->isChecked()},
        {QStringLiteral("email_notification"), lire_texte(email_notif->currentText())},
        {QStringLiteral("gestion_lots_par_defaut"), gestion_lots->isChecked()},
        {QStringLiteral("afficher_images"), afficher_images->isChecked()},
        {QStringLiteral("taille_images"), image_size->currentIndex()},
        {QStringLiteral("ordre_affichage"), ordre_affichage->currentIndex()},
        {QStringLiteral("type_prix_par_defaut"), prix_type->currentIndex()},
        {QStringLiteral("tva_par_defaut"), tva_default->value()},
        {QStringLiteral("mode_arrondi"), arrondi->currentIndex()},
        {QStringLiteral("generation_code_auto"), generation_code->isChecked()},
        {QStringLiteral("prefixe_code_barre"), lire_texte(prefixe_code->currentText())},
    };
}

// An empty string means that both number boxes can be read. Otherwise the error of the first
// unreadable one is returned, the stock threshold before the VAT rate, and the second is not
// looked at.
QString ProduitWidget::valider_parametres() const
{
    for (const inputs::SpinNombre* champ : {alert_seuil, tva_default})
        if (const MontantLu lu = champ->lu(); !lu.ok())
            return lu.erreur;
    return QString();
}

// Expects a map holding all the keys. A missing one is not skipped: value() gives an invalid
// QVariant, which turns into false, 0 or an empty text and overwrites the widget. Both callers
// therefore pass a map completed with, or made of, the defaults.
void ProduitWidget::appliquer(const QVariantMap& v)
{
    stock_global->setChecked(v.value(QStringLiteral("gestion_stock_global")).toBool());
    alert_seuil->setValue(v.value(QStringLiteral("seuil_alerte_stock")).toInt());
    email_alerte->setChecked(v.value(QStringLiteral("email_alerte_stock")).toBool());
    // setEditText changes the text in the field without adding an entry to the list, so an address
    // or prefix that is not among the choices is shown as it was stored.
    email_notif->setEditText(v.value(QStringLiteral("email_notification")).toString());
    gestion_lots->setChecked(v.value(QStringLiteral("gestion_lots_par_defaut")).toBool());
    afficher_images->setChecked(v.value(QStringLiteral("afficher_images")).toBool());
    image_size->setCurrentIndex(v.value(QStringLiteral("taille_images")).toInt());
    ordre_affichage->setCurrentIndex(v.value(QStringLiteral("ordre_affichage")).toInt());
    prix_type->setCurrentIndex(v.value(QStringLiteral("type_prix_par_defaut")).toInt());
    tva_default->setValue(v.value(QStringLiteral("tva_par_defaut")).toDouble());
    arrondi->setCurrentIndex(v.value(QStringLiteral("mode_arrondi")).toInt());
    generation_code->setChecked(v.value(QStringLiteral("generation_code_auto")).toBool());
    prefixe_code->setEditText(v.value(QStringLiteral("prefixe_code_barre")).toString());
    // setChecked emits toggled only on a change. Calling both slots directly makes the dependent
    // widgets follow the boxes even when the value applied equals the one already shown.
    on_stock_global_toggle(stock_global->isChecked());
    on_afficher_images_toggle(afficher_images->isChecked());
}

void ProduitWidget::charger_parametres()
{
    // The constructor calls this too, so an exception caught here leaves the page built, with the
    // values it was showing, instead of stopping its creation.
    try {
        // Typed readings: a missing or unreadable key takes its default.
        appliquer(ProduitParamController().get_all_with_defaults());
    } catch (const std::exception& e) {
        get_logger(QStringLiteral("ui.widgets.parametres.produit_widget"))
            ->error("Erreur chargement paramètres produits: {}", e.what());
    }
}

void ProduitWidget::sauvegarder()
{
    // A count or a rate that cannot be read stores nothing.
    if (!inputs::champs_lisibles(this, {alert_seuil, tva_default}))
        return;
    try {
        // The controller lives for this one save. Its error signal is received in the same thread,
        // thus during the call, so `raison` is already filled when sauvegarder returns false.
        ProduitParamController controleur;
        QString raison;
        connect(&controleur, &BaseParametreController::erreur_signal, this, [&raison](const QString& m) { raison = m; });
        if (!controleur.sauvegarder(get_parametres())) {
            // The reason goes on a second line when the controller gave one; otherwise the box
            // holds the general sentence alone.
            boite::critical(this, QStringLiteral("Erreur"),
                                  QStringLiteral("❌ Erreur lors de la sauvegarde") +
                                      (raison.isEmpty() ? QString() : QStringLiteral("\n") + raison));
            return;
        }
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ Erreur lors de la sauvegarde"));
        // The exception's own text goes to the log, while the user sees the general sentence.
        get_logger(QStringLiteral("ui.widgets.parametres.produit_widget"))->error("Sauvegarde produits: {}", e.what());
        return;
    }
    charger_parametres();   // as stored, not as pasted
    boite::information(this, QStringLiteral("Succès"), QStringLiteral("✅ Paramètres produits sauvegardés"));
    // Reached only after a successful save, since each failure above returns first; listeners can
    // then read the new values from the store.
    emit parametres_modifies();
}

void ProduitWidget::reinitialiser()
{
    // "No" is the default button, so pressing Enter by reflex keeps the current values.
    if (boite::question(this, QStringLiteral("Réinitialisation"),
                              QStringLiteral("Voulez-vous vraiment réinitialiser tous les paramètres produits ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The defaults are copied into a map so that they take the same path as loaded values. Only
    // the widgets change: what is stored stays as it was until a save.
    QVariantMap defauts;
    for (const auto& [cle, valeur] : ProduitParamController::DEFAUTS())
        defauts.insert(cle, valeur);
    appliquer(defauts);
    boite::information(this, QStringLiteral("Info"), QStringLiteral("Paramètres réinitialisés"));
}

// Disabling the frame disables everything inside it, so an option added to stock_options_frame
// follows the check box without more code. The values inside are kept.
void ProduitWidget::on_stock_global_toggle(bool enabled) { stock_options_frame->setEnabled(enabled); }

// The label and the list have no frame of their own, so each is switched separately; the display
// order in the same group stays usable.
void ProduitWidget::on_afficher_images_toggle(bool enabled)
{
    image_size_label->setEnabled(enabled);
    image_size->setEnabled(enabled);
}
