/*
 * Shows the backup settings, lists the newest archives and runs one backup or restore at a time
 * outside the GUI thread. The paths are resolved on the GUI thread and copied into the job; its
 * result comes back through a QFutureWatcher. From occuper(true) to occuper(false), m_en_cours
 * keeps a second operation out. The two ends differ: a backup's watcher belongs to the tab and
 * goes with it, while a restore's watcher outlives the tab and, once the database was written,
 * hands over to finir_restauration.
 */
#include "ui/widgets/parametres/backup_widget.h"

#include "core/controllers/parametre_controller.h"
#include "core/db/config.h"
#include "core/services/sauvegarde_base.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "ui/widgets/parametres/fin_restauration.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A path of the settings: relative ones below the shop's folder.
QString sous_dossier_boutique(const QString& chemin)
{
    // With a base folder C:/shop, "backups" becomes C:/shop/backups, while D:/copies is kept as it
    // is.
    return QDir::isAbsolutePath(chemin) ? chemin : QDir(get_app_base_dir()).filePath(chemin);
}

} // namespace

BackupWidget::BackupWidget(ParametreController* controller_, QWidget* parent)
    : BaseWidget(parent),
      controller(controller_)
{
    // A member rather than a direct call, so that the picker can be replaced. getOpenFileName
    // gives an empty string when the user cancels, which _restaurer takes as the end of the
    // matter.
    choisir_archive = [](QWidget* parent_) {
        return QFileDialog::getOpenFileName(parent_, QStringLiteral("Sélectionner une sauvegarde"), QString(),
                                            QStringLiteral("Fichiers ZIP (*.zip)"));
    };
    // The widgets must exist before refresh(), which writes the settings into them without testing
    // any pointer.
    _setup_ui();
    refresh();
}

void BackupWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* groupe = new QGroupBox(QStringLiteral("💾 Sauvegarde"), this);
    auto* gl = new QVBoxLayout(groupe);
    auto* form = new QFormLayout();
    backup_auto = new QCheckBox(QStringLiteral("Sauvegarde automatique"), groupe);
    backup_interval = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, groupe);
    backup_interval->setDecimals(0);
    // From one hour to one week: 7 x 24 = 168.
    backup_interval->setRange(1, 168);
    backup_interval->setSuffix(QStringLiteral(" heures"));
    backup_max = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, groupe);
    backup_max->setDecimals(0);
    backup_max->setRange(1, 100);
    backup_max->setSuffix(QStringLiteral(" fichiers"));
    form->addRow(QString(), backup_auto);
    form->addRow(QStringLiteral("Intervalle:"), backup_interval);
    form->addRow(QStringLiteral("Max backups:"), backup_max);
    gl->addLayout(form);
    auto* boutons = new QHBoxLayout();
    btn_backup = new PrimaryButton(QStringLiteral("📀 Effectuer une sauvegarde"), groupe);
    btn_restaurer = new DangerButton(QStringLiteral("🔄 Restaurer"), groupe);
    connect(btn_backup, &QPushButton::clicked, this, &BackupWidget::_effectuer_sauvegarde);
    connect(btn_restaurer, &QPushButton::clicked, this, &BackupWidget::_restaurer);
    boutons->addWidget(btn_backup);
    boutons->addWidget(btn_restaurer);
    gl->addLayout(boutons);
    progress = new QProgressBar(groupe);
    // Hidden until occuper(true) shows it.
    progress->hide();
    gl->addWidget(progress);
    layout->addWidget(groupe);

    auto* existantes = new QGroupBox(QStringLiteral("📋 Sauvegardes existantes"), this);
    auto* el = new QVBoxLayout(existantes);
    liste_label = new QLabel(existantes);
    // File names come from the disk. Left to guess the format, QLabel could take a name holding
    // tags for rich text.
    liste_label->setTextFormat(Qt::PlainText);
    el->addWidget(liste_label);
    layout->addWidget(existantes);
    layout->addStretch();
}

QString BackupWidget::dossier_sauvegarde() const
{
    // Read from the settings at each call, so a changed folder counts from the next listing or
    // operation on.
    return sous_dossier_boutique(controller->get(QStringLiteral("backup.dossier"), QStringLiteral("backups")).toString());
}

QString BackupWidget::chemin_base() const
{
    const QString stocke = controller->get(QStringLiteral("database.chemin")).toString();
    // No stored path means the program's own database path, which is used as returned and not
    // joined to the shop's folder.
    return stocke.isEmpty() ? get_db_path() : sous_dossier_boutique(stocke);
}

void BackupWidget::refresh()
{
    const QVariantMap config = controller->get_backup_config();
    const QVariant automatique = config.value(QStringLiteral("auto"), true);
    // The setting may arrive as text or as a boolean. Text is compared by hand because
    // QVariant::toBool() takes any text but "", "0" and "false" for true; here "True" ticks the
    // box and "1" or "oui" does not.
    backup_auto->setChecked(automatique.typeId() == QMetaType::QString
                                ? automatique.toString().toLower() == QStringLiteral("true")
                                : automatique.toBool());
    backup_interval->setValue(config.value(QStringLiteral("intervalle"), 24).toInt());
    backup_max->setValue(config.value(QStringLiteral("max_backups"), 10).toInt());
    _mettre_a_jour_liste();
}

