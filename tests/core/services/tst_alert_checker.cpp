// Stock and lot alerts: which records raise which alert with which text, what
// a missing table gives, and how the background checker announces changes
// from one pass to the next, starts once and stops at once.
#include "core/controllers/vente_controllers.h"
#include "core/db/base.h"
#include "core/db/session.h"
#include "core/services/notification/notification.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <algorithm>

namespace {

// Inserts one product and returns its id. Stock, threshold and unit are QVariant so that a test
// can store NULL. The default threshold is 5, so a call giving only a stock of 2 makes a low-stock
// product.
qint64 produit(const QString& nom, const QVariant& stock, const QVariant& stock_min = 5.0, bool gestion = true,
               const QVariant& unite = QStringLiteral("kg"), bool actif = true)
{
    return session_scope([&](Session& s) {
        // The values are bound by position and the unit comes before the stock here, unlike in the
        // parameter list.
        QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, unite_base, quantite_base, "
                                            "stock_min, gestion_stock, actif) VALUES (?, 100, ?, ?, ?, ?, ?)"),
                             {nom, unite, stock, stock_min, gestion ? 1 : 0, actif ? 1 : 0});
        return q.lastInsertId().toLongLong();
    });
}

// A lot expiring `jours` days from today (null: no expiry date).
qint64 lot(qint64 produit_id, const QString& numero, double quantite, const QVariant& jours)
{
    // Counting from the current date keeps the tests valid on any day: 0 is today and -1 is
    // yesterday.
    const QVariant date = jours.isNull() ? QVariant() : QVariant(date_to_db(QDate::currentDate().addDays(jours.toInt())));
    return session_scope([&](Session& s) {
        // The product id is not checked first; the "orphelin" case relies on this to store a lot
        // whose product does not exist.
        QSqlQuery q = s.exec(QStringLiteral("INSERT INTO lot (produit_id, numero, quantite, date_peremption) "
                                            "VALUES (?, ?, ?, ?)"),
                             {produit_id, numero, quantite, date});
        return q.lastInsertId().toLongLong();
    });
}

void vider()
{
    // Lots go first because they refer to products.
    test_support::vider_tables({"lot", "produit"});
}

// Everything the checker announces, in the order the GUI thread hears it.
class Ecouteur : public QObject {
public:
    // Each signal becomes one prefixed line, so a test can compare a whole sequence as a list.
    // Passing this as context ends the connections with the listener and runs the lambdas on its
    // thread. Signals sent from the checker's own thread are therefore queued, and arrive only
    // while the test runs its event loop.
    Ecouteur()
    {
        NotificationSignals& n = notification_signals();
        connect(&n, &NotificationSignals::nouvelle_alerte, this, [this](const Alerte& a) {
            journal << QStringLiteral("nouvelle:") + a.cle();
            // Once false the flag stays false, so a single call on a wrong thread is still visible
            // at the end.
            fils_gui = fils_gui && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        // The severity is written ahead of the message: "popup:danger|text".
        connect(&n, &NotificationSignals::show_popup, this,
                [this](const QString& m, const QString& s) { journal << QStringLiteral("popup:%1|%2").arg(s, m); });
        connect(&n, &NotificationSignals::play_sound, this,
                [this](const QString& s) { journal << QStringLiteral("son:") + s; });
        // This signal gives only the alert's type, so two resolved records of one type leave two
        // identical lines.
        connect(&n, &NotificationSignals::alerte_resolue, this,
                [this](const QString& t) { journal << QStringLiteral("resolue:") + t; });
        connect(&n, &NotificationSignals::refresh_notifications, this,
                [this] { journal << QStringLiteral("refresh"); });
    }
    // Counts lines by their start, for tests where only the number of announcements matters.
    int nombre(const QString& prefixe) const
    {
        return static_cast<int>(std::count_if(journal.begin(), journal.end(),
                                              [&](const QString& l) { return l.startsWith(prefixe); }));
    }
    QStringList journal;
    bool fils_gui = true;
};

} // namespace

// The tests work at two levels. Detection tests call get_all_alerts() and look at the returned
// records. The others run passes, by check_alerts() on the test's thread or by start() on the
// checker's own, and read the announcements from an Ecouteur. The listener has to exist before the
// pass it is meant to hear.
class TestAlertChecker : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    void init() { vider(); }

