/*
 * Collects a supplier's name, phone and contact, checks the name and passes the three to the save
 * function given at construction. The dialog does no storage itself: it judges success by the id
 * that comes back. Every failure leaves it open with the typed text intact; success emits
 * fournisseur_ajoute and then closes it as accepted. Cancelling closes it without calling the save
 * function.
 */
#include "ui/widgets/achats/fournisseur_dialog.h"

#include "core/db/erreurs_db.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace achats {

// setup_ui must come first, since the connections need both buttons to exist.
FournisseurDialog::FournisseurDialog(Sauveur sauveur, QWidget* parent) : QDialog(parent), m_sauveur(std::move(sauveur))
{
    setup_ui();
    setup_connections();
}

QLineEdit* FournisseurDialog::create_line_edit(const QString& placeholder)
{
    auto* e = new QLineEdit(this);
    e->setPlaceholderText(placeholder);
    e->setMinimumHeight(44);
    // The border is 2 pixels wide in every state and only its colour changes, so a field does not
    // shift under focus or the pointer.
    e->setStyleSheet(QStringLiteral("QLineEdit { background-color: white; color: #1f2937; border: 2px solid #e5e7eb;"
                                    " border-radius: 8px; padding: 0 16px; font-size: 14px; font-weight: 400; }"
                                    "QLineEdit:focus { border-color: #3b82f6; background-color: #f8fafc; }"
                                    "QLineEdit:hover { border-color: #d1d5db; }"));
    return e;
}

void FournisseurDialog::setup_ui()
{
    setWindowTitle(QStringLiteral("Nouveau Fournisseur"));
    setMinimumSize(500, 400);
    setWindowIcon(theme::icone(QStringLiteral("fa5s.truck"), QStringLiteral("#3B82F6")));
    setStyleSheet(QStringLiteral("QDialog { background-color: white; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 25, 25, 25);
    layout->setSpacing(20);

    auto* titre = new QLabel(QStringLiteral("Nouveau Fournisseur"), this);
    titre->setAlignment(Qt::AlignCenter);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: #1e293b; padding: 10px 0; }"));
    layout->addWidget(titre);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(15);
    form->setHorizontalSpacing(20);
    nom = create_line_edit(QStringLiteral("Nom du fournisseur"));
    telephone = create_line_edit(QStringLiteral("Numéro de téléphone"));
    contact = create_line_edit(QStringLiteral("Nom du contact"));
    form->addRow(QStringLiteral("Nom*:"), nom);
    form->addRow(QStringLiteral("Téléphone:"), telephone);
    form->addRow(QStringLiteral("Contact:"), contact);
    layout->addLayout(form);
    layout->addStretch();

    auto* boutons = new QHBoxLayout;
    cancel_btn = new QPushButton(QStringLiteral("Annuler"), this);
    cancel_btn->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #f1f5f9; color: #374151; border: 1px solid #d1d5db; border-radius: 8px;"
        " font-size: 14px; font-weight: 500; }"
        "QPushButton:hover { background-color: #e5e7eb; }"));
    save_btn = new QPushButton(QStringLiteral("Enregistrer"), this);
    save_btn->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #3b82f6; color: white; border: none; border-radius: 8px;"
        " font-size: 14px; font-weight: 600; }"
        "QPushButton:hover { background-color: #2563eb; }"
        "QPushButton:pressed { background-color: #1d4ed8; }"));
    // One size for both buttons, so their widths do not depend on the length of the labels.
    for (QPushButton* b : {cancel_btn, save_btn}) {
        b->setFixedSize(120, 40);
        b->setCursor(Qt::PointingHandCursor);
    }
    boutons->addWidget(cancel_btn);
    boutons->addStretch();
    boutons->addWidget(save_btn);
    layout->addLayout(boutons);
}

void FournisseurDialog::setup_connections()
{
    connect(cancel_btn, &QPushButton::clicked, this, &QDialog::reject);
    // Saving goes through the check first, not straight to accept(), so the dialog cannot close as
    // accepted on a failed save.
    connect(save_btn, &QPushButton::clicked, this, &FournisseurDialog::valider_et_sauvegarder);
}

void FournisseurDialog::valider_et_sauvegarder()
{
    // The fields are read once, through lire_texte. The check, the save and the signal all use
    // this map, so receivers get exactly the values that were saved.
    const QVariantMap donnees{
        {QStringLiteral("nom"), lire_texte(nom->text())},
        {QStringLiteral("telephone"), lire_texte(telephone->text())},
        {QStringLiteral("contact"), lire_texte(contact->text())},
    };
    // Messages are gathered and shown together, one per line, so a further rule only has to append
    // its own.
    QStringList erreurs;
    // Tested on the cleaned text. Phone and contact may be left empty and are then passed on as
    // empty strings.
    if (donnees.value(QStringLiteral("nom")).toString().isEmpty())
        erreurs << QStringLiteral("Le nom du fournisseur est obligatoire");
    if (!erreurs.isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur de validation"), erreurs.join(QLatin1Char('\n')));
        return;
    }
    // Stays empty unless the save returns an id, so the test after the try block covers every
    // failure that did not throw.
    std::optional<qint64> id;
    try {
        // Calling an empty std::function would throw; without a save function the result is simply
        // no id, reported as a failed save.
        id = m_sauveur ? m_sauveur(donnees.value(QStringLiteral("nom")).toString(),
                                   donnees.value(QStringLiteral("telephone")).toString(),
                                   donnees.value(QStringLiteral("contact")).toString())
                       : std::nullopt;
    } catch (const std::exception& e) {
        // The French sentence of the one translation; the driver's text is logged.
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur lors de l'ajout: ") + traduire_erreur_db(e));
        return;
    }
    // Tests whether an id is present, not its value: a returned 0 would still count as success.
    if (!id) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur lors de l'ajout du fournisseur"));
        return;
    }
    boite::information(this, QStringLiteral("Succès"), QStringLiteral("Fournisseur ajouté avec succès !"));
    // Emitted before accept(), so directly connected receivers have run by the time exec() returns
    // to the caller. The map holds the three texts but not the new id.
    emit fournisseur_ajoute(donnees);
    accept();
}

} // namespace achats
