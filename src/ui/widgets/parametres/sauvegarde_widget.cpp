/*
 * Lists the database backups of a folder and lets the user create, restore or delete one, or
 * choose another folder. Creating and restoring run in a BackupWorker thread started by lancer;
 * the worker reports through signals, and _on_backup_done or _on_restore_done brings the page back
 * to rest. m_en_cours allows one operation at a time and has to be updated before the buttons are
 * refreshed, because _on_selection reads it. The folder on disk is the source of the list and the
 * cards, which are reread after each change. The automatic backup settings and the folder are kept
 * in the parametres table.
 */
#include "ui/widgets/parametres/sauvegarde_widget.h"

#include "core/db/config.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/services/sauvegarde_base.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/parametres/fin_restauration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <spdlog/logger.h>

#include <algorithm>
#include <cmath>

namespace {

// The page's colours, the theme's values.
constexpr char PELVOR_BLUE[] = "#004a8d";
constexpr char PELVOR_ORANGE[] = "#ff9900";
constexpr char PELVOR_GREEN[] = "#70c9a0";
constexpr char PELVOR_RED[] = "#dc3545";
constexpr char SURFACE_WHITE[] = "#ffffff";
constexpr char BORDER_LIGHT[] = "#e2e8f0";
constexpr char TEXT_PRIMARY[] = "#1e293b";
constexpr char TEXT_SECONDARY[] = "#64748b";

// Used both to read and to write the settings; the two have to agree or saved values would not be
// found again.
const QString CATEGORIE = QStringLiteral("sauvegarde");

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("ui.widgets.parametres.sauvegarde_widget"));
}

// A faint tint of a colour: "#RRGGBB" with an alpha of `alpha` (0-255).
QString teinte(const char* couleur, int alpha)
{
    // Gives stylesheet text: "#004a8d" with an alpha of 0x15 becomes "rgba(0, 74, 141, 21)".
    const QColor c(QString::fromLatin1(couleur));
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The stamp of a backup's name: "backup_20240315_143022.db" gives "20240315_143022".
QString tampon(const QString& nom)
{
    // Works on a copy because QString::remove edits the string in place.
    QString t = nom;
    return t.remove(QStringLiteral("backup_")).remove(QStringLiteral(".db"));
}

// mid() past the end gives a shorter or empty text, so a name with a short stamp shows gaps in its
// date instead of failing.
QString morceau(const QString& t, int debut, int longueur) { return t.mid(debut, longueur); }

// A backup of the folder, never SQLite's own files beside one (its log, the
// log's index, its journal): they are no backup of their own.
bool est_sauvegarde(const QString& nom)
{
    // The prefix is the only thing required; the extension is not checked.
    if (!nom.startsWith(QStringLiteral("backup_")))
        return false;
    // Example: "backup_20240315_143022.db-wal" has the right prefix but is refused by its ending.
    for (const char* a_cote : {"-wal", "-shm", "-journal"})
        if (nom.endsWith(QLatin1String(a_cote)))
            return false;
    return true;
}

} // namespace

// The worker keeps its own copies of the paths, so a folder changed or a page closed during the
// run does not affect it. An operation_type other than "backup" is run as a restore.
BackupWorker::BackupWorker(QString operation_type_, QString source_path_, QString backup_dir_, QString backup_name_,
                           bool sans_empreinte_acceptee_)
    : operation_type(std::move(operation_type_)),
      source_path(std::move(source_path_)),
      backup_dir(std::move(backup_dir_)),
      backup_name(std::move(backup_name_)),
      sans_empreinte_acceptee(sans_empreinte_acceptee_)
{
}