    void detection_data();
    void detection();
    void ordre_et_fenetre();
    void table_manquante();

    void premiere_passe_puis_changements();
    void premiere_passe_sans_alerte();
    void selection_en_echec_garde_ses_alertes();
    void boucle_premiere_passe_sur_son_fil();
    void second_start_sans_effet();
    void vente_jusqu_au_seuil_une_seule_alerte();
    void stop_attente_immediate_et_reprise();
};

// Each row describes one record and the single alert it should raise, or none when the type is
// empty. In the messages, names and units sit between U+2068 and U+2069, which isolate their
// writing direction from the surrounding text.
void TestAlertChecker::detection_data()
{
    QTest::addColumn<QString>("sorte");        // "produit", "lot", "orphelin" or "rien"
    QTest::addColumn<QVariant>("stock");       // product stock, or lot quantity
    QTest::addColumn<QVariant>("seuil");       // product threshold, or lot days to expiry
    QTest::addColumn<bool>("gestion");
    QTest::addColumn<QVariant>("unite");
    QTest::addColumn<bool>("actif");
    QTest::addColumn<QString>("type");         // empty: no alert
    QTest::addColumn<QString>("message");

    const QVariant kg = QStringLiteral("kg");
    const QVariant nul;
    QTest::newRow("tables vides") << "rien" << nul << nul << true << kg << true << "" << "";
    // Stock 0 is also below the threshold of 5, yet only the out-of-stock alert may appear, since
    // detection() accepts exactly one.
    QTest::newRow("rupture à zéro") << "produit" << QVariant(0.0) << QVariant(5.0) << true << kg << true
                                    << "rupture" << "⚠️ RUPTURE : \u2068Riz\u2069";
    QTest::newRow("rupture négative") << "produit" << QVariant(-3.0) << QVariant(5.0) << true << kg << true
                                      << "rupture" << "⚠️ RUPTURE : \u2068Riz\u2069";
    // A product whose stock is not managed raises nothing, even at zero.
    QTest::newRow("stock non géré") << "produit" << QVariant(0.0) << QVariant(5.0) << false << kg << true << ""
                                    << "";
    // Being inactive does not silence the alert, unlike unmanaged stock.
    QTest::newRow("produit inactif en rupture") << "produit" << QVariant(0.0) << QVariant(5.0) << true << kg
                                                << false << "rupture" << "⚠️ RUPTURE : \u2068Riz\u2069";
    // The out-of-stock rule does not depend on the threshold.
    QTest::newRow("zéro et seuil zéro") << "produit" << QVariant(0.0) << QVariant(0.0) << true << kg << true
                                        << "rupture" << "⚠️ RUPTURE : \u2068Riz\u2069";
    QTest::newRow("stock bas") << "produit" << QVariant(3.0) << QVariant(10.0) << true << kg << true
                               << "stock_bas" << "📦 Stock bas : \u2068Riz\u2069 (3/10 \u2068kg\u2069)";
    // The threshold is inclusive: 10 of 10 is already low, while 10.5 further down is not.
    QTest::newRow("stock égal au seuil") << "produit" << QVariant(10.0) << QVariant(10.0) << true << kg << true
                                         << "stock_bas" << "📦 Stock bas : \u2068Riz\u2069 (10/10 \u2068kg\u2069)";
    // The figures keep their fraction: what is left of a sack sold by the kilo.
    QTest::newRow("demi-kilo") << "produit" << QVariant(2.5) << QVariant(5.0) << true << kg << true
                               << "stock_bas" << "📦 Stock bas : \u2068Riz\u2069 (2.5/5 \u2068kg\u2069)";
    QTest::newRow("seuil fractionnaire") << "produit" << QVariant(3.5) << QVariant(7.5) << true << kg << true
                                         << "stock_bas" << "📦 Stock bas : \u2068Riz\u2069 (3.5/7.5 \u2068kg\u2069)";
    // 0.4 must neither be shown as 0 nor be taken for out of stock.
    QTest::newRow("sous l'unité") << "produit" << QVariant(0.4) << QVariant(5.0) << true << kg << true
                                  << "stock_bas" << "📦 Stock bas : \u2068Riz\u2069 (0.4/5 \u2068kg\u2069)";
    // A unit stored with a mark that turns what follows: isolated, the
    // closing bracket and the figures stay in place.
    QTest::newRow("unité marquée") << "produit" << QVariant(2.0) << QVariant(5.0) << true
                                   << QVariant(QStringLiteral("\u202Ekg")) << true << "stock_bas"
                                   << "📦 Stock bas : \u2068Riz\u2069 (2/5 \u2068\u202Ekg\u2069)";
    // Without a unit, the space and the isolating marks around it go as well.
    QTest::newRow("sans unité") << "produit" << QVariant(3.0) << QVariant(10.0) << true << nul << true
                                << "stock_bas" << "📦 Stock bas : \u2068Riz\u2069 (3/10)";
    QTest::newRow("juste au-dessus du seuil") << "produit" << QVariant(10.5) << QVariant(10.0) << true << kg
                                              << true << "" << "";
    QTest::newRow("seuil zéro, stock positif") << "produit" << QVariant(2.0) << QVariant(0.0) << true << kg
                                               << true << "" << "";
    // An unknown stock is not a zero stock, so NULL raises nothing.
    QTest::newRow("stock nul (NULL)") << "produit" << nul << QVariant(5.0) << true << kg << true << "" << "";
    QTest::newRow("seuil NULL") << "produit" << QVariant(2.0) << nul << true << kg << true << "" << "";

    // A lot is expired only once its date lies before today.
    QTest::newRow("lot périmé hier") << "lot" << QVariant(4.0) << QVariant(-1) << true << kg << true
                                     << "lot_perime" << "💀 LOT PÉRIMÉ : \u2068Lait\u2069 - Lot \u2068L-07\u2069";
    // On its last day a lot still counts as expiring, with 0 days left.
    QTest::newRow("lot expirant aujourd'hui") << "lot" << QVariant(4.0) << QVariant(0) << true << kg << true
                                              << "lot_expiration" << "⏰ Expire bientôt : \u2068Lait\u2069 - Lot \u2068L-07\u2069 (J-0)";
    QTest::newRow("lot dans 5 jours") << "lot" << QVariant(4.0) << QVariant(5) << true << kg << true
                                      << "lot_expiration" << "⏰ Expire bientôt : \u2068Lait\u2069 - Lot \u2068L-07\u2069 (J-5)";
    // The default window includes its 30th day; the next row shows that the 31st is outside.
    QTest::newRow("lot dans 30 jours") << "lot" << QVariant(4.0) << QVariant(30) << true << kg << true
                                       << "lot_expiration" << "⏰ Expire bientôt : \u2068Lait\u2069 - Lot \u2068L-07\u2069 (J-30)";
    QTest::newRow("lot dans 31 jours") << "lot" << QVariant(4.0) << QVariant(31) << true << kg << true << ""
                                       << "";
    // An expired lot with nothing left in it is not worth an alert: the quantity must be above
    // zero.
    QTest::newRow("lot vide") << "lot" << QVariant(0.0) << QVariant(-1) << true << kg << true << "" << "";
    QTest::newRow("lot négatif") << "lot" << QVariant(-2.0) << QVariant(3) << true << kg << true << "" << "";
    QTest::newRow("lot sans date") << "lot" << QVariant(4.0) << nul << true << kg << true << "" << "";
    // The product's stock setting has no say over its lots.
    QTest::newRow("lot d'un produit non géré") << "lot" << QVariant(4.0) << QVariant(-2) << false << kg << true
                                               << "lot_perime" << "💀 LOT PÉRIMÉ : \u2068Lait\u2069 - Lot \u2068L-07\u2069";
    // A lot without its product is still reported. The text then says "Produit", while the alert's
    // data carries the name "Inconnu", as detection() checks.
    QTest::newRow("lot sans produit") << "orphelin" << QVariant(4.0) << QVariant(5) << true << kg << true
                                      << "lot_expiration" << "⏰ Expire bientôt : \u2068Produit\u2069 - Lot \u2068L-07\u2069 (J-5)";
}

