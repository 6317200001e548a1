#pragma once
// A program a test runs and reads (pdftotext, python, sqlite3, this test
// executable as another program): waited for until it ends, however loaded
// the machine (CTest's limit on the test bounds the wait), and a failure
// said with what was waited for, never taken for an empty output.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace test_support {

struct ProgrammeLu {
    QByteArray sortie;   // its standard output
    QString echec;       // empty when it ended with code 0; else what happened, naming it
    bool ok() const { return echec.isEmpty(); }
};

// `programme` run with `arguments` (its standard input read from the file
// `entree` when given) to its end.
ProgrammeLu lire_le_programme(const QString& programme, const QStringList& arguments, const QString& entree = {});

// `p`, started, waited for until it ends: empty when it ended with code 0,
// else what happened ("« pdftotext -layout … » : code 1, <its error output>").
QString fin_du_programme(QProcess& p);

} // namespace test_support