// Runs in the worker's own thread, so it must not touch a widget: it talks to the page through
// signals only.
void BackupWorker::run()
{
    try {
        // Emitted from this thread; Qt queues it to the progress bar, which lives in the
        // interface's thread.
        const auto avancer = [this](int p) { emit progress(p); };
        // For a restore, an empty backup_name is passed on as an empty path instead of being
        // joined to the folder, which would point at the folder itself.
        if (operation_type == QStringLiteral("backup"))
            m_resultat = sauvegarde::sauvegarder(source_path, backup_dir, avancer);
        else
            m_resultat = sauvegarde::restaurer(
                source_path, backup_name.isEmpty() ? QString() : QDir(backup_dir).filePath(backup_name), backup_dir,
                avancer, sans_empreinte_acceptee);
    } catch (const std::exception& e) {
        // An exception leaving run() would end the whole program. It becomes an ordinary failure
        // here, with the detail in the log and a general sentence for the user; base_ecrite keeps
        // the value it had, since the throw prevented the assignment.
        journal()->error("❌ Sauvegarde : {}", e.what());
        m_resultat.ok = false;
        m_resultat.message = QStringLiteral("❌ Erreur: l'opération n'a pas abouti");
    }
    // Sent on success and on failure alike, and last: the receiver reads resultat(), which must
    // not change any more. Without this signal the page would stay busy.
    emit termine(m_resultat.ok, m_resultat.message);
}

// The default folder is "backups" beside the database, so db_path has to be set before backup_dir:
// "/data/app.db" gives "/data/backups".
SauvegardeWidget::SauvegardeWidget(QWidget* parent)
    : QWidget(parent),
      db_path(get_db_path()),
      backup_dir(QDir(QFileInfo(db_path).absolutePath()).filePath(QStringLiteral("backups")))
{
    // Held as a replaceable function, so changer_emplacement can be given another way to choose.
    // The dialog returns an empty text when the user cancels.
    choisir_dossier = [](QWidget* parent_, const QString& depart) {
        return QFileDialog::getExistingDirectory(parent_, QStringLiteral("Dossier"), depart);
    };
    setup_ui();
    charger_sauvegardes();
    const QString dossier_initial = backup_dir;
    try {
        charger_parametres();
    } catch (const std::exception& e) {
        journal()->error("Erreur chargement des paramètres de sauvegarde : {}", e.what());
    }
    // The list was filled from the default folder; when the stored settings name another, it has
    // to be read again, or its entries would be looked up in the wrong place.
    if (backup_dir != dossier_initial)
        charger_sauvegardes();
}

// Below 1 MB (1048576 bytes) the size is in whole KB, from there on in MB with one decimal.
// nearbyint, in its usual mode, rounds halves to the even neighbour: 1536 bytes is 1.5 and gives
// "2KB", and 2560 bytes is 2.5 and also gives "2KB". A file of 500 bytes shows "0KB".
QString SauvegardeWidget::taille_texte(qint64 octets)
{
    if (octets < 1048576)
        return QString::number(qint64(std::nearbyint(double(octets) / 1024.0))) + QStringLiteral("KB");
    // Multiplying by 10 before rounding and dividing after keeps one decimal: 1572864 bytes give
    // 15, then 1.5, shown as "1.5MB".
    const double mo = std::nearbyint(double(octets) / 1048576.0 * 10.0) / 10.0;
    return QString::number(mo, 'f', 1) + QStringLiteral("MB");
}

void SauvegardeWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    auto* titre_ligne = new QHBoxLayout();
    auto* titre = new QLabel(QStringLiteral("💾 GESTION DES SAUVEGARDES"), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: 600; color: %1; }").arg(PELVOR_BLUE));
    titre_ligne->addWidget(titre);
    titre_ligne->addStretch();
    layout->addLayout(titre_ligne);

    auto* cartes = new QHBoxLayout();
    cartes->setSpacing(12);
    // Each card is given the address of a member pointer and stores its value label there, which
    // is how _update_stats finds it later. The texts are computed on the spot, so db_path and
    // backup_dir must already be set.
    _add_info_card(cartes, QStringLiteral("fa5s.database"), QStringLiteral("Base"), &info_get_db_size, get_db_size(),
                   PELVOR_BLUE);
    _add_info_card(cartes, QStringLiteral("fa5s.history"), QStringLiteral("Dernier"), &info_get_last_backup,
                   get_last_backup(), PELVOR_GREEN);
    _add_info_card(cartes, QStringLiteral("fa5s.archive"), QStringLiteral("Fichiers"), &info_get_backup_count,
                   get_backup_count(), PELVOR_ORANGE);
    layout->addLayout(cartes);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(10);
    btn_backup = _create_action_btn(QStringLiteral("🚀 Sauvegarder"), PELVOR_GREEN, QStringLiteral("fa5s.save"));
    connect(btn_backup, &QPushButton::clicked, this, &SauvegardeWidget::creer_sauvegarde);
    btn_folder = _create_action_btn(QStringLiteral("📁 Dossier"), PELVOR_BLUE, QStringLiteral("fa5s.folder-open"));
    connect(btn_folder, &QPushButton::clicked, this, &SauvegardeWidget::changer_emplacement);
    actions->addWidget(btn_backup);
    actions->addWidget(btn_folder);
    actions->addStretch();
    layout->addLayout(actions);

    progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setFixedHeight(6);
    progress->setTextVisible(false);
    progress->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; border-radius: 3px; "
                                           "text-align: center; } QProgressBar::chunk { background: %2; "
                                           "border-radius: 3px; }")
                                .arg(BORDER_LIGHT, PELVOR_GREEN));
    // Hidden at rest: lancer shows it, and the method that ends the operation hides it again.
    progress->hide();
    layout->addWidget(progress);

    auto* cadre = new QFrame(this);
    // The name limits the border to this frame. A plain QFrame rule would also reach the labels
    // and the list inside, since QLabel and QListWidget derive from QFrame.
    cadre->setObjectName(QStringLiteral("cadreSauvegardes"));
    cadre->setStyleSheet(QStringLiteral("QFrame#cadreSauvegardes { background: %1; border: 1px solid %2; "
                                        "border-radius: 12px; }")
                             .arg(SURFACE_WHITE, BORDER_LIGHT));
    auto* cadre_layout = new QVBoxLayout(cadre);
    cadre_layout->setContentsMargins(12, 12, 12, 12);
    cadre_layout->setSpacing(10);
    auto* entete = new QHBoxLayout();
    auto* titre_liste = new QLabel(QStringLiteral("📋 Sauvegardes disponibles"), cadre);
    titre_liste->setStyleSheet(QStringLiteral("QWidget { font-weight: 600; color: %1; border: none; }").arg(TEXT_PRIMARY));
    entete->addWidget(titre_liste);
    entete->addStretch();
    btn_restore = _create_small_btn(QStringLiteral("Restaurer"), PELVOR_BLUE, QStringLiteral("fa5s.undo"));
    // Nothing is selected yet; from here on _on_selection decides the state of this button and of
    // the delete button.
    btn_restore->setEnabled(false);
    connect(btn_restore, &QPushButton::clicked, this, &SauvegardeWidget::restaurer_sauvegarde);
    btn_delete = _create_small_btn(QStringLiteral("Supprimer"), PELVOR_RED, QStringLiteral("fa5s.trash"));
    btn_delete->setEnabled(false);
    connect(btn_delete, &QPushButton::clicked, this, &SauvegardeWidget::supprimer_sauvegarde);
    entete->addWidget(btn_restore);
    entete->addWidget(btn_delete);
    cadre_layout->addLayout(entete);
    list = new QListWidget(cadre);
    list->setStyleSheet(QStringLiteral("QListWidget { border: none; background: transparent; outline: none; } "
                                       "QListWidget::item { padding: 8px; border-bottom: 1px solid %1; "
                                       "border-radius: 6px; color: %2; } "
                                       "QListWidget::item:selected { background: %3; color: %2; }")
                            .arg(BORDER_LIGHT, TEXT_PRIMARY, teinte(PELVOR_BLUE, 0x15)));
    connect(list, &QListWidget::itemSelectionChanged, this, &SauvegardeWidget::_on_selection);
    cadre_layout->addWidget(list);
    layout->addWidget(cadre, 1);

    auto* auto_cadre = new QFrame(this);
    auto_cadre->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    auto* auto_layout = new QHBoxLayout(auto_cadre);
    auto_layout->setContentsMargins(0, 0, 0, 0);
    cb_auto = new QCheckBox(QStringLiteral("🤖 Auto"), auto_cadre);
    cb_auto->setStyleSheet(QStringLiteral("QCheckBox { color: %1; font-size: 13px; } "
                                          "QCheckBox::indicator { width: 18px; height: 18px; }")
                               .arg(TEXT_PRIMARY));
    freq_combo = new QComboBox(auto_cadre);
    // The position is what gets stored: 0 for a day, 1 for a week, 2 for a month. The order of the
    // entries must therefore stay the same.
    freq_combo->addItems({QStringLiteral("Jour"), QStringLiteral("Semaine"), QStringLiteral("Mois")});
    freq_combo->setFixedSize(100, 32);
    freq_combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 6px; padding: 4px 8px; "
                                             "background: %2; color: %3; }")
                                  .arg(BORDER_LIGHT, SURFACE_WHITE, TEXT_PRIMARY));
    // Connected after the list is filled: adding the first entry moves the current index from -1
    // to 0, and that signal would save the initial choices over the stored ones.
    connect(cb_auto, &QCheckBox::stateChanged, this, &SauvegardeWidget::_save_config);
    connect(freq_combo, &QComboBox::currentIndexChanged, this, &SauvegardeWidget::_save_config);
    auto_layout->addWidget(cb_auto);
    auto_layout->addWidget(freq_combo);
    auto_layout->addStretch();
    layout->addWidget(auto_cadre);

    _update_stats();
}

