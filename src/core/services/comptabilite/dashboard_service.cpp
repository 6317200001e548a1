/*
 * Computes the dashboard's figures, lists and alerts from SQL reads and from the treasury accounts
 * of the accounting engine. The lire_ methods keep a failure beside a neutral value, while the
 * get_ methods built on them hand over the value alone, so their callers cannot tell a failed read
 * from a real 0 or an empty list. The class's SQL reads run in separate session scopes: one can
 * fail without the others, and two figures of the same page may reflect slightly different
 * moments. Cash goes through lire_poste, which asks the injected reader if there is one and
 * otherwise the process's books. get_dashboard_data assembles all of this into one record.
 */
#include "core/services/comptabilite/dashboard_service.h"

#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/services/comptabilite/lectures.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/services/logger_service.h"
#include "core/services/ventes_tableau_bord.h"
#include "core/utils/devise_utils.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"

#include <QSqlQuery>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <exception>

namespace comptabilite {

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite.dashboard_service"));
}

QDate premier_du_mois(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// Expense dates are stored as "yyyy-MM-dd": compared as text they order
// like the dates.
QString jour(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Splits a caught exception in two: its technical text goes to the log after `contexte`, its
// readable sentence goes into the figure. The Illisible state, not the 0, is what makes lu() false
// for the callers.
Chiffre chiffre_illisible(const std::exception& e, const char* contexte)
{
    journal()->error("{}{}", contexte, e.what());
    return {0, Chiffre::Etat::Illisible, phrase_pour_exception(e)};
}

// Runs one read in its own scope; a failure is logged after `contexte` and
// becomes the read's sentence beside a neutral value.
template <class T, class F>
Lecture<T> lire(const char* contexte, F&& corps)
{
    try {
        // The empty sentence marks success: lue() looks at `erreur` alone and never at the value.
        return {session_scope([&](Session& s) { return corps(s); }, Verrou::Lecture), {}};
    } catch (const std::exception& e) {
        journal()->error("{}{}", contexte, e.what());
        // T{} is an empty list for the vectors and twelve zeros for the monthly arrays, so callers
        // can index the array without testing lue() first.
        return {T{}, phrase_pour_exception(e)};
    }
}

// Only the exact word "client" selects the customer wording; any other type gets the supplier one.
// `stock` and `seuil` keep their 0, having no meaning for a debt.
AlerteTableauBord alerte_dette(const QString& type, const QString& nom, double dette)
{
    AlerteTableauBord a;
    a.type = type;
    a.nom = nom;
    a.dette = dette;
    a.message = (type == QLatin1String("client") ? QStringLiteral("Dette client: ") : QStringLiteral("Dette fournisseur: "))
                + isole(nom) + QStringLiteral(" (") + grouped_comma_fcfa(dette) + QLatin1Char(')');
    return a;
}

// Customers or suppliers that owe or are owed money; a NULL debt is no debt.
std::vector<AlerteTableauBord> dettes(Session& s, const QString& type, const QString& sql)
{
    std::vector<AlerteTableauBord> liste;
    // Columns are read by position, so `sql` must select the name first and the debt second. No
    // row is filtered here: the query's own `solde_dette > 0` drops NULL debts, since that
    // comparison is not true for NULL.
    QSqlQuery q = s.exec(sql);
    while (q.next())
        liste.push_back(alerte_dette(type, q.value(0).toString(), q.value(1).toDouble()));
    return liste;
}

} // namespace

// Neither catches nor rounds, unlike the class's reads: it runs in the session it is given, and
// the raw sum is left to the caller to round.
double somme_depenses(Session& s, const QDate& debut, const QDate& fin, const QStringList& categories)
{
    QString sql = QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM depenses WHERE date_depense >= ? AND date_depense <= ?");
    QVariantList binds{jour(debut), jour(fin)};
    // An empty list adds no condition, so every category counts. Otherwise there is one mark per
    // category and the values are bound in the order of the marks, after the two dates: two
    // categories give `IN (?,?)` and four bound values.
    if (!categories.isEmpty()) {
        QStringList marques;
        for (const QString& c : categories) {
            marques << QStringLiteral("?");
            binds << c;
        }
        sql += QStringLiteral(" AND categorie IN (%1)").arg(marques.join(QLatin1Char(',')));
    }
    QSqlQuery q = s.exec(sql, binds);
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// The state is copied along with the sentence, so a pending operand gives a pending result. `a` is
// tested first: if `a` is pending and `b` unreadable, the result is pending, whereas the cash
// total in get_dashboard_data lets the unreadable one win.
Chiffre difference(const Chiffre& a, const Chiffre& b)
{
    if (!a.lu())
        return {0, a.etat, a.erreur};
    if (!b.lu())
        return {0, b.etat, b.erreur};
    return {a.valeur - b.valeur, Chiffre::Etat::Lu, {}};
}

// Out-of-range months are clamped rather than refused: 0 gives "Jan" and 13 gives "Déc". The
// returned reference points into a static table, so it stays usable after the call.
const QString& nom_mois_court(int mois)
{
    static const std::array<QString, 12> noms{
        QStringLiteral("Jan"), QStringLiteral("Fév"), QStringLiteral("Mar"), QStringLiteral("Avr"),
        QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juil"), QStringLiteral("Aoû"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Déc")};
    return noms.at(size_t(qBound(1, mois, 12) - 1));
}

DashboardService::DashboardService(LecteurPoste lecteur) : m_lecteur(std::move(lecteur))
{
    journal()->info("📊 DashboardService initialisé");
}

Chiffre DashboardService::lire_chiffre_affaires(const QDate& date_debut, const QDate& date_fin) const
{
    try {
        // Rounding is applied to the finished sum, inside the session scope, so the figure leaves
        // it already in whole units.
        return {session_scope([&](Session& s) { return arrondir_montant(tableau_bord::somme_ventes(s, date_debut, date_fin).valeur); },
                              Verrou::Lecture),
                Chiffre::Etat::Lu,
                {}};
    } catch (const std::exception& e) {
        return chiffre_illisible(e, "Erreur chiffre d'affaires: ");
    }
}

Chiffre DashboardService::lire_total_depenses(const QDate& date_debut, const QDate& date_fin) const
{
    try {
        return {session_scope(
                    [&](Session& s) {
                        QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM depenses "
                                                            "WHERE date_depense >= ? AND date_depense <= ?"),
                                             {jour(date_debut), jour(date_fin)});
                        // The amounts are added with their fractions and rounded once here;
                        // rounding each expense first could shift the total. COALESCE turns the
                        // NULL sum of a period without expenses into 0.
                        return q.next() ? arrondir_montant(q.value(0).toDouble()) : qint64(0);
                    },
                    Verrou::Lecture),
                Chiffre::Etat::Lu,
                {}};
    } catch (const std::exception& e) {
        return chiffre_illisible(e, "Erreur total dépenses: ");
    }
}

