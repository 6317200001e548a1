/*
 * Builds the modal payment window of a sale and turns what the cashier enters into one
 * PaiementVendeur. The total is fixed at construction, and the widgets themselves hold the rest of
 * the state: the handlers read the mode, the amount and the deposit back from them. Choosing a
 * mode goes through on_mode_change, which shows the blocks for that mode and refills the amount;
 * typing then goes to calculer_monnaie for the change or to on_acompte_change for the deposit.
 * valider_paiement reads the fields once more, emits paiement_valide and closes, while cancelling
 * closes with nothing emitted. setup_ui must come before the handlers, because they use the widget
 * pointers without testing them.
 */
#include "ui/widgets/ventes/validation_dialog.h"

#include "core/config/paiement_config.h"
#include "core/db/models/formats.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Whole francs grouped by threes with blanks ("2 500").
QString groupe_blancs(double montant)
{
    return grouped_comma(montant).replace(QLatin1Char(','), QLatin1Char(' '));
}

// The whole part in plain digits, the fraction dropped toward zero.
QString partie_entiere(double montant)
{
    // The finite test comes first because casting a NaN or an infinity to qint64 is undefined in
    // C++. QString::number adds no group separators, so 12500.0 becomes "12500", a text fit for an
    // input field, unlike the "12 500" of groupe_blancs.
    return std::isfinite(montant) ? QString::number(qint64(std::trunc(montant))) : QStringLiteral("0");
}

QString style_info(const char* couleur)
{
    return QStringLiteral("QWidget { color: %1; font-size: 11px; font-style: italic; }").arg(QLatin1String(couleur));
}

// Bare declarations with two slots, border colour then font size. There is no selector and no
// brace here, so each use has to wrap them in its own rule, such as "QLineEdit { ... }".
const QString STYLE_CHAMP = QStringLiteral(
    "border: 2px solid %1; border-radius: 3px; padding: 5px 8px; background: white; font-size: %2;");

} // namespace

// setup_ui has to run before calculer_monnaie, which reads the mode box and the amount field
// through pointers that are null until then.
ValidationDialog::ValidationDialog(double total, QWidget* parent) : QDialog(parent), total_a_payer(total)
{
    setWindowTitle(QStringLiteral("💳 Validation du paiement"));
    setModal(true);
    // The size is fixed, so showing or hiding a block shares the same height out again and does
    // not resize the window. A new block has to fit in these 500 pixels.
    setFixedSize(550, 500);
    setStyleSheet(QStringLiteral("QDialog { background: #f8fafc; }"));
    setup_ui();
    calculer_monnaie();
}

