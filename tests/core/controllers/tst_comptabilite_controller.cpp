// The accounting facade and controller over the one set of books, and the
// screens' services package: manual entries, lists, years, the singleton.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/services/comptabilite/comptabilite.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/signals/global_signals.h"
#include "support/test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;

namespace {

// Read once at program start, so all tests share one day even if the run passes midnight. ANNEE
// must stay below it, because constants of one file are initialised in order of declaration.
const QDate AUJOURDHUI = QDate::currentDate();
const int ANNEE = AUJOURDHUI.year();

// Amounts are given debit first, then credit. The last member, the line's own label, stays unset;
// the text tests fill it in afterwards on the second line.
LigneFormulaireEcriture ligne(const char* compte, qint64 debit, qint64 credit)
{
    return {QString::fromLatin1(compte), debit, credit, std::nullopt};
}

// Journal and piece are left unset, so a test that says nothing about them exercises the defaults.
// The lines are not checked here, which lets callers build unbalanced or single-line forms on
// purpose.
FormulaireEcriture formulaire(QDate date, std::vector<LigneFormulaireEcriture> lignes)
{
    FormulaireEcriture f;
    f.date = date;
    f.libelle = QStringLiteral("Apport");
    f.lignes = std::move(lignes);
    return f;
}

} // namespace