// Each missing bound is filled on its own: without `date_debut` the period starts on the first of
// the current month, whatever `date_fin` is. The clock is read once, so both defaults belong to
// the same day even around midnight.
qint64 DashboardService::get_chiffre_affaires(const std::optional<QDate>& date_debut,
                                              const std::optional<QDate>& date_fin) const
{
    const QDate aujourdhui = QDate::currentDate();
    return lire_chiffre_affaires(date_debut.value_or(premier_du_mois(aujourdhui)), date_fin.value_or(aujourdhui)).valeur;
}

// The defaults must stay the same as in get_chiffre_affaires, because get_resultat passes the same
// optional bounds to both and subtracts the answers.
qint64 DashboardService::get_total_depenses(const std::optional<QDate>& date_debut,
                                            const std::optional<QDate>& date_fin) const
{
    const QDate aujourdhui = QDate::currentDate();
    return lire_total_depenses(date_debut.value_or(premier_du_mois(aujourdhui)), date_fin.value_or(aujourdhui)).valeur;
}

// A side that could not be read counts as 0: a turnover of 500 000 with unreadable expenses gives
// 500 000. The page's record uses difference() instead, which carries the failure along.
qint64 DashboardService::get_resultat(const std::optional<QDate>& date_debut, const std::optional<QDate>& date_fin) const
{
    return get_chiffre_affaires(date_debut, date_fin) - get_total_depenses(date_debut, date_fin);
}

// Reads the process's engine directly and not through `m_lecteur`, so an injected reader has no
// effect on this figure. An exception midway discards the partial sum and gives 0.
qint64 DashboardService::get_tresorerie() const
{
    try {
        qint64 total = 0;
        for (const auto& poste : comptabilite_pelvor::paiement::soldes_tresorerie(::ComptabiliteService::get_instance().moteur()))
            total += poste.solde;
        return total;
    } catch (const std::exception& e) {
        journal()->error("Erreur trésorerie: {}", e.what());
        return 0;
    }
}