// Each input is filled before its signal is connected. With the order reversed, the first addItem
// on the mode box would call on_mode_change while paye_frame is still null. The explicit
// on_mode_change at the end applies the first mode once all the widgets exist.
void ValidationDialog::setup_ui()
{
    // This member hides QWidget::layout() inside the class, so a plain "layout" here means the
    // pointer. Passing this to the constructor also installs it as the layout of the window.
    layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* titre = new QLabel(QStringLiteral("💳 PAIEMENT"), this);
    titre->setAlignment(Qt::AlignCenter);
    titre->setStyleSheet(QStringLiteral("QWidget { color: #1E5AA8; font-size: 24px; font-weight: bold; background: white;"
                                        " border-radius: 10px; padding: 8px; }"));
    layout->addWidget(titre);

    // Each block's rule names its own frame: a label is a frame too, and
    // would otherwise take the block's border and padding, which leaves the
    // deposit row and the recap unreadable in the fixed window.
    auto* total_frame = new QFrame(this);
    total_frame->setObjectName(QStringLiteral("total_frame"));
    total_frame->setStyleSheet(
        QStringLiteral("QFrame#total_frame { background: #1E5AA8; border: none; border-radius: 12px; padding: 8px; }"));
    auto* total_layout = new QHBoxLayout(total_frame);
    auto* total_label = new QLabel(QStringLiteral("💰 TOTAL À PAYER:"), total_frame);
    // Transparent: white on the default label face is unreadable.
    total_label->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 16px; font-weight: bold; background: transparent; }"));
    total_layout->addWidget(total_label);
    total_value = new QLabel(groupe_blancs(total_a_payer) + QStringLiteral(" F"), total_frame);
    total_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_value->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 28px; font-weight: bold; background: transparent; }"));
    total_layout->addWidget(total_value);
    layout->addWidget(total_frame);

    auto* mode_frame = new QFrame(this);
    mode_frame->setObjectName(QStringLiteral("mode_frame"));
    mode_frame->setStyleSheet(QStringLiteral(
        "QFrame#mode_frame { background: white; border: 1px solid #e2e8f0; border-radius: 10px; padding: 8px; }"));
    auto* mode_layout = new QHBoxLayout(mode_frame);
    auto* mode_label = new QLabel(QStringLiteral("📌 Mode de paiement:"), mode_frame);
    mode_label->setStyleSheet(QStringLiteral("QWidget { color: #163E73; font-size: 14px; font-weight: 600; }"));
    mode_layout->addWidget(mode_label);
    mode_combo = new QComboBox(mode_frame);
    // The labels in the shop's order, each with its code as item data.
    const QStringList labels = ModesPaiement::get_liste_pour_combo();
    // The handlers below do not read this item data: they turn the visible label back into a code
    // with mode_from_label. A label added to the list therefore has to be known to that function
    // too.
    for (const QString& label : labels)
        mode_combo->addItem(label, ModesPaiement::mode_from_label(label));
    mode_combo->setMinimumHeight(40);
    mode_combo->setStyleSheet(
        QStringLiteral("QComboBox { ") + STYLE_CHAMP.arg(QStringLiteral("#e2e8f0"), QStringLiteral("14px"))
        + QStringLiteral(" min-width: 150px; }"
                         " QComboBox:hover, QComboBox:focus { border-color: #1E5AA8; }"
));
    connect(mode_combo, &QComboBox::currentTextChanged, this, &ValidationDialog::on_mode_change);
    mode_layout->addWidget(mode_combo, 1);
    layout->addWidget(mode_frame);

    info_label = new QLabel(QString(), this);
    info_label->setAlignment(Qt::AlignCenter);
    info_label->setStyleSheet(QStringLiteral("QWidget { color: #10b981; font-size: 11px; font-style: italic; padding: 2px; }"));
    layout->addWidget(info_label);

    paye_frame = new QFrame(this);
    paye_frame->setObjectName(QStringLiteral("paye_frame"));
    paye_frame->setStyleSheet(QStringLiteral(
        "QFrame#paye_frame { background: white; border: 1px solid #e2e8f0; border-radius: 10px; padding: 5px; }"));
    auto* paye_layout = new QHBoxLayout(paye_frame);
    auto* paye_label = new QLabel(QStringLiteral("💵 Montant payé:"), paye_frame);
    paye_label->setStyleSheet(QStringLiteral("QWidget { color: #163E73; font-size: 14px; font-weight: 600; }"));
    paye_layout->addWidget(paye_label);
    paye_input = new QLineEdit(paye_frame);
    paye_input->setPlaceholderText(QStringLiteral("0"));
    // No locale validator: the shared amount rule reads the text, in
    // whole francs (cash handed over has no fraction of a franc).
    inputs::preparer_champ_montant(paye_input, RegleSaisie{.entier = true});
    paye_input->setMinimumHeight(40);
    // Starts at the exact total, so a customer who pays the right sum needs no typing: a total of
    // 2500 gives "2500" and a change of 0.
    paye_input->setText(partie_entiere(total_a_payer));
    // The focus rule and the invalide rule have equal weight in a Qt style sheet, so the later one
    // wins. The red border must stay last to show over the blue one while the field has the focus.
    paye_input->setStyleSheet(QStringLiteral("QLineEdit { ")
                              + STYLE_CHAMP.arg(QStringLiteral("#e2e8f0"), QStringLiteral("18px"))
                              + QStringLiteral(" font-weight: bold; } QLineEdit:focus { border-color: #1E5AA8; }"
                                               " QLineEdit[invalide=\"true\"] { border-color: #ef4444; }"));
    // textChanged also fires when the code calls setText with a different text, so the refills in
    // on_mode_change pass through calculer_monnaie as well as the keystrokes.
    connect(paye_input, &QLineEdit::textChanged, this, &ValidationDialog::calculer_monnaie);
    paye_layout->addWidget(paye_input, 1);
    auto* paye_unite = new QLabel(QStringLiteral("FCFA"), paye_frame);
    paye_unite->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 14px; font-weight: bold; }"));
    paye_layout->addWidget(paye_unite);
    layout->addWidget(paye_frame);

    acompte_frame = new QFrame(this);
    acompte_frame->setObjectName(QStringLiteral("acompte_frame"));
    acompte_frame->setStyleSheet(QStringLiteral(
        "QFrame#acompte_frame { background: rgba(240, 122, 31, 21); border: 2px solid #F07A1F; border-radius: 10px; padding: 5px; }"));
    auto* acompte_layout = new QHBoxLayout(acompte_frame);
    auto* acompte_label = new QLabel(QStringLiteral("💰 Acompte aujourd'hui:"), acompte_frame);
    acompte_label->setStyleSheet(QStringLiteral("QWidget { color: #F07A1F; font-size: 14px; font-weight: 600; }"));
    // On two lines when needed: the deposit of a large total must stay readable.
    acompte_label->setWordWrap(true);
    acompte_layout->addWidget(acompte_label);
    acompte_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant, acompte_frame);
    // The box is bounded by the total, since a deposit above it would give a negative rest. The
    // max keeps the upper bound at 0 or more if the total is negative.
    acompte_input->setRange(0, std::max(0.0, total_a_payer));
    acompte_input->setValue(0);
    acompte_input->setPrefix(QStringLiteral("FCFA "));
    acompte_input->setDecimals(0);
    acompte_input->setMinimumHeight(40);
    acompte_input->setMinimumWidth(170);
    acompte_input->setStyleSheet(QStringLiteral("QDoubleSpinBox { ")
                                 + STYLE_CHAMP.arg(QStringLiteral("#F07A1F"), QStringLiteral("18px"))
                                 + QStringLiteral(" font-weight: bold; } QDoubleSpinBox:focus { border-color: #1E5AA8; }"));
    connect(acompte_input, &inputs::SpinNombre::saisie_changee, this, &ValidationDialog::on_acompte_change);
    acompte_layout->addWidget(acompte_input, 1);
    auto* reste_label = new QLabel(QStringLiteral("Reste:"), acompte_frame);
    reste_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 12px; font-weight: bold; }"));
    acompte_layout->addWidget(reste_label);
    reste_value = new QLabel(grouped_comma(total_a_payer) + QStringLiteral(" FCFA"), acompte_frame);
    reste_value->setStyleSheet(QStringLiteral("QWidget { color: #1E5AA8; font-size: 16px; font-weight: bold; }"));
    acompte_layout->addWidget(reste_value);
    layout->addWidget(acompte_frame);
    acompte_frame->hide();

    monnaie_frame = new QFrame(this);
    monnaie_frame->setObjectName(QStringLiteral("monnaie_frame"));
    monnaie_frame->setStyleSheet(QStringLiteral(
        "QFrame#monnaie_frame { background: #f0fdf4; border: 1px solid #86efac; border-radius: 8px; padding: 8px; }"));
    auto* monnaie_layout = new QHBoxLayout(monnaie_frame);
    auto* monnaie_label = new QLabel(QStringLiteral("🔄 Monnaie à rendre:"), monnaie_frame);
    monnaie_label->setStyleSheet(QStringLiteral("QWidget { color: #10b981; font-size: 16px; font-weight: bold; }"));
    monnaie_layout->addWidget(monnaie_label);
    monnaie_value = new QLabel(QStringLiteral("0 FCFA"), monnaie_frame);
    monnaie_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    monnaie_value->setStyleSheet(QStringLiteral("QWidget { color: #10b981; font-size: 24px; font-weight: bold; }"));
    monnaie_layout->addWidget(monnaie_value);
    layout->addWidget(monnaie_frame);
    monnaie_frame->setVisible(false);

    recap_frame = new QFrame(this);
    recap_frame->setObjectName(QStringLiteral("recap_frame"));
    recap_frame->setStyleSheet(QStringLiteral(
        "QFrame#recap_frame { background: #e6f7ff; border: 1px solid #91d5ff; border-radius: 8px; padding: 8px; }"));
    auto* recap_layout = new QVBoxLayout(recap_frame);
    recap_acompte = new QLabel(QStringLiteral("Acompte: 0 FCFA"), recap_frame);
    recap_acompte->setStyleSheet(QStringLiteral("QWidget { color: #F07A1F; font-size: 12px; font-weight: bold; }"));
    recap_layout->addWidget(recap_acompte);
    recap_reste = new QLabel(QStringLiteral("Reste à payer: ") + grouped_comma(total_a_payer) + QStringLiteral(" FCFA"),
                             recap_frame);
    recap_reste->setStyleSheet(QStringLiteral("QWidget { color: #1E5AA8; font-size: 12px; font-weight: bold; }"));
    recap_layout->addWidget(recap_reste);
    recap_dette = new QLabel(QStringLiteral("💰 Ce montant sera ajouté à la dette client"), recap_frame);
    recap_dette->setStyleSheet(style_info("#1E5AA8"));
    recap_layout->addWidget(recap_dette);
    layout->addWidget(recap_frame);
    recap_frame->hide();

    auto* boutons_layout = new QHBoxLayout;
    boutons_layout->setSpacing(10);
    const QString style_bouton = QStringLiteral(
        "QPushButton { background: %1; color: white; border: none; border-radius: 8px; font-size: 14px;"
        " font-weight: bold; padding: 8px; } QPushButton:hover { background: %2; }"
        " QPushButton:disabled { background: #94a3b8; }");
    btn_annuler = new QPushButton(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("white")),
                                  QStringLiteral(" Annuler"), this);
    btn_annuler->setMinimumHeight(45);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(style_bouton.arg(QStringLiteral("#ef4444"), QStringLiteral("#dc2626")));
    // reject closes the window without emitting paiement_valide, so the receiver of that signal
    // gets no payment.
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = new QPushButton(QStringLiteral("✅ Valider le paiement"), this);
    btn_valider->setMinimumHeight(45);
    btn_valider->setCursor(Qt::PointingHandCursor);
    btn_valider->setStyleSheet(style_bouton.arg(QStringLiteral("#10b981"), QStringLiteral("#059669")));
    connect(btn_valider, &QPushButton::clicked, this, &ValidationDialog::valider_paiement);
    // As the default button it also answers Enter in the dialog, but only while it is enabled;
    // calculer_monnaie thus governs the key as well as the click.
    btn_valider->setDefault(true);
    boutons_layout->addWidget(btn_annuler);
    boutons_layout->addStretch();
    boutons_layout->addWidget(btn_valider);
    layout->addLayout(boutons_layout);

    on_mode_change(mode_combo->currentText());
}