// Builds the record the row describes, asks for all alerts once and checks the text, severity, key
// and typed data of the one returned. No thread or signal is involved.
void TestAlertChecker::detection()
{
    QFETCH(QString, sorte);
    QFETCH(QVariant, stock);
    QFETCH(QVariant, seuil);
    QFETCH(bool, gestion);
    QFETCH(QVariant, unite);
    QFETCH(bool, actif);
    QFETCH(QString, type);
    QFETCH(QString, message);

    // Becomes the id the alert must carry: the product's for stock alerts, the lot's for lot
    // alerts.
    qint64 id = 0;
    qint64 produit_id = 0;
    if (sorte == QLatin1String("produit")) {
        id = produit(QStringLiteral("Riz"), stock, seuil, gestion, unite, actif);
    } else if (sorte == QLatin1String("lot")) {
        // The product itself is well stocked: only the lot may raise an alert.
        produit_id = produit(QStringLiteral("Lait"), 100.0, 5.0, gestion);
        // For lots the threshold column holds the days to expiry.
        id = lot(produit_id, QStringLiteral("L-07"), stock.toDouble(), seuil);
    } else if (sorte == QLatin1String("orphelin")) {
        produit_id = 9999;
        id = lot(produit_id, QStringLiteral("L-07"), stock.toDouble(), seuil);
    }

    AlertChecker checker;
    const std::vector<Alerte> alertes = checker.get_all_alerts();
    if (type.isEmpty()) {
        // On failure this prints the text of the unexpected alert; the empty case is tested first
        // because front() needs an element.
        QVERIFY2(alertes.empty(), alertes.empty() ? "" : qPrintable(alertes.front().message));
        return;
    }
    QCOMPARE(alertes.size(), size_t(1));
    const Alerte& a = alertes.front();
    QCOMPARE(a.type, type);
    QCOMPARE(a.message, message);
    QCOMPARE(a.severite, QString((type == "rupture" || type == "lot_perime") ? "danger" : "warning"));
    QCOMPARE(a.data_id(), id);
    // The key joins type and record id, for example "rupture_12". It leaves out the figures, which
    // is why a changed stock alone is not announced again.
    QCOMPARE(a.cle(), type + "_" + QString::number(id));

    if (sorte == QLatin1String("produit")) {
        // std::get throws if the alert holds the other kind of data, so this also checks that the
        // type and the data go together.
        const auto& d = std::get<AlerteProduit>(a.data);
        QCOMPARE(d.nom, QStringLiteral("Riz"));
        QCOMPARE(d.stock, stock.toDouble());     // the raw figure, not the rounded text
        QCOMPARE(d.stock_min, seuil.toDouble());
    } else {
        const auto& d = std::get<AlerteLot>(a.data);
        QCOMPARE(d.produit_id, std::optional<qint64>(produit_id));
        QCOMPARE(d.produit_nom, sorte == QLatin1String("orphelin") ? QStringLiteral("Inconnu") : QStringLiteral("Lait"));
        QCOMPARE(d.numero, QStringLiteral("L-07"));
        QCOMPARE(d.quantite, stock.toDouble());
        if (type == QLatin1String("lot_expiration"))
            QCOMPARE(d.jours_restants, std::optional<int>(seuil.toInt()));
    }
}

