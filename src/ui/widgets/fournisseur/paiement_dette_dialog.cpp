/*
 * Asks for, confirms and records a payment to a supplier, either against the supplier's whole debt
 * or against one invoice. The constructor builds the widgets first, then takes one of two paths:
 * it fills the supplier list, whose selection loads the debt, or it locks the list on the
 * invoice's supplier. Both paths set the bounds of the amount, keep the loaded supplier in a
 * shared optional and decide whether the confirm button is enabled. The recording step relies on
 * that state: it checks the amount again, asks for confirmation, calls the controller, then emits
 * the payment data and closes.
 */
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"

#include "core/config/paiement_config.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/signals/fournisseur_signals.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/feuille.h"
#include "ui/theme/icone.h"
#include "ui/widgets/barre_titre.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/inputs/liste_bornee.h"

#include <QComboBox>
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

using namespace theme;

namespace fournisseur {

namespace {

// Turns a theme constant into a QString so that it can fill a style sheet marker. The bytes are
// read as Latin-1, so the constants must stay plain ASCII.
QString L(const char* c)
{
    return QLatin1String(c);
}

// The width of 4 is a minimum padded with zeros, not a limit: id 7 gives FAC-0007 and id 12345
// gives FAC-12345.
QString numero_interne(qint64 id)
{
    return QStringLiteral("FAC-%1").arg(id, 4, 10, QLatin1Char('0'));
}

// A null number and an empty one both count as no number. Callers test this before they
// dereference numero_fournisseur or show its label.
bool a_numero(const FactureFournisseurAPayer& f)
{
    return f.numero_fournisseur && !f.numero_fournisseur->isEmpty();
}

// The amount box holds whole francs; the controller refuses a franc above
// the debt or the rest, so the bound is the whole part below it.
double borne_entiere(double v)
{
    // A spin box without decimals rounds its maximum to the nearest whole number, so 12500.75
    // passed as it is would allow 12501, more than is owed. The floor gives 12500. Zero and
    // negative sums give 0.
    return v > 0 ? std::floor(v) : 0.0;
}

// A row's frame: one QFrame rule; its labels take no frame of their own.
// A row's frame alone (".QFrame", not its subclasses): a combo box's open
// list is a frame of its own inside the row, and the row's height bound
// would cut its rows.
QString style_rangee(const QString& regles)
{
    // The rules arrive as bare declarations without a selector, with their own colour markers
    // already replaced by the caller; only the single %1 of this template is left to fill.
    return QStringLiteral(".QFrame { %1 }QLabel { border: none; background: transparent; padding: 0; }").arg(regles);
}

} // namespace

// An invoice takes precedence: when one is given, fournisseur_id is not looked at and the supplier
// list is not loaded. facture_data is set in the initialiser list, before any widget exists,
// because the combo box's slot asks which mode is on as soon as the list is filled.
PaiementDetteFournisseurDialog::PaiementDetteFournisseurDialog(QWidget* parent, std::optional<qint64> fournisseur_id,
                                                               const std::optional<FactureFournisseurAPayer>& facture,
                                                               std::optional<qint64> utilisateur_id)
    : QDialog(parent)
    , fournisseur_controller(std::make_unique<FournisseurController>())
    , facture_data(facture)
    , m_utilisateur_id(utilisateur_id)
{
    setWindowTitle(QStringLiteral("💰 Paiement dette fournisseur"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(650, 600);
    setModal(true);
    // Comes before both ways of filling the form, since they write straight into the labels, the
    // combo box and the amount box created here.
    setup_ui();
    if (facture_data) {
        afficher_facture_specifique(*facture_data);
        return;
    }
    charger_fournisseurs();
    // An id of 0 is treated like no id. The list must be loaded first, as the preselection
    // searches its items.
    if (fournisseur_id && *fournisseur_id != 0)
        selectionner_fournisseur(*fournisseur_id);
}

// Destroying the unique_ptr needs the complete controller type, which this source file has.
PaiementDetteFournisseurDialog::~PaiementDetteFournisseurDialog() = default;

// ---- layout ---------------------------------------------------------------------------

void PaiementDetteFournisseurDialog::setup_header(QVBoxLayout* main_layout)
{
    const BarreTitre barre = creer_barre_titre(this, QStringLiteral("fa5s.hand-holding-usd"),
                                               QStringLiteral("PAIEMENT FOURNISSEUR"));
    header = barre.cadre;
    btn_close = barre.fermer;
    // The window is frameless, so the system gives it no title bar to be moved by; this helper
    // takes that role.
    glisseur = new GlisseurFenetre(this, {header, this});
    main_layout->addWidget(header);
}

void PaiementDetteFournisseurDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    setup_header(main_layout);

    auto* body = new QFrame(this);
    // Named: a sheet without a selector would pad the combo arrows and the
    // spin box buttons too.
    body->setObjectName(QStringLiteral("corps"));
    body->setStyleSheet(QStringLiteral("QFrame#corps { background-color: %1; padding: 2px; }").arg(L(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setSpacing(10);

    auto libelle = [](const QString& texte, QWidget* parent, const QString& style) {
        auto* l = new QLabel(texte, parent);
        l->setStyleSheet(theme::feuille_du_widget(style));
        return l;
    };
    const QString style_libelle = QStringLiteral("color: %1; font-weight: 600; font-size: 13px;").arg(L(TEXT_PRIMARY));

    // Supplier row.
    auto* fournisseur_frame = new QFrame(body);
    fournisseur_frame->setStyleSheet(style_rangee(
        QStringLiteral("background-color: %1; border-radius: 8px; border: 1px solid %2; padding: 2px; max-height: 55px;")
            .arg(L(SURFACE_WHITE), L(BORDER_LIGHT))));
    auto* fournisseur_layout = new QHBoxLayout(fournisseur_frame);
    fournisseur_layout->setContentsMargins(8, 2, 8, 2);
    // A supplier's name of any length: the box and its open list stay within the window.
    combo_fournisseur = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, fournisseur_frame);
    combo_fournisseur->setMinimumHeight(35);
    combo_fournisseur->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 6px; padding: 0 8px;"
                                                    " font-size: 13px; background-color: white; }"
                                                    "QComboBox:focus { border: 2px solid %2; }"
                                                    "QComboBox:disabled { background-color: %3; color: %4; }")
                                         .arg(L(BORDER_LIGHT), L(PELVOR_BLUE), L(BG_PRIMARY), L(TEXT_SECONDARY)));
    // Connected before info_frame, montant_input and btn_payer are created, and the slot uses all
    // three. Nothing may add an item or change the selection until setup_ui has finished.
    connect(combo_fournisseur, &QComboBox::currentIndexChanged, this, &PaiementDetteFournisseurDialog::on_fournisseur_change);
    fournisseur_layout->addWidget(libelle(QStringLiteral("👤 Fournisseur:"), fournisseur_frame, style_libelle));
    fournisseur_layout->addWidget(combo_fournisseur, 1);
    body_layout->addWidget(fournisseur_frame);

    // Debt of the chosen supplier.
    info_frame = new QFrame(body);
    info_frame->setStyleSheet(style_rangee(
        QStringLiteral("background-color: %1; border-radius: 8px; border: 1px solid %2; max-height: 55px;")
            .arg(teinte(L(PELVOR_RED), QStringLiteral("10")), teinte(L(PELVOR_RED), QStringLiteral("30")))));
    auto* info_layout = new QHBoxLayout(info_frame);
    info_layout->setContentsMargins(8, 2, 8, 2);
    auto* info_icon = new QLabel(info_frame);
    info_icon->setPixmap(icone(QStringLiteral("fa5s.exclamation-triangle"), L(PELVOR_RED)).pixmap(22, 22));
    lbl_dette_montant = libelle(QStringLiteral("0 FCFA"), info_frame,
                                QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(L(PELVOR_RED)));
    info_layout->addWidget(info_icon);
    info_layout->addWidget(lbl_dette_montant);
    info_layout->addStretch();
    body_layout->addWidget(info_frame);
    // Stays hidden until there is something to say: montrer_dette shows it with a debt, and the
    // invoice mode also shows it with the reason for a refusal.
    info_frame->hide();

    // The invoice box, shown in the invoice mode only.
    facture_info_frame = new QFrame(body);
    facture_info_frame->setStyleSheet(style_rangee(
        QStringLiteral("background-color: %1; border-radius: 8px; border: 2px solid %2; padding: 5px;")
            .arg(teinte(L(PELVOR_BLUE), QStringLiteral("10")), L(PELVOR_BLUE))));
    auto* facture_layout = new QVBoxLayout(facture_info_frame);
    facture_layout->setSpacing(3);
    auto* titre = libelle(QStringLiteral("🧾 FACTURE FOURNISSEUR"), facture_info_frame,
                          QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(L(PELVOR_BLUE)));
    titre->setAlignment(Qt::AlignCenter);
    facture_layout->addWidget(titre);
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    grid->setContentsMargins(5, 0, 5, 0);
    // Creates an empty value label with the given style; afficher_facture_specifique writes the
    // texts. The frame is captured by reference, so the helper is for use inside this method only.
    auto valeur = [&](const QString& style) { return libelle(QString(), facture_info_frame, style); };
    const QString bleu_gras = QStringLiteral("color: %1; font-weight: bold;").arg(L(PELVOR_BLUE));
    lbl_interne = valeur(bleu_gras);
    // Kept as a member, unlike the other captions of the grid, because it is hidden together with
    // its value when the invoice has no supplier number.
    lbl_fourn_titre = new QLabel(QStringLiteral("N° Fournisseur:"), facture_info_frame);
    lbl_fourn = valeur(bleu_gras);
    lbl_date = valeur(QString());
    lbl_total = valeur(QStringLiteral("font-weight: bold;"));
    lbl_paye = valeur(QStringLiteral("color: %1;").arg(L(PELVOR_BLUE)));
    lbl_reste = valeur(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(L(PELVOR_RED)));
    grid->addWidget(new QLabel(QStringLiteral("N° Interne:"), facture_info_frame), 0, 0);
    grid->addWidget(lbl_interne, 0, 1);
    grid->addWidget(lbl_fourn_titre, 0, 2);
    grid->addWidget(lbl_fourn, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Date:"), facture_info_frame), 1, 0);
    grid->addWidget(lbl_date, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total:"), facture_info_frame), 1, 2);
    grid->addWidget(lbl_total, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Déjà payé:"), facture_info_frame), 2, 0);
    grid->addWidget(lbl_paye, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reste:"), facture_info_frame), 2, 2);
    grid->addWidget(lbl_reste, 2, 3);
    facture_layout->addLayout(grid);
    body_layout->addWidget(facture_info_frame);
    facture_info_frame->hide();

    // Amount.
    auto* montant_frame = new QFrame(body);
    montant_frame->setStyleSheet(style_rangee(
        QStringLiteral("background-color: %1; border-radius: 8px; border: 2px solid %2; max-height: 65px;")
            .arg(L(SURFACE_WHITE), L(PELVOR_GREEN))));
    auto* montant_layout = new QHBoxLayout(montant_frame);
    montant_layout->setContentsMargins(8, 2, 8, 2);
    montant_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant, montant_frame);
    montant_input->setDecimals(0);
    // A provisional range. Choosing a supplier or opening on an invoice replaces the upper bound
    // with the sum owed, and the list's opening item brings it down to 0.
    montant_input->setRange(0, 100000000);
    montant_input->setPrefix(QStringLiteral("FCFA "));
    montant_input->setSingleStep(5000);
    montant_input->setMinimumSize(180, 38);
    montant_input->setAlignment(Qt::AlignRight);
    montant_input->setStyleSheet(QStringLiteral("QDoubleSpinBox { border: 2px solid %1; border-radius: 6px; padding: 2px 8px;"
                                                " font-size: 15px; font-weight: bold; background-color: white; }"
                                                "QDoubleSpinBox:focus { border: 2px solid %2; }")
                                     .arg(L(PELVOR_GREEN), L(PELVOR_BLUE)));
    montant_layout->addWidget(libelle(QStringLiteral("💰 Montant à payer:"), montant_frame,
                                      QStringLiteral("color: %1; font-weight: bold; font-size: 14px;").arg(L(PELVOR_GREEN))));
    montant_layout->addWidget(montant_input);
    body_layout->addWidget(montant_frame);

    // Payment mode: the code rides as item data.
    auto* mode_frame = new QFrame(body);
    mode_frame->setStyleSheet(style_rangee(
        QStringLiteral("background-color: %1; border-radius: 8px; border: 1px solid %2; max-height: 55px;")
            .arg(L(SURFACE_WHITE), L(BORDER_LIGHT))));
    auto* mode_layout = new QHBoxLayout(mode_frame);
    mode_layout->setContentsMargins(8, 2, 8, 2);
    mode_combo = new QComboBox(mode_frame);
    mode_combo->setMinimumHeight(35);
    mode_combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 5px; padding: 0 8px;"
                                             " font-size: 13px; background-color: white; }")
                                  .arg(L(BORDER_LIGHT)));
    // The first code added becomes the current item, so ESPECES is the default. payer_dette reads
    // the code back for the controller and takes the visible label only for the emitted data.
    for (const QString& code : {ModesPaiement::ESPECES, ModesPaiement::BANQUE, ModesPaiement::MOBILE_MONEY})
        mode_combo->addItem(ModesPaiement::get_label(code), code);
    mode_layout->addWidget(libelle(QStringLiteral("💳 Mode de paiement:"), mode_frame, style_libelle));
    mode_layout->addWidget(mode_combo, 1);
    body_layout->addWidget(mode_frame);

    // Reason.
    auto* motif_frame = new QFrame(body);
    motif_frame->setStyleSheet(style_rangee(
        QStringLiteral("background-color: %1; border-radius: 8px; border: 1px solid %2; max-height: 70px;")
            .arg(L(SURFACE_WHITE), L(BORDER_LIGHT))));
    auto* motif_layout = new QVBoxLayout(motif_frame);
    motif_layout->setContentsMargins(8, 3, 8, 3);
    motif_layout->setSpacing(2);
    motif_input = new QTextEdit(motif_frame);
    motif_input->setMaximumHeight(40);
    motif_input->setPlaceholderText(QStringLiteral("Optionnel..."));
    // Pasted text loses its formatting here, which matches payer_dette, where the reason is read
    // as plain text.
    motif_input->setAcceptRichText(false);
    // Tab goes on to the next field instead of putting a tab character into the reason.
    motif_input->setTabChangesFocus(true);
    motif_input->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; border-radius: 5px; padding: 3px;"
                                              " font-size: 12px; background-color: %2; }"
                                              "QTextEdit:focus { border: 2px solid %3; }")
                                   .arg(L(BORDER_LIGHT), L(BG_PRIMARY), L(PELVOR_BLUE)));
    motif_layout->addWidget(libelle(QStringLiteral("📝 Motif:"), motif_frame,
                                    QStringLiteral("color: %1; font-weight: 600; font-size: 12px;").arg(L(TEXT_PRIMARY))));
    motif_layout->addWidget(motif_input);
    body_layout->addWidget(motif_frame);

    // Buttons, at the right.
    auto* btn_layout = new QHBoxLayout;
    btn_layout->setSpacing(10);
    btn_layout->addStretch();
    const QString style_bouton = QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                                " border-radius: 8px; font-size: 13px; font-weight: bold; padding: 0 20px; }"
                                                "QPushButton:hover { background-color: %2; }");
    btn_annuler = new QPushButton(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")), QStringLiteral(" Annuler"),
                                  body);
    btn_annuler->setMinimumHeight(40);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(style_bouton.arg(L(TEXT_SECONDARY), QStringLiteral("#475569")));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_payer = new QPushButton(icone(QStringLiteral("fa5s.check"), QStringLiteral("white")), QStringLiteral("💰 CONFIRMER"),
                                body);
    btn_payer->setMinimumHeight(40);
    btn_payer->setCursor(Qt::PointingHandCursor);
    // Each half fills its own markers before the two are joined. Joining first and calling arg
    // afterwards would mix the %1 and %2 of the normal rules with those of the disabled rule.
    btn_payer->setStyleSheet(style_bouton.arg(L(PELVOR_GREEN), QStringLiteral("#059669")) +
                             QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; }")
                                 .arg(L(BORDER_LIGHT), L(TEXT_SECONDARY)));
    // Disabled until a supplier with a debt, or an invoice whose supplier could be read, has been
    // loaded. If the list fails to load, the button simply stays this way.
    btn_payer->setEnabled(false);
    connect(btn_payer, &QPushButton::clicked, this, &PaiementDetteFournisseurDialog::payer_dette);
    btn_layout->addWidget(btn_annuler);
    btn_layout->addWidget(btn_payer);
    body_layout->addLayout(btn_layout);
    main_layout->addWidget(body);
}

