/*
 * Reads treasury figures with SQL over transactions, Factures and Clients and returns them as
 * plain structs. une_ligne() serves the aggregate queries, executer() the lists; both throw on a
 * database error, and nombre() reads numbers from their rows by column alias. The public reads
 * catch what is thrown, log it through journaliser() and return a neutral value, while
 * bornes_mois(), categories() and solde_tiroir() let exceptions out to them. The evolution, the
 * alerts and the summary are built on top of the simpler reads.
 */
#include "core/models/finance_model.h"

#include "core/controllers/caisse_controller.h"

#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace {

const QString kLogger = QStringLiteral("core.models.finance_model");

void journaliser(const QString& texte, const std::exception& e)
{
    get_logger(kLogger)->error(to_log(texte + QString::fromUtf8(e.what())));
}

// Runs one statement with bound values and steps onto its single row.
QSqlQuery une_ligne(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant& v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    // An aggregate without GROUP BY yields one row even over an empty table, so a month without
    // movements does not end here; it arrives as a row of zeros.
    if (!q.next())
        throw std::runtime_error("aucune ligne");
    return q;
}

// NULL reads as 0.
double nombre(const QSqlQuery& q, const char* colonne)
{
    // The name must match an alias of the query: Qt gives an invalid QVariant for an unknown
    // column, which counts as null here, so a misspelt alias reads as 0 without an error.
    const QVariant v = q.value(QString::fromLatin1(colonne));
    return v.isNull() ? 0.0 : v.toDouble();
}

// Hands the statement back before its first row, unlike une_ligne(): the caller loops on next(),
// and no row at all is a normal, empty result.
QSqlQuery executer(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant& v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

} // namespace

FinanceModel::FinanceModel(QSqlDatabase db) : m_db(std::move(db)) {}

// Half-open bounds keep the last day whole: (12, 2024) gives "2024-12-01" and "2025-01-01", and
// the text "2024-12-31 18:00" sorts before the second. An inclusive "2024-12-31" would drop that
// row, since the longer text sorts after it. addMonths() carries the year over.
std::pair<QString, QString> FinanceModel::bornes_mois(int mois, int annee)
{
    if (mois < 1 || mois > 12)
        throw std::invalid_argument("mois hors de 1 à 12");
    const QDate debut(annee, mois, 1);
    return {debut.toString(Qt::ISODate), debut.addMonths(1).toString(Qt::ISODate)};
}

double FinanceModel::get_solde_caisse() const
{
    try {
        const QSqlQuery q = une_ligne(
            m_db, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type_transaction = 'recette' THEN montant ELSE 0 END), 0) "
                                 "AS total_recettes, "
                                 "COALESCE(SUM(CASE WHEN type_transaction = 'depense' THEN montant ELSE 0 END), 0) "
                                 "AS total_depenses FROM transactions WHERE statut != 'annule'"));
        return nombre(q, "total_recettes") - nombre(q, "total_depenses");
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur calcul solde caisse: "), e);
        return 0.0;
    }
}

TresorerieMensuelle FinanceModel::get_tresorerie_mensuelle(int mois, int annee) const
{
    try {
        const auto [debut, fin] = bornes_mois(mois, annee);
        // CASE without ELSE gives NULL for the other types and COUNT skips NULL, so each counter
        // takes only its own type. COALESCE is there because SUM over no rows is NULL.
        const QSqlQuery q = une_ligne(
            m_db,
            QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type_transaction = 'recette' THEN montant ELSE 0 END), 0) AS recettes, "
                           "COALESCE(SUM(CASE WHEN type_transaction = 'depense' THEN montant ELSE 0 END), 0) AS depenses, "
                           "COUNT(CASE WHEN type_transaction = 'recette' THEN 1 END) AS nb_recettes, "
                           "COUNT(CASE WHEN type_transaction = 'depense' THEN 1 END) AS nb_depenses "
                           "FROM transactions WHERE date_transaction >= ? AND date_transaction < ? AND statut != 'annule'"),
            {debut, fin});
        TresorerieMensuelle t;
        t.recettes = nombre(q, "recettes");
        t.depenses = nombre(q, "depenses");
        t.solde = t.recettes - t.depenses;
        t.nb_recettes = qint64(nombre(q, "nb_recettes"));
        t.nb_depenses = qint64(nombre(q, "nb_depenses"));
        return t;
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur trésorerie mensuelle: "), e);
        return {};
    }
}

