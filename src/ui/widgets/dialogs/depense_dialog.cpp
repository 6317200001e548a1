#include "ui/widgets/dialogs/depense_dialog.h"

#include "core/controllers/saisie_caisse.h"
#include "ui/theme/icone.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kStyleListe = QStringLiteral("QComboBox { padding: 8px; border: 1px solid #cbd5e1; border-radius: 4px; }");

} // namespace

DialogueAjoutDepense::DialogueAjoutDepense(SaisieDepenseCaisse& controller, QWidget* parent)
    : QDialog(parent)
    , controller(controller)
{
    setWindowTitle(QStringLiteral("Nouvelle Dépense"));
    setup_ui();
    // 400 wide and 320 high, taller when the fields need it: a field is
    // never squeezed below its text.
    ensurePolished();
    setFixedSize(400, std::max(320, sizeHint().height()));
}

void DialogueAjoutDepense::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(20, 20, 20, 20);

    auto* titre = new QLabel(QStringLiteral("➖ DÉPENSE"));
    titre->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #ef4444;"));
    titre->setAlignment(Qt::AlignCenter);
    layout->addWidget(titre);

    layout->addWidget(new QLabel(QStringLiteral("Catégorie:")));
    input_categorie = new QComboBox;
    input_categorie->setEditable(true);
    input_categorie->addItems({QStringLiteral("Électricité"), QStringLiteral("Eau"), QStringLiteral("Loyer"), QStringLiteral("Salaire"), QStringLiteral("Transport"), QStringLiteral("Communication"), QStringLiteral("Fournitures"), QStringLiteral("Entretien"), QStringLiteral("Autres")});
    input_categorie->setStyleSheet(kStyleListe);
    layout->addWidget(input_categorie);

    layout->addWidget(new QLabel(QStringLiteral("Montant (FCFA):")));
    input_montant = new QDoubleSpinBox;
    inputs::preparer_spin_montant(input_montant);
    input_montant->setRange(0, 10'000'000);
    input_montant->setValue(1000);
    input_montant->setSuffix(QStringLiteral(" FCFA"));
    input_montant->setStyleSheet(
        QStringLiteral("QDoubleSpinBox { padding: 8px; border: 1px solid #cbd5e1; border-radius: 4px; }"));
    layout->addWidget(input_montant);

    layout->addWidget(new QLabel(QStringLiteral("Description:")));
    input_desc = new QTextEdit;
    input_desc->setMaximumHeight(60);
    input_desc->setPlaceholderText(QStringLiteral("Détails de la dépense..."));
    input_desc->setStyleSheet(
        QStringLiteral("QTextEdit { padding: 8px; border: 1px solid #cbd5e1; border-radius: 4px; font-size: 14px; }"));
    layout->addWidget(input_desc);

    layout->addWidget(new QLabel(QStringLiteral("Mode paiement:")));
    input_mode = new QComboBox;
    input_mode->addItems({QStringLiteral("ESPECES"), QStringLiteral("MOBILE_MONEY"), QStringLiteral("VIREMENT"),
                          QStringLiteral("CARTE"), QStringLiteral("CHEQUE")});
    input_mode->setStyleSheet(kStyleListe);
    layout->addWidget(input_mode);

    auto* boutons = new QHBoxLayout;
    auto* annuler = new QPushButton(QStringLiteral("Annuler"));
    annuler->setAutoDefault(false);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(annuler);
    boutons->addStretch();
    auto* enregistrer = new QPushButton(theme::icone(QStringLiteral("fa5s.check"), QStringLiteral("white")),
                                        QStringLiteral(" Enregistrer"));
    enregistrer->setStyleSheet(QStringLiteral("QPushButton { background: #ef4444; color: white; border: none; border-radius: 4px;"
                                              " padding: 8px 16px; font-weight: bold; }"
                                              "QPushButton:hover { background: #dc2626; }"));
    connect(enregistrer, &QPushButton::clicked, this, &DialogueAjoutDepense::valider);
    boutons->addWidget(enregistrer);
    layout->addLayout(boutons);
}

void DialogueAjoutDepense::valider()
{
    const QString categorie = input_categorie->currentText().trimmed();
    const double montant = input_montant->value();
    const QString texte = input_desc->toPlainText().trimmed();
    const QString mode = input_mode->currentText();
    if (categorie.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Erreur"), QStringLiteral("Catégorie requise!"));
        return;
    }
    if (montant <= 0) {
        QMessageBox::warning(this, QStringLiteral("Erreur"), QStringLiteral("Montant invalide!"));
        return;
    }
    const ResultatOperation r = controller.ajouter_depense_caisse(montant, categorie, texte, mode);
    if (r.succes) {
        QMessageBox::information(this, QStringLiteral("Succès"), r.message);
        accept();
    } else {
        QMessageBox::critical(this, QStringLiteral("Erreur"), r.message);
    }
}