// ---- choosing the supplier or the invoice ------------------------------------------------

void PaiementDetteFournisseurDialog::charger_fournisseurs()
{
    try {
        // Read before the combo box is cleared, so a failed read leaves the box as it was.
        const std::vector<Fournisseur> fournisseurs = fournisseur_controller->lister_fournisseurs();
        combo_fournisseur->clear();
        // The first item becomes current: nothing chosen yet.
        combo_fournisseur->addItem(QStringLiteral("Sélectionner un fournisseur"));
        // Only suppliers who are owed money are listed. The id travels as item data; the debt in
        // the text is for reading, and the slot loads the current figure again when the item is
        // chosen.
        for (const Fournisseur& f : fournisseurs)
            if (f.solde_dette > 0)
                combo_fournisseur->addItem(boite::isole(f.Nom_Fournisseur) + QStringLiteral(" (") + grouped_comma_fcfa(f.solde_dette) +
                                               QLatin1Char(')'),
                                           f.ID_Fournisseur);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la liste des fournisseurs n'a pas été chargée"),
                                                 QStringLiteral("PaiementDetteFournisseurDialog::charger_fournisseurs")));
    }
}

void PaiementDetteFournisseurDialog::selectionner_fournisseur(qint64 fournisseur_id)
{
    const int i = combo_fournisseur->findData(fournisseur_id);
    // Index 0 is the prompt and -1 means not found. A supplier without debt is not in the list, so
    // asking for one leaves the prompt selected and the button disabled.
    if (i > 0)
        combo_fournisseur->setCurrentIndex(i);
}

