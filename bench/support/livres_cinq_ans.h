// Five years of stored books for the accounting benches: one sale entry a
// few hours apart (701 against 571 and 411), written straight into the
// accounting tables of an initialised store, and the calendar years.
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

using namespace comptabilite_pelvor;

inline QString hex(const QUuid& u)
{
    return QString::fromLatin1(u.toRfc4122().toHex());
}

inline void remplir_livres(const QString& chemin, int kEcritures)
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
        while (modeles::identifiant_lu_comme_nombre(id));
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
