#pragma once
// Shared fixtures of the test executables: a temporary per-user folder
// (LOCALAPPDATA) for each test process, set before anything reads it, and a
// fresh shop database with every table of the registry.
#include <QTemporaryDir>
#include <QString>
#include <QtGlobal>

class SessionManager;

namespace test_support {

// Points LOCALAPPDATA at a fresh temporary folder for the life of the object,
// and installs a folder-backed spooler with no printer (platform::spooler()).
class TempAppFolder {
public:
    TempAppFolder();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// A temporary folder plus the shop database in it: the process-wide manager
// (get_manager(), session_scope()) works on that file with every table made.
class TempShopDatabase {
public:
    TempShopDatabase();
    QString folder() const { return m_folder.path(); }
    QString db_path() const;
    SessionManager& manager();

private:
    TempAppFolder m_folder;
};

// Rows of `table` in the file `fichier` itself, read without its log: what
// the checkpoints have copied into it; -1 where the table is not there yet.
qint64 lignes_sans_le_journal(const QString& fichier, const QString& table);

} // namespace test_support