void PaiementDetteFournisseurDialog::montrer_dette(const Fournisseur& f)
{
    lbl_dette_montant->setText(grouped_comma_fcfa(f.solde_dette));
    info_frame->show();
}

// Loads the chosen supplier afresh from the database and offers the whole debt as the amount. The
// fournisseur member is replaced only when a debt is found; the other branches leave the previous
// one in place, so the disabled button is what keeps that one from being paid.
void PaiementDetteFournisseurDialog::on_fournisseur_change(int)
{
    // Filling the locked combo box in afficher_facture_specifique also fires this slot. Without
    // the early return, the bounds taken from the invoice's rest would be overwritten with those
    // of the supplier's whole debt.
    if (mode_facture())
        return;   // locked on the invoice's supplier
    const QVariant donnee = combo_fournisseur->currentData();
    if (!donnee.isValid() || donnee.toLongLong() == 0) {
        info_frame->hide();
        btn_payer->setEnabled(false);
        montant_input->setMaximum(0);
        return;
    }
    try {
        const std::optional<Fournisseur> f = session_scope(
            [&](Session& s) { return Fournisseur::mapper().get(s, donnee.toLongLong()); }, Verrou::Lecture);
        if (f && f->solde_dette > 0) {
            fournisseur = f;
            montrer_dette(*f);
            // The maximum must be raised before the value is set, because a spin box clamps its
            // value to its range: coming from the prompt, where the maximum is 0, a debt of 12500
            // set first would end as 0.
            montant_input->setMaximum(borne_entiere(f->solde_dette));
            montant_input->setValue(borne_entiere(f->solde_dette));
            btn_payer->setEnabled(true);
        } else {
            info_frame->hide();
            btn_payer->setEnabled(false);
        }
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur récupération dette: ") + QString::fromUtf8(e.what()));
        btn_payer->setEnabled(false);
    }
}

