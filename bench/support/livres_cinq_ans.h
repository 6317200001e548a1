// Five years of books in a shop file (500 000 sales entries of three lines,
// 1 500 000 lines, spread evenly from 1 January four years back to today
// included, so the loaded year holds entries even on 1 January; one stored
// year per calendar year), written straight into the accounting tables of
// an initialised store, and the process's memory, for the accounting
// benchmarks. Beside them, another program's sales stored in the same
// file, by this executable started again (`vendre_dans_un_autre_programme`).
#pragma once

#include "comptabilite_pelvor/comptabilite_pelvor.h"

#include <QDate>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <memory>
#include <utility>

namespace bench {

constexpr int kEcritures = 500'000;

// The resident memory (VmRSS) or its peak (VmHWM) of the process, in MB.
inline double memoire_mo(const char* cle = "VmRSS:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(cle))
            return l.mid(int(qstrlen(cle))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

inline QString hex(const QUuid& u)
{
    return QString::fromLatin1(u.toRfc4122().toHex());
}

inline std::shared_ptr<comptabilite_pelvor::ChargeurPlanComptable> plan()
{
    auto c = std::make_shared<comptabilite_pelvor::ChargeurPlanComptable>();
    c->charger();
    return c;
}

// Writes `nombre` sale entries over the five years into the initialised
// store at `chemin`.
inline void remplir_livres(const QString& chemin, int nombre)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("remplissage"));
    db.setDatabaseName(chemin);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    QSqlQuery e(db), l(db), x(db);
    e.prepare(QStringLiteral("INSERT INTO ecritures VALUES (?, ?, ?, ?, ?, ?)"));
    l.prepare(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES (?, ?, ?, ?, ?)"));
    const QDate debut(QDate::currentDate().year() - 4, 1, 1);
    const int jours = int(debut.daysTo(QDate::currentDate()));
    for (int annee = debut.year(); annee <= QDate::currentDate().year(); ++annee) {
        x.prepare(QStringLiteral("INSERT INTO exercices VALUES (?, ?, ?, 0, NULL)"));
        x.addBindValue(QString::number(annee));
        x.addBindValue(QDate(annee, 1, 1).toString(Qt::ISODate));
        x.addBindValue(QDate(annee, 12, 31).toString(Qt::ISODate));
        x.exec();
    }
    QRandomGenerator rng(7);
    for (int i = 0; i < nombre; ++i) {
        QString id;
        do
            id = hex(QUuid::createUuid());
        while (comptabilite_pelvor::modeles::identifiant_lu_comme_nombre(id));
        const QString date = debut.addDays(nombre > 1 ? qint64(i) * jours / (nombre - 1) : jours).toString(Qt::ISODate);
        e.addBindValue(id);
        e.addBindValue(date);
        e.addBindValue(QStringLiteral("Vente"));
        e.addBindValue(QStringLiteral("VT"));
        e.addBindValue(QStringLiteral("ANC-%1").arg(i));
        e.addBindValue(date);
        e.exec();
        const qint64 total = 1000 + rng.bounded(100'000), paye = total / 2;
        const std::pair<const char*, std::pair<qint64, qint64>> lignes[3] = {
            {"701", {0, total}}, {"571", {paye, 0}}, {"411", {total - paye, 0}}};
        for (const auto& [compte, montants] : lignes) {
            l.addBindValue(id);
            l.addBindValue(QString::fromLatin1(compte));
            l.addBindValue(montants.first);
            l.addBindValue(montants.second);
            l.addBindValue(QVariant(QMetaType(QMetaType::QString)));
            l.exec();
        }
    }
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("remplissage"));
}

inline void remplir_cinq_ans(const QString& chemin)
{
    remplir_livres(chemin, kEcritures);
}

// The mode of a benchmark's executable that is the other program.
inline const char* const kModeAutreProgramme = "--ventes-d-un-autre-programme";

// As another program's counter does: `nombre` sale entries of today, each
// stored in a write transaction of its own, through the store.
inline int vendre_comme_un_autre_programme(const QString& chemin, int nombre)
{
    comptabilite_pelvor::stockage::StockageSQLAlchemy livres(chemin);
    for (int i = 0; i < nombre; ++i) {
        const qint64 total = 1000 + i, paye = total / 2;
        livres.sauvegarder_ecriture(comptabilite_pelvor::modeles::Ecriture(
            QDate::currentDate(), QStringLiteral("Vente"),
            {comptabilite_pelvor::modeles::LigneEcriture::au_credit(QStringLiteral("701"), total),
             comptabilite_pelvor::modeles::LigneEcriture::au_debit(QStringLiteral("571"), paye),
             comptabilite_pelvor::modeles::LigneEcriture::au_debit(QStringLiteral("411"), total - paye)},
            QStringLiteral("VT"), QStringLiteral("AUTRE-%1-%2").arg(QCoreApplication::applicationPid()).arg(i)));
    }
    return 0;
}

// The benchmark's main calls it first: true (and `code` set) when this
// process is the other program.
inline bool est_l_autre_programme(int argc, char** argv, int& code)
{
    if (argc < 4 || qstrcmp(argv[1], kModeAutreProgramme) != 0)
        return false;
    QCoreApplication app(argc, argv);
    code = vendre_comme_un_autre_programme(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    return true;
}

// Starts this executable as the other program, `nombre` sales in the file
// `chemin`, and waits for its end; false when it failed.
inline bool vendre_dans_un_autre_programme(const QString& chemin, int nombre)
{
    QProcess autre;
    autre.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kModeAutreProgramme), chemin, QString::number(nombre)});
    if (!autre.waitForStarted(-1) || !autre.waitForFinished(-1))
        return false;
    return autre.exitStatus() == QProcess::NormalExit && autre.exitCode() == 0;
}

} // namespace bench
