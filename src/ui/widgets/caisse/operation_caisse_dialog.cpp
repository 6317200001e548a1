/*
 * Asks for one cash movement and hands it over as a QVariantMap through operation_validee, without
 * recording anything itself. The mode chosen at construction decides which fields exist and which
 * values are fixed: an opening fund needs just an amount and a reason, while an ordinary operation
 * also asks for a direction and a payment method. Validation reads the widgets, refuses incomplete
 * input with the dialog left open, and otherwise emits the map and closes.
 */
#include "ui/widgets/caisse/operation_caisse_dialog.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/barre_titre.h"
#include "ui/widgets/boite_texte.h"

#include "core/config/paiement_config.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/widgets/inputs/input_support.h"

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

namespace {
QString c(const char* s) { return QString::fromLatin1(s); }

// Takes the padding as a parameter because the two buttons differ in width: "0 20px" for cancel
// and "0 30px" for validate.
QString style_bouton(const char* fond, const char* survol, const char* padding)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                          "font-weight: bold; padding: %3; } QPushButton:hover { background: %2; }")
        .arg(c(fond), c(survol), c(padding));
}
} // namespace

// The mode is stored first because the title, the header and the form all depend on it. The drag
// helper must exist before setup_ui, which adds the header to it.
OperationCaisseDialog::OperationCaisseDialog(QWidget* parent, bool mode_initiale_)
    : QDialog(parent), mode_initiale(mode_initiale_)
{
    setWindowTitle(mode_initiale ? QStringLiteral("💰 Caisse initiale") : QStringLiteral("➕ Nouvelle opération"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(550, 380);
    setModal(true);
    glisseur = new GlisseurFenetre(this, {this});
    setup_ui();
}

void OperationCaisseDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    setup_header(main_layout);

    auto* body = new QFrame(this);
    // The padding stays on the body: inside the labels and combo boxes it
    // would cut their text.
    body->setObjectName(QStringLiteral("corps_operation"));
    body->setStyleSheet(QStringLiteral("QFrame#corps_operation { background-color: %1; }").arg(c(theme::BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(20, 20, 20, 20);
    body_layout->setSpacing(15);

    auto* form = new QGridLayout;
    form->setVerticalSpacing(15);
    form->setHorizontalSpacing(10);

    montant_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant, body);
    // Set before the value, since a Qt spin box clamps to its current range. Zero can be entered
    // here but is refused by valider, so the starting value cannot be submitted by mistake.
    montant_input->setRange(0, 100000000);
    montant_input->setPrefix(QStringLiteral("FCFA "));
    montant_input->setValue(0);
    montant_input->setMinimumHeight(40);
    montant_input->setStyleSheet(QStringLiteral("QDoubleSpinBox { border: 1px solid %1; border-radius: 6px; "
                                                "padding: 5px; font-size: 14px; }")
                                     .arg(c(theme::BORDER_LIGHT)));
    motif_input = new QTextEdit(body);
    // Pasted text loses its formatting, in line with the plain text read by valider.
    motif_input->setAcceptRichText(false);
    motif_input->setMaximumHeight(80);
    motif_input->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; border-radius: 6px; padding: 8px; "
                                              "font-size: 13px; } QTextEdit:focus { border: 2px solid %2; }")
                                   .arg(c(theme::BORDER_LIGHT), c(theme::PELVOR_BLUE)));

    if (mode_initiale) {
        form->addWidget(new QLabel(QStringLiteral("💰 Caisse initiale:"), body), 0, 0);
        auto* aide = new QLabel(QStringLiteral("Montant de départ pour la journée"), body);
        aide->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; }").arg(c(theme::TEXT_SECONDARY)));
        form->addWidget(aide, 0, 1);
        form->addWidget(new QLabel(QStringLiteral("Montant:"), body), 1, 0);
        form->addWidget(montant_input, 1, 1);
        motif_input->setPlaceholderText(QStringLiteral("Ex: Caisse initiale du jour"));
        // A real text, not just the placeholder above, so the required reason is already filled in
        // for an opening fund.
        motif_input->setPlainText(QStringLiteral("Caisse initiale du jour"));
        form->addWidget(new QLabel(QStringLiteral("Motif:"), body), 2, 0);
        form->addWidget(motif_input, 2, 1);
    } else {
        // The two combo boxes are created only in this branch. Code that reads them must first
        // check that mode_initiale is false, as valider does.
        type_combo = new QComboBox(body);
        // valider recognises the direction by the word "ENTRÉE" in the chosen text, so rewording
        // these items also means changing that test.
        type_combo->addItems({QStringLiteral("➕ ENTRÉE (ventes, dépôt)"), QStringLiteral("➖ SORTIE (achats, retrait)")});
        type_combo->setMinimumHeight(40);
        mode_combo = new QComboBox(body);
        mode_combo->addItems(ModesPaiement::get_liste_pour_combo());
        // Limits the text to the listed labels, which valider turns back into a payment mode with
        // mode_from_label.
        mode_combo->setEditable(false);
        mode_combo->setMinimumHeight(40);
        motif_input->setPlaceholderText(QStringLiteral("Raison de l'opération..."));
        form->addWidget(new QLabel(QStringLiteral("Type:"), body), 0, 0);
        form->addWidget(type_combo, 0, 1);
        form->addWidget(new QLabel(QStringLiteral("Montant:"), body), 1, 0);
        form->addWidget(montant_input, 1, 1);
        form->addWidget(new QLabel(QStringLiteral("Mode de paiement:"), body), 2, 0);
        form->addWidget(mode_combo, 2, 1);
        form->addWidget(new QLabel(QStringLiteral("Motif:"), body), 3, 0);
        form->addWidget(motif_input, 3, 1);
    }
    body_layout->addLayout(form);

    // Has no parent until body_layout takes ownership in addLayout below.
    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(10);
    boutons->addStretch();
    btn_annuler = new QPushButton(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("white")),
                                  QStringLiteral(" Annuler"), body);
    btn_annuler->setMinimumHeight(40);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(style_bouton(theme::TEXT_SECONDARY, "#475569", "0 20px"));
    // Closes without emitting operation_validee, so the caller receives no data.
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = new QPushButton(theme::icone(QStringLiteral("fa5s.check"), QStringLiteral("white")),
                                  QStringLiteral(" Valider"), body);
    btn_valider->setMinimumHeight(40);
    btn_valider->setCursor(Qt::PointingHandCursor);
    btn_valider->setStyleSheet(style_bouton(theme::PELVOR_GREEN, "#059669", "0 30px"));
    connect(btn_valider, &QPushButton::clicked, this, &OperationCaisseDialog::valider);
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_valider);
    body_layout->addLayout(boutons);

    main_layout->addWidget(body);
}

