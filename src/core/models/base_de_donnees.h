#pragma once
// A thin handle over this thread's connection to the shop file, for the
// stock diagnostic's plain counts.
#include <QString>

class SessionManager;

class BaseDeDonnees {
public:
    // On the process-wide manager unless another is given.
    explicit BaseDeDonnees(SessionManager* manager = nullptr);

    // Number of rows of `table` (one of the shop's own table names; it is
    // quoted, never taken as SQL). Database errors throw.
    qint64 compter(const QString& table) const;

private:
    SessionManager* m_manager;
};
