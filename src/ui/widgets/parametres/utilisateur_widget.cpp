/*
 * Shows the user accounts in a table and runs the dialogs that add, change and delete them. Rows
 * are built from the controller's maps, and each row's buttons carry that account's login back to
 * the method that acts on it. Changes go through the controller, which answers success or failure
 * and may signal a reason; that reason waits in m_refus until refuser() shows it. For this to
 * work, m_refus is cleared just before each change. After an addition, an edit or a deletion the
 * table is rebuilt from the controller, not patched in place.
 */
#include "ui/widgets/parametres/utilisateur_widget.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/auth/autorisation.h"
#include "core/controllers/comptes_utilisateurs_controller.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/colonnes_bornees.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/cellule_entiere.h"
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// The widget is the controller's parent and so owns it. _setup_ui() comes before refresh(), which
// needs the table and the label. Since data_changed also leads to refresh(), a change announced by
// the controller rebuilds the rows without a click here.
UtilisateurWidget::UtilisateurWidget(AuthService* service, QWidget* parent)
    : BaseWidget(parent)
{
    controller = new ComptesUtilisateursController(service, this);
    _setup_ui();
    refresh();
    connect(controller, &ComptesUtilisateursController::data_changed, this, &UtilisateurWidget::refresh);
    // Its reason is the one box a refused change shows (refuser()).
    connect(controller, &ComptesUtilisateursController::error_occurred, this,
            [this](const QString& raison) { m_refus = raison; });
}

// Shows the controller's reason, or `repli` when it signalled none, then empties m_refus so that
// the same reason is not shown for a later failure.
void UtilisateurWidget::refuser(const QString& repli)
{
    show_error(m_refus.isEmpty() ? repli : m_refus);
    m_refus.clear();
}

// Shows the role's label and keeps its code as item data; the forms read the code back with
// currentData(). With an empty `role_actuel` the first role stays selected, as a combo box selects
// the first item it receives.
void UtilisateurWidget::remplir_roles(QComboBox* combo, const QString& role_actuel)
{
    combo->clear();
    for (const auto& [libelle, code] : ComptesUtilisateursController::roles())
        combo->addItem(libelle, code);
    if (role_actuel.isEmpty())
        return;
    int index = combo->findData(role_actuel);
    // A stored role that is not in the list is added under its own code. With three known roles it
    // becomes the item at index 3 and is selected, so saving the form for another reason does not
    // silently change the role.
    if (index < 0) {
        combo->addItem(role_actuel, role_actuel);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

void UtilisateurWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout();
    search_input = new SearchInput(QStringLiteral("Rechercher utilisateur..."), this);
    btn_refresh = new RefreshIconButton(this, 24, QStringLiteral("Rafraîchir"));
    btn_add = new AddIconButton(this, 24, QStringLiteral("Ajouter utilisateur"));
    // Filters at each change of the text, without waiting for Enter.
    connect(search_input, &SearchInput::textChanged, this, &UtilisateurWidget::_rechercher);
    connect(btn_refresh, &QPushButton::clicked, this, &UtilisateurWidget::refresh);
    connect(btn_add, &QPushButton::clicked, this, &UtilisateurWidget::_ajouter_utilisateur);
    barre->addWidget(search_input);
    barre->addWidget(btn_refresh);
    barre->addWidget(btn_add);
    barre->addStretch();
    layout->addLayout(barre);

    table = new QTableWidget(0, 5, this);
    cellules_entieres(table);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Login"), QStringLiteral("Nom"), QStringLiteral("Rôle"), QStringLiteral("Statut"),
         QStringLiteral("Actions")});
    // A login or a name as long as the form takes is cut to the table's
    // width, on one line, whole in its tooltip.
    colonnes = new ColonnesBornees(table, {0, 1});
    table->setWordWrap(false);
    table->setAlternatingRowColors(true);
    // What is typed in a cell would change nothing stored: the table only shows.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table);

    info_label = new QLabel(this);
    info_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; padding: 5px; }"));
    layout->addWidget(info_label);
}