// `valeur` is an output and must not be null: the label created for the value is written through
// it, so that the caller can change its text later.
void SauvegardeWidget::_add_info_card(QHBoxLayout* parent_layout, const QString& icon, const QString& label,
                                      QLabel** valeur, const QString& texte, const char* color)
{
    auto* carte = new QFrame(this);
    carte->setFixedHeight(70);
    carte->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; border-radius: 10px; }")
                             .arg(SURFACE_WHITE, BORDER_LIGHT));
    auto* l = new QHBoxLayout(carte);
    l->setContentsMargins(12, 8, 12, 8);
    auto* icone = new QLabel(carte);
    icone->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
    icone->setPixmap(theme::icone(icon, QString::fromLatin1(color)).pixmap(24, 24));
    l->addWidget(icone);
    auto* colonne = new QVBoxLayout();
    colonne->setSpacing(2);
    auto* legende = new QLabel(label, carte);
    legende->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 10px; border: none; }").arg(TEXT_SECONDARY));
    *valeur = new QLabel(texte, carte);
    (*valeur)->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 13px; font-weight: 600; border: none; }").arg(TEXT_PRIMARY));
    colonne->addWidget(legende);
    colonne->addWidget(*valeur);
    l->addLayout(colonne);
    l->addStretch();
    parent_layout->addWidget(carte);
}

// A filled button with a white icon. The leading space in the text keeps it away from the icon.
QPushButton* SauvegardeWidget::_create_action_btn(const QString& text, const char* color, const QString& icon)
{
    auto* b = new QPushButton(QLatin1Char(' ') + text, this);
    b->setIcon(theme::icone(icon, QStringLiteral("white")));
    b->setFixedHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                    "padding: 0px 16px; font-weight: 500; font-size: 13px; } "
                                    "QPushButton:disabled { background: %2; }")
                         .arg(QString::fromLatin1(color), BORDER_LIGHT));
    return b;
}