// Calls get_tresorerie_mensuelle() once per month. With mois = 3 on 15 January 2024, i runs 2, 1,
// 0 and gives 11/2023, 12/2023 and 01/2024. A month whose read fails stays in the list with zeros,
// as that call catches its own errors; mois below 1 gives an empty list.
std::vector<EvolutionMois> FinanceModel::get_evolution_tresorerie(int mois) const
{
    try {
        std::vector<EvolutionMois> liste;
        const QDate jour = aujourdhui();
        for (int i = mois - 1; i >= 0; --i) {
            // addMonths() moves a day the target month lacks back to its last day: 31 March less
            // one month is 28 or 29 February, so no month is skipped or repeated.
            const QDate d = jour.addMonths(-i);
            const TresorerieMensuelle t = get_tresorerie_mensuelle(d.month(), d.year());
            liste.push_back({QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year()), d.month(),
                             d.year(), t.recettes, t.depenses, t.solde});
        }
        return liste;
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur évolution trésorerie: "), e);
        return {};
    }
}

// Runs the statement supplied by CaisseController, so the till's rule is not repeated here. It
// binds by the name :moment and reads the first column by index, so a change to sql_solde() must
// keep both.
double FinanceModel::solde_tiroir() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(CaisseController::sql_solde()))
        throw std::runtime_error(q.lastError().text().toStdString());
    q.bindValue(QStringLiteral(":moment"), datetime_to_db(maintenant()));
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    if (!q.next())
        throw std::runtime_error("aucune ligne");
    return q.value(0).toDouble();
}

// One catch covers the three checks: if the till or the unpaid sum can't be read, alerts already
// collected are dropped too. The list keeps a fixed order: balance, unpaid sales, expenses.
std::vector<AlerteTresorerie> FinanceModel::get_alertes_tresorerie() const
{
    try {
        std::vector<AlerteTresorerie> alertes;
        // What the drawer holds by the till's own rule, not the bookkeeping
        // transactions: the alert speaks of the cash a cashier can count.
        const double solde = solde_tiroir();
        if (solde < 100000)
            alertes.push_back({QStringLiteral("solde_faible"), QStringLiteral("warning"), QStringLiteral("Solde de caisse faible"),
                               QStringLiteral("Le solde de caisse est de ") + grouped_comma(solde) + QStringLiteral(" FCFA"),
                               solde});
        // Only invoices still owing count, so an overpaid one can't lower the sum: 300000 and
        // 250000 owed give 550000 even beside one overpaid by 80000. With nothing owed SUM is
        // NULL, which nombre() reads as 0.
        const QSqlQuery q = une_ligne(m_db, QStringLiteral("SELECT SUM(Total_Montant - Montant_Paye) AS total_impayes "
                                                           "FROM Factures WHERE Type_Facture = 'VENTE' "
                                                           "AND (Total_Montant - Montant_Paye) > 0"));
        const double impayes = nombre(q, "total_impayes");
        if (impayes > 500000)
            alertes.push_back({QStringLiteral("impayes_eleves"), QStringLiteral("danger"), QStringLiteral("Impayés élevés"),
                               grouped_comma(impayes) + QStringLiteral(" FCFA de factures impayées"), impayes});
        const QDate jour = aujourdhui();
        // A failed read gives zeros here rather than an exception, and 0 > 0 raises no alert.
        const TresorerieMensuelle t = get_tresorerie_mensuelle(jour.month(), jour.year());
        // With receipts of 200000 the limit is 160000, so expenses of 170000 raise the alert,
        // shown as 85.0 %.
        if (t.depenses > t.recettes * 0.8) {
            // The test above also passes when there are no receipts, hence the guard against
            // dividing by zero.
            const double part = t.recettes > 0 ? t.depenses / t.recettes * 100 : 0.0;
            alertes.push_back({QStringLiteral("depenses_elevees"), QStringLiteral("warning"), QStringLiteral("Dépenses élevées"),
                               QStringLiteral("Les dépenses représentent ") + QString::number(part, 'f', 1)
                                   + QStringLiteral("% des recettes"),
                               t.depenses});
        }
        return alertes;
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur alertes trésorerie: "), e);
        return {};
    }
}

// Shared by the expense and receipt lists, which do the logging when it throws. Callers rely on
// the largest total coming first: get_statistiques_financieres() keeps only the head of the list.
// pourcentage stays 0.0, for it needs the sum over all categories.
std::vector<CategorieFinance> FinanceModel::categories(const QString& type, int mois, int annee) const
{
    QString sql = QStringLiteral("SELECT categorie, SUM(montant) AS total, COUNT(*) AS nombre FROM transactions "
                                 "WHERE type_transaction = ? AND statut != 'annule'");
    QVariantList valeurs{type};
    if (mois && annee) {
        const auto [debut, fin] = bornes_mois(mois, annee);
        sql += QStringLiteral(" AND date_transaction >= ? AND date_transaction < ?");
        valeurs << debut << fin;
    }
    sql += QStringLiteral(" GROUP BY categorie ORDER BY total DESC");
    QSqlQuery q = executer(m_db, sql, valeurs);
    std::vector<CategorieFinance> liste;
    while (q.next())
        liste.push_back({q.value(0).toString(), nombre(q, "total"), qint64(nombre(q, "nombre")), 0.0});
    return liste;
}

