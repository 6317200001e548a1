#pragma once
// The settings' users page: the login accounts in a table with a search,
// and their add, edit, password and delete dialogs. It works on the login
// file through the administrator's own authentication service, so an
// account made here logs in at once, with a role of the role table.
#include "ui/widgets/base_widget.h"

#include <QVariantMap>

class AddIconButton;
class AuthService;
class ComptesUtilisateursController;
class ColonnesBornees;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QTableWidget;
class RefreshIconButton;
class SearchInput;

class UtilisateurWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit UtilisateurWidget(AuthService* service, QWidget* parent = nullptr);

    // The roles offered, their codes in item data; a stored role outside the
    // table is shown and kept.
    static void remplir_roles(QComboBox* combo, const QString& role_actuel);

    ComptesUtilisateursController* controller = nullptr;
    SearchInput* search_input = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    AddIconButton* btn_add = nullptr;
    QTableWidget* table = nullptr;
    ColonnesBornees* colonnes = nullptr;   // sized once the rows are loaded
    QLabel* info_label = nullptr;

public slots:
    void refresh() override;
    void _rechercher(const QString& text);
    void _ajouter_utilisateur();
    void _modifier_utilisateur(const QString& login);
    void _changer_mot_de_passe(const QString& login);
    void _supprimer_utilisateur(const QString& login);

public:
    void _enregistrer_utilisateur(QDialog* dialog, const QString& login, const QString& nom, const QString& password,
                                  const QString& confirm, const QString& role, bool actif);
    void _sauvegarder_modification(QDialog* dialog, const QString& login, const QString& nom, const QString& role,
                                   bool actif);

private:
    void _setup_ui();
    void remplir(const QList<QVariantMap>& comptes);
    // One box for a refused change: the controller's reason, or `repli`
    // where it gave none.
    void refuser(const QString& repli);

    QString m_refus;   // the controller's last reason
};