void BackupWidget::_mettre_a_jour_liste()
{
    const QDir dossier(dossier_sauvegarde());
    // QDir::Time puts the newest first, which the cut to ten below relies on. A folder that
    // doesn't exist yet gives the same text as an empty one.
    const QFileInfoList archives = dossier.exists()
                                       ? dossier.entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Time)
                                       : QFileInfoList{};
    if (archives.isEmpty()) {
        liste_label->setText(QStringLiteral("Aucune sauvegarde trouvée"));
        return;
    }
    QStringList lignes;
    // mid() stops at the end of the list: 3 archives give 3 lines, 25 give the 10 newest.
    for (const QFileInfo& f : archives.mid(0, 10))
        lignes << QStringLiteral("📁 ") + f.fileName() + QStringLiteral(" - ") +
                      f.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    liste_label->setText(lignes.join(QLatin1Char('\n')));
}

void BackupWidget::occuper(bool occupe)
{
    // The flag backs up the disabled buttons: the two operations are public slots and can be
    // called without a click.
    m_en_cours = occupe;
    btn_backup->setEnabled(!occupe);
    btn_restaurer->setEnabled(!occupe);
    progress->setVisible(occupe);
    // Each start and each end puts the bar back to 0. A restore is given no progress callback, so
    // its bar stays there.
    progress->setValue(0);
}

void BackupWidget::_effectuer_sauvegarde()
{
    // Only backup_max is checked, as it is the only field this operation reads. It is taken as
    // shown on screen, not as stored.
    if (m_en_cours || !inputs::champs_lisibles(this, {backup_max}))
        return;
    occuper(true);
    // Everything the worker needs is copied here: the controller and the fields belong to the GUI
    // thread.
    const QString base = chemin_base();
    const QString dossier = dossier_sauvegarde();
    const int garder = int(backup_max->value());
    QPointer<QProgressBar> barre = progress;
    auto* veilleur = new QFutureWatcher<sauvegarde::Resultat>(this);
    // Connected before setFuture() below, so that even a job that ends at once has its end
    // noticed.
    connect(veilleur, &QFutureWatcher<sauvegarde::Resultat>::finished, this, [this, veilleur] {
        const sauvegarde::Resultat r = veilleur->result();
        // deleteLater() and not delete: the watcher is still emitting the signal that runs this
        // code.
        veilleur->deleteLater();
        occuper(false);
        if (r.ok) {
            _mettre_a_jour_liste();
            show_success(r.message);
        } else {
            show_error(QStringLiteral("Erreur lors de la sauvegarde: ") + r.message);
        }
        emit operation_terminee(r.ok);
    });
    veilleur->setFuture(QtConcurrent::run([base, dossier, garder, barre] {
        return sauvegarde::archiver(base, dossier, garder, [barre](int p) {
            // The worker reports its progress from its own thread, but a widget may be touched
            // only from the GUI thread, so the new value is queued there.
            QMetaObject::invokeMethod(barre, [barre, p] { if (barre) barre->setValue(p); }, Qt::QueuedConnection);
        });
    }));
}

void BackupWidget::_restaurer()
{
    if (m_en_cours)
        return;
    // An empty std::function would throw when called; it counts as a cancelled choice instead.
    const QString archive = choisir_archive ? choisir_archive(this) : QString();
    if (archive.isEmpty())
        return;
    // "No" is the default button, so a hasty Enter overwrites nothing.
    if (boite::question(this, QStringLiteral("Confirmation"),
                              QStringLiteral("La restauration écrasera les données actuelles.\n\n")
                                  + sauvegarde::ce_que_remplace(archive)
                                  + QStringLiteral("\n\nVoulez-vous continuer ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    occuper(true);
    const QString base = chemin_base();
    const QString secours = dossier_sauvegarde();
    // Nobody's child: its end is taken even when the tab is gone by then, so
    // that a restore that wrote the live file still ends in the restart.
    auto* veilleur = new QFutureWatcher<sauvegarde::Resultat>();
    const QPointer<BackupWidget> onglet(this);
    // The watcher is its own context object. With the tab as context, Qt would drop the connection
    // when the tab is destroyed.
    connect(veilleur, &QFutureWatcher<sauvegarde::Resultat>::finished, veilleur, [onglet, veilleur] {
        const sauvegarde::Resultat r = veilleur->result();
        veilleur->deleteLater();
        // Three ends: the tab is there and reports; it is gone but the database was written, so
        // finir_restauration runs without a parent; it is gone and nothing was written, so nothing
        // is said.
        if (onglet)
            onglet->fin_de_restauration(r);
        else if (r.base_ecrite)
            parametres_ui::finir_restauration(nullptr, QStringLiteral("Info"), r.message);
    });
    veilleur->setFuture(QtConcurrent::run([base, archive, secours] {
        // mkpath() also succeeds when the folder already exists.
        QDir().mkpath(secours);
        return sauvegarde::restaurer_archive(base, archive, secours);
    }));
}

void BackupWidget::fin_de_restauration(const sauvegarde::Resultat& r)
{
    occuper(false);
    if (!r.base_ecrite) {
        // Refused or failed before the live file was touched: nothing changed.
        show_error(QStringLiteral("Erreur lors de la restauration: ") + r.message);
        emit operation_terminee(false);
        return;
    }
    const QPointer<BackupWidget> onglet(this);
    // Copied because r belongs to the caller, while the closure below may run after it is gone.
    const bool ok = r.ok;
    // Reached with ok false too: a restore can write the database and still fail, and that case
    // must take the same way out. Only the title and the text differ.
    parametres_ui::finir_restauration(
        this, ok ? QStringLiteral("Succès") : QStringLiteral("Erreur"),
        ok ? QStringLiteral("Restauration effectuée avec succès")
           : QStringLiteral("Erreur lors de la restauration: ") + r.message,
        [onglet, ok] {
            if (onglet)
                emit onglet->operation_terminee(ok);
        });
}
