// The quick expense and other-receipt dialogs over the program's adapters:
// what the dialogs refuse themselves, what the adapters refuse (the dialog
// stays open), and what reaches the expenses, the books' announcement and
// the till.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/depense_controller.h"
#include "core/controllers/saisie_caisse.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/dialogs/depense_dialog.h"
#include "ui/widgets/dialogs/recette_dialog.h"

#include "core/controllers/caisse_test.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::ok;
using test_support::valeur_sql;

// Matches the whole caption, so the leading space in " Enregistrer" counts. The first match is
// returned and nullptr when there is none; enregistrer clicks the result directly, so the caption
// it passes must exist in the dialog.
QPushButton* bouton(QDialog& d, const QString& texte)
{
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == texte)
            return b;
    return nullptr;
}

// Presses save with the pilot answering each box; returns what was seen.
QStringList enregistrer(QDialog& d, int boites = 1)
{
    // One ok step is queued for each expected box: the default of 1 suits both a refusal and a
    // success, since each shows a single box.
    QList<Pilote::Etape> etapes;
    for (int i = 0; i < boites; ++i)
        etapes << ok;
    // The pilot has to exist before the click, because click() runs the save at once and the boxes
    // open from inside it.
    Pilote p(etapes);
    bouton(d, QStringLiteral(" Enregistrer"))->click();
    // QTRY_VERIFY leaves its function with a plain return on failure, which a function returning a
    // QStringList cannot compile. The void lambda takes that return, and the boxes seen so far are
    // still handed back.
    [&] { QTRY_VERIFY(p.fini()); }();
    return p.vus;
}

} // namespace