// Replaces all the rows with `comptes`, in the order given. Both the full list and the search
// results pass through here, so a new column or button needs adding only once.
void UtilisateurWidget::remplir(const QList<QVariantMap>& comptes)
{
    // Emptied first: a replaced cell widget is only deleted later, when the
    // event loop it was replaced in gets control back (after the success box
    // and the dialog), and until then it is drawn over the new row. Removed
    // rows hide their widgets at once.
    table->setRowCount(0);
    table->setRowCount(int(comptes.size()));
    for (int ligne = 0; ligne < comptes.size(); ++ligne) {
        const QVariantMap& c = comptes.at(ligne);
        const QString login = c.value(QStringLiteral("login")).toString();
        // A map without a role reads as "user", and one without "actif" as active.
        const QString role = c.value(QStringLiteral("role"), QStringLiteral("user")).toString();
        const bool actif = c.value(QStringLiteral("actif"), true).toBool();
        auto* login_item = new QTableWidgetItem(login);
        login_item->setToolTip(texte_en_bulle(login));
        table->setItem(ligne, 0, login_item);
        const QString nom = c.value(QStringLiteral("nom")).toString();
        auto* nom_item = new QTableWidgetItem(nom);
        nom_item->setToolTip(texte_en_bulle(nom));
        table->setItem(ligne, 1, nom_item);
        table->setItem(ligne, 2, new QTableWidgetItem(role == Autorisation::ADMIN
                                                          ? QStringLiteral("👑 Admin")
                                                          : QStringLiteral("👤 ") +
                                                                ComptesUtilisateursController::libelle_role(role)));
        auto* statut = new QTableWidgetItem(actif ? QStringLiteral("✅ Actif") : QStringLiteral("❌ Inactif"));
        if (!actif)
            statut->setForeground(Qt::red);
        table->setItem(ligne, 3, statut);

        auto* actions = new QWidget();
        auto* l = new QHBoxLayout(actions);
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(4);
        auto* modifier = new EditIconButton(actions, 24, QStringLiteral("Modifier"));
        // Captures the login by value, not the row number: rows are rebuilt on each refresh or
        // search, and a number could then point at another account.
        connect(modifier, &QPushButton::clicked, this, [this, login] { _modifier_utilisateur(login); });
        auto* cle = new QPushButton(QStringLiteral("🔑"), actions);
        cle->setFixedSize(28, 28);
        // The theme's padding would leave the key a sliver of its fixed size.
        cle->setStyleSheet(QStringLiteral("QPushButton { padding: 0; }"));
        cle->setToolTip(QStringLiteral("Changer mot de passe"));
        connect(cle, &QPushButton::clicked, this, [this, login] { _changer_mot_de_passe(login); });
        auto* supprimer = new DeleteIconButton(actions, 24, QStringLiteral("Supprimer"));
        connect(supprimer, &QPushButton::clicked, this, [this, login] { _supprimer_utilisateur(login); });
        l->addWidget(modifier);
        l->addWidget(cle);
        l->addWidget(supprimer);
        l->addStretch();
        table->setCellWidget(ligne, 4, actions);
        // As high as the row's buttons.
        QHeaderView* rangees = table->verticalHeader();
        // The height only grows: with a default of 30 and buttons needing 32 it becomes 32, and
        // stays there when the table is filled again.
        rangees->setDefaultSectionSize(std::max(rangees->defaultSectionSize(), actions->sizeHint().height()));
    }
    // Called once the rows hold their texts, as a measure taken earlier would see an empty or
    // half-filled table.
    colonnes->mesurer();
}

void UtilisateurWidget::refresh()
{
    const QList<QVariantMap> comptes = controller->get_all();
    remplir(comptes);
    info_label->setText(QStringLiteral("📊 Total: %1 utilisateurs").arg(comptes.size()));
}

// Keeps the accounts whose login or name contains the text, ignoring case: "DUP" is lowered to
// "dup" and found in "dupont". Text that reads as empty goes back to refresh(), so the label shows
// the total again and not a result count.
void UtilisateurWidget::_rechercher(const QString& text)
{
    const QString cherche = lire_texte(text).toLower();
    if (cherche.isEmpty()) {
        refresh();
        return;
    }
    QList<QVariantMap> trouves;
    // Searches the controller's full list, not the rows on display, so that deleting a letter can
    // bring accounts back.
    for (const QVariantMap& c : controller->get_all())
        if (c.value(QStringLiteral("login")).toString().toLower().contains(cherche) ||
            c.value(QStringLiteral("nom")).toString().toLower().contains(cherche))
            trouves.append(c);
    remplir(trouves);
    info_label->setText(QStringLiteral("📊 Résultat: %1 utilisateurs trouvés").arg(trouves.size()));
}

namespace {

// Plain pointers into one dialog. The struct owns nothing; the dialog's object tree does, so the
// pointers die with it.
struct Formulaire {
    QDialog* dialog = nullptr;
    QFormLayout* form = nullptr;
    QPushButton* ok = nullptr;
};

// Builds the frame that the add and edit dialogs share. Cancel is already connected, but the save
// button is not: the caller connects `ok` to its own save method and adds its rows to `form`.
Formulaire formulaire(QWidget* parent, const QString& titre)
{
    Formulaire f;
    f.dialog = new QDialog(parent);
    // With this attribute exec() deletes the dialog before it returns. Callers must not touch the
    // dialog or its fields after exec(), which is why the values are read in the save button's
    // handler.
    f.dialog->setAttribute(Qt::WA_DeleteOnClose);
    f.dialog->setWindowTitle(titre);
    f.dialog->setMinimumSize(400, 350);
    auto* layout = new QVBoxLayout(f.dialog);
    f.form = new QFormLayout();
    layout->addLayout(f.form);
    auto* boutons = new QHBoxLayout();
    f.ok = new QPushButton(QStringLiteral("Enregistrer"), f.dialog);
    auto* annuler = new QPushButton(QStringLiteral("Annuler"), f.dialog);
    QObject::connect(annuler, &QPushButton::clicked, f.dialog, &QDialog::reject);
    boutons->addWidget(f.ok);
    boutons->addWidget(annuler);
    layout->addLayout(boutons);
    return f;
}

} // namespace