// The records are inserted in the exact reverse of the expected order, so the result cannot come
// right by following insertion order.
void TestAlertChecker::ordre_et_fenetre()
{
    const qint64 lait = produit(QStringLiteral("Lait"), 100.0);
    lot(lait, QStringLiteral("L-2"), 1.0, 10);
    lot(lait, QStringLiteral("L-1"), 1.0, -5);
    // Stock 2 is under the default threshold of 5, hence low stock.
    produit(QStringLiteral("Sucre"), 2.0);
    produit(QStringLiteral("Riz"), 0.0);

    AlertChecker checker;
    QStringList types;
    for (const Alerte& a : checker.get_all_alerts())
        types << a.type;
    QCOMPARE(types, QStringList({"rupture", "stock_bas", "lot_perime", "lot_expiration"}));

    // The remaining lot to expire is 10 days away: outside a window of 7, and just inside one of
    // 10 because the last day counts.
    QCOMPARE(checker.get_lots_expiration(7).size(), size_t(0));
    QCOMPARE(checker.get_lots_expiration(10).size(), size_t(1));
}

void TestAlertChecker::table_manquante()
{
    produit(QStringLiteral("Riz"), 0.0);
    produit(QStringLiteral("Sucre"), 2.0);
    // Only the two lot selections depend on this table; the product selections must still answer.
    test_support::executer_sql(QStringLiteral("DROP TABLE lot"));

    AlertChecker checker;
    std::vector<Alerte> alertes;
    QStringList lignes;
    {
        test_support::JournalCapture capture(QStringLiteral("core.services.notification.alert_checker"));
        alertes = checker.get_all_alerts();
        lignes = capture.lignes();
    }
    // The table is put back before any check, because a failing QCOMPARE leaves the function at
    // once and the later tests would then run without it.
    get_manager().create_all_tables();

    // Riz is out of stock and Sucre is low: both product alerts survive the lot errors.
    QCOMPARE(alertes.size(), size_t(2));
    // Each failing selection logs its own line, expired lots first.
    QCOMPARE(lignes.size(), 2);
    QVERIFY2(lignes.at(0).startsWith("error|Erreur lots périmés: "), qPrintable(lignes.at(0)));
    QVERIFY2(lignes.at(1).startsWith("error|Erreur lots expiration: "), qPrintable(lignes.at(1)));
}