QString ValidationDialog::mode_courant() const
{
    return ModesPaiement::mode_from_label(mode_combo->currentText());
}

// The 0 given for unreadable text is below any positive total, so in the modes that need full
// payment calculer_monnaie disables the button and valider_paiement refuses the amount.
double ValidationDialog::montant_paye() const
{
    const MontantLu lu = inputs::lire_montant_champ(paye_input);
    return lu.ok() ? *lu.valeur : 0.0;
}

void ValidationDialog::on_mode_change(const QString& mode_label)
{
    const QString mode = ModesPaiement::mode_from_label(mode_label);
    // First a common state, with only the amount block shown, then each branch changes what
    // differs. This way no branch has to undo what the previous mode displayed.
    paye_frame->show();
    acompte_frame->hide();
    recap_frame->hide();
    monnaie_frame->setVisible(false);

    if (mode == ModesPaiement::CREDIT) {
        info_label->setText(QStringLiteral("📝 Paiement à crédit pur (aucun acompte aujourd'hui)"));
        info_label->setStyleSheet(style_info("#1E5AA8"));
        // Nothing is handed over today, so the amount is 0 and locked. valider_paiement later
        // reads this 0 back as the montant of the payment.
        paye_input->setText(QStringLiteral("0"));
        paye_input->setEnabled(false);
        btn_valider->setEnabled(true);
    } else if (mode == ModesPaiement::CREDIT_PARTIEL) {
        info_label->setText(QStringLiteral("🔄 Paiement partiel: saisissez l'acompte versé aujourd'hui"));
        info_label->setStyleSheet(style_info("#F07A1F"));
        paye_frame->hide();
        acompte_frame->show();
        recap_frame->show();
        acompte_input->setRange(0, std::max(0.0, total_a_payer));
        acompte_input->setValue(0);
        // Called directly so that the rest and the recap are right for a deposit of 0, whether or
        // not the setValue above signalled a change.
        on_acompte_change();
        // calculer_monnaie returns early in this mode and leaves the button alone. Without this
        // line, a button disabled by too small an amount in the previous mode would stay disabled.
        btn_valider->setEnabled(true);
    } else if (ModesPaiement::impacte_caisse(mode)) {
        info_label->setText(QStringLiteral("💰 Ce paiement sera ajouté à la caisse"));
        info_label->setStyleSheet(style_info("#10b981"));
        // Any amount typed under the previous mode is replaced by the full total, and the field is
        // unlocked again in case CREDIT had locked it.
        paye_input->setText(partie_entiere(total_a_payer));
        paye_input->setEnabled(true);
    } else {
        info_label->setText(QString());
        paye_input->setText(partie_entiere(total_a_payer));
        paye_input->setEnabled(true);
    }
    // Needed even after the setText calls: Qt sends no textChanged when the text stays the same.
    // Going from one full-payment mode to another with "2500" in the field would otherwise leave
    // the change block hidden by the reset above.
    calculer_monnaie();
}