std::vector<CategorieFinance> FinanceModel::get_categories_depenses(int mois, int annee) const
{
    try {
        return categories(QStringLiteral("depense"), mois, annee);
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur catégories dépenses: "), e);
        return {};
    }
}

std::vector<CategorieFinance> FinanceModel::get_categories_recettes(int mois, int annee) const
{
    try {
        return categories(QStringLiteral("recette"), mois, annee);
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur catégories recettes: "), e);
        return {};
    }
}

// The inner join leaves out customers without a sales invoice, and grouping by ID_Client keeps two
// customers of the same name apart.
std::vector<ClientFinance> FinanceModel::get_top_clients(int limit, int mois, int annee) const
{
    try {
        QString sql = QStringLiteral("SELECT c.Nom AS client_nom, c.Telephone AS client_telephone, "
                                     "COUNT(f.ID_Facture) AS nb_factures, SUM(f.Total_Montant) AS total_achats, "
                                     "SUM(f.Montant_Paye) AS total_paye FROM Clients c "
                                     "JOIN Factures f ON f.ID_Client = c.ID_Client WHERE f.Type_Facture = 'VENTE'");
        QVariantList valeurs;
        if (mois && annee) {
            const auto [debut, fin] = bornes_mois(mois, annee);
            sql += QStringLiteral(" AND f.Date_Facture >= ? AND f.Date_Facture < ?");
            valeurs << debut << fin;
        }
        sql += QStringLiteral(" GROUP BY c.ID_Client ORDER BY total_achats DESC LIMIT ?");
        // LIMIT holds the last ? mark, so this value has to come after the optional bounds.
        valeurs << limit;
        QSqlQuery q = executer(m_db, sql, valeurs);
        std::vector<ClientFinance> liste;
        while (q.next()) {
            ClientFinance cl;
            cl.nom = q.value(0).toString();
            if (cl.nom.isEmpty())
                cl.nom = QStringLiteral("Client Inconnu");
            cl.telephone = q.value(1).toString();
            cl.nb_factures = qint64(nombre(q, "nb_factures"));
            cl.total_achats = nombre(q, "total_achats");
            cl.total_paye = nombre(q, "total_paye");
            cl.solde = cl.total_achats - cl.total_paye;
            liste.push_back(cl);
        }
        return liste;
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur top clients: "), e);
        return {};
    }
}

StatistiquesFinancieres FinanceModel::get_statistiques_financieres(int mois, int annee) const
{
    try {
        StatistiquesFinancieres s;
        const bool du_mois = mois && annee;
        s.periode = du_mois ? QStringLiteral("%1/%2").arg(mois, 2, 10, QLatin1Char('0')).arg(annee) : QStringLiteral("Global");
        if (du_mois) {
            s.tresorerie = get_tresorerie_mensuelle(mois, annee);
        } else {
            const QSqlQuery q = une_ligne(
                m_db, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type_transaction = 'recette' THEN montant ELSE 0 END), 0) "
                                     "AS recettes, "
                                     "COALESCE(SUM(CASE WHEN type_transaction = 'depense' THEN montant ELSE 0 END), 0) "
                                     "AS depenses FROM transactions WHERE statut != 'annule'"));
            s.tresorerie.recettes = nombre(q, "recettes");
            s.tresorerie.depenses = nombre(q, "depenses");
            s.tresorerie.solde = s.tresorerie.recettes - s.tresorerie.depenses;
        }
        auto depenses = get_categories_depenses(mois, annee);
        auto recettes = get_categories_recettes(mois, annee);
        // The totals must be complete before any percentage is taken, and the percentages set
        // before the lists are cut: a category of 400 in a total of 1000 stays at 40 % when
        // smaller ones are dropped, so the five kept may add up to less than 100.
        for (const auto& c : depenses)
            s.total_depenses += c.total;
        for (const auto& c : recettes)
            s.total_recettes += c.total;
        for (auto& c : depenses)
            c.pourcentage = s.total_depenses > 0 ? c.total / s.total_depenses * 100 : 0.0;
        for (auto& c : recettes)
            c.pourcentage = s.total_recettes > 0 ? c.total / s.total_recettes * 100 : 0.0;
        // The size test matters: resize(5) on a shorter list would pad it with empty categories.
        if (depenses.size() > 5)
            depenses.resize(5);
        if (recettes.size() > 5)
            recettes.resize(5);
        s.categories_depenses = std::move(depenses);
        s.categories_recettes = std::move(recettes);
        s.marge_nette = s.tresorerie.solde;
        // Receipts of 200000 and expenses of 150000 leave 50000, a rate of 25 %. The rate turns
        // negative when expenses exceed receipts.
        s.taux_marge = s.tresorerie.recettes > 0 ? s.tresorerie.solde / s.tresorerie.recettes * 100 : 0.0;
        // Set last, so an exception on the way returns a struct with valide still false.
        s.valide = true;
        return s;
    } catch (const std::exception& e) {
        journaliser(QStringLiteral("Erreur statistiques financières: "), e);
        return {};
    }
}