// Drives the controller against real books kept in memory. Before each test, and each data row,
// init() builds a new store and integration and registers that integration process-wide, where a
// ComptabiliteController created without arguments finds it. Tests act through the controller,
// then read m_stockage directly to see what was really recorded. The application folder and the
// process signals are made once and serve the whole run.
class TstComptabiliteController : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempAppFolder> m_dossier;
    // Members are destroyed in reverse order of declaration, so the signals go before the folder
    // created ahead of them.
    std::unique_ptr<ProcessSignals> m_signaux;
    // Shared with the integration; the test keeps its own handle so it can check stored entries
    // without relying on the controller's lists.
    std::shared_ptr<stockage::StockageMemoire> m_stockage;
    // The sole owner of the integration. The process-wide registration holds only a raw pointer to
    // it, so it must be withdrawn before this is reset.
    std::unique_ptr<ComptabiliteIntegration> m_integration;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_dossier = std::make_unique<test_support::TempAppFolder>();
        m_signaux = std::make_unique<ProcessSignals>();
    }

    void init()
    {
        ComptabiliteIntegration::Options o;
        o.rattrapage = false;
        m_stockage = std::make_shared<stockage::StockageMemoire>();
        m_integration = std::make_unique<ComptabiliteIntegration>(m_stockage, livres_test::plan_livre(), o);
        m_integration->demarrer(false);
        // Ownership stays with m_integration. This must come before any controller is created:
        // without a registered instance the constructor throws ErreurValeur, as
        // singleton_sans_comptabilite() checks.
        ComptabiliteIntegration::definir_instance(m_integration.get());
    }
    void cleanup()
    {
        // The order matters. The service holds a pointer to the integration's engine, so it is
        // dropped first, then the registration is withdrawn, and only then is the integration
        // destroyed. A service left in place would carry a dangling engine pointer into the next
        // test.
        comptabilite::ComptabiliteService::reset_instance();
        ComptabiliteIntegration::definir_instance(nullptr);
        m_integration.reset();
    }

    void un_seul_service()
    {
        ComptabiliteController a;
        ComptabiliteController b;
        // Addresses are compared, not contents: two controllers must refer to the same facade, and
        // that facade to the engine of the registered integration. An entry made from one screen
        // is thus in the books every other screen reads.
        QCOMPARE(&a.service, &b.service);
        QCOMPARE(&a.service.moteur(), &m_integration->moteur());
    }

    void ecriture_manuelle()
    {
        ComptabiliteController c;
        QSignalSpy change(&c, &ComptabiliteController::data_changed);
        QSignalSpy statut(&c, &ComptabiliteController::status_message);
        QSignalSpy erreur(&c, &ComptabiliteController::error_occurred);
        QVERIFY(c.enregistrer_ecriture(formulaire(AUJOURDHUI, {ligne("571", 5000, 0), ligne("101", 0, 5000)})));
        QCOMPARE(change.count(), 1);
        QCOMPARE(statut.count(), 1);
        QCOMPARE(statut.at(0).at(0).toString(), QStringLiteral("Écriture enregistrée"));
        QCOMPARE(statut.at(0).at(1).toInt(), 3000);
        QCOMPARE(erreur.count(), 0);
        // Stored first, then in the books; the journal defaults to OD.
        const auto stockees = m_stockage->obtenir_toutes_ecritures().ecritures;
        QCOMPARE(stockees.size(), size_t(1));
        QCOMPARE(stockees.at(0).journal, QStringLiteral("OD"));
        QVERIFY(!stockees.at(0).piece);
        // The balance is debit minus credit: 5000 - 0 on account 571. It comes from the books,
        // while the checks above read the store, so both sides are covered.
        QCOMPARE(c.calculer_solde_compte(QStringLiteral("571")), qint64(5000));
    }

    void ecriture_manuelle_refusee_data()
    {
        // The first three columns say how to spoil a form that would otherwise be accepted; the
        // last is the exact message expected.
        QTest::addColumn<bool>("sans_date");
        QTest::addColumn<int>("nb_lignes");
        QTest::addColumn<bool>("desequilibree");
        QTest::addColumn<QString>("erreur");
        // This single line, 100 in debit, is unbalanced as well. Expecting the message about the
        // number of lines fixes the order of the checks: lines are counted before the balance is
        // tested.
        QTest::newRow("une ligne") << false << 1 << false << "Une écriture doit avoir au moins 2 lignes";
        QTest::newRow("sans date") << true << 2 << false << "Champ manquant : date";
        // The books' refusal is reported too, with their reason.
        QTest::newRow("déséquilibrée") << false << 2 << true << "Écriture déséquilibrée : Débit = 100, Crédit = 90";
    }
    void ecriture_manuelle_refusee()
    {
        QFETCH(bool, sans_date);
        QFETCH(int, nb_lignes);
        QFETCH(bool, desequilibree);
        QFETCH(QString, erreur);
        ComptabiliteController c;
        QSignalSpy change(&c, &ComptabiliteController::data_changed);
        QSignalSpy statut(&c, &ComptabiliteController::status_message);
        QSignalSpy erreurs(&c, &ComptabiliteController::error_occurred);
        std::vector<LigneFormulaireEcriture> lignes{ligne("571", 100, 0)};
        if (nb_lignes == 2)
            lignes.push_back(ligne("701", 0, desequilibree ? 90 : 100));
        FormulaireEcriture f = formulaire(AUJOURDHUI, lignes);
        if (sans_date)
            f.date.reset();
        QVERIFY(!c.enregistrer_ecriture(f));
        // Counts cannot be negative, so a zero sum means that neither signal was sent.
        QCOMPARE(change.count() + statut.count(), 0);
        QCOMPARE(erreurs.count(), erreur.isEmpty() ? 0 : 1);
        if (!erreur.isEmpty())
            QCOMPARE(erreurs.at(0).at(0).toString(), erreur);
        // Matters most for the unbalanced row: an accepted entry is stored before it enters the
        // books, yet one that the books refuse must leave nothing in the store.
        QVERIFY(m_stockage->obtenir_toutes_ecritures().ecritures.empty());
    }

    // The typed texts fit the books' columns and the interchange script's
    // (label and line label 255 characters, piece 50, journal code 1 to 5
    // letters or digits) and hold no control character; a refusal records
    // nothing and says why.
    void textes_saisis_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("erreur");   // empty: recorded
        // The letter é takes one QChar but two bytes in UTF-8. The 255-letter row is 510 bytes
        // long and still accepted, so the limit counts characters, not bytes.
        const QString long256 = QString(256, QChar(u'é'));
        QTest::newRow("libellé de 255") << "libelle" << QString(255, QChar(u'é')) << "";
        QTest::newRow("libellé de 256")
            << "libelle" << long256
            << "Le libellé de l'écriture contient 256 caractères (255 au plus) : raccourcissez le texte.";
        // The emoji takes two QChars, so this text has a QString size of 254 + 2 = 256 but only
        // 255 characters. A check based on size() would wrongly refuse it.
        QTest::newRow("libellé, emoji comptés un")
            << "libelle" << QString(254, QLatin1Char('x')) + QStringLiteral("😀") << "";
        QTest::newRow("pièce de 50") << "piece" << QString(50, QLatin1Char('P')) << "";
        QTest::newRow("pièce de 51") << "piece" << QString(51, QLatin1Char('P'))
                                     << "Le numéro de pièce contient 51 caractères (50 au plus) : raccourcissez le texte.";
        QTest::newRow("ligne de 256") << "ligne" << long256
                                      << "Ligne 2 : le libellé contient 256 caractères (255 au plus) : raccourcissez le texte.";
        QTest::newRow("journal de 5") << "journal" << "ABCDE" << "";
        const QString journal = QStringLiteral("Code journal « %1 » invalide : de 1 à 5 lettres ou chiffres");
        QTest::newRow("journal de 6") << "journal" << "ABCDEF" << journal.arg(QStringLiteral("ABCDEF"));
        QTest::newRow("journal vide") << "journal" << "" << journal.arg(QString());
        QTest::newRow("journal et espace") << "journal" << "O D" << journal.arg(QStringLiteral("O D"));
        // A journal code is refused for its line break, whereas a label has it replaced by a
        // space. The break is placed last because a regular expression ending in $ would accept it
        // there.
        QTest::newRow("journal et saut de ligne") << "journal" << "OD\n" << journal.arg(QStringLiteral("OD\n"));
        QTest::newRow("journal et tiret") << "journal" << "O-D" << journal.arg(QStringLiteral("O-D"));
    }
    void textes_saisis()
    {
        QFETCH(QString, champ);
        QFETCH(QString, texte);
        QFETCH(QString, erreur);
        ComptabiliteController c;
        QSignalSpy erreurs(&c, &ComptabiliteController::error_occurred);
        // The form is valid and balanced, so the one text replaced below decides the outcome
        // alone. Index 1 is the second line, which the message calls "Ligne 2" because users count
        // from 1.
        FormulaireEcriture f = formulaire(AUJOURDHUI, {ligne("571", 100, 0), ligne("101", 0, 100)});
        if (champ == QLatin1String("libelle"))
            f.libelle = texte;
        else if (champ == QLatin1String("piece"))
            f.piece = texte;
        else if (champ == QLatin1String("journal"))
            f.journal = texte;
        else
            (*f.lignes)[1].libelle = texte;
        // An empty expected message means success, so the same column gives the returned value,
        // the number of stored entries and whether an error is looked for.
        QCOMPARE(c.enregistrer_ecriture(f), erreur.isEmpty());
        QCOMPARE(m_stockage->obtenir_toutes_ecritures().ecritures.size(), size_t(erreur.isEmpty() ? 1 : 0));
        if (!erreur.isEmpty()) {
            QCOMPARE(erreurs.count(), 1);
            // Only the start of the message is fixed, which leaves room for further text after it;
            // on failure the full message is printed.
            QVERIFY2(erreurs.at(0).at(0).toString().startsWith(erreur), qPrintable(erreurs.at(0).at(0).toString()));
        }
    }

    // Pasted control characters would break the files the books are sent in
    // (SQL script, archive, workbook): the entry keeps its texts without them,
    // a line break as a space.
    void textes_nettoyes_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("garde");
        // A tab inside the text becomes a space rather than vanishing, which keeps the two words
        // apart.
        QTest::newRow("libellé et tabulation") << "libelle" << "Apport\tjanvier" << "Apport janvier";
        // The NUL is appended as a QChar because a plain C string would end at it and the row
        // would test nothing. It is removed with no space in its place.
        QTest::newRow("libellé et NUL") << "libelle" << QStringLiteral("Apport") + QChar(0) << "Apport";
        // CR LF counts as one line break and leaves one space, not two.
        QTest::newRow("pièce et CR LF") << "piece" << "P-1\r\nB" << "P-1 B";
        // Only the escape character itself is dropped; the printable rest of the terminal
        // sequence, "[2J", stays in the text.
        QTest::newRow("ligne et échappement") << "ligne" << "a\x1b[2J" << "a[2J";
    }
    void textes_nettoyes()
    {
        QFETCH(QString, champ);
        QFETCH(QString, texte);
        QFETCH(QString, garde);
        ComptabiliteController c;
        FormulaireEcriture f = formulaire(AUJOURDHUI, {ligne("571", 100, 0), ligne("101", 0, 100)});
        if (champ == QLatin1String("libelle"))
            f.libelle = texte;
        else if (champ == QLatin1String("piece"))
            f.piece = texte;
        else
            (*f.lignes)[1].libelle = texte;
        // Cleaning is not a refusal: the entry must be accepted, and the text is then read back
        // from the store rather than from the form.
        QVERIFY(c.enregistrer_ecriture(f));
        const auto ecritures = m_stockage->obtenir_toutes_ecritures().ecritures;
        QCOMPARE(ecritures.size(), size_t(1));
        const auto& e = ecritures.front();
        // Reads back the same field that was filled above. With value_or, a missing piece or line
        // label shows up as a failed comparison with an empty text.
        const QString lu = champ == QLatin1String("libelle") ? e.libelle
                           : champ == QLatin1String("piece") ? e.piece.value_or(QString())
                                                             : e.lignes.at(1).libelle.value_or(QString());
        QCOMPARE(lu, garde);
    }

    void listes()
    {
        ComptabiliteController c;
        QVERIFY(c.get_dernieres_ecritures().empty());
        // Fixed days of the current year. Depending on when the test runs, June may still lie
        // ahead, so it also relies on entries dated after today being accepted.
        const QDate janvier(ANNEE, 1, 31);
        const QDate juin(ANNEE, 6, 15);
        QVERIFY(c.enregistrer_ecriture(formulaire(janvier, {ligne("571", 10, 0), ligne("701", 0, 10)})));
        // Account 571 appears on two lines, 15000 + 5000 = 20000, to match the single credit. The
        // total below must therefore add up the lines, and the ledger must later show them
        // separately.
        auto f = formulaire(juin, {ligne("571", 15000, 0), ligne("571", 5000, 0), ligne("701", 0, 20000)});
        f.journal = QStringLiteral("VT");
        QVERIFY(c.enregistrer_ecriture(f));
        const auto toutes = c.get_ecritures();
        QCOMPARE(toutes.size(), size_t(2));
        // The most recent entry comes first, whatever the journal. This list gives dates as
        // day/month/year text, while get_dernieres_ecritures() returns a QDate.
        QCOMPARE(toutes.at(0).date, juin.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(toutes.at(0).total_debit, 20000.0);
        QCOMPARE(c.get_dernieres_ecritures(1).size(), size_t(1));
        QCOMPARE(c.get_dernieres_ecritures(1).at(0).date_ecriture, juin);
        // A limit of 0 means no entries, not an absence of limit.
        QVERIFY(c.get_dernieres_ecritures(0).empty());
        QCOMPARE(c.get_ecritures(std::nullopt, std::nullopt, QStringLiteral("VT")).size(), size_t(1));
        // A null journal string filters nothing, exactly like leaving the argument out, so both
        // entries come back.
        QCOMPARE(c.get_ecritures(std::nullopt, std::nullopt, QString()).size(), size_t(2));
        // Both bounds are included: a range from 31 January to 31 January finds that day's entry.
        // Bounds in the wrong order give an empty list and are not swapped.
        QCOMPARE(c.get_ecritures(janvier, janvier).size(), size_t(1));
        QVERIFY(c.get_ecritures(juin, janvier).empty());
        QCOMPARE(c.get_journal(janvier, juin), c.get_ecritures(janvier, juin));
        // Last year's entry: in the carried totals, listed from the store.
        QVERIFY(c.enregistrer_ecriture(formulaire(QDate(ANNEE - 1, 7, 1), {ligne("571", 7, 0), ligne("701", 0, 7)})));
        QCOMPARE(c.get_ecritures().size(), size_t(3));
        QCOMPARE(c.get_ecritures(QDate(ANNEE - 1, 1, 1), QDate(ANNEE - 1, 12, 31)).size(), size_t(1));
        // One row per account that has moved: the three entries touch only 571 and 701.
        QCOMPARE(c.get_balance_generale().size(), size_t(2));
        // Movements are counted per line, not per entry: 7 from last year, 10 in January, then
        // 15000 and 5000 in June make four. Starting from last year makes the ledger reach entries
        // that the engine no longer holds one by one.
        QCOMPARE(c.get_grand_livre(QStringLiteral("571"), QDate(ANNEE - 1, 1, 1)).mouvements.size(), size_t(4));
        // Last year has 7 credited to 701 and no expense, so the result is 7; this year's 10 and
        // 20000 stay outside the period.
        QCOMPARE(c.get_compte_resultat(QDate(ANNEE - 1, 1, 1), QDate(ANNEE - 1, 12, 31)).resultat.resultat, qint64(7));
        // An unknown account throws here, whereas calculer_solde_compte() returns 0 and sends
        // error_occurred. Callers of the ledger have to catch.
        QVERIFY_THROWS_EXCEPTION(std::exception, c.get_grand_livre(QStringLiteral("999")));
        const StatistiquesComptables stats = c.get_statistiques();
        // The two counts differ on purpose: the store has all three entries, while the engine
        // counts this year's two and keeps last year's only within its carried totals.
        QCOMPARE(stats.stockage.nombre_ecritures, qint64(3));
        QCOMPARE(stats.moteur.total_ecritures, qint64(2));
        QVERIFY(stats.plan_comptable > 1000);
    }

    void recherche_et_solde()
    {
        ComptabiliteController c;
        // An empty search finds nothing instead of listing the whole chart of accounts.
        QVERIFY(c.rechercher_comptes(QString()).empty());
        QCOMPARE(c.rechercher_comptes(QStringLiteral("CAISSE")), c.rechercher_comptes(QStringLiteral("caisse")));
        const auto r = c.rechercher_comptes(QStringLiteral("57"));
        QVERIFY(!r.empty());
        for (const auto& l : r)
            QVERIFY(l.code.contains(QStringLiteral("57")) || l.libelle.contains(QStringLiteral("57")));
        // At least one result has a code that does not begin with 57, which proves that the search
        // matches anywhere in the code or label and not just at the start.
        QVERIFY(std::any_of(r.begin(), r.end(), [](const auto& l) { return !l.code.startsWith(QStringLiteral("57")); }));
        QSignalSpy erreur(&c, &ComptabiliteController::error_occurred);
        // 0 is also a genuine balance, so the error signal is the only thing that tells an unknown
        // account from an empty one.
        QCOMPARE(c.calculer_solde_compte(QStringLiteral("999")), qint64(0));
        QCOMPARE(erreur.count(), 1);
        QCOMPARE(erreur.at(0).at(0).toString(), QStringLiteral("Compte 999 inexistant"));
    }

    void exercices()
    {
        ComptabiliteController c;
        // New books already contain the current calendar year, without any call to
        // creer_exercice().
        QCOMPARE(c.get_exercices().size(), size_t(1));
        QCOMPARE(c.get_exercices().at(0).code, QString::number(ANNEE));
        QVERIFY(c.enregistrer_ecriture(formulaire(AUJOURDHUI, {ligne("571", 10, 0), ligne("701", 0, 10)})));
        QSignalSpy change(&c, &ComptabiliteController::data_changed);
        // Two years ahead leaves a gap after the current year, so creation must not require
        // consecutive years.
        const QString code = QString::number(ANNEE + 2);
        QVERIFY(c.creer_exercice(code, QDate(ANNEE + 2, 1, 1), QDate(ANNEE + 2, 12, 31)));
        QCOMPARE(change.count(), 1);
        // The new year is listed first, ahead of the current one, with its dates as ISO text.
        QCOMPARE(c.get_exercices().at(0),
                 (LigneExercice{code, QStringLiteral("%1-01-01").arg(ANNEE + 2), QStringLiteral("%1-12-31").arg(ANNEE + 2), false}));
        QVERIFY(m_stockage->obtenir_exercice(code));
        QCOMPARE(c.get_ecritures().size(), size_t(1));   // every entry stays
        // Nothing overwrites a year.
        QSignalSpy erreur(&c, &ComptabiliteController::error_occurred);
        // Same code as the existing year but a start in March. After the refusal the stored start
        // must still be 1 January, so the attempt has not altered the record.
        QVERIFY(!c.creer_exercice(QString::number(ANNEE), QDate(ANNEE, 3, 1), QDate(ANNEE, 12, 31)));
        QCOMPARE(erreur.count(), 1);
        QCOMPARE(m_stockage->obtenir_exercice(QString::number(ANNEE))->date_debut, QDate(ANNEE, 1, 1));
    }

    // Each export of the controller and of the export manager writes its
    // file (the names they end with); a folder that cannot be made refuses.
    void exports_ecrits()
    {
        // The directory and its contents are deleted when the test ends. No entry is recorded
        // beforehand, so every export also has to succeed on empty books.
        QTemporaryDir d;
        ComptabiliteController c;
        // The name has no extension and the file becomes b.xlsx; exporter_banana() turns the same
        // name into b.ac2. Names already ending in .pdf or .xlsx are kept, not extended twice.
        QVERIFY(c.exporter_balance_excel(d.filePath(QStringLiteral("b")), AUJOURDHUI, AUJOURDHUI));
        QVERIFY(c.exporter_bilan_pdf(d.filePath(QStringLiteral("b.pdf")), AUJOURDHUI));
        QVERIFY(c.exporter_cr_pdf(d.filePath(QStringLiteral("c.pdf")), AUJOURDHUI, AUJOURDHUI));
        QVERIFY(c.exporter_banana(d.filePath(QStringLiteral("b"))));
        auto service = comptabilite::ComptabiliteService::get_instance();
        QVERIFY(service->export_manager->exporter_balance_excel(d.filePath(QStringLiteral("m.xlsx"))));
        QVERIFY(service->export_manager->exporter_bilan_pdf(d.filePath(QStringLiteral("m.pdf")), QDate()));
        // The list is compared whole and in name order, so a missing file, a doubled extension or
        // a stray visible file would each fail.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files),
                 (QStringList{"b.ac2", "b.pdf", "b.xlsx", "c.pdf", "m.pdf", "m.xlsx"}));
        QVERIFY(!c.exporter_balance_excel(d.filePath(QStringLiteral("absent/b.xlsx")), QDate(), QDate()));
    }

    void singleton_du_paquet()
    {
        auto a = comptabilite::ComptabiliteService::get_instance();
        auto b = comptabilite::ComptabiliteService::get_instance();
        QCOMPARE(a.get(), b.get());
        QVERIFY(a->est_initialise());
        QCOMPARE(a->moteur, &m_integration->moteur());
        comptabilite::ComptabiliteService::reset_instance();
        auto c = comptabilite::ComptabiliteService::get_instance();
        // The comparison means something because a still holds the old service: its address cannot
        // be reused for the new one.
        QVERIFY(c.get() != a.get());
        QVERIFY(a->est_initialise());   // a holder keeps its object
        // The inert listener changes nothing.
        comptabilite::ComptabiliteIntegration inerte;
        // This is the class of the comptabilite namespace, not the integration built in init(); it
        // takes the current singleton, the one created after the reset.
        QCOMPARE(inerte.service.get(), c.get());
        // A sale of 100, fully paid, is announced on the application-wide signals. The store must
        // stay empty, so nothing connected at this point may turn the sale into an entry.
        DonneesVente v;
        v.montant = 100;
        v.montant_paye = 100;
        v.date = QDateTime::currentDateTime();
        emit global_signals().ventes.vente_validee(1, v);
        QVERIFY(m_stockage->obtenir_toutes_ecritures().ecritures.empty());
    }

    void singleton_sans_comptabilite()
    {
        // The service is dropped as well as the registration, so that get_instance() has to build
        // a new one and finds no books to attach it to.
        comptabilite::ComptabiliteService::reset_instance();
        ComptabiliteIntegration::definir_instance(nullptr);
        QVERIFY_THROWS_EXCEPTION(ErreurValeur, comptabilite::ComptabiliteService::get_instance());
        QVERIFY_THROWS_EXCEPTION(ErreurValeur, ComptabiliteController());
        // Registering the same integration again is enough to recover: the two failed attempts
        // must leave no half-built service behind. It also puts back the state cleanup() normally
        // starts from.
        ComptabiliteIntegration::definir_instance(m_integration.get());
        QVERIFY(comptabilite::ComptabiliteService::get_instance()->est_initialise());
    }
};

QTEST_MAIN(TstComptabiliteController)
#include "tst_comptabilite_controller.moc"