void UtilisateurWidget::_ajouter_utilisateur()
{
    Formulaire f = formulaire(this, QStringLiteral("Ajouter un utilisateur"));
    auto* login_edit = new QLineEdit(f.dialog);
    login_edit->setObjectName(QStringLiteral("login_edit"));
    auto* nom_edit = new QLineEdit(f.dialog);
    nom_edit->setObjectName(QStringLiteral("nom_edit"));
    auto* password_edit = new QLineEdit(f.dialog);
    password_edit->setObjectName(QStringLiteral("password_edit"));
    password_edit->setEchoMode(QLineEdit::Password);
    auto* confirm_edit = new QLineEdit(f.dialog);
    confirm_edit->setObjectName(QStringLiteral("confirm_edit"));
    confirm_edit->setEchoMode(QLineEdit::Password);
    auto* role_combo = new QComboBox(f.dialog);
    role_combo->setObjectName(QStringLiteral("role_combo"));
    // No current role for a new account, so the first one in the list is preselected.
    remplir_roles(role_combo, QString());
    auto* actif_check = new QCheckBox(QStringLiteral("Utilisateur actif"), f.dialog);
    actif_check->setChecked(true);
    f.form->addRow(QStringLiteral("Login:"), login_edit);
    f.form->addRow(QStringLiteral("Nom complet:"), nom_edit);
    f.form->addRow(QStringLiteral("Mot de passe:"), password_edit);
    f.form->addRow(QStringLiteral("Confirmer:"), confirm_edit);
    f.form->addRow(QStringLiteral("Rôle:"), role_combo);
    f.form->addRow(QString(), actif_check);
    QDialog* dialog = f.dialog;
    // The field pointers are copied and their contents read at each click, so a second try after a
    // refusal sends the corrected text. The dialog is the connection's context, which ends the
    // connection along with the fields.
    connect(f.ok, &QPushButton::clicked, dialog, [=, this] {
        _enregistrer_utilisateur(dialog, login_edit->text(), nom_edit->text(), password_edit->text(),
                                 confirm_edit->text(), role_combo->currentData().toString(), actif_check->isChecked());
    });
    dialog->exec();
}

// Checks the password, stores the account and closes the form only on success. Each refusal
// returns before accept(), leaving the dialog open with what was typed. The empty test comes first
// because two empty passwords are equal and would pass the comparison.
void UtilisateurWidget::_enregistrer_utilisateur(QDialog* dialog, const QString& login, const QString& nom,
                                                 const QString& password, const QString& confirm, const QString& role,
                                                 bool actif)
{
    // The login and the name are read, and refused empty, by the controller.
    if (password.isEmpty())
        return show_error(QStringLiteral("Le mot de passe est requis"));
    if (password != confirm)
        return show_error(QStringLiteral("Les mots de passe ne correspondent pas"));
    const QVariantMap compte{{QStringLiteral("login"), login},
                             {QStringLiteral("nom"), nom},
                             {QStringLiteral("password"), password},
                             {QStringLiteral("role"), role},
                             {QStringLiteral("actif"), actif}};
    // Drops a reason left by an earlier signal, so that refuser() can only show one raised by this
    // call.
    m_refus.clear();
    // Holds the login as the controller returns it; the success message names that one and not the
    // typed text.
    const std::optional<QString> stocke = controller->ajouter(compte);
    if (!stocke)
        return refuser(QStringLiteral("Erreur lors de l'ajout"));
    // A null dialog is accepted: the account is then stored with no form to close. accept() only
    // hides the form and ends its loop; exec() returns, and deletes it, after this method has
    // finished.
    if (dialog)
        dialog->accept();
    refresh();
    show_success({QStringLiteral("Utilisateur %1 ajouté"), boite::Nom{*stocke}});
}