// Fills the form from the invoice and locks the supplier. The supplier is still read from the
// database, because payer_dette needs the total debt for its confirmation text and stops when no
// supplier is loaded. Each failure to get one leaves a reason in raison, and an empty raison is
// the condition for enabling the button.
void PaiementDetteFournisseurDialog::afficher_facture_specifique(const FactureFournisseurAPayer& facture)
{
    combo_fournisseur->setEnabled(false);
    combo_fournisseur->clear();
    // The fallback name serves a null name only. An invoice without a supplier gets an invalid
    // item value rather than an id of 0.
    combo_fournisseur->addItem(facture.fournisseur_nom.value_or(QStringLiteral("Fournisseur")),
                               facture.fournisseur_id ? QVariant(*facture.fournisseur_id) : QVariant());

    lbl_interne->setText(numero_interne(facture.id));
    lbl_fourn_titre->setVisible(a_numero(facture));
    lbl_fourn->setVisible(a_numero(facture));
    lbl_fourn->setText(facture.numero_fournisseur.value_or(QString()));
    lbl_date->setText(facture.date);
    lbl_total->setText(grouped_comma_fcfa(facture.total));
    lbl_paye->setText(grouped_comma_fcfa(facture.paye));
    lbl_reste->setText(grouped_comma_fcfa(facture.reste));
    facture_info_frame->show();

    // The bound is the rest of this invoice, not the supplier's debt: for an invoice of 50000 with
    // 20000 paid, the box offers 30000 and accepts no more, even if the supplier is owed 200000.
    montant_input->setMaximum(borne_entiere(facture.reste));
    montant_input->setValue(borne_entiere(facture.reste));
    // Set last, once the value is in place. An invoice payment starts at one franc, whereas the
    // supplier mode leaves the minimum at 0 and refuses zero in payer_dette.
    montant_input->setMinimum(1);

    // Without a supplier the payment could lower nobody's debt: refused here,
    // with the reason where the debt would show.
    QString raison;
    if (!facture.fournisseur_id) {
        raison = QStringLiteral("Aucun fournisseur n'est lié à cette facture");
    } else {
        try {
            const std::optional<Fournisseur> f = session_scope(
                [&](Session& s) { return Fournisseur::mapper().get(s, *facture.fournisseur_id); }, Verrou::Lecture);
            if (f) {
                fournisseur = f;
                montrer_dette(*f);
            } else {
                raison = QStringLiteral("Ce fournisseur n'existe plus");
            }
        } catch (const std::exception& e) {
            platform::console(QStringLiteral("❌ Erreur: ") + QString::fromUtf8(e.what()));
            raison = QStringLiteral("Le fournisseur n'a pas pu être lu : ") + phrase_pour_exception(e);
        }
    }
    if (!raison.isEmpty()) {
        // The label that normally holds the debt carries the reason instead, so the user sees why
        // the button is disabled.
        lbl_dette_montant->setText(raison);
        info_frame->show();
    }
    btn_payer->setEnabled(raison.isEmpty());
}