// An outlined button: the one colour serves for the icon, the text and the border, and as a faint
// tint (alpha 16 of 255) under the pointer.
QPushButton* SauvegardeWidget::_create_small_btn(const QString& text, const char* color, const QString& icon)
{
    auto* b = new QPushButton(QLatin1Char(' ') + text, this);
    b->setIcon(theme::icone(icon, QString::fromLatin1(color)));
    b->setFixedHeight(32);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                                    "border-radius: 6px; padding: 0px 12px; font-size: 12px; } "
                                    "QPushButton:hover { background: %2; } "
                                    "QPushButton:disabled { border-color: %3; color: %4; }")
                         .arg(QString::fromLatin1(color), teinte(color, 0x10), BORDER_LIGHT, TEXT_SECONDARY));
    return b;
}

// A missing database counts as "0KB". Otherwise the log is added to the file: 900 KB with a 200 KB
// log make 1100 KB, shown as "1.1MB".
QString SauvegardeWidget::get_db_size() const
{
    const QFileInfo f(db_path);
    if (!f.exists())
        return QStringLiteral("0KB");
    // The file's recent writes sit in its -wal beside it until a checkpoint.
    const QFileInfo wal(db_path + QStringLiteral("-wal"));
    return taille_texte(f.size() + (wal.exists() ? wal.size() : 0));
}