// Chooses one of three readers: always pending while the books load, always the same failure if
// they could not be copied, or a computation on the copy. The choice is made once, so a service
// built during loading keeps answering "pending"; a new one has to be built to get the figures.
DashboardService DashboardService::pour_lecture_en_fond()
{
    ComptabiliteIntegration* integration = ComptabiliteIntegration::instance();
    // What other programs stored first; books loaded anew are waited for.
    if (integration)
        integration->suivre_le_fichier();
    if (integration && !integration->est_charge())
        return DashboardService([](const QString&) { return Chiffre{0, Chiffre::Etat::EnAttente, {}}; });
    std::shared_ptr<const comptabilite_pelvor::noyau::MoteurComptable> livres;
    Chiffre illisible;
    try {
        // If this throws, `livres` stays null, and that null is what the reader below tests to
        // answer with the stored failure.
        livres = copie_des_livres(integration).memoire;
    } catch (const std::exception& e) {
        illisible = chiffre_illisible(e, "Erreur trésorerie: ");
    }
    // Both captures are by value: the shared pointer keeps the copied books alive as long as the
    // reader exists, even after this function has returned. A failed copy is logged once above,
    // then the same sentence is returned for each key.
    return DashboardService([livres, illisible](const QString& cle) -> Chiffre {
        if (!livres)
            return illisible;
        try {
            // The balance is computed when asked for, so an error on one key leaves the other
            // positions readable.
            return {comptabilite_pelvor::paiement::solde_tresorerie(*livres, cle), Chiffre::Etat::Lu, {}};
        } catch (const std::exception& e) {
            return chiffre_illisible(e, "Erreur trésorerie: ");
        }
    });
}

Chiffre DashboardService::lire_poste(const QString& cle) const
{
    // The injected reader decides alone. Nothing below runs then, which keeps a service made by
    // pour_lecture_en_fond away from the live books when it reads a position.
    if (m_lecteur)
        return m_lecteur(cle);
    // The screens never wait for the start-up's loading of the books: the
    // position is pending until it ends.
    if (ComptabiliteIntegration* livres = ComptabiliteIntegration::instance()) {
        // Must come before est_charge, so that the test describes the books as they stand after
        // this call. Without an integration instance the engine is read straight away.
        livres->suivre_le_fichier();
        if (!livres->est_charge())
            return {0, Chiffre::Etat::EnAttente, {}};
    }
    try {
        return {comptabilite_pelvor::paiement::solde_tresorerie(::ComptabiliteService::get_instance().moteur(), cle),
                Chiffre::Etat::Lu,
                {}};
    } catch (const std::exception& e) {
        return chiffre_illisible(e, "Erreur trésorerie: ");
    }
}

Lecture<std::vector<MoisTableauBord>> DashboardService::lire_evolution_mensuelle(std::optional<int> annee) const
{
    // 0 is treated like no year at all and falls back to the current one.
    const int a = annee && *annee != 0 ? *annee : QDate::currentDate().year();
    // One grouped read per figure instead of 24 sums; a failed read leaves
    // its months at 0 and marks the list.
    const Lecture<std::array<double, 12>> ventes = lire<std::array<double, 12>>(
        "Erreur chiffre d'affaires: ", [&](Session& s) { return tableau_bord::ventes_mensuelles(s, a); });
    const Lecture<std::array<double, 12>> depenses =
        lire<std::array<double, 12>>("Erreur total dépenses: ", [&](Session& s) {
            // The query returns rows only for months that have expenses; the zero-initialised
            // array supplies the others.
            std::array<double, 12> mois{};
            // substr counts from 1: "2024-03-15" gives "03", cast to 3, which is stored at index
            // 2. The year is fixed by the date bounds, so grouping by month alone cannot mix two
            // years.
            QSqlQuery q = s.exec(QStringLiteral("SELECT CAST(substr(date_depense, 6, 2) AS INTEGER), "
                                                "COALESCE(SUM(montant), 0) FROM depenses "
                                                "WHERE date_depense >= ? AND date_depense <= ? GROUP BY 1"),
                                 {jour(QDate(a, 1, 1)), jour(QDate(a, 12, 31))});
            while (q.next()) {
                const int m = q.value(0).toInt();
                // Guards the array index: a stored date whose sixth and seventh characters give no
                // month from 1 to 12 is left out of the sums.
                if (m >= 1 && m <= 12)
                    mois[size_t(m - 1)] = q.value(1).toDouble();
            }
            return mois;
        });
    Lecture<std::vector<MoisTableauBord>> lecture;
    // One sentence is kept for the whole list, that of the sales if both reads failed. The twelve
    // rows are still built, with zeros on the side that failed.
    lecture.erreur = !ventes.lue() ? ventes.erreur : depenses.erreur;
    for (int m = 1; m <= 12; ++m) {
        MoisTableauBord r;
        r.mois = m;
        r.mois_nom = nom_mois_court(m);
        r.chiffre_affaires = arrondir_montant(ventes.valeur[size_t(m - 1)]);
        r.depenses = arrondir_montant(depenses.valeur[size_t(m - 1)]);
        // Subtracts the rounded amounts, so the three figures of a row always agree with each
        // other.
        r.resultat = r.chiffre_affaires - r.depenses;
        r.annee = a;
        lecture.valeur.push_back(r);
    }
    return lecture;
}

