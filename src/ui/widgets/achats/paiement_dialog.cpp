/*
 * Asks how a supplier purchase of a given total is paid and reports the answer through
 * paiement_confirme: mode code, mode label, amount paid now and rest due. The chosen mode drives
 * the screen: update_ui_for_mode hides, opens or locks the down payment field, and calculer_reste
 * refreshes the rest from it. confirmer turns the final state into one signal and closes the
 * dialog; cancelling closes it without a signal. The dialog records nothing itself.
 */
#include "ui/widgets/achats/paiement_dialog.h"

#include "core/config/paiement_config.h"
#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace achats {

namespace {

// Turns a theme colour constant into the QString that arg() takes in the stylesheets of this
// dialog.
QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

} // namespace

// total is set in the initialiser list because setup_ui already reads it for the amount shown and
// for the limits of the down payment.
PaiementDialog::PaiementDialog(double total_achat, QWidget* parent) : QDialog(parent), total(total_achat)
{
    setWindowTitle(QStringLiteral("💳 Paiement fournisseur"));
    setFixedSize(450, 450);
    setModal(true);
    // This call replaces all window flags, so Qt::Dialog has to be given again beside the
    // frameless hint. Without a title bar, the heading label made in setup_ui is what names the
    // dialog on screen.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setStyleSheet(QStringLiteral("QDialog { background-color: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(c(theme::SURFACE_WHITE), c(theme::BORDER_LIGHT)));
    setup_ui();
}

