// Five years of a shop's books written straight into a store's tables:
// 500 000 sales entries of three lines (701, 571, 411) spread evenly from
// 1 January four years back to today, one stored fiscal year per calendar
// year. The store's tables must exist (StockageSQLAlchemy::initialiser).
#pragma once

#include "comptabilite_pelvor/modeles/ecriture.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <utility>

namespace bench {

inline constexpr int kEcritures = 500'000;

inline QString hex(const QUuid& u)
{
    return QString::fromLatin1(u.toRfc4122().toHex());
}

inline void remplir_cinq_ans(const QString& chemin)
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
    for (int i = 0; i < kEcritures; ++i) {
        QString id;
        do
            id = hex(QUuid::createUuid());
        while (comptabilite_pelvor::modeles::identifiant_lu_comme_nombre(id));
        const QString date = debut.addDays(qint64(i) * jours / kEcritures).toString(Qt::ISODate);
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

} // namespace bench