// ---- recording --------------------------------------------------------------------------

QString PaiementDetteFournisseurDialog::motif_facture(const FactureFournisseurAPayer& facture)
{
    // Prefers the supplier's own invoice number and falls back on the internal one: id 7 without a
    // number gives "Règlement facture FAC-0007".
    return a_numero(facture) ? QStringLiteral("Règlement facture ") + *facture.numero_fournisseur
                             : QStringLiteral("Règlement facture ") + numero_interne(facture.id);
}

QString PaiementDetteFournisseurDialog::motif_fournisseur(const QString& saisi, const QString& nom)
{
    // The test for emptiness is made on what lire_texte returns, not on the raw input. An empty
    // result is replaced by a standard reason bearing the supplier's name.
    const QString motif = lire_texte(saisi);
    return motif.isEmpty() ? QStringLiteral("Règlement dette ") + nom : motif;
}

// Runs in a strict order: checks that change nothing, the confirmation, the controller call, then
// the announcement. Each return before the controller call leaves the dialog open with its entries
// untouched.
void PaiementDetteFournisseurDialog::payer_dette()
{
    if (!inputs::champs_lisibles(this, {montant_input}))
        return;
    if (!fournisseur)
        return;
    const double montant = montant_input->value();
    if (montant <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le montant doit être supérieur à 0"));
        return;
    }
    // The invoice is held to its own rest, the global payment to the debt.
    if (mode_facture() && montant > facture_data->reste) {
        boite::warning(this, QStringLiteral("Erreur"),
                             QStringLiteral("Le montant dépasse le reste dû (") + grouped_comma_fcfa(facture_data->reste) +
                                 QLatin1Char(')'));
        return;
    }
    if (!mode_facture() && montant > fournisseur->solde_dette) {
        boite::warning(this, QStringLiteral("Erreur"),
                             QStringLiteral("Le montant dépasse la dette (") + grouped_comma_fcfa(fournisseur->solde_dette) +
                                 QLatin1Char(')'));
        return;
    }
    const QString mode = mode_combo->currentData().toString();
    const QString mode_label = mode_combo->currentText();
    // An invoice payment gets its reason from the invoice number; the text typed in the reason box
    // is used in the supplier mode.
    const QString motif = mode_facture() ? motif_facture(*facture_data)
                                         : motif_fournisseur(motif_input->toPlainText(), fournisseur->Nom_Fournisseur);
    const double ancien_solde = fournisseur->solde_dette;
    // An estimate from the debt loaded earlier, used in the question: 20000 owed and 5000 paid
    // shows 15000. The controller's own figure replaces it after recording when one is announced.
    const double apres = ancien_solde - montant;

    const auto question = [&] {
        if (!mode_facture())
            return boite::Phrase(QStringLiteral("Payer %1 FCFA à %2 ?\nDette restante après paiement: %3"),
                                 grouped_comma(montant), boite::Nom{fournisseur->Nom_Fournisseur},
                                 grouped_comma_fcfa(apres));
        const FactureFournisseurAPayer& f = *facture_data;
        // The whole line disappears when there is no supplier number. The other markers keep their
        // numbers in both cases, so the argument list below stays the same, with an empty name in
        // third place.
        const QString numero_fournisseur = a_numero(f) ? QStringLiteral("   • N° Fournisseur: %3\n") : QString();
        return boite::Phrase(QStringLiteral("Payer %1 FCFA sur la facture ?\n\n   • N° Interne: %2\n") + numero_fournisseur
                                 + QStringLiteral("   • Total: %4\n   • Déjà payé: %5\n   • Reste après: %6\n\n"
                                                  "💰 Dette totale après: %7"),
                             grouped_comma(montant), numero_interne(f.id), boite::Nom{f.numero_fournisseur.value_or(QString())},
                             grouped_comma_fcfa(f.total), grouped_comma_fcfa(f.paye), grouped_comma_fcfa(f.reste - montant),
                             grouped_comma_fcfa(apres));
    };
    // Any answer other than Yes, closing the box included, abandons the payment before anything is
    // recorded.
    if (boite::question(this, QStringLiteral("Confirmation"), question(), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;

    // The debt the controller recorded, as it announces it after its commit.
    const qint64 fournisseur_id = fournisseur->ID_Fournisseur;
    std::optional<double> annonce;
    // Connected only after the confirmation, so that changes announced while the question was open
    // are not taken for this payment. The signal is shared by all suppliers, hence the test on the
    // id; if several announcements match, the last one counts.
    const QMetaObject::Connection ecoute =
        connect(&fournisseur_signals(), &FournisseurSignals::dette_modifiee, this, [&](qint64 id, double solde) {
            if (id == fournisseur_id)
                annonce = solde;
        });
    ResultatOperation r;
    try {
        r = mode_facture() ? fournisseur_controller->payer_facture_fournisseur(facture_data->id, montant, mode,
                                                                               m_utilisateur_id, motif)
                           : fournisseur_controller->payer_dette_globale_fournisseur(fournisseur_id, montant, motif, mode,
                                                                                     m_utilisateur_id);
    } catch (const std::exception& e) {
        // An exception is turned into an ordinary failed result, so refusals and errors share the
        // same exit below.
        r = {false, QStringLiteral("❌ ") + phrase_pour_exception(e)};
    }
    // Must be reached on success and on failure alike, which is why it stands after the try block.
    // The slot holds references to local variables and would write to dead ones if it outlived
    // this method.
    disconnect(ecoute);
    if (!r.succes) {
        boite::critical(this, QStringLiteral("Erreur"), r.message);
        return;
    }

    // Recorded: from here on nothing reports a failure.
    const double nouveau_solde = annonce.value_or(apres);
    QVariantMap data{
        {QStringLiteral("fournisseur_id"), fournisseur_id},
        {QStringLiteral("fournisseur_nom"), fournisseur->Nom_Fournisseur},
        {QStringLiteral("montant"), montant},
        {QStringLiteral("mode"), mode},
        {QStringLiteral("mode_label"), mode_label},
        {QStringLiteral("motif"), motif},
        {QStringLiteral("nouveau_solde"), nouveau_solde},
    };
    // These two keys exist for invoice payments only, so a receiver can tell the modes apart by
    // their presence. A null supplier number is passed on as an invalid QVariant.
    if (mode_facture()) {
        data.insert(QStringLiteral("facture_id"), facture_data->id);
        data.insert(QStringLiteral("facture_numero"),
                    facture_data->numero_fournisseur ? QVariant(*facture_data->numero_fournisseur) : QVariant());
    }
    // A receiver that throws must not make a recorded payment look failed, or the user might pay a
    // second time. The error goes to the console, and the success message and closing follow as
    // usual.
    try {
        emit paiement_effectue(data);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur après le paiement enregistré: ") + QString::fromUtf8(e.what()));
    }
    boite::information(this, QStringLiteral("Succès"),
                             QStringLiteral("✅ Paiement effectué avec succès !\nDette restante: ") + grouped_comma_fcfa(nouveau_solde));
    accept();
}

} // namespace fournisseur