// Puts the title bar at the top of the layout and makes it a handle for dragging. It must run
// after `glisseur` is created.
void OperationCaisseDialog::setup_header(QVBoxLayout* main_layout)
{
    const BarreTitre barre = creer_barre_titre(
        this, QStringLiteral("fa5s.coins"),
        mode_initiale ? QStringLiteral("CAISSE INITIALE") : QStringLiteral("NOUVELLE OPÉRATION"),
        {.marge = 15, .rayon = 10});
    btn_close = barre.fermer;
    glisseur->ajouter(barre.cadre);
    main_layout->addWidget(barre.cadre);
}

// Checks that the amount is readable, then that it is above zero, then that a reason is given. The
// first failure stops it with the dialog still open, so the user can correct the field and try
// again.
void OperationCaisseDialog::valider()
{
    if (!inputs::champs_lisibles(this, {montant_input}))
        return;
    const double montant = montant_input->value();
    if (montant <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le montant doit être > 0"));
        return;
    }
    // The emptiness test applies to the text returned by lire_texte, and that same text goes into
    // the map.
    const QString motif = lire_texte(motif_input->toPlainText());
    if (motif.isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le motif est obligatoire"));
        return;
    }
    QVariantMap data;
    if (mode_initiale) {
        data.insert(QStringLiteral("type"), QStringLiteral("INITIAL"));
        // An opening fund is always cash, so the mode and its label are fixed here instead of
        // being read from combo boxes that don't exist in this mode.
        data.insert(QStringLiteral("mode"), ModesPaiement::ESPECES);
        data.insert(QStringLiteral("mode_label"), QStringLiteral("💵 Espèces"));
    } else {
        const QString label = mode_combo->currentText();
        // The shown label is accented but the value sent is not: "➕ ENTRÉE (ventes, dépôt)"
        // becomes "ENTREE". Any text without that word becomes "SORTIE".
        data.insert(QStringLiteral("type"), type_combo->currentText().contains(QStringLiteral("ENTRÉE"))
                                                ? QStringLiteral("ENTREE")
                                                : QStringLiteral("SORTIE"));
        data.insert(QStringLiteral("mode"), ModesPaiement::mode_from_label(label));
        data.insert(QStringLiteral("mode_label"), label);
    }
    // The amount is positive in both directions; only "type" tells money in from money out. An
    // outflow of 5,000 is sent as "SORTIE" with 5000, not -5000.
    data.insert(QStringLiteral("montant"), montant);
    data.insert(QStringLiteral("motif"), motif);
    // Emitted before accept, so a directly connected slot handles the data while the dialog is
    // still open. The dialog then closes whatever the slot did, since the signal returns no
    // result.
    emit operation_validee(data);
    accept();
}

