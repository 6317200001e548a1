/*
 * Shows the fiscal years and passes creation and closing on to the controller. Both actions follow
 * the same path: check the input, call the controller, show its message on a refusal, and reload
 * the list on success. The dialog keeps no copy of the years beyond the list items, so what is on
 * screen after a change is what the controller returned.
 */
#include "ui/widgets/comptabilite/exercice_dialog.h"

#include "core/controllers/exercice_controller.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/buttons/primary_button.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

// The list must exist before refresh fills it. Unlike the other fields, the controller may stay
// null: the list is then empty, and creating or closing does nothing once the input checks have
// passed.
ExerciceDialog::ExerciceDialog(ExerciceController* controleur, QWidget* parent) : QDialog(parent), controller(controleur)
{
    setWindowTitle(QStringLiteral("Gestion des exercices"));
    setMinimumSize(500, 400);
    _setup_ui();
    refresh();
}

void ExerciceDialog::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    list_widget = new QListWidget;
    layout->addWidget(list_widget);

    auto* form = new QFormLayout;
    code_edit = new QLineEdit;
    code_edit->setPlaceholderText(QStringLiteral("2027"));
    form->addRow(QStringLiteral("Code:"), code_edit);
    // The current calendar year is proposed: opened during 2026, the form shows 01/01/2026 to
    // 31/12/2026.
    const int annee = QDate::currentDate().year();
    date_debut = new QDateEdit(QDate(annee, 1, 1));
    date_debut->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Début:"), date_debut);
    date_fin = new QDateEdit(QDate(annee, 12, 31));
    date_fin->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Fin:"), date_fin);
    layout->addLayout(form);

    auto* actions = new QHBoxLayout;
    auto* btn_creer = new AddIconButton(nullptr, 24, QStringLiteral("Créer exercice"));
    connect(btn_creer, &QPushButton::clicked, this, [this] { _creer(); });
    actions->addWidget(btn_creer);
    auto* btn_cloturer = new DangerButton(QStringLiteral("Clôturer"));
    connect(btn_cloturer, &QPushButton::clicked, this, [this] { _cloturer(); });
    actions->addWidget(btn_cloturer);
    layout->addLayout(actions);

    auto* btn_fermer = new PrimaryButton(QStringLiteral("Fermer"));
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(btn_fermer);
}

void ExerciceDialog::refresh()
{
    if (!controller)
        return;
    // Read before the list is cleared, so an exception here would leave the rows already shown.
    const std::vector<QVariantMap> exercices = controller->get_exercices();
    list_widget->clear();
    for (const QVariantMap& ex : exercices) {
        const QString code = ex.value(QStringLiteral("code")).toString();
        // A missing "cloture" value converts to false, so such a year is shown as open.
        const QString marque = ex.value(QStringLiteral("cloture")).toBool() ? QStringLiteral("🔒") : QStringLiteral("📂");
        auto* item = new QListWidgetItem(marque + QLatin1Char(' ') + code + QStringLiteral(" - ")
                                         + ex.value(QStringLiteral("date_debut")).toString() + QStringLiteral(" / ")
                                         + ex.value(QStringLiteral("date_fin")).toString());
        // The code itself, whatever its text holds.
        item->setData(Qt::UserRole, code);
        list_widget->addItem(item);
    }
    // Dropping the current row means that a second closing needs a new choice; _cloturer refuses
    // while no row is current.
    list_widget->setCurrentRow(-1);
}

void ExerciceDialog::_creer()
{
    const QString code = lire_texte(code_edit->text());
    if (code.isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Code requis"));
        return;
    }
    if (!controller)
        return;
    // The dates go as typed, without a check of their order here; the controller's answer decides.
    const ResultatOperation r = controller->nouveau_exercice(code, date_debut->date(), date_fin->date());
    if (!r.succes) {
        boite::warning(this, QStringLiteral("Erreur"), r.message);
        return;
    }
    refresh();
    // Cleared only after a success: a refused code stays in the field to be corrected.
    code_edit->clear();
}

void ExerciceDialog::_cloturer()
{
    QListWidgetItem* item = list_widget->currentRow() < 0 ? nullptr : list_widget->currentItem();
    if (!item) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Sélectionnez un exercice"));
        return;
    }
    if (!controller)
        return;
    // Copied out of the item before the question opens, so neither the question nor the closing
    // depends on the list item any more.
    const QString code = item->data(Qt::UserRole).toString();
    // Nothing reopens a year: the safe answer is the default.
    const auto reponse = boite::question(
        this, QStringLiteral("Confirmation"),
        QStringLiteral("Clôturer l'exercice %1 ? Aucune écriture datée de cet exercice ne sera plus acceptée.").arg(code),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Whatever the answer, only an explicit Yes goes on to the closing.
    if (reponse != QMessageBox::Yes)
        return;
    const ResultatOperation r = controller->cloturer_exercice(code);
    if (!r.succes) {
        boite::warning(this, QStringLiteral("Erreur"), r.message);
        return;
    }
    refresh();
}