// Builds the widgets from top to bottom and connects the mode last, since update_ui_for_mode
// touches the frame, the field and the info label, which must all exist by then.
void PaiementDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    auto* titre = new QLabel(QStringLiteral("💳 PAIEMENT FOURNISSEUR"), this);
    titre->setAlignment(Qt::AlignCenter);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: bold; color: %1; padding: 5px; }")
                             .arg(c(theme::PELVOR_BLUE)));
    layout->addWidget(titre);

    // Frame rules name their frame: a label is a frame too and would take them.
    auto* total_frame = new QFrame(this);
    total_frame->setObjectName(QStringLiteral("total_frame"));
    total_frame->setStyleSheet(QStringLiteral("QFrame#total_frame { background-color: %1; border-radius: 8px; padding: 4px; }")
                                   .arg(theme::teinte(c(theme::PELVOR_BLUE), QStringLiteral("10"))));
    auto* total_layout = new QHBoxLayout(total_frame);
    auto* total_label = new QLabel(QStringLiteral("Total à payer:"), total_frame);
    total_label->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; color: %1; }").arg(c(theme::TEXT_PRIMARY)));
    total_layout->addWidget(total_label);
    total_layout->addStretch();
    total_value = new QLabel(grouped_comma_fcfa(total), total_frame);
    total_value->setStyleSheet(
        QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: %1; }").arg(c(theme::PELVOR_ORANGE)));
    total_layout->addWidget(total_value);
    layout->addWidget(total_frame);

    auto* mode_label = new QLabel(QStringLiteral("Mode de paiement:"), this);
    mode_label->setStyleSheet(
        QStringLiteral("QWidget { font-size: 12px; color: %1; margin-top: 5px; }").arg(c(theme::TEXT_PRIMARY)));
    layout->addWidget(mode_label);

    combo_mode = new QComboBox(this);
    // The label is what the user sees, the code is kept as item data. Decisions are taken on the
    // code, so a label can be reworded without touching them.
    for (const QString& code : ModesPaiement::LISTE_COMPLETE())
        combo_mode->addItem(ModesPaiement::get_label(code), code);
    combo_mode->setMinimumHeight(45);
    combo_mode->setStyleSheet(
        QStringLiteral("QComboBox { background-color: white; color: %1; border: 2px solid %2; border-radius: 8px;"
                       " padding: 0 10px; font-size: 14px; }"
                       " QComboBox:focus { border: 2px solid %3; }"
                       " QComboBox::drop-down { width: 30px; border: none; }"
                       // Qt draws border "triangles" as bars: the theme's small arrow instead.
                       " QComboBox::down-arrow { image: url(:/pelvor/styles/fleche_bas.svg); width: 10px; height: 10px; }")
            .arg(c(theme::TEXT_PRIMARY), c(theme::BORDER_LIGHT), c(theme::PELVOR_BLUE)));
    layout->addWidget(combo_mode);

    acompte_frame = new QFrame(this);
    acompte_frame->setObjectName(QStringLiteral("acompte_frame"));
    acompte_frame->setStyleSheet(QStringLiteral("QFrame#acompte_frame { background-color: %1; border: 1px solid %2;"
                                                " border-radius: 8px; padding: 4px; margin-top: 5px; }")
                                     .arg(theme::teinte(c(theme::PELVOR_ORANGE), QStringLiteral("10")),
                                          c(theme::PELVOR_ORANGE)));
    auto* acompte_layout = new QHBoxLayout(acompte_frame);
    auto* acompte_label = new QLabel(QStringLiteral("💰 Acompte aujourd'hui:"), acompte_frame);
    acompte_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 12px; font-weight: bold; }").arg(c(theme::PELVOR_ORANGE)));
    // The row must hold a seven-digit down payment and rest in 450 px: the
    // label may take two lines, the rest sits under its caption.
    acompte_label->setWordWrap(true);
    acompte_layout->addWidget(acompte_label);
    acompte_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant, acompte_frame);
    // Digits read the same under every system locale.
    acompte_input->setDecimals(0);
    // The range comes before the value because a spin box cuts a value to its limits. A negative
    // total gives the range 0 to 0 instead of a maximum below the minimum.
    acompte_input->setRange(0, std::max(0.0, total));
    acompte_input->setValue(total);
    acompte_input->setSuffix(QStringLiteral(" FCFA"));
    acompte_input->setMinimumHeight(35);
    acompte_input->setMinimumWidth(130);
    acompte_input->setButtonSymbols(QAbstractSpinBox::NoButtons);
    acompte_input->setStyleSheet(
        QStringLiteral("QDoubleSpinBox { border: 1px solid %1; border-radius: 5px; padding: 5px; font-size: 14px;"
                       " font-weight: bold; background-color: white; }"
                       " QDoubleSpinBox:focus { border: 2px solid %2; }"
                       // Locked, it must not look like a field that takes typing.
                       " QDoubleSpinBox[verrouille=\"true\"] { background-color: %3; color: %4; border: 1px solid %5;"
                       " font-weight: normal; }")
            .arg(c(theme::PELVOR_ORANGE), c(theme::PELVOR_BLUE), QStringLiteral("#e2e8f0"), QStringLiteral("#475569"),
                 QStringLiteral("#cbd5e1")));
    // Connected after the first setValue: calculer_reste writes to reste_value, which is created
    // only further down.
    connect(acompte_input, &inputs::SpinNombre::saisie_changee, this, &PaiementDialog::calculer_reste);
    acompte_layout->addWidget(acompte_input, 1);
    auto* reste_label = new QLabel(QStringLiteral("Reste dû:"), acompte_frame);
    reste_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 11px; font-weight: bold; }").arg(c(theme::PELVOR_RED)));
    auto* reste_box = new QVBoxLayout;
    reste_box->setSpacing(0);
    reste_box->addWidget(reste_label);
    // A starting text only; the call that ends setup_ui brings the field and this figure in line
    // with the selected mode.
    reste_value = new QLabel(QStringLiteral("0 FCFA"), acompte_frame);
    reste_value->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 14px; font-weight: bold; }").arg(c(theme::PELVOR_RED)));
    reste_box->addWidget(reste_value);
    acompte_layout->addLayout(reste_box);
    layout->addWidget(acompte_frame);

    info_label = new QLabel(QString(), this);
    info_label->setAlignment(Qt::AlignCenter);
    info_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 11px; font-style: italic; }").arg(c(theme::PELVOR_GREEN)));
    layout->addWidget(info_label);

    layout->addStretch();

    auto* boutons = new QHBoxLayout;
    const QString style_bouton = QStringLiteral(
        "QPushButton { background-color: %1; color: white; font-weight: bold; border: none; border-radius: 6px; }"
        " QPushButton:hover { background-color: %2; }");
    btn_annuler = new QPushButton(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("white")),
                                  QStringLiteral(" Annuler"), this);
    btn_annuler->setStyleSheet(style_bouton.arg(c(theme::PELVOR_RED), QStringLiteral("#b02a37")));
    btn_confirmer = new QPushButton(theme::icone(QStringLiteral("fa5s.check"), QStringLiteral("white")),
                                    QStringLiteral(" Confirmer"), this);
    btn_confirmer->setStyleSheet(style_bouton.arg(c(theme::PELVOR_GREEN), QStringLiteral("#218838")));
    for (QPushButton* b : {btn_annuler, btn_confirmer}) {
        b->setFixedHeight(40);
        b->setCursor(Qt::PointingHandCursor);
    }
    // Return confirms, never cancels the purchase.
    btn_confirmer->setDefault(true);
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_confirmer, &QPushButton::clicked, this, &PaiementDialog::confirmer);
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_confirmer);
    layout->addLayout(boutons);

    // Connected after the list is filled, so adding the items triggers nothing. The first mode
    // therefore sends no signal of its own and is applied by the direct call that follows.
    connect(combo_mode, &QComboBox::currentTextChanged, this, &PaiementDialog::update_ui_for_mode);
    update_ui_for_mode(combo_mode->currentText());
}

// Keeps three things together: whether the field takes typing, whether it takes the focus, and the
// "verrouille" property its stylesheet tests. Setting one alone would give a field that looks open
// but is locked, or the reverse. Read-only stops the user, not setValue.
void PaiementDialog::verrouiller_acompte(bool verrouille)
{
    acompte_input->setReadOnly(verrouille);
    // No caret in a field that ignores typing.
    acompte_input->setFocusPolicy(verrouille ? Qt::NoFocus : Qt::StrongFocus);
    inputs::set_style_flag(acompte_input, "verrouille", verrouille);
}

