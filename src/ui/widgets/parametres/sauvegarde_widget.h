#pragma once
// The settings' backup page: the database's size, the newest backup and
// their count; back up now, choose the folder; the backups of the folder with
// restore and delete; the automatic-backup preference (kept, starts nothing).
//
// Copies run on a worker thread of their own (`BackupWorker`), one at a time:
// the buttons are off meanwhile. The worker outlives a closed page and a
// running thread is never destroyed; a backup's result then reaches no page,
// but a restore that wrote the live file ends in the program's restart
// (fin_restauration.h), the page open or not.
#include "core/services/sauvegarde_base.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QHBoxLayout;

class BackupWorker : public QThread {
    Q_OBJECT
public:
    // `sans_empreinte_acceptee`: the user was told that the backup to restore
    // carries no checksum, and went on.
    BackupWorker(QString operation_type, QString source_path, QString backup_dir, QString backup_name = QString(),
                 bool sans_empreinte_acceptee = false);

    const QString operation_type;
    const QString source_path;
    const QString backup_dir;
    const QString backup_name;
    const bool sans_empreinte_acceptee;

    // The outcome, set before `termine`.
    const sauvegarde::Resultat& resultat() const { return m_resultat; }

signals:
    void progress(int pourcentage);
    // The operation's outcome (not QThread::finished, which follows it).
    void termine(bool success, const QString& message);

protected:
    void run() override;

private:
    sauvegarde::Resultat m_resultat;
};

class SauvegardeWidget : public QWidget {
    Q_OBJECT
public:
    explicit SauvegardeWidget(QWidget* parent = nullptr);

    void setup_ui();
    void charger_sauvegardes();
    QString get_db_size() const;
    QString get_last_backup() const;
    QString get_backup_count() const;
    void charger_parametres();

    // The size text of the cards and the list: "2KB", "2.5MB".
    static QString taille_texte(qint64 octets);

    QString db_path;
    QString backup_dir;
    QPushButton* btn_backup = nullptr;
    QPushButton* btn_folder = nullptr;
    QPushButton* btn_restore = nullptr;
    QPushButton* btn_delete = nullptr;
    QProgressBar* progress = nullptr;
    QListWidget* list = nullptr;
    QCheckBox* cb_auto = nullptr;
    QComboBox* freq_combo = nullptr;
    QLabel* info_get_db_size = nullptr;
    QLabel* info_get_last_backup = nullptr;
    QLabel* info_get_backup_count = nullptr;

    // The folder picker (tests answer it); empty: cancelled.
    std::function<QString(QWidget*, const QString&)> choisir_dossier;

    bool operation_en_cours() const { return m_en_cours; }
    // A restore runs: the window that shows the page must not close.
    bool restauration_en_cours() const { return m_en_cours && m_restauration; }
    // The worker of the latest operation, while it exists.
    QPointer<BackupWorker> worker;

public slots:
    void creer_sauvegarde();
    void restaurer_sauvegarde();
    void changer_emplacement();
    void supprimer_sauvegarde();
    void _save_config();
    void _on_backup_done(bool success, const QString& msg);
    void _on_restore_done(bool success, const QString& msg);
    void _on_selection();

signals:
    void sauvegarde_effectuee();
    // A restore starts (true) or has ended (false).
    void restauration_changee(bool en_cours);

private:
    void _update_stats();
    void _add_info_card(QHBoxLayout* parent_layout, const QString& icon, const QString& label, QLabel** valeur,
                        const QString& texte, const char* color);
    QPushButton* _create_action_btn(const QString& text, const char* color, const QString& icon);
    QPushButton* _create_small_btn(const QString& text, const char* color, const QString& icon);
    void lancer(BackupWorker* worker, void (SauvegardeWidget::*fin)(bool, const QString&));
    void boutons_actifs(bool actifs);
    QStringList noms_sauvegardes() const;

    bool m_en_cours = false;
    bool m_restauration = false;
    // The latest restore wrote the live file.
    bool m_base_ecrite = false;
    bool m_chargement = false;
};
