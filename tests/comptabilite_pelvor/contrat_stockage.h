/*
 * Checks that a store keeps the behaviour its callers rely on: each group fills the
 * StockageInterface it is given with a few records, then reads them back through that same
 * interface. Entries are built from short names; uid turns a name into a stable id and notes the
 * pair in a table shared by the whole process, which ids reads to turn stored ids back into names.
 * Counts are compared exactly, so nothing else may write to the store during a group. By default a
 * failed QVERIFY or QCOMPARE returns from the group only, and the calling slot runs on.
 */
#pragma once
// The storage contract as every store must keep it. Each function takes a
// fresh, initialised store; a store's test calls them all from its own slots.

#include "comptabilite_pelvor/stockage/base.h"

#include <QHash>
#include <QMutex>
#include <QUuid>
#include <QtTest>
#include <algorithm>

namespace contrat_stockage {

using namespace comptabilite_pelvor::stockage;

// Entry ids are UUIDs in every store: one fixed UUID per short test name,
// and back to the name when comparing lists. A test's threads make entries
// at once: the names are kept under a lock.
inline QHash<QString, QString> &noms_par_id() {
    // A static inside an inline function is one object for every source that includes this header.
    // Its construction is thread-safe but its use is not, so callers hold verrou_des_noms first.
    // It is not emptied between tests, which does no harm since a name keeps its id.
    static QHash<QString, QString> h;
    return h;
}
inline QMutex &verrou_des_noms() {
    static QMutex m;
    return m;
}
inline QString uid(const QString &nom) {
    // A version 5 UUID is a hash of this namespace and the name, so "e1" has the same id in each
    // run and each store. Changing the namespace changes all the ids at once.
    static const QUuid espace = QUuid::fromString(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"));
    const QString id = QUuid::createUuidV5(espace, nom).toString(QUuid::WithoutBraces);
    // The id is computed before the lock is taken; only the shared table needs guarding. Making
    // the same name again writes the same pair over itself.
    const QMutexLocker garde(&verrou_des_noms());
    noms_par_id().insert(id, nom);
    return id;
}

inline Ecriture ecriture(const QString &nom, const QDate &date, std::vector<LigneEcriture> lignes,
                         const QString &journal = QStringLiteral("OD"),
                         std::optional<QString> piece = std::nullopt) {
    // The last date is fixed rather than today's, so two entries built from the same arguments
    // compare equal whatever the day of the run.
    return Ecriture(date, QStringLiteral("Opération ") + nom, std::move(lignes), journal, std::move(piece), uid(nom),
                    QDate(2026, 1, 2));
}

// A balanced sale in journal VN: montant is debited to compte and credited to 701. The id
// parameter is the short test name, passed through uid further down, so lookups must use uid("e1")
// and not "e1".
inline Ecriture vente(const QString &id, const QDate &date, qint64 montant,
                      std::optional<QString> piece = std::nullopt, const QString &compte = QStringLiteral("411")) {
    return ecriture(id, date,
                    {LigneEcriture::au_debit(compte, montant, QStringLiteral("Client")),
                     LigneEcriture::au_credit(QStringLiteral("701"), montant)},
                    QStringLiteral("VN"), std::move(piece));
}

inline QStringList ids(const std::vector<Ecriture> &liste) {
    QStringList r;
    const QMutexLocker garde(&verrou_des_noms());
    // An id that uid did not make stands for itself, so a failed comparison shows the raw id
    // instead of a blank. The mutex is not recursive: calling uid inside this loop would deadlock.
    for (const Ecriture &e : liste) r << noms_par_id().value(e.id, e.id);
    return r;
}

// The entries an engine is given, as values.
inline std::vector<Ecriture> valeurs(const std::vector<EcritureRef> &liste) {
    // Copies what the references point to, so that the list compares by content with the one
    // returned by obtenir_ecritures_par_periode. The references must not be null.
    std::vector<Ecriture> r;
    for (const auto &e : liste) r.push_back(*e);
    return r;
}

// The contract fixes no order for the entry selections.
inline QStringList ids_tries(const std::vector<Ecriture> &liste) {
    QStringList r = ids(liste);
    r.sort();
    return r;
}

inline QStringList codes_journaux(const std::vector<Journal> &liste) {
    QStringList r;
    for (const Journal &j : liste) r << j.code;
    return r;
}

// Works for any type with a code field, here accounts and third parties. The list's order is kept,
// so comparing the result also checks the order the store returns.
template <class T>
QStringList codes(const std::vector<T> &liste) {
    QStringList r;
    for (const T &x : liste) r << x.code;
    return r;
}

// Looking up, deleting or closing something absent must answer with an empty or false result. The
// standard journals are the one thing a new store already holds.
inline void store_vide(StockageInterface &s) {
    QVERIFY(!s.obtenir_compte("411"));
    // uid("x") is a well-formed id that was never saved, so the lookup fails for absence and not
    // for its form.
    QVERIFY(!s.obtenir_ecriture(uid("x")));
    QVERIFY(!s.obtenir_exercice("2026"));
    QVERIFY(!s.obtenir_exercice_courant());
    QVERIFY(!s.obtenir_tiers("C1"));
    QVERIFY(!s.obtenir_journal("ZZ"));
    QVERIFY(!s.supprimer_compte("411"));
    QVERIFY(!s.supprimer_ecriture(uid("x")));
    QVERIFY(!s.supprimer_tiers("C1"));
    QVERIFY(s.obtenir_tous_comptes().empty());
    QVERIFY(s.obtenir_toutes_ecritures().ecritures.empty());
    QVERIFY(s.obtenir_ecritures_par_compte("411").empty());
    QVERIFY(s.obtenir_tous_tiers().empty());
    QVERIFY(s.obtenir_tous_exercices().empty());
    QVERIFY(!s.cloturer_exercice("2026"));
    // An empty batch is accepted, returns an empty list and leaves the store as it was.
    QVERIFY(s.sauvegarder_ecritures({}).empty());
    QVERIFY(s.obtenir_toutes_ecritures().ecritures.empty());
    QVERIFY(s.obtenir_totaux_avant(QDate(2030, 1, 1)).isEmpty());
    // The five standard journals after initialiser, whatever else is listed.
    const QStringList journaux = codes_journaux(s.obtenir_tous_journaux());
    // The code doubles as the failure message, which then names the journal that was not found.
    for (const char *code : {"AC", "VN", "BQ", "CA", "OD"}) QVERIFY2(journaux.contains(code), code);
    const StatistiquesStockage st = s.get_statistiques();
    QVERIFY(!st.type.isEmpty());
    QCOMPARE(st.nombre_comptes, 0);
    QCOMPARE(st.nombre_ecritures, 0);
    QVERIFY(st.nombre_journaux >= 5);
    QVERIFY(s.initialiser());  // again: changes nothing
    QCOMPARE(s.get_statistiques(), st);
}

// Saving under a key already present replaces the whole record: the count stays at one and no
// value of the first version survives.
inline void sauvegarder_deux_fois(StockageInterface &s) {
    s.sauvegarder_compte(Compte("411", "Clients", "ACTIF", "DEBIT", QString("41"), 3));
    s.sauvegarder_compte(Compte("411", "Clients divers", "ACTIF", "DEBIT", QString("41"), 3, "compte", false));
    QCOMPARE(s.obtenir_tous_comptes().size(), size_t(1));
    QCOMPARE(s.obtenir_compte("411")->libelle, QString("Clients divers"));
    QVERIFY(!s.obtenir_compte("411")->est_mouvement);

    // Three lines, 100 against 60 + 40, where the second version has two lines on other accounts,
    // another journal and no piece. A leftover line or field would therefore show in the
    // comparison.
    const Ecriture premiere = ecriture("e1", QDate(2026, 3, 1),
                                       {LigneEcriture::au_debit("571", 100), LigneEcriture::au_credit("701", 60),
                                        LigneEcriture::au_credit("4431", 40)},
                                       "VN", QString("VTE-1"));
    s.sauvegarder_ecriture(premiere);
    const Ecriture seconde = ecriture("e1", QDate(2026, 3, 2),
                                      {LigneEcriture::au_debit("521", 70, QString("Banque")),
                                       LigneEcriture::au_credit("706", 70)},
                                      "BQ");
    QCOMPARE(s.sauvegarder_ecriture(seconde), seconde);
    const LectureEcritures toutes = s.obtenir_toutes_ecritures();
    QCOMPARE(toutes.ecritures.size(), size_t(1));
    QCOMPARE(toutes.ecritures.front(), seconde);  // every field, no line of the first left
    // Only the first version touched 571, so a selection by account that still finds e1 there is
    // reading replaced lines.
    QVERIFY(s.obtenir_ecritures_par_compte("571").empty());

    s.sauvegarder_exercice(Exercice("2026", QDate(2026, 1, 1), QDate(2026, 12, 31)));
    s.sauvegarder_exercice(Exercice("2026", QDate(2026, 1, 1), QDate(2026, 6, 30), true, QDate(2026, 7, 1)));
    QCOMPARE(s.obtenir_tous_exercices().size(), size_t(1));
    QCOMPARE(*s.obtenir_exercice("2026"),
             Exercice("2026", QDate(2026, 1, 1), QDate(2026, 6, 30), true, QDate(2026, 7, 1)));

    s.sauvegarder_tiers(Tiers("C1", "Awa", "CLIENT", "411", QString("Lomé")));
    // The address goes from a value to none: a store that merged the filled fields would keep
    // "Lomé" and fail the comparison.
    const Tiers t2("C1", "Awa Diallo", "CLIENT", "4111", std::nullopt, QString("90 00 00 00"), QString("a@b.tg"),
                   QString("NIF-1"), false);
    s.sauvegarder_tiers(t2);
    QCOMPARE(s.obtenir_tous_tiers().size(), size_t(1));
    QCOMPARE(*s.obtenir_tiers("C1"), t2);

    // VN is one of the journals present from the start, so this save must rename it in place and
    // not list it twice.
    s.sauvegarder_journal(Journal("VN", "Ventes comptoir", "VENTES"));
    QCOMPARE(s.obtenir_journal("VN")->libelle, QString("Ventes comptoir"));
    QCOMPARE(codes_journaux(s.obtenir_tous_journaux()).count("VN"), 1);
}

// The first deletion answers true, the second false. Both sales share date and accounts, so only
// the id can tell which one must go.
inline void supprimer_deux_fois(StockageInterface &s) {
    s.sauvegarder_compte(Compte("571", "Caisse", "ACTIF", "DEBIT"));
    s.sauvegarder_ecriture(vente("e1", QDate(2026, 3, 1), 500));
    s.sauvegarder_ecriture(vente("e2", QDate(2026, 3, 1), 700));
    s.sauvegarder_tiers(Tiers("C1", "Awa", "CLIENT", "411"));
    QVERIFY(s.supprimer_compte("571"));
    QVERIFY(!s.supprimer_compte("571"));
    QVERIFY(s.supprimer_ecriture(uid("e1")));
    QVERIFY(!s.supprimer_ecriture(uid("e1")));
    QVERIFY(s.supprimer_tiers("C1"));
    QVERIFY(!s.supprimer_tiers("C1"));
    QCOMPARE(ids(s.obtenir_toutes_ecritures().ecritures), QStringList{"e2"});
    QCOMPARE(ids(s.obtenir_ecritures_par_compte("411")), QStringList{"e2"});  // e1's lines went with it
    const StatistiquesStockage st = s.get_statistiques();
    QCOMPARE(st.nombre_comptes, 0);
    QCOMPARE(st.nombre_ecritures, 1);
    QCOMPARE(st.nombre_tiers, 0);
}

inline void selections(StockageInterface &s) {
    // Only 41 is saved with est_mouvement false; it belongs to class 4 but must not appear among
    // the posting accounts.
    for (const char *code : {"401", "411", "4111", "571", "41"})
        s.sauvegarder_compte(Compte(code, "c", "ACTIF", "DEBIT", std::nullopt, 3, "compte", QString(code) != "41"));
    // The expected order is that of saving: sorted by code, 41 would come second, between 401 and
    // 411, not last.
    QCOMPARE(codes(s.obtenir_comptes_par_classe("4")), (QStringList{"401", "411", "4111", "41"}));
    QCOMPARE(codes(s.obtenir_comptes_mouvement()), (QStringList{"401", "411", "4111", "571"}));

    const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 3);
    s.sauvegarder_ecriture(vente("c", d3, 10));
    s.sauvegarder_ecriture(vente("a", d1, 10));
    // 411 is debited twice, 5 + 5 against 10 on 4111, to show that a selection by account returns
    // an entry once and not once per matching line.
    s.sauvegarder_ecriture(ecriture("b", d2,
                                    {LigneEcriture::au_debit("411", 5), LigneEcriture::au_debit("411", 5),
                                     LigneEcriture::au_credit("4111", 10)},
                                    "OD"));
    // Both ends of a period belong to it, so a one-day period finds that day's entry. A period
    // whose end precedes its start is empty, not an error.
    QCOMPARE(ids(s.obtenir_ecritures_par_periode(d2, d2)), QStringList{"b"});
    QCOMPARE(ids_tries(s.obtenir_ecritures_par_periode(d1, d3)), (QStringList{"a", "b", "c"}));
    QVERIFY(s.obtenir_ecritures_par_periode(d3, d2).empty());
    QCOMPARE(ids_tries(s.obtenir_ecritures_par_compte("411")), (QStringList{"a", "b", "c"}));  // b once
    QCOMPARE(ids(s.obtenir_ecritures_par_compte("4111")), QStringList{"b"});
    // The account is matched whole: 41 begins both 411 and 4111, yet it selects nothing.
    QVERIFY(s.obtenir_ecritures_par_compte("41").empty());
    QCOMPARE(ids_tries(s.obtenir_ecritures_par_journal("VN")), (QStringList{"a", "c"}));
    QVERIFY(s.obtenir_ecritures_par_journal("vn").empty());

    s.sauvegarder_tiers(Tiers("F1", "Sotrago", "FOURNISSEUR", "401"));
    s.sauvegarder_tiers(Tiers("C1", "Awa", "CLIENT", "411"));
    s.sauvegarder_tiers(Tiers("C2", "Kofi", "CLIENT", "411"));
    QCOMPARE(codes(s.obtenir_tiers_par_type("CLIENT")), (QStringList{"C1", "C2"}));
}

// Saving A again changes its amount from 1 to 4 but not its place. B has the earliest date and
// still comes second, so the order follows neither the dates nor the last save.
inline void ordre_de_premiere_sauvegarde(StockageInterface &s) {
    s.sauvegarder_ecriture(vente("A", QDate(2026, 3, 5), 1));
    s.sauvegarder_ecriture(vente("B", QDate(2026, 3, 1), 2));
    s.sauvegarder_ecriture(vente("C", QDate(2026, 3, 5), 3));
    s.sauvegarder_ecriture(vente("A", QDate(2026, 3, 5), 4));
    QCOMPARE(ids(s.obtenir_toutes_ecritures().ecritures), (QStringList{"A", "B", "C"}));
    // An engine's read gives the period's entries in the store's own order.
    QCOMPARE(valeurs(s.obtenir_ecritures_partagees_par_periode(QDate(2026, 3, 1), QDate(2026, 3, 5))),
             s.obtenir_ecritures_par_periode(QDate(2026, 3, 1), QDate(2026, 3, 5)));
    QCOMPARE(s.obtenir_ecriture(uid("A"))->lignes.front().debit, 4);
}

// The current year is the one not yet closed, so 2025, saved closed, is passed over. Once 2026 is
// closed too, there is no current year.
inline void exercices(StockageInterface &s) {
    s.sauvegarder_exercice(Exercice("2025", QDate(2025, 1, 1), QDate(2025, 12, 31), true, QDate(2026, 1, 3)));
    s.sauvegarder_exercice(Exercice("2026", QDate(2026, 1, 1), QDate(2026, 12, 31)));
    QCOMPARE(s.obtenir_exercice_courant()->code, QString("2026"));
    const std::optional<Exercice> clos = s.cloturer_exercice("2026");
    QVERIFY(clos && clos->cloture);
    QCOMPARE(clos->date_cloture, std::optional<QDate>(QDate::currentDate()));
    QVERIFY(s.obtenir_exercice("2026")->cloture);
    QVERIFY(!s.obtenir_exercice_courant());
    // Closing an unknown year gives an empty result and creates nothing: two years remain.
    QVERIFY(!s.cloturer_exercice("2027"));
    QCOMPARE(s.obtenir_tous_exercices().size(), size_t(2));
}

inline void operations_de_demarrage(StockageInterface &s) {
    s.sauvegarder_ecriture(vente("e1", QDate(2025, 12, 31), 100, QString("VTE-1")));
    s.sauvegarder_ecriture(vente("e2", QDate(2026, 1, 1), 40, QString("VTE-2")));
    s.sauvegarder_ecriture(vente("e3", QDate(2025, 6, 1), 7, QString("vte-3"), "571"));
    s.sauvegarder_ecriture(vente("e4", QDate(2025, 6, 2), 3, QString("VTE-1")));
    const QHash<QString, Totaux> avant = s.obtenir_totaux_avant(QDate(2026, 1, 1));  // strictly before
    // 411 sums e1 and e4, 100 + 3; 701 sums e1, e3 and e4, 100 + 7 + 3. The 40 of e2 falls on the
    // limit date itself and stays out.
    QCOMPARE(avant.value("411"), (Totaux{103, 0}));
    QCOMPARE(avant.value("571"), (Totaux{7, 0}));
    QCOMPARE(avant.value("701"), (Totaux{0, 110}));
    // An account without earlier lines has no key at all, rather than a pair of zeros.
    QVERIFY(!avant.contains("4111"));

    QStringList pieces = s.obtenir_pieces_commencant_par("VTE-");
    pieces.sort();
    QCOMPARE(pieces, (QStringList{"VTE-1", "VTE-2"}));  // distinct, case counts
    QVERIFY(s.obtenir_pieces_commencant_par("ACH-").isEmpty());
    QCOMPARE(s.obtenir_ecritures_par_piece("VTE-1").size(), size_t(2));  // exact piece, lines read
    QCOMPARE(s.obtenir_ecritures_par_piece("vte-3").at(0).lignes.size(), size_t(2));
    QVERIFY(s.obtenir_ecritures_par_piece("VTE-").empty());
    QVERIFY(s.obtenir_ecritures_par_piece("VTE-10").empty());

    // e2 already holds VTE-2, so the save is refused with false and e5 must leave no trace.
    QVERIFY(!s.sauvegarder_ecriture_si_piece_absente(vente("e5", QDate(2026, 2, 1), 9, QString("VTE-2"))));
    QVERIFY(!s.obtenir_ecriture(uid("e5")));
    QVERIFY(s.sauvegarder_ecriture_si_piece_absente(vente("e6", QDate(2026, 2, 1), 9, QString("VTE-6"))));
    // Entries without a piece do not clash with one another, so both e7 and e8 go in. The total is
    // then the first four plus e6, e7 and e8.
    QVERIFY(s.sauvegarder_ecriture_si_piece_absente(vente("e7", QDate(2026, 2, 1), 9)));
    QVERIFY(s.sauvegarder_ecriture_si_piece_absente(vente("e8", QDate(2026, 2, 1), 9)));
    QCOMPARE(s.get_statistiques().nombre_ecritures, 7);
    QVERIFY(s.obtenir_toutes_ecritures().illisibles.empty());
}

inline void copies(StockageInterface &s) {
    s.sauvegarder_compte(Compte("411", "Clients", "ACTIF", "DEBIT"));
    std::optional<Compte> lu = s.obtenir_compte("411");
    // What is read is the caller's own copy: changing it, or clearing a list, must not reach the
    // store until something is saved.
    lu->libelle = "Changé";
    QCOMPARE(s.obtenir_compte("411")->libelle, QString("Clients"));
    std::vector<Compte> liste = s.obtenir_tous_comptes();
    liste.clear();
    QCOMPARE(s.obtenir_tous_comptes().size(), size_t(1));
}

inline void vider(StockageInterface &s) {
    s.sauvegarder_compte(Compte("411", "Clients", "ACTIF", "DEBIT"));
    s.sauvegarder_ecriture(vente("e1", QDate(2026, 3, 1), 100));
    s.sauvegarder_exercice(Exercice("2026", QDate(2026, 1, 1), QDate(2026, 12, 31)));
    s.sauvegarder_tiers(Tiers("C1", "Awa", "CLIENT", "411"));
    QVERIFY(s.vider());
    const StatistiquesStockage st = s.get_statistiques();
    // Journals are left out of the sum, so this check does not say whether emptying the store
    // keeps them.
    QCOMPARE(st.nombre_comptes + st.nombre_ecritures + st.nombre_exercices + st.nombre_tiers, 0);
}

}  // namespace contrat_stockage