// Follows one checker through five passes, each compared with what the pass before it found.
// check_alerts() runs on the test's thread, so the journal is complete when the call returns.
void TestAlertChecker::premiere_passe_puis_changements()
{
    const qint64 riz = produit(QStringLiteral("Riz"), 3.0, 10.0);
    const qint64 sucre = produit(QStringLiteral("Sucre"), 0.0);
    const qint64 lot_id = lot(produit(QStringLiteral("Lait"), 50.0), QStringLiteral("L-1"), 2.0, -1);

    AlertChecker checker;
    Ecouteur e;

    // First pass: every current alert is new, each with its three
    // announcements in order, then one refresh.
    checker.check_alerts();
    // The order follows the kinds of alert, not the ids: Sucre was inserted after Riz but is out
    // of stock, so it comes first.
    QCOMPARE(e.journal,
             QStringList({"nouvelle:rupture_" + QString::number(sucre), "popup:danger|⚠️ RUPTURE : \u2068Sucre\u2069",
                          "son:danger", "nouvelle:stock_bas_" + QString::number(riz),
                          "popup:warning|📦 Stock bas : \u2068Riz\u2069 (3/10 \u2068kg\u2069)", "son:warning",
                          "nouvelle:lot_perime_" + QString::number(lot_id),
                          "popup:danger|💀 LOT PÉRIMÉ : \u2068Lait\u2069 - Lot \u2068L-1\u2069", "son:danger", "refresh"}));
    QCOMPARE(checker.derniere_nombre_alertes(), 3);

    // Same alerts with other figures: nothing to say.
    e.journal.clear();
    // Going from 3 to 2 leaves the product low, so its key stays the same and only the text would
    // differ.
    test_support::executer_sql(QStringLiteral("UPDATE produit SET quantite_base = 2 WHERE id = ?"), {riz});
    checker.check_alerts();
    QCOMPARE(e.journal, QStringList());

    // Low stock turning into out of stock: new key first, then the old one resolved.
    test_support::executer_sql(QStringLiteral("UPDATE produit SET quantite_base = 0 WHERE id = ?"), {riz});
    checker.check_alerts();
    // The change of kind gives a new key, so one product causes both a new alert and a resolved
    // one. Sucre and the lot are unchanged and stay silent.
    QCOMPARE(e.journal, QStringList({"nouvelle:rupture_" + QString::number(riz), "popup:danger|⚠️ RUPTURE : \u2068Riz\u2069",
                                     "son:danger", "resolue:stock_bas", "refresh"}));

    // Everything resolved.
    e.journal.clear();
    // Restocks all products at once, which clears the ruptures of both Riz and Sucre.
    test_support::executer_sql(QStringLiteral("UPDATE produit SET quantite_base = 100"));
    test_support::executer_sql(QStringLiteral("DELETE FROM lot"));
    checker.check_alerts();
    // Two products were out of stock, hence the repeated line. A single refresh closes the pass,
    // however many alerts went.
    QCOMPARE(e.journal, QStringList({"resolue:rupture", "resolue:rupture", "resolue:lot_perime", "refresh"}));
    QCOMPARE(checker.derniere_nombre_alertes(), 0);

    // Nothing new, nothing gone: not even a refresh.
    e.journal.clear();
    checker.check_alerts();
    QCOMPARE(e.journal, QStringList());
}