// Reads the account again, so the form starts from the stored values and not from the cells. If
// the login no longer exists, no dialog opens.
void UtilisateurWidget::_modifier_utilisateur(const QString& login)
{
    const std::optional<QVariantMap> compte = controller->get_by_login(login);
    if (!compte)
        return;
    Formulaire f = formulaire(this, QStringLiteral("Modifier ") + isole(login));
    // A login as long as the form takes is cut with "…", whole in its tooltip.
    auto* login_label = new EtiquetteElidee(login, f.dialog);
    login_label->setTextFormat(Qt::PlainText);
    auto* nom_edit = new QLineEdit(f.dialog);
    inputs::montrer_le_debut(*nom_edit, compte->value(QStringLiteral("nom")).toString());
    nom_edit->setObjectName(QStringLiteral("nom_edit"));
    auto* role_combo = new QComboBox(f.dialog);
    role_combo->setObjectName(QStringLiteral("role_combo"));
    remplir_roles(role_combo, compte->value(QStringLiteral("role")).toString());
    auto* actif_check = new QCheckBox(QStringLiteral("Utilisateur actif"), f.dialog);
    actif_check->setChecked(compte->value(QStringLiteral("actif"), true).toBool());
    f.form->addRow(QStringLiteral("Login:"), login_label);
    f.form->addRow(QStringLiteral("Nom complet:"), nom_edit);
    f.form->addRow(QStringLiteral("Rôle:"), role_combo);
    f.form->addRow(QString(), actif_check);
    QDialog* dialog = f.dialog;
    // The login comes from the captured value, since the form shows it as a label only. It is the
    // key that tells the controller which account to change.
    connect(f.ok, &QPushButton::clicked, dialog, [=, this] {
        _sauvegarder_modification(dialog, login, nom_edit->text(), role_combo->currentData().toString(),
                                  actif_check->isChecked());
    });
    dialog->exec();
}

void UtilisateurWidget::_sauvegarder_modification(QDialog* dialog, const QString& login, const QString& nom,
                                                  const QString& role, bool actif)
{
    const QVariantMap modifications{
        {QStringLiteral("nom"), nom}, {QStringLiteral("role"), role}, {QStringLiteral("actif"), actif}};
    m_refus.clear();
    if (!controller->modifier(login, modifications))
        return refuser(QStringLiteral("Erreur lors de la modification"));
    if (dialog)
        dialog->accept();
    refresh();
    show_success({QStringLiteral("Utilisateur %1 modifié"), boite::Nom{login}});
}

// Asks for the new password twice in hidden input, then sends it as the only changed value.
void UtilisateurWidget::_changer_mot_de_passe(const QString& login)
{
    bool ok = false;
    const QString nouveau = QInputDialog::getText(this, QStringLiteral("Changer mot de passe - ") + isole(login),
                                                  QStringLiteral("Nouveau mot de passe:"), QLineEdit::Password,
                                                  QString(), &ok);
    // Cancelling, or leaving the first prompt empty, ends here with no message and nothing stored.
    // An empty password therefore never reaches the controller from this method.
    if (!ok || nouveau.isEmpty())
        return;
    const QString confirmation = QInputDialog::getText(this, QStringLiteral("Confirmer mot de passe - ") + isole(login),
                                                       QStringLiteral("Confirmer le mot de passe:"),
                                                       QLineEdit::Password, QString(), &ok);
    // `ok` was overwritten by the second prompt, so both answers have been checked by now.
    if (!ok || confirmation != nouveau)
        return show_error(QStringLiteral("Les mots de passe ne correspondent pas"));
    m_refus.clear();
    if (!controller->modifier(login, {{QStringLiteral("password"), nouveau}}))
        return refuser(QStringLiteral("Erreur lors du changement de mot de passe"));
    // No explicit refresh() here, unlike the other changes: no column depends on the password.
    show_success({QStringLiteral("Mot de passe de %1 modifié"), boite::Nom{login}});
}

// Refuses the login "admin" before asking anything, then asks, deletes and rebuilds the table. The
// comparison is exact and looks at the login, not at the role: other accounts with the admin role
// go on to the question.
void UtilisateurWidget::_supprimer_utilisateur(const QString& login)
{
    if (login == QStringLiteral("admin"))
        return show_error(QStringLiteral("Impossible de supprimer l'administrateur principal"));
    // No is the default button, so pressing Enter keeps the account. Closing the box without a Yes
    // also ends here.
    if (boite::question(this, QStringLiteral("Confirmation"),
                              {QStringLiteral("Voulez-vous vraiment supprimer l'utilisateur '%1' ?"), boite::Nom{login}},
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    m_refus.clear();
    if (!controller->supprimer(login))
        return refuser(QStringLiteral("Erreur lors de la suppression"));
    refresh();
    // `login` refers to the copy held by the clicked button's handler. The rebuild has already
    // removed that row, but its widget is deleted only once control returns to the event loop, so
    // the name can still be read here.
    show_success({QStringLiteral("Utilisateur %1 supprimé"), boite::Nom{login}});
}
