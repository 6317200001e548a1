#pragma once
// The tabbed views' ZIP backup tab: archives of a checked snapshot of the
// shop's database, the newest of the folder listed, and a restore from an
// archive the user picks. Both run on a worker; the tab says what happened.
// A restore that wrote the live file ends in the program's restart
// (fin_restauration.h), also when the tab is gone before it ends.
#include "core/services/sauvegarde_base.h"
#include "ui/widgets/base_widget.h"

#include <functional>

class DangerButton;
class ParametreController;
class PrimaryButton;
class QCheckBox;
class QLabel;
class QProgressBar;
namespace inputs {
class SpinNombre;
}

class BackupWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit BackupWidget(ParametreController* controller, QWidget* parent = nullptr);

    // The archives' folder and the database file, as the settings name them
    // (relative paths below the shop's folder; no database path: the shop's).
    QString dossier_sauvegarde() const;
    QString chemin_base() const;
    bool operation_en_cours() const { return m_en_cours; }

    ParametreController* controller = nullptr;
    QCheckBox* backup_auto = nullptr;
    inputs::SpinNombre* backup_interval = nullptr;
    inputs::SpinNombre* backup_max = nullptr;
    PrimaryButton* btn_backup = nullptr;
    DangerButton* btn_restaurer = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* liste_label = nullptr;

    // The archive picker (tests answer it); empty: cancelled.
    std::function<QString(QWidget*)> choisir_archive;

public slots:
    void refresh() override;
    void _mettre_a_jour_liste();
    void _effectuer_sauvegarde();
    void _restaurer();

signals:
    // An operation ended (its message box closed).
    void operation_terminee(bool succes);

private:
    void _setup_ui();
    void occuper(bool occupe);
    void fin_de_restauration(const sauvegarde::Resultat& r);

    bool m_en_cours = false;
};