// A first pass is not a change in itself: with nothing found it stays silent, without even a
// refresh.
void TestAlertChecker::premiere_passe_sans_alerte()
{
    produit(QStringLiteral("Riz"), 100.0);
    AlertChecker checker;
    Ecouteur e;
    checker.check_alerts();
    QCOMPARE(e.journal, QStringList());
    QCOMPARE(checker.derniere_nombre_alertes(), 0);
}

// A selection that fails for one pass (the lot table out of reach) neither
// resolves its alerts nor announces them again once it reads again; the
// other kinds go on as usual.
void TestAlertChecker::selection_en_echec_garde_ses_alertes()
{
    const qint64 riz = produit(QStringLiteral("Riz"), 0.0);
    const qint64 lait = produit(QStringLiteral("Lait"), 50.0);
    lot(lait, QStringLiteral("L-1"), 2.0, -1);
    // Expiring in 3 days, this lot gives the second kind of lot alert, so both lot selections have
    // something to keep.
    lot(lait, QStringLiteral("L-2"), 2.0, 3);

    AlertChecker checker;
    Ecouteur e;
    checker.check_alerts();
    QCOMPARE(e.nombre("nouvelle:"), 3);

    e.journal.clear();
    // Renaming makes both lot selections fail while the rows are kept for the last pass.
    test_support::executer_sql(QStringLiteral("ALTER TABLE lot RENAME TO lot_ailleurs"));
    // Restocking Riz in the same pass shows that a failed selection does not hold back the
    // resolutions of the others.
    test_support::executer_sql(QStringLiteral("UPDATE produit SET quantite_base = 100 WHERE id = ?"), {riz});
    QStringList lignes;
    {
        test_support::JournalCapture capture(QStringLiteral("core.services.notification.alert_checker"));
        checker.check_alerts();
        lignes = capture.lignes();
    }
    // Restored before the checks, so that a failing one cannot leave the later tests without the
    // table.
    test_support::executer_sql(QStringLiteral("ALTER TABLE lot_ailleurs RENAME TO lot"));
    QCOMPARE(e.journal, QStringList({"resolue:rupture", "refresh"}));
    // The two lot alerts are carried over from the previous pass and still count, although they
    // could not be read.
    QCOMPARE(checker.derniere_nombre_alertes(), 2);
    // One log line for each of the two selections that fell back on the previous pass.
    QVERIFY(lignes.filter(QStringLiteral("passe précédente")).size() == 2);

    e.journal.clear();
    // The lots can be read again and their keys match the ones kept, so there is nothing to
    // announce.
    checker.check_alerts();
    QCOMPARE(e.journal, QStringList());
    QCOMPARE(checker.derniere_nombre_alertes(), 2);
}

void TestAlertChecker::boucle_premiere_passe_sur_son_fil()
{
    produit(QStringLiteral("Riz"), 0.0);
    produit(QStringLiteral("Sucre"), 1.0);
    AlertChecker checker;
    Ecouteur e;

    // The interval is in seconds. An hour makes sure that only the immediate first pass takes
    // place during the test.
    checker.start(3600);
    QVERIFY(checker.is_running());
    // Waiting this way runs the event loop, which delivers the queued signals. The refresh is sent
    // last, so once it is here the pop-ups and new alerts counted below have arrived too.
    QTRY_COMPARE(e.nombre("refresh"), 1);
    QCOMPARE(e.nombre("nouvelle:"), 2);
    QCOMPARE(e.nombre("popup:"), 2);
    QVERIFY(e.fils_gui);   // queued to the GUI thread
    QCOMPARE(checker.derniere_nombre_alertes(), 2);

    checker.stop();
    // stop() only asks the loop to end; wait() returns once it has, and is_running() is checked
    // after that.
    checker.wait();
    QVERIFY(!checker.is_running());
}