// Sets the change block and the confirm button together from the current mode and amount.
// CREDIT_PARTIEL leaves at once, because there the deposit block replaces the amount field and no
// change is due.
void ValidationDialog::calculer_monnaie()
{
    const QString mode = mode_courant();
    if (mode == ModesPaiement::CREDIT_PARTIEL) {
        monnaie_frame->setVisible(false);
        return;
    }
    const double montant = montant_paye();
    // For a total of 7500 and 10000 handed over, this shows "2 500 FCFA"; an exact payment shows
    // 0. A total of 0 or less goes to the other branch, with no change shown.
    if (montant >= total_a_payer && total_a_payer > 0) {
        monnaie_value->setText(groupe_blancs(montant - total_a_payer) + QStringLiteral(" FCFA"));
        monnaie_frame->setVisible(true);
        btn_valider->setEnabled(true);
    } else {
        monnaie_frame->setVisible(false);
        // Here the amount does not cover the total. Only CREDIT may still be confirmed, since its
        // amount is 0 by design.
        btn_valider->setEnabled(mode == ModesPaiement::CREDIT);
    }
}

void ValidationDialog::on_acompte_change()
{
    // With no readable number, each figure that depends on the deposit is replaced by
    // FIGURE_ILLISIBLE, so no rest worked out from an earlier entry stays on screen as if it were
    // current.
    const std::optional<double> acompte = acompte_input->nombre_lu();
    if (!acompte) {
        reste_value->setText(inputs::FIGURE_ILLISIBLE);
        recap_acompte->setText(QStringLiteral("Acompte: ") + inputs::FIGURE_ILLISIBLE);
        recap_reste->setText(QStringLiteral("Reste à payer: ") + inputs::FIGURE_ILLISIBLE);
        recap_dette->setText(QStringLiteral("💰 ") + inputs::FIGURE_ILLISIBLE + QStringLiteral(" seront ajoutés à la dette"));
        recap_dette->setStyleSheet(style_info("#1E5AA8"));
        return;
    }
    const double reste = total_a_payer - *acompte;
    reste_value->setText(grouped_comma(reste) + QStringLiteral(" FCFA"));
    recap_acompte->setText(QStringLiteral("Acompte: ") + grouped_comma(*acompte) + QStringLiteral(" FCFA"));
    recap_reste->setText(QStringLiteral("Reste à payer: ") + grouped_comma(reste) + QStringLiteral(" FCFA"));
    // With a total of 10000, a deposit of 4000 leaves 6000 announced as debt; a deposit of 10000
    // leaves 0 and switches to the green line that says there is none.
    if (reste > 0) {
        recap_dette->setText(QStringLiteral("💰 ") + grouped_comma(reste)
                             + QStringLiteral(" FCFA seront ajoutés à la dette"));
        recap_dette->setStyleSheet(style_info("#1E5AA8"));
    } else {
        recap_dette->setText(QStringLiteral("✅ Paiement complet, aucune dette"));
        recap_dette->setStyleSheet(style_info("#10b981"));
    }
}

