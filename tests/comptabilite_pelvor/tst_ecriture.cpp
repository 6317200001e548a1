// Entry lines and entries: the shape checks at construction and the totals.

#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <QRegularExpression>
#include <QtTest>

using namespace comptabilite_pelvor;
using namespace comptabilite_pelvor::modeles;

class TestEcriture : public QObject {
    Q_OBJECT
private slots:
    void regles_ligne_data();
    void regles_ligne();
    void equilibre_data();
    void equilibre();
    void identifiant_et_date_creation();
    void totaux_suivent_les_lignes();
};

// A row without an error text expects the line to be accepted; only then are "montant" and "sens"
// compared. The LL suffix matters, because test data must have exactly the column's type, and a
// plain int is not a qint64.
void TestEcriture::regles_ligne_data() {
    QTest::addColumn<qint64>("debit");
    QTest::addColumn<qint64>("credit");
    QTest::addColumn<QString>("erreur");
    QTest::addColumn<qint64>("montant");
    QTest::addColumn<QString>("sens");
    const QString deux = "Une ligne ne peut pas avoir à la fois débit et crédit";
    const QString positifs = "Les montants doivent être positifs";
    QTest::newRow("débit seul") << 200LL << 0LL << QString() << 200LL << "DEBIT";
    QTest::newRow("crédit seul") << 0LL << 200LL << QString() << 200LL << "CREDIT";
    // A line with no amount is valid and counts as a credit: only a nonzero debit makes it
    // "DEBIT".
    QTest::newRow("aucun montant") << 0LL << 0LL << QString() << 0LL << "CREDIT";
    QTest::newRow("deux côtés") << 100LL << 50LL << deux << 0LL << "";
    // Both sides are nonzero and one is negative, so two rules are broken; the message shows that
    // the two-sided rule is checked first.
    QTest::newRow("négatif et positif") << -5LL << 3LL << deux << 0LL << "";
    QTest::newRow("débit négatif") << -5LL << 0LL << positifs << 0LL << "";
    QTest::newRow("crédit négatif") << 0LL << -1LL << positifs << 0LL << "";
}

void TestEcriture::regles_ligne() {
    QFETCH(qint64, debit);
    QFETCH(qint64, credit);
    QFETCH(QString, erreur);
    try {
        const LigneEcriture l("571", debit, credit, QStringLiteral("Vente"));
        QVERIFY2(erreur.isEmpty(), "la ligne aurait dû être refusée");
        QTEST(l.montant(), "montant");
        QTEST(l.sens(), "sens");
        QCOMPARE(l.debit, debit);
        QCOMPARE(l.credit, credit);
    } catch (const ErreurValeur &e) {
        // Also catches an accepted row that throws: its expected text is empty and cannot equal
        // the message.
        QCOMPARE(e.message(), erreur);
    }
}

// "construite" tells whether the entry can be built at all, which takes two lines; "equilibree" is
// a separate question. With 1500 against 1499 the entry is built and merely reports that it is
// unbalanced.
void TestEcriture::equilibre_data() {
    QTest::addColumn<QList<qint64>>("debits");
    QTest::addColumn<QList<qint64>>("credits");
    QTest::addColumn<bool>("construite");
    QTest::addColumn<bool>("equilibree");
    QTest::newRow("aucune ligne") << QList<qint64>{} << QList<qint64>{} << false << false;
    QTest::newRow("une ligne") << QList<qint64>{1500} << QList<qint64>{0} << false << false;
    QTest::newRow("équilibrée") << QList<qint64>{1500, 0} << QList<qint64>{0, 1500} << true << true;
    QTest::newRow("un franc d'écart") << QList<qint64>{1500, 0} << QList<qint64>{0, 1499} << true << false;
    QTest::newRow("trois lignes") << QList<qint64>{1000, 500, 0} << QList<qint64>{0, 0, 1500} << true << true;
}

void TestEcriture::equilibre() {
    QFETCH(QList<qint64>, debits);
    QFETCH(QList<qint64>, credits);
    QFETCH(bool, construite);
    std::vector<LigneEcriture> lignes;
    // The two lists are read in parallel and must have the same length: {1500, 0} with {0, 1500}
    // gives one debit line and one credit line.
    for (qsizetype i = 0; i < debits.size(); ++i) lignes.emplace_back("571", debits[i], credits[i]);
    try {
        const Ecriture e(QDate(2026, 3, 1), "Vente", lignes);
        QVERIFY(construite);
        QTEST(e.est_equilibree(), "equilibree");
        // The qint64 start value makes the sum run in 64 bits; a plain 0 would add in int.
        QCOMPARE(e.total_debit(), std::accumulate(debits.begin(), debits.end(), qint64(0)));
        QCOMPARE(e.total_credit(), std::accumulate(credits.begin(), credits.end(), qint64(0)));
        QCOMPARE(e.journal, "OD");
        QVERIFY(!e.piece);
    } catch (const ErreurValeur &err) {
        QVERIFY(!construite);
        QCOMPARE(err.message(), "Une écriture doit avoir au moins 2 lignes");
    }
}

void TestEcriture::identifiant_et_date_creation() {
    const std::vector<LigneEcriture> lignes{LigneEcriture::au_debit("571", 10),
                                            LigneEcriture::au_credit("701", 10)};
    const Ecriture a(QDate(2020, 1, 1), "A", lignes);
    const Ecriture b(QDate(2020, 1, 1), "A", lignes);
    // A random UUID in lower case without braces: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    QVERIFY2(uuid.match(a.id).hasMatch(), qPrintable(a.id));
    QVERIFY(a.id != b.id);
    // Equality takes the id into account, so two entries with the same content remain different.
    QVERIFY(!(a == b));
    QCOMPARE(a.date_creation, QDate::currentDate());

    // An id and a creation date given by the caller are kept as they are, with no check of the
    // id's form; this is how a stored entry gets its identity back.
    const Ecriture stockee(QDate(2020, 1, 1), "A", lignes, "VT", QStringLiteral("VTE-12"),
                           QStringLiteral("pas-un-uuid"), QDate(2020, 1, 2));
    QCOMPARE(stockee.id, "pas-un-uuid");
    QCOMPARE(stockee.date_creation, QDate(2020, 1, 2));
    QCOMPARE(stockee.piece, QStringLiteral("VTE-12"));
    QVERIFY(Ecriture(stockee) == stockee);
}

void TestEcriture::totaux_suivent_les_lignes() {
    Ecriture e(QDate(2026, 1, 5), "Vente",
               {LigneEcriture::au_debit("571", 600), LigneEcriture::au_debit("571", 400),
                LigneEcriture::au_credit("701", 1000)});
    // 571 is on two lines but listed once. Sorting keeps the test independent of the order in
    // which comptes() returns the codes.
    QStringList codes = e.comptes();
    codes.sort();
    QCOMPARE(codes, QStringList({"571", "701"}));

    // The lines can be changed after construction, and the totals are computed from their current
    // state: 600 + 400 + 50 = 1050.
    e.lignes.push_back(LigneEcriture::au_debit("411", 50));
    QCOMPARE(e.total_debit(), 1050);
    QVERIFY(!e.est_equilibree());
    // The two-line minimum holds only at construction. An emptied entry has 0 on both sides and
    // counts as balanced, so balance alone does not prove that there are lines.
    e.lignes.clear();
    QCOMPARE(e.total_debit(), 0);
    QCOMPARE(e.total_credit(), 0);
    QVERIFY(e.est_equilibree());
}

QTEST_APPLESS_MAIN(TestEcriture)
#include "tst_ecriture.moc"
