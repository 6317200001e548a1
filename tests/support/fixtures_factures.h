#pragma once
// Invoices and their parties written straight in SQL, as another writer (or
// an older version of the program) may have left them: nothing is checked or
// filled in on the way.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace test_support {

// One unit of work on the process-wide manager running `sql`.
void executer_sql(const QString& sql, const QVariantList& binds = {});

// The first column of the first row `sql` gives; an invalid QVariant when
// there is no row.
QVariant valeur_sql(const QString& sql, const QVariantList& binds = {});

// Runs an INSERT and gives the id the database assigned.
qint64 inserer_sql(const QString& sql, const QVariantList& binds);

// Empties the tables, in the order given.
void vider_tables(const QStringList& tables);

// A row of "Clients" / "Fournisseurs" with that name and debt.
qint64 inserer_client(const QString& nom, double solde_dette = 0.0);
qint64 inserer_fournisseur(const QString& nom, double solde_dette = 0.0);

// A row of "Factures". A null `id` lets the database number it; null
// parties, paid amount or supplier number are stored as NULL.
qint64 inserer_facture(const QString& type, double total, const QVariant& paye, const QString& date,
                       const QVariant& client = {}, const QVariant& fournisseur = {}, const QVariant& id = {},
                       const QVariant& numero_facture_fournisseur = {});

// Empties the till and puts `montant` in its drawer as today's opening
// fund: the till refuses a cash exit beyond what its drawer holds.
void fond_de_caisse(double montant = 10'000'000);

// The `id` of each record, in order.
template <typename Fiche>
QList<qint64> ids_de(const std::vector<Fiche>& fiches)
{
    QList<qint64> out;
    for (const auto& f : fiches)
        out << f.id;
    return out;
}

} // namespace test_support