// Finds the code through the combo box's own items, by exact text. A label that is not in the list
// gives ESPECES, so the caller always has a mode to work with.
QString PaiementDialog::code_du_label(const QString& mode_label) const
{
    const int i = combo_mode->findText(mode_label, Qt::MatchExactly);
    return i >= 0 ? combo_mode->itemData(i).toString() : ModesPaiement::ESPECES;
}

void PaiementDialog::update_ui_for_mode(const QString& mode_label)
{
    const QString mode = code_du_label(mode_label);
    // Nothing is paid now, so the field has no meaning and is hidden with its value left as it
    // was. confirmer sends 0 for this mode without looking at that value. The other modes show the
    // frame again.
    if (mode == ModesPaiement::CREDIT) {
        acompte_frame->hide();
        info_label->setText(QStringLiteral("📝 Achat à crédit (dette fournisseur)"));
        return;
    }
    acompte_frame->show();
    // Set before the values below, which would otherwise be cut to a lower maximum.
    acompte_input->setMaximum(std::max(0.0, total));
    if (mode == ModesPaiement::CREDIT_PARTIEL) {
        verrouiller_acompte(false);
        // Starts at 0 so that the user types the down payment; for a total of 10 000 the rest
        // first reads 10 000. The value is replaced on each change to this mode, so an amount
        // typed earlier does not come back.
        acompte_input->setValue(0);
        calculer_reste();
        info_label->setText(QStringLiteral("🔄 Acompte aujourd'hui, le reste sera dû au fournisseur"));
        return;
    }
    // Paid in full: the field shows the total and cannot be changed, so what
    // the row shows is what confirming records.
    verrouiller_acompte(true);
    acompte_input->setValue(total);
    // Called directly rather than counting on a signal from setValue, which may have nothing to
    // report when the value is already the total.
    calculer_reste();
    // A mode that does not touch the cash box gets an empty text, which also clears the message
    // left by the mode chosen before.
    info_label->setText(ModesPaiement::impacte_caisse(mode) ? QStringLiteral("💰 Paiement comptant (sortie de caisse)")
                                                            : QString());
}

// The rest is the total minus the amount read: 10 000 with 4 000 typed gives 6 000. When no number
// can be read from the field, a marker replaces the figure, so an old rest does not stay beside a
// new entry.
void PaiementDialog::calculer_reste()
{
    const std::optional<double> acompte = acompte_input->nombre_lu();
    reste_value->setText(acompte ? grouped_comma_fcfa(total - *acompte) : inputs::FIGURE_ILLISIBLE);
}

// Each path that closes the dialog emits exactly once and then accepts, so receivers run before
// the dialog closes. For a total of 10 000: credit sends 0 and 10 000, a down payment of 4 000
// sends 4 000 and 6 000, and a mode paid in full sends 10 000 and 0.
void PaiementDialog::confirmer()
{
    // A refusal here leaves the dialog open with nothing sent, so the entry can be corrected.
    if (!inputs::champs_lisibles(this, {acompte_input}))
        return;
    const QString mode_label = combo_mode->currentText();
    const QString mode = combo_mode->currentData().toString();
    if (mode == ModesPaiement::CREDIT) {
        emit paiement_confirme(mode, mode_label, 0.0, total);
    } else if (mode == ModesPaiement::CREDIT_PARTIEL) {
        const double acompte = acompte_input->value();
        const double reste = total - acompte;
        // A partial credit with nothing paid is a plain credit, so the user is asked. Yes sends
        // the CREDIT code with its own label, not the label selected in the list; any other answer
        // goes back to the dialog with nothing sent.
        if (acompte <= 0) {
            const auto reponse = boite::question(
                this, QStringLiteral("Acompte à 0"),
                QStringLiteral("L'acompte est à 0. Voulez-vous plutôt un crédit pur ?"),
                QMessageBox::Yes | QMessageBox::No);
            if (reponse != QMessageBox::Yes)
                return;
            emit paiement_confirme(ModesPaiement::CREDIT, ModesPaiement::get_label(ModesPaiement::CREDIT), 0.0, total);
            accept();
            // Leaves at once: running on would emit a second payment and accept again.
            return;
        }
        // A down payment that covers the total leaves no debt, so it goes out as ESPECES with a
        // rest of 0. For a total of 10 000, typing 9 999 stays a partial credit with 1 due, while
        // 10 000 becomes a cash payment.
        if (acompte < total)
            emit paiement_confirme(mode, mode_label, acompte, reste);
        else
            emit paiement_confirme(ModesPaiement::ESPECES, ModesPaiement::get_label(ModesPaiement::ESPECES), acompte, 0.0);
    } else {
        // The modes paid in full send total itself rather than the locked field, which is there
        // only to show the amount.
        emit paiement_confirme(mode, mode_label, total, 0.0);
    }
    accept();
}

} // namespace achats
