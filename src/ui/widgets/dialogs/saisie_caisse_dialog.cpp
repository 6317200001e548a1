/*
 * Builds the form shared by the cash entry dialogs and runs its save sequence. A FormeSaisieCaisse
 * supplies the texts, colours and categories once, at construction. The save button calls the
 * subclass's valider, which calls back enregistrer with a category and a function; enregistrer
 * checks the amount, calls that function and shows its result.
 */
#include "ui/widgets/dialogs/saisie_caisse_dialog.h"

#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include "ui/widgets/inputs/spin_nombre.h"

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

DialogueSaisieCaisse::DialogueSaisieCaisse(const FormeSaisieCaisse& forme, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(forme.titre_fenetre);
    setup_ui(forme);
    // 400 wide and 320 high, taller when the fields need it: a field is
    // never squeezed below its text.
    ensurePolished();
    // The fields must exist and be styled before the hint is read. A hint of 290 gives a height of
    // 320, a hint of 365 gives 365.
    setFixedSize(400, std::max(320, sizeHint().height()));
}

void DialogueSaisieCaisse::setup_ui(const FormeSaisieCaisse& forme)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(20, 20, 20, 20);

    auto* titre = new QLabel(forme.titre);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: bold; color: %1; }").arg(forme.couleur));
    titre->setAlignment(Qt::AlignCenter);
    layout->addWidget(titre);

    layout->addWidget(new QLabel(QStringLiteral("Catégorie:")));
    input_categorie = new QComboBox;
    input_categorie->setEditable(forme.categorie_libre);
    input_categorie->addItems(forme.categories);
    input_categorie->setStyleSheet(kStyleListe);
    layout->addWidget(input_categorie);

    layout->addWidget(new QLabel(QStringLiteral("Montant (FCFA):")));
    input_montant = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant);
    // 0 can be entered, so enregistrer has to refuse it; negative amounts are excluded by the
    // range.
    input_montant->setRange(0, 10'000'000);
    input_montant->setValue(1000);
    input_montant->setSuffix(QStringLiteral(" FCFA"));
    input_montant->setStyleSheet(
        QStringLiteral("QDoubleSpinBox { padding: 8px; border: 1px solid #cbd5e1; border-radius: 4px; }"));
    layout->addWidget(input_montant);

    layout->addWidget(new QLabel(forme.libelle_texte));
    zone_texte = new QTextEdit;
    zone_texte->setMaximumHeight(60);
    zone_texte->setPlaceholderText(forme.invite_texte);
    zone_texte->setStyleSheet(
        QStringLiteral("QTextEdit { padding: 8px; border: 1px solid #cbd5e1; border-radius: 4px; font-size: 14px; }"));
    layout->addWidget(zone_texte);

    layout->addWidget(new QLabel(QStringLiteral("Mode paiement:")));
    input_mode = new QComboBox;
    // The displayed text is itself the code passed on to the controller, so rewording an item
    // changes what is recorded.
    input_mode->addItems({QStringLiteral("ESPECES"), QStringLiteral("MOBILE_MONEY"), QStringLiteral("VIREMENT"),
                          QStringLiteral("CARTE"), QStringLiteral("CHEQUE")});
    input_mode->setStyleSheet(kStyleListe);
    layout->addWidget(input_mode);

    auto* boutons = new QHBoxLayout;
    auto* annuler = new QPushButton(QStringLiteral("Annuler"));
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(annuler);
    boutons->addStretch();
    // Inside this method the local name hides the member function enregistrer.
    auto* enregistrer = new QPushButton(theme::icone(QStringLiteral("fa5s.check"), QStringLiteral("white")),
                                        QStringLiteral(" Enregistrer"));
    enregistrer->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                              " padding: 8px 16px; font-weight: bold; }"
                                              "QPushButton:hover { background: %2; }")
                                   .arg(forme.couleur, forme.couleur_survol));
    // valider is pure virtual here; the lambda calls it at click time, when the subclass is fully
    // constructed.
    connect(enregistrer, &QPushButton::clicked, this, [this] { valider(); });
    boutons->addWidget(enregistrer);
    layout->addLayout(boutons);
}

void DialogueSaisieCaisse::enregistrer(const QString& categorie, const Saisie& saisie)
{
    // Comes before value() is read: when the check fails, nothing is passed on and the dialog
    // stays open.
    if (!inputs::champs_lisibles(this, {input_montant}))
        return;
    const double montant = input_montant->value();
    if (montant <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Montant invalide!"));
        return;
    }
    // Called once per attempt, while the dialog is still open. On a failure only the message is
    // shown and the fields keep their content, so the user can correct them and try again.
    const ResultatOperation r =
        saisie(montant, categorie, lire_texte(zone_texte->toPlainText()), input_mode->currentText());
    if (r.succes) {
        boite::information(this, QStringLiteral("Succès"), r.message);
        accept();
    } else {
        boite::critical(this, QStringLiteral("Erreur"), r.message);
    }
}