std::vector<MoisTableauBord> DashboardService::get_evolution_mensuelle(std::optional<int> annee) const
{
    return lire_evolution_mensuelle(annee).valeur;
}

// Reads whole years through lire_evolution_mensuelle and keeps the months that fall in the window.
// A count of 0 or less gives an empty list without an error.
Lecture<std::vector<MoisTableauBord>> DashboardService::lire_derniers_mois(int nombre, const QDate& aujourdhui) const
{
    Lecture<std::vector<MoisTableauBord>> lecture;
    if (nombre <= 0)
        return lecture;
    // Going back from the first of the month avoids the shortening of days such as the 31st. For 3
    // months on 15 February 2024, 1 February minus two months is 1 December 2023, so 2023 and 2024
    // are read and December, January and February kept.
    const QDate premier = premier_du_mois(aujourdhui).addMonths(1 - nombre);
    for (int a = premier.year(); a <= aujourdhui.year(); ++a) {
        Lecture<std::vector<MoisTableauBord>> annee = lire_evolution_mensuelle(a);
        // The first failing year supplies the sentence; later years are still read and added.
        if (lecture.erreur.isEmpty())
            lecture.erreur = annee.erreur;
        for (const MoisTableauBord& m : annee.valeur) {
            const QDate d(a, m.mois, 1);
            // Months are compared by their first day, so the current month is kept. Its amounts
            // cover the whole month, including expenses dated after `aujourdhui`.
            if (d >= premier && d <= aujourdhui)
                lecture.valeur.push_back(m);
        }
    }
    return lecture;
}

QDate DashboardService::debut_periode(const QString& periode, const QDate& aujourdhui)
{
    if (periode == QLatin1String("jour"))
        return aujourdhui;
    // On the 15th the period starts on the 8th, and both ends count.
    if (periode == QLatin1String("semaine"))
        return aujourdhui.addDays(-7);   // eight days with today, as the shop has always counted its week
    if (periode == QLatin1String("annee"))
        return QDate(aujourdhui.year(), 1, 1);
    return premier_du_mois(aujourdhui);
}

// The same two dates serve for the reads and for the displayed bounds, so the text always matches
// the period that was summed.
StatsPeriode DashboardService::get_stats_periode(const QString& periode) const
{
    const QDate aujourdhui = QDate::currentDate();
    const QDate debut = debut_periode(periode, aujourdhui);
    StatsPeriode st;
    st.periode = periode;
    st.date_debut = debut.toString(QStringLiteral("dd/MM/yyyy"));
    st.date_fin = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
    st.chiffre_affaires = get_chiffre_affaires(debut, aujourdhui);
    st.depenses = get_total_depenses(debut, aujourdhui);
    // Uses the two figures just read; get_resultat would query again and could return a result
    // that does not match them.
    st.resultat = st.chiffre_affaires - st.depenses;
    return st;
}