void ValidationDialog::valider_paiement()
{
    if (!inputs::champs_lisibles(this, {acompte_input}))
        return;
    PaiementVendeur p;
    p.mode_label = mode_combo->currentText();
    p.mode = ModesPaiement::mode_from_label(p.mode_label);
    p.total = total_a_payer;
    // Only this branch fills reste_a_payer; in the other modes the optional stays empty, which
    // lets a receiver tell "no rest applies" from a rest of 0.
    if (p.mode == ModesPaiement::CREDIT_PARTIEL) {
        const double acompte = acompte_input->value();
        p.montant = acompte;
        p.monnaie = 0.0;
        p.reste_a_payer = total_a_payer - acompte;
    } else {
        const double montant = montant_paye();
        // The button is normally disabled in this case, but this is a public slot that can be
        // called without it, so the amount is tested again before anything is emitted.
        if (p.mode != ModesPaiement::CREDIT && montant < total_a_payer) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le montant payé est insuffisant"));
            return;
        }
        p.montant = montant;
        // In CREDIT the amount is 0, so a total of 5000 would give -5000; the max turns that into
        // a change of 0.
        p.monnaie = std::max(0.0, montant - total_a_payer);
    }
    // Emitted before accept, so directly connected slots have already received the payment when
    // the dialog reports its result. p is a local passed by reference: a slot that needs it later
    // must copy it.
    emit paiement_valide(p);
    accept();
}
