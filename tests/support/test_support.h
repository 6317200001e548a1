#pragma once
// Shared fixtures of the test executables: a temporary per-user folder
// (LOCALAPPDATA) for each test process, set before anything reads it.
#include <QTemporaryDir>
#include <QString>

namespace test_support {

// Points LOCALAPPDATA at a fresh temporary folder for the life of the object.
class TempAppFolder {
public:
    TempAppFolder();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace test_support