Lecture<std::vector<VenteRecente>> DashboardService::lire_ventes_recentes(int limit) const
{
    return lire<std::vector<VenteRecente>>("Erreur ventes récentes: ", [&](Session& s) {
        // A negative limit is bound as 0 and gives an empty list. The LEFT JOIN keeps sales whose
        // customer is missing.
        std::vector<VenteRecente> liste;
        // NULL amounts read 0, so one incomplete invoice never empties the list.
        QSqlQuery q = s.exec(QStringLiteral("SELECT f.\"ID_Facture\", f.\"Date_Facture\", COALESCE(f.\"Total_Montant\", 0), "
                                            "COALESCE(f.\"Montant_Paye\", 0), c.\"Nom\" FROM \"Factures\" f "
                                            "LEFT JOIN \"Clients\" c ON c.\"ID_Client\" = f.\"ID_Client\" "
                                            "WHERE f.\"Type_Facture\" = 'VENTE' "
                                            "ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC LIMIT ?"),
                             {std::max(limit, 0)});
        while (q.next()) {
            VenteRecente v;
            v.id = q.value(0).toLongLong();
            // Keeps the first ten characters, the day of the stamp, without parsing it: unlike the
            // expenses below, the date is not turned into "dd/MM/yyyy".
            v.date = q.value(1).toString().left(10);
            v.total = q.value(2).toDouble();
            // NULL means either no matching customer or a customer without a name; an empty name
            // is not NULL and is kept as it is.
            v.client = q.value(4).isNull() ? QStringLiteral("Client divers") : q.value(4).toString();
            // Needs `v.total` set first. There is no partly paid state: 9 999 paid on 10 000 is
            // "Impayée", while an overpaid invoice or one with a total of 0 and nothing paid is
            // "Payée".
            v.statut = q.value(3).toDouble() >= v.total ? QStringLiteral("Payée") : QStringLiteral("Impayée");
            liste.push_back(v);
        }
        return liste;
    });
}

std::vector<VenteRecente> DashboardService::get_ventes_recentes(int limit) const
{
    return lire_ventes_recentes(limit).valeur;
}

Lecture<std::vector<DepenseRecente>> DashboardService::lire_depenses_recentes(int limit) const
{
    return lire<std::vector<DepenseRecente>>("Erreur dépenses récentes: ", [&](Session& s) {
        std::vector<DepenseRecente> liste;
        QSqlQuery q = s.exec(QStringLiteral("SELECT id, date_depense, COALESCE(montant, 0), categorie, description "
                                            "FROM depenses ORDER BY date_depense DESC, id DESC LIMIT ?"),
                             {std::max(limit, 0)});
        while (q.next()) {
            DepenseRecente d;
            d.id = q.value(0).toLongLong();
            const QString stockee = q.value(1).toString();
            // Only the day part is parsed, so "2024-03-15" shows as "15/03/2024" and a time after
            // it does no harm. Text that is not a date is shown as stored rather than lost.
            const QDate date = QDate::fromString(stockee.left(10), Qt::ISODate);
            d.date = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : stockee;
            d.montant = q.value(2).toDouble();
            d.categorie = q.value(3).toString();
            // Counted in characters, not UTF-16 units, so no letter is cut in two.
            const QString description = q.value(4).toString();
            // An emoji takes two UTF-16 units but one entry here. A description of 40 characters
            // is left whole; one of 41 becomes its first 40 followed by "...". The explicit length
            // is needed because the list has no terminating zero.
            const QList<uint> lettres = description.toUcs4();
            d.description = lettres.size() <= 40
                                ? description
                                : QString::fromUcs4(reinterpret_cast<const char32_t*>(lettres.constData()), 40)
                                      + QStringLiteral("...");
            liste.push_back(d);
        }
        return liste;
    });
}

std::vector<DepenseRecente> DashboardService::get_depenses_recentes(int limit) const
{
    return lire_depenses_recentes(limit).valeur;
}

Lecture<std::vector<AlerteTableauBord>> DashboardService::lire_alertes_stock() const
{
    return lire<std::vector<AlerteTableauBord>>("Erreur alertes stock: ", [&](Session& s) {
        std::vector<AlerteTableauBord> liste;
        // Equality raises the alert too: a managed product with 0 in stock and a minimum of 0 is
        // listed. A NULL quantity or minimum makes the comparison not true, so that product is
        // left out.
        QSqlQuery q = s.exec(QStringLiteral("SELECT nom, quantite_base, stock_min, unite_base FROM produit "
                                            "WHERE gestion_stock = 1 AND quantite_base <= stock_min ORDER BY id"));
        while (q.next()) {
            AlerteTableauBord a;
            a.type = QStringLiteral("stock");
            a.nom = q.value(0).toString();
            a.stock = q.value(1).toDouble();
            a.seuil = q.value(2).toDouble();
            // The stock with its fraction: 2.5 kg left never reads 2 kg.
            a.message = QStringLiteral("Stock faible: ") + isole(a.nom) + QStringLiteral(" (")
                        + texte_quantite_unite(a.stock, q.value(3).toString()) + QLatin1Char(')');
            liste.push_back(a);
        }
        return liste;
    });
}