// Each dialog test declares the controller, then the adapter built on it, then the dialog built on
// the adapter. Destruction runs the other way, so nothing outlives what it refers to. Refusals and
// the accepted save go through the same open dialog, and what was typed earlier carries over to
// the next attempt.
class TestSaisieCaisseDialogs : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    // QSignalSpy can record an argument only if its type is known to Qt's meta-type system.
    void initTestCase() { qRegisterMetaType<DonneesDepense>(); }

    void init()
    {
        // init runs before each test and each data row. The tests count depenses and read it
        // without a WHERE clause, so rows left by an earlier test would change their results.
        test_support::vider_tables({"depenses"});
        test_caisse::installer();
    }

    void cleanupTestCase() { caisse::installer_ecrivain({}); }

    void correspondances_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("categorie");
        QTest::newRow("Salaire") << "Salaire" << "Salaires & Commissions";
        QTest::newRow("Loyer") << "Loyer" << "Loyer & Charges";
        QTest::newRow("Électricité") << "Électricité" << "Électricité";
        QTest::newRow("Communication") << "Communication" << "Téléphone & Internet";
        QTest::newRow("Entretien") << "Entretien" << "Maintenance & Réparations";
        QTest::newRow("Autres") << "Autres" << "Divers";
        // A category with no entry in the mapping comes back unchanged, which is what lets a typed
        // one be stored.
        QTest::newRow("tapée") << "Gardiennage" << "Gardiennage";
    }

    void correspondances()
    {
        QFETCH(QString, saisie);
        QFETCH(QString, categorie);
        QCOMPARE(saisie_caisse::categorie_depense(saisie), categorie);
    }

    // The dialog's own tests come first; the adapter refuses what rounds to
    // nothing; a bank code is stored "BANQUE" and leaves the drawer alone.
    void depense_rapide()
    {
        DepenseController c(5);
        AdaptateurDepenseCaisse a(c);
        DialogueAjoutDepense d(a);
        d.show();
        QCOMPARE(d.input_categorie->currentText(), QStringLiteral("Électricité"));
        QCOMPARE(d.input_montant->value(), 1000.0);
        QCOMPARE(d.input_montant->maximum(), 10'000'000.0);

        // Both fields are wrong here, yet one box appears: the category is tested first and stops
        // the save. Spaces alone count as empty.
        d.input_categorie->setEditText(QStringLiteral("   "));
        d.input_montant->setValue(0);
        QCOMPARE(enregistrer(d), QStringList{QStringLiteral("Erreur|Catégorie requise!")});
        // The amount is still 0 from the previous attempt, so its own refusal now shows. The
        // spaces around the name are gone in the row read back further down.
        d.input_categorie->setEditText(QStringLiteral("  Gardiennage "));
        QCOMPARE(enregistrer(d), QStringList{QStringLiteral("Erreur|Montant invalide!")});
        // Whole francs: half a franc is refused as typed, not rounded to 0 or 1.
        d.input_montant->selectAll();
        QTest::keyClicks(d.input_montant, QStringLiteral("0,5"));
        const QStringList vus = enregistrer(d);
        // value(0) gives an empty string when no box was seen, so the check fails with a message
        // instead of reading past the list.
        QVERIFY2(vus.value(0).startsWith(QStringLiteral("Saisie invalide|Pas de fraction de franc")), qPrintable(vus.join(';')));
        QVERIFY(d.isVisible());
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM depenses")).toInt(), 0);

        // Created after the refusals, so its count concerns only the save that follows.
        QSignalSpy hub(&global_signals().depenses, &DepenseSignals::depense_ajoutee);
        d.input_montant->setValue(7500);
        d.input_mode->setCurrentText(QStringLiteral("VIREMENT"));
        QVERIFY(enregistrer(d).value(0).startsWith(QStringLiteral("Succès|Dépense #")));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The three columns are joined into one cell for valeur_sql. SQLite writes a REAL with its
        // decimal, hence 7500.0.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT categorie || '|' || montant || '|' || mode_paiement FROM depenses"))
                     .toString(),
                 QStringLiteral("Gardiennage|7500.0|BANQUE"));
        QCOMPARE(hub.count(), 1);
        QVERIFY(test_caisse::mouvements().isEmpty());
    }

    void depense_rapide_en_especes_sort_de_la_caisse()
    {
        DepenseController c(5);
        AdaptateurDepenseCaisse a(c);
        DialogueAjoutDepense d(a);
        d.show();
        // The payment mode is left as the dialog opens it; the SORTIE expected below shows that
        // this is cash.
        d.input_categorie->setCurrentText(QStringLiteral("Salaire"));
        d.input_montant->setValue(40000);
        enregistrer(d);
        const qint64 id = valeur_sql(QStringLiteral("SELECT id FROM depenses")).toLongLong();
        QCOMPARE(test_caisse::mouvements(), QStringList{QStringLiteral("SORTIE 40000 DEP-%1").arg(id)});
        // No description was typed: "Paiement salaire" is filled in for this category.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT categorie || '|' || description FROM depenses")).toString(),
                 QStringLiteral("Salaires & Commissions|Paiement salaire"));
    }

    void recette()
    {
        // This test writes to the real till table, which init does not empty.
        test_support::vider_tables({"mouvements_caisse"});
        CaisseController caisse;
        caisse.set_utilisateur_id(5);
        AdaptateurRecetteCaisse a(caisse);
        DialogueAjoutRecette d(a);
        d.show();
        QCOMPARE(d.input_categorie->currentText(), QStringLiteral("Don"));
        QVERIFY(!d.input_categorie->isEditable());
        d.input_montant->setValue(0);
        QCOMPARE(enregistrer(d), QStringList{QStringLiteral("Erreur|Montant invalide!")});
        d.input_montant->setValue(0.01);
        QVERIFY(enregistrer(d).value(0).startsWith(QStringLiteral("Erreur|")));
        QVERIFY(d.isVisible());
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse")).toInt(), 0);
        // A till that refuses the write: said, nothing kept, the dialog stays open.
        test_support::executer_sql(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON mouvements_caisse BEGIN"
                                                  " SELECT RAISE(ABORT, 'database or disk is full'); END"));
        d.input_montant->setValue(25000);
        d.input_mode->setCurrentText(QStringLiteral("CHEQUE"));
        // Details made only of blanks count as none: the stored reason ends at "(Don)".
        d.input_details->setPlainText(QStringLiteral("  \n"));
        QVERIFY(enregistrer(d).value(0).startsWith(QStringLiteral("Erreur|")));
        QVERIFY(d.isVisible());
        test_support::executer_sql(QStringLiteral("DROP TRIGGER refus"));
        // Only the mode changes. The amount of 25 000 and the blank details are those of the
        // refused attempt, so the row read below also shows that the dialog kept them.
        d.input_mode->setCurrentText(QStringLiteral("ESPECES"));
        QVERIFY(enregistrer(d).value(0).startsWith(QStringLiteral("Succès|")));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT type_mouvement || '|' || montant || '|' || mode_paiement || '|' || motif"
                                           " || '|' || utilisateur_id FROM mouvements_caisse"))
                     .toString(),
                 QStringLiteral("ENTREE|25000.0|ESPECES|Recette hors vente (Don)|5"));
        // The CHEQUE attempt was refused and the accepted one was in cash, so the conversion of
        // the other modes is checked directly.
        QCOMPARE(saisie_caisse::mode_stocke(QStringLiteral("CHEQUE")), QStringLiteral("BANQUE"));
        QCOMPARE(saisie_caisse::mode_stocke(QStringLiteral("MOBILE_MONEY")), QStringLiteral("MOBILE_MONEY"));
    }
};

QTEST_MAIN(TestSaisieCaisseDialogs)
#include "tst_saisie_caisse_dialogs.moc"