// A sale at the counter that brings a product to its threshold gives one
// pop-up within one interval of the running loop, and no second one.
void TestAlertChecker::vente_jusqu_au_seuil_une_seule_alerte()
{
    const qint64 riz = produit(QStringLiteral("Riz"), 10.0, 5.0, true, QStringLiteral("Unité"));
    AlertChecker checker;
    Ecouteur e;
    checker.start(1);
    // Leaves time for the first pass, which finds 10 above the threshold of 5 and must say
    // nothing. The sale then falls between two passes.
    QTest::qWait(300);
    QCOMPARE(e.nombre("popup:"), 0);

    VenteController vente(1);
    // Selling 5 of the 10 leaves 5, exactly the threshold, which already counts as low stock.
    vente.ajouter_produit(riz, QStringLiteral("Riz"), QString(), 5, QStringLiteral("Unité"), 100);
    QVERIFY(vente.valider_vente());
    // With a pass each second, 2500 ms gives the loop at least one full interval to notice the
    // sale.
    QTRY_COMPARE_WITH_TIMEOUT(e.nombre("popup:"), 1, 2500);
    QCOMPARE(e.journal.filter(QStringLiteral("popup:")).first(), QStringLiteral("popup:warning|📦 Stock bas : \u2068Riz\u2069 (5/5 \u2068Unité\u2069)"));
    // Longer than one interval, so at least one more pass sees the same low stock; its key is
    // already known and no second pop-up may follow.
    QTest::qWait(1500);
    QCOMPARE(e.nombre("popup:"), 1);
    checker.stop();
    checker.wait();
}

void TestAlertChecker::second_start_sans_effet()
{
    produit(QStringLiteral("Riz"), 0.0);
    AlertChecker checker;
    Ecouteur e;
    checker.start(3600);
    // The first pass must be over before the second start(), or the product added below could be
    // found by it.
    QTRY_COMPARE(e.nombre("refresh"), 1);
    checker.start(1);    // must keep the running loop and its hour-long pause

    // A bait for an unwanted pass: if the second call had set a pause of one second, this product
    // would be announced within the wait of 1600 ms.
    produit(QStringLiteral("Sucre"), 0.0);
    QTest::qWait(1600);
    // Still only Riz, from the first pass.
    QCOMPARE(e.nombre("nouvelle:"), 1);
    QCOMPARE(e.nombre("refresh"), 1);

    checker.stop();
    checker.wait();
}

// Uses one checker for three loops in a row: a stop during the long pause, a restart that keeps
// the memory of past alerts, and a stop followed directly by a start.
void TestAlertChecker::stop_attente_immediate_et_reprise()
{
    const qint64 riz = produit(QStringLiteral("Riz"), 0.0);
    AlertChecker checker;
    Ecouteur e;

    checker.start(3600);
    QTRY_COMPARE(e.nombre("refresh"), 1);

    // The hour-long pause is cut short.
    QElapsedTimer t;
    t.start();
    checker.stop();
    checker.wait();
    // The limit is generous for slow machines but far below the 3600 seconds a pause that was not
    // interrupted would take.
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!checker.is_running());

    // A new loop remembers the previous pass: only the change is announced.
    const qint64 sucre = produit(QStringLiteral("Sucre"), 0.0);
    e.journal.clear();
    checker.start(3600);
    // The refresh shows that the new loop made its pass and found a change; without Sucre it would
    // stay silent and this wait would time out.
    QTRY_COMPARE(e.nombre("refresh"), 1);
    QCOMPARE(e.nombre("nouvelle:"), 1);
    QVERIFY(e.journal.contains("nouvelle:rupture_" + QString::number(sucre)));
    // Riz is still out of stock, but its key is remembered from the first loop.
    QVERIFY(!e.journal.contains("nouvelle:rupture_" + QString::number(riz)));

    // Stop and start at once: still exactly one loop, which ends on stop.
    checker.stop();
    // There is no wait() in between, so the previous loop may still be ending when this call
    // comes; the request to start must not be lost.
    checker.start(3600);
    QVERIFY(checker.is_running());
    t.restart();
    checker.stop();
    // Were a second loop left in its hour-long pause, this wait would run past the limit checked
    // next.
    checker.wait();
    QVERIFY(t.elapsed() < 2000);
}

// Creates a QCoreApplication without any GUI. That is enough here: the queued signals need an
// event loop, and Ecouteur compares threads with the application object's.
QTEST_GUILESS_MAIN(TestAlertChecker)
#include "tst_alert_checker.moc"