// Reads the folder at each call and keeps nothing, so files added or removed outside the program
// are seen at the next refresh. A folder that does not exist gives an empty list.
QStringList SauvegardeWidget::noms_sauvegardes() const
{
    QStringList noms = QDir(backup_dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    noms.erase(std::remove_if(noms.begin(), noms.end(), [](const QString& n) { return !est_sauvegarde(n); }), noms.end());
    // The stamp runs from year to second at a fixed width, so descending text order is also newest
    // first. get_last_backup relies on this when it takes the first name.
    std::sort(noms.begin(), noms.end(), std::greater<>());
    return noms;
}

QString SauvegardeWidget::get_last_backup() const
{
    const QStringList noms = noms_sauvegardes();
    if (noms.isEmpty())
        return QStringLiteral("Jamais");
    // The first eight characters are the day: "20240315" is cut into 15, 03 and 2024 and shown as
    // "15/03/2024". The date comes from the name, not from the file's own times.
    const QString t = tampon(noms.first()).left(8);
    return morceau(t, 6, 2) + QLatin1Char('/') + morceau(t, 4, 2) + QLatin1Char('/') + morceau(t, 0, 4);
}

// Counts the same filtered names that the list shows, so the card and the list agree.
QString SauvegardeWidget::get_backup_count() const { return QString::number(noms_sauvegardes().size()); }

void SauvegardeWidget::_update_stats()
{
    // Each label is tested because it stays null until its card has been built.
    if (info_get_db_size)
        info_get_db_size->setText(get_db_size());
    if (info_get_last_backup)
        info_get_last_backup->setText(get_last_backup());
    if (info_get_backup_count)
        info_get_backup_count->setText(get_backup_count());
}

// Rebuilds the list and the cards from backup_dir. Call it after any change to the folder's
// content or to backup_dir itself.
void SauvegardeWidget::charger_sauvegardes()
{
    list->clear();
    // Done before the folder is checked, so the cards are up to date even when the method stops at
    // the next test.
    _update_stats();
    // mkpath also succeeds when the folder is already there; it fails only when the folder is
    // missing and cannot be made.
    if (!QDir().mkpath(backup_dir)) {
        journal()->error("Erreur chargement: le dossier {} ne peut pas être créé", backup_dir.toStdString());
        return;
    }
    const QStringList noms = noms_sauvegardes();
    if (noms.isEmpty()) {
        // This line is a message, not a backup: it is disabled and carries no name under UserRole,
        // which _on_selection and the restore and delete methods take as "nothing chosen".
        auto* vide = new QListWidgetItem(QStringLiteral("  📭 Aucune sauvegarde"), list);
        vide->setFlags(vide->flags() & ~Qt::ItemIsEnabled);
        vide->setForeground(QColor(QString::fromLatin1(TEXT_SECONDARY)));
        _on_selection();
        return;
    }
    for (const QString& nom : noms) {
        const QString t = tampon(nom);
        // Positions in "20240315_143022": year at 0, month at 4, day at 6, an underscore at 8,
        // hour at 9, minute at 11. The result is "15/03/2024 14:30"; the seconds are left out.
        const QString date = morceau(t, 6, 2) + QLatin1Char('/') + morceau(t, 4, 2) + QLatin1Char('/') + morceau(t, 0, 4) +
                             QLatin1Char(' ') + morceau(t, 9, 2) + QLatin1Char(':') + morceau(t, 11, 2);
        auto* item = new QListWidgetItem(QStringLiteral("  💾 ") + date + QStringLiteral("  •  ") +
                                             taille_texte(QFileInfo(QDir(backup_dir).filePath(nom)).size()),
                                         list);
        // The real name travels with the entry, because the shown text cannot give it back: two
        // backups made in the same minute have the same date text.
        item->setData(Qt::UserRole, nom);
    }
    _on_selection();
}

void SauvegardeWidget::_on_selection()
{
    // The current item can remain current after it is deselected, hence the isSelected test.
    // During an operation the answer is no, whatever is selected.
    const bool choisie = !m_en_cours && list->currentItem() && list->currentItem()->isSelected() &&
                         !list->currentItem()->data(Qt::UserRole).toString().isEmpty();
    btn_restore->setEnabled(choisie);
    btn_delete->setEnabled(choisie);
}

// Restore and delete are not simply switched on with the rest: _on_selection also asks for a
// chosen backup. m_en_cours has to hold its new value before this is called.
void SauvegardeWidget::boutons_actifs(bool actifs)
{
    btn_backup->setEnabled(actifs);
    btn_folder->setEnabled(actifs);
    _on_selection();
}

// Puts the page in its busy state, then starts the worker; `fin` is the method that will undo that
// state. Callers check m_en_cours first, as nothing here refuses a second run.
void SauvegardeWidget::lancer(BackupWorker* nouveau, void (SauvegardeWidget::*fin)(bool, const QString&))
{
    m_en_cours = true;
    m_restauration = nouveau->operation_type != QStringLiteral("backup");
    // Cleared for each run, so that the outcome of an earlier restore cannot be taken for this
    // one's.
    m_base_ecrite = false;
    boutons_actifs(false);
    progress->setValue(0);
    progress->show();
    // Announced before the thread starts, so that listeners know of the restore before the
    // database can be touched.
    if (m_restauration)
        emit restauration_changee(true);
    worker = nouveau;
    // Owned by nobody but itself: it ends its run even when the page is
    // closed. Its outcome is taken in its own context, so that a restore
    // that wrote the live file ends in the restart without its page.
    connect(nouveau, &BackupWorker::progress, progress, &QProgressBar::setValue);
    // Becomes null when the page is destroyed, which tells the handler below that there is no page
    // to call.
    const QPointer<SauvegardeWidget> page(this);
    // The thread object belongs to the thread that created it, the interface's. With it as
    // context, this handler is queued there and may open boxes, although termine is emitted from
    // the worker's thread.
    connect(nouveau, &BackupWorker::termine, nouveau, [page, nouveau, fin](bool success, const QString& msg) {
        if (page) {
            // Copied before `fin` is called, because _on_restore_done decides on it.
            page->m_base_ecrite = nouveau->resultat().base_ecrite;
            (page.data()->*fin)(success, msg);
        } else if (nouveau->resultat().base_ecrite) {
            // Without a page, only a restore that wrote the database still needs an ending; a
            // backup or a refused restore ends silently.
            parametres_ui::finir_restauration(nullptr, QStringLiteral("Info"), msg);
        }
    });
    // The handler of termine is queued before this deletion, so the worker still exists when its
    // result is read. The connections are made before start() so that no signal is missed.
    connect(nouveau, &QThread::finished, nouveau, &QObject::deleteLater);
    nouveau->start();
}

void SauvegardeWidget::creer_sauvegarde()
{
    // The button is disabled during a run, but the slot can be called in other ways, so the test
    // is repeated here.
    if (m_en_cours)
        return;
    lancer(new BackupWorker(QStringLiteral("backup"), db_path, backup_dir), &SauvegardeWidget::_on_backup_done);
}

void SauvegardeWidget::restaurer_sauvegarde()
{
    if (m_en_cours || !list->currentItem())
        return;
    const QString nom = list->currentItem()->data(Qt::UserRole).toString();
    if (nom.isEmpty())
        return;
    // What is lost is said before anything is: the backup's date, what it
    // replaces, and a file that cannot be verified.
    const QString chemin = QDir(backup_dir).filePath(nom);
    // A file that has vanished from the folder is not reported as lacking a checksum; only one
    // that exists without it gets the warning.
    const bool sans_empreinte = QFileInfo::exists(chemin) && !sauvegarde::a_une_empreinte(chemin);
    QString question = QStringLiteral("⚠️ Remplacer la base actuelle ?\n\n") + sauvegarde::ce_que_remplace(chemin);
    if (sans_empreinte)
        question += QStringLiteral("\n\n") + sauvegarde::avertissement_sans_empreinte();
    if (boite::question(this, QStringLiteral("Confirmation"), question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    // The flag is the same one that added the warning to the question, so the worker is told to
    // accept a file without a checksum only after the user has read the warning and said yes.
    lancer(new BackupWorker(QStringLiteral("restore"), db_path, backup_dir, nom, sans_empreinte),
           &SauvegardeWidget::_on_restore_done);
}

void SauvegardeWidget::_on_backup_done(bool success, const QString& msg)
{
    // Set before boutons_actifs, otherwise _on_selection would still see a run in progress and
    // leave restore and delete disabled.
    m_en_cours = false;
    boutons_actifs(true);
    progress->hide();
    if (success) {
        // The list is reread before the signal, so a listener that looks at the page finds the new
        // backup in it.
        charger_sauvegardes();
        emit sauvegarde_effectuee();
    }
    boite::information(this, QStringLiteral("Info"), msg);
}

void SauvegardeWidget::_on_restore_done(bool success, const QString& msg)
{
    m_en_cours = false;
    m_restauration = false;
    boutons_actifs(true);
    progress->hide();
    // Sent whatever the outcome, before any box opens, so that what waited for the restore is
    // released on failure as well.
    emit restauration_changee(false);
    // The test is on the written database, not on `success`: a restore that failed after writing
    // must still go through finir_restauration.
    if (!m_base_ecrite) {
        // Refused or failed before the live file was touched: nothing changed.
        boite::critical(this, QStringLiteral("Erreur"), msg);
        return;
    }
    // The callback holds a guarded pointer, so a call that comes after the page is gone emits
    // nothing. A failed restore is not announced as done either.
    const QPointer<SauvegardeWidget> page(this);
    parametres_ui::finir_restauration(this, QStringLiteral("Info"), msg, [page, success] {
        if (page && success)
            emit page->sauvegarde_effectuee();
    });
}

void SauvegardeWidget::charger_parametres()
{
    // Setting the widgets below emits the signals connected to _save_config. Without this flag,
    // applying the frequency first would save while cb_auto is still unticked, writing "non" over
    // a stored "oui".
    m_chargement = true;
    // The rows are copied into a map under a read lock, so the widgets are set after the session
    // has ended.
    const QVariantMap valeurs = session_scope([](Session& s) {
        QVariantMap v;
        QSqlQuery q = s.exec(QStringLiteral("SELECT cle, valeur FROM parametres WHERE categorie = ?"), {CATEGORIE});
        while (q.next())
            v.insert(q.value(0).toString(), q.value(1));
        return v;
    }, Verrou::Lecture);
    const QString frequence = valeurs.value(QStringLiteral("frequence_sauvegarde")).toString();
    // Starts false for an empty value. The loop then accepts ASCII digits only, because isDigit
    // alone also takes digits of other scripts; "-1" or " 1" is refused.
    bool chiffres = !frequence.isEmpty();
    for (const QChar c : frequence)
        chiffres = chiffres && c.isDigit() && c.unicode() < 128;
    if (chiffres) {
        const int index = frequence.toInt();
        // "1" selects the week; "7" is made of digits but lies outside the list, so the current
        // choice stays.
        if (index >= 0 && index < freq_combo->count())
            freq_combo->setCurrentIndex(index);
    }
    const QString dossier = valeurs.value(QStringLiteral("dossier_sauvegarde")).toString();
    // A stored folder that does not exist now, such as one on an unplugged drive, is passed over
    // and the present folder is kept.
    if (!dossier.isEmpty() && QFileInfo::exists(dossier))
        backup_dir = dossier;
    // Only the exact text "oui" ticks the box; a missing setting leaves it unticked.
    cb_auto->setChecked(valeurs.value(QStringLiteral("sauvegarde_auto")).toString() == QStringLiteral("oui"));
    m_chargement = false;
}

void SauvegardeWidget::_save_config()
{
    // Loading shows what is stored; it never writes.
    if (m_chargement)
        return;
    try {
        // The three settings are written together from the present state of the page, whichever
        // one changed.
        session_scope([&](Session& s) {
            Parametre::set(s, CATEGORIE, QStringLiteral("sauvegarde_auto"),
                           cb_auto->isChecked() ? QStringLiteral("oui") : QStringLiteral("non"));
            Parametre::set(s, CATEGORIE, QStringLiteral("frequence_sauvegarde"), QString::number(freq_combo->currentIndex()));
            Parametre::set(s, CATEGORIE, QStringLiteral("dossier_sauvegarde"), backup_dir);
        });
    } catch (const std::exception& e) {
        journal()->error("Erreur enregistrement des paramètres de sauvegarde : {}", e.what());
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Les paramètres de sauvegarde n'ont pas été enregistrés."));
    }
}

void SauvegardeWidget::changer_emplacement()
{
    // An unset function is treated like a cancelled dialog: the empty text changes nothing.
    const QString choisi = choisir_dossier ? choisir_dossier(this, backup_dir) : QString();
    if (choisi.isEmpty())
        return;
    // The write test uses a file of its own: a "test.tmp" of the user's stays.
    {
        // The enclosing block ends the life of this file, which removes it from the folder before
        // the list is read.
        QTemporaryFile essai(QDir(choisi).filePath(QStringLiteral("essai_ecriture_XXXXXX.tmp")));
        // Opening is not enough: write may only fill a buffer, and flush is what pushes the four
        // bytes out, so a folder that accepts a new file but no data is refused too.
        if (!essai.open() || essai.write("test") != 4 || !essai.flush()) {
            boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Dossier non accessible"));
            return;
        }
    }
    // Changed only once the test has passed, and before the two calls below, since both read
    // backup_dir.
    backup_dir = choisi;
    charger_sauvegardes();
    _save_config();
}

void SauvegardeWidget::supprimer_sauvegarde()
{
    if (m_en_cours || !list->currentItem())
        return;
    // The name comes from the entry's data, not from its text; the message shown for an empty
    // folder gives an empty name and stops at the next test.
    const QString nom = list->currentItem()->data(Qt::UserRole).toString();
    // Only a backup of the folder, by its bare name: nothing else is deleted.
    if (nom.isEmpty() || !est_sauvegarde(nom) || nom.contains(QLatin1Char('/')) || nom.contains(QLatin1Char('\\')))
        return;
    if (boite::question(this, QStringLiteral("Confirmation"), QStringLiteral("🗑️ Supprimer %1 ?").arg(nom),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    QFile fichier(QDir(backup_dir).filePath(nom));
    // On failure the method stops here, so the checksum stays with the backup that is still there.
    if (!fichier.remove()) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("La sauvegarde %1 n'a pas pu être supprimée.").arg(nom));
        return;
    }
    // Its checksum goes with it: a later file of that name is another copy.
    QFile::remove(sauvegarde::chemin_empreinte(fichier.fileName()));
    charger_sauvegardes();
    _save_config();
}
