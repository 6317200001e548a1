/*
 * Takes the payment of one sale in a fixed-size modal dialog. A change of mode or amount runs
 * calculer_monnaie, which reads the field again, turns the confirm button on or off and writes the
 * change due, the rest due or the reason the amount is refused. Confirming runs valider, which
 * reads the amount afresh, applies the rule of the chosen mode, emits paiement_valide and closes.
 * Cancelling closes without emitting, so a caller that received no signal has no payment.
 */
#include "ui/widgets/ventes/paiement_vendeur_dialog.h"

#include "core/config/paiement_config.h"
#include "ui/theme/colors.h"
#include "core/utils/devise_utils.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

} // namespace

PaiementVendeurDialog::PaiementVendeurDialog(double total, QWidget* parent) : QDialog(parent), total_a_payer(total)
{
    setWindowTitle(QStringLiteral("💳 Validation du paiement"));
    setModal(true);
    setFixedSize(550, 500);
    setStyleSheet(QStringLiteral("QDialog { background: %1; } QLabel { background: transparent; }")
                      .arg(c(theme::SURFACE_WHITE)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);

    auto* titre = new QLabel(QStringLiteral("💳 Validation du paiement"), this);
    titre->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(c(theme::PELVOR_BLUE)));
    layout->addWidget(titre);

    auto* total_label = new QLabel(QStringLiteral("Total à payer : ") + texte_fcfa(total), this);
    total_label->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: %1; padding: 12px;"
                                              " background: #f1f5f9; border-radius: 8px;")
                                   .arg(c(theme::PELVOR_BLUE)));
    layout->addWidget(total_label);

    layout->addWidget(new QLabel(QStringLiteral("Mode de paiement"), this));
    mode_combo = new QComboBox(this);
    // Each item shows the label and carries the mode's code as its data: the rules below compare
    // the code, so a label can be reworded without touching them.
    for (const auto& [code, label] : ModesPaiement::LABELS())
        mode_combo->addItem(label, code);
    mode_combo->setMinimumHeight(36);
    layout->addWidget(mode_combo);

    layout->addWidget(new QLabel(QStringLiteral("Montant reçu (FCFA)"), this));
    montant_input = new QLineEdit(this);
    inputs::preparer_champ_montant(montant_input);
    // Proposes the exact total, rounded up to a whole franc so that confirming at once always
    // covers it: a total of 4162.5 gives 4163, where 4162 would be refused as insufficient.
    montant_input->setText(QString::number(qint64(std::ceil(total))));
    montant_input->setMinimumHeight(36);
    layout->addWidget(montant_input);

    monnaie_label = new QLabel(this);
    monnaie_label->setWordWrap(true);
    layout->addWidget(monnaie_label);
    layout->addStretch(1);

    auto* boutons = new QHBoxLayout;
    annuler_btn = new QPushButton(QStringLiteral("Annuler"), this);
    annuler_btn->setMinimumHeight(40);
    valider_btn = new QPushButton(QStringLiteral("✅ Valider le paiement"), this);
    valider_btn->setMinimumHeight(40);
    valider_btn->setDefault(true);
    valider_btn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                              " border-radius: 8px; font-weight: bold; padding: 0 16px; }"
                                              " QPushButton:disabled { background: #94a3b8; }")
                                   .arg(c(theme::PELVOR_BLUE)));
    boutons->addWidget(annuler_btn);
    boutons->addWidget(valider_btn, 1);
    layout->addLayout(boutons);

    // Connected after the list and the field are filled, so filling them triggers nothing; the
    // direct call below then sets the first state, once the label and the button it writes to
    // exist.
    connect(mode_combo, &QComboBox::currentIndexChanged, this, &PaiementVendeurDialog::calculer_monnaie);
    connect(montant_input, &QLineEdit::textChanged, this, &PaiementVendeurDialog::calculer_monnaie);
    connect(valider_btn, &QPushButton::clicked, this, &PaiementVendeurDialog::valider);
    connect(annuler_btn, &QPushButton::clicked, this, &QDialog::reject);
    calculer_monnaie();
}

QString PaiementVendeurDialog::mode() const
{
    return mode_combo->currentData().toString();
}

// Zero is a valid amount, a credit sale may bring no money at all; a negative or unreadable one
// gives none. The value is read only after ok() has confirmed there is one.
std::optional<double> PaiementVendeurDialog::montant_saisi() const
{
    const MontantLu lu = inputs::lire_montant_champ(montant_input);
    if (!lu.ok() || *lu.valeur < 0)
        return std::nullopt;
    return lu.valeur;
}

void PaiementVendeurDialog::calculer_monnaie()
{
    const MontantLu lu = inputs::lire_montant_champ(montant_input);
    const bool lisible = lu.ok() && *lu.valeur >= 0;
    valider_btn->setEnabled(lisible);
    monnaie_label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: %1;")
                                     .arg(lisible ? QStringLiteral("#10b981") : QStringLiteral("#dc3545")));
    if (!lisible) {
        monnaie_label->setText(lu.ok() ? QStringLiteral("Le montant reçu ne peut pas être négatif.") : lu.erreur);
        return;
    }
    const double montant = *lu.valeur;
    // A deposit gives no change, so this mode shows what is still owed: 4000 on a total of 10000
    // shows 6000. Both figures stop at 0 on screen.
    if (mode() == ModesPaiement::CREDIT_PARTIEL) {
        monnaie_label->setText(QStringLiteral("Reste à payer : ")
                               + texte_fcfa(std::max(0.0, total_a_payer - montant)));
        return;
    }
    monnaie_label->setText(QStringLiteral("Monnaie à rendre : ")
                           + texte_fcfa(std::max(0.0, montant - total_a_payer)));
}

void PaiementVendeurDialog::valider()
{
    const std::optional<double> montant = montant_saisi();
    if (!montant)
        return;   // the button is disabled and the reason shown
    // Only a partial credit fills reste_a_payer; the other modes leave it unset, which is not the
    // same as a rest of 0.
    PaiementVendeur p;
    p.mode = mode();
    p.mode_label = mode_combo->currentText();
    p.montant = *montant;
    p.total = total_a_payer;
    if (p.mode == ModesPaiement::CREDIT_PARTIEL) {
        p.monnaie = 0.0;
        p.reste_a_payer = total_a_payer - p.montant;
    } else {
        p.monnaie = std::max(0.0, p.montant - total_a_payer);
        // A full credit may be confirmed with less than the total. Any other mode that reaches
        // this test must cover it: 5000 for 4163 gives 837 of change, while 4000 is refused and
        // the dialog stays open for a correction.
        if (p.mode != ModesPaiement::CREDIT && p.montant < total_a_payer) {
            QMessageBox::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le montant payé est insuffisant"));
            return;
        }
    }
    // Emitted before closing, so that a caller blocked in exec() already holds the payment when
    // exec() returns.
    emit paiement_valide(p);
    accept();
}