Lecture<std::vector<AlerteTableauBord>> DashboardService::lire_alertes_dettes_clients() const
{
    return lire<std::vector<AlerteTableauBord>>("Erreur alertes clients: ", [&](Session& s) {
        // The type word also selects the message's wording in alerte_dette, so the two must change
        // together.
        return dettes(s, QStringLiteral("client"),
                      QStringLiteral("SELECT \"Nom\", solde_dette FROM \"Clients\" WHERE solde_dette > 0 ORDER BY \"ID_Client\""));
    });
}

Lecture<std::vector<AlerteTableauBord>> DashboardService::lire_alertes_dettes_fournisseurs() const
{
    return lire<std::vector<AlerteTableauBord>>("Erreur alertes fournisseurs: ", [&](Session& s) {
        return dettes(s, QStringLiteral("fournisseur"),
                      QStringLiteral("SELECT \"Nom_Fournisseur\", solde_dette FROM \"Fournisseurs\" WHERE solde_dette > 0 "
                                     "ORDER BY \"ID_Fournisseur\""));
    });
}

std::vector<AlerteTableauBord> DashboardService::get_alertes_stock() const
{
    return lire_alertes_stock().valeur;
}

std::vector<AlerteTableauBord> DashboardService::get_alertes_dettes_clients() const
{
    return lire_alertes_dettes_clients().valeur;
}

std::vector<AlerteTableauBord> DashboardService::get_alertes_dettes_fournisseurs() const
{
    return lire_alertes_dettes_fournisseurs().valeur;
}

std::vector<AlerteTableauBord> DashboardService::get_toutes_alertes() const
{
    // Stock first, then customers, then suppliers: the order of the reads.
    std::vector<AlerteTableauBord> toutes = get_alertes_stock();
    // The temporary list lives until the loop ends, so its elements can be moved out. A group that
    // could not be read adds nothing here and leaves no trace in the result.
    for (auto& a : get_alertes_dettes_clients())
        toutes.push_back(std::move(a));
    for (auto& a : get_alertes_dettes_fournisseurs())
        toutes.push_back(std::move(a));
    return toutes;
}

TableauBord DashboardService::get_dashboard_data() const
{
    // Taken once, so the month's and the day's figures end on the same date.
    const QDate aujourdhui = QDate::currentDate();
    const QDate debut = premier_du_mois(aujourdhui);
    TableauBord tb;
    IndicateursTableauBord& ind = tb.indicateurs;
    ind.chiffre_affaires_mois = lire_chiffre_affaires(debut, aujourdhui);
    ind.chiffre_affaires_aujourdhui = lire_chiffre_affaires(aujourdhui, aujourdhui);
    ind.depenses_mois = lire_total_depenses(debut, aujourdhui);
    ind.depenses_aujourdhui = lire_total_depenses(aujourdhui, aujourdhui);
    // Becomes pending or unreadable with its operands, instead of showing a result based on a
    // failure's 0.
    ind.resultat_mois = difference(ind.chiffre_affaires_mois, ind.depenses_mois);

    // Starts as a read 0. With positions of 100, then pending, then unreadable, it goes from 100
    // to pending, then to unreadable with that position's sentence. Once it is no longer read,
    // later balances are not added, so its value stays 0.
    Chiffre total;
    for (const auto& poste : comptabilite_pelvor::paiement::postes_tresorerie()) {
        PosteTableauBord p{poste.cle, poste.libelle, lire_poste(poste.cle)};
        // The sum is known only when every position is: a failure wins over a
        // pending position, which wins over a value.
        if (total.etat != Chiffre::Etat::Illisible && !p.solde.lu())
            total = {0, p.solde.etat, p.solde.erreur};
        else if (total.lu())
            total.valeur += p.solde.valeur;
        // Moved only after the sum has used `p.solde`.
        tb.tresorerie.push_back(std::move(p));
    }
    ind.tresorerie = total;

    tb.ventes_recentes = lire_ventes_recentes(5);
    tb.depenses_recentes = lire_depenses_recentes(5);
    // The braces run the three reads from left to right, all before the first pass of the loop,
    // which fixes the order of the alerts. A failed list is empty, so it adds only its sentence.
    for (const auto& liste : {lire_alertes_stock(), lire_alertes_dettes_clients(), lire_alertes_dettes_fournisseurs()}) {
        tb.alertes.insert(tb.alertes.end(), liste.valeur.begin(), liste.valeur.end());
        if (!liste.lue())
            tb.erreurs_alertes << liste.erreur;
    }
    tb.evolution_mensuelle = lire_evolution_mensuelle();
    return tb;
}

} // namespace comptabilite
