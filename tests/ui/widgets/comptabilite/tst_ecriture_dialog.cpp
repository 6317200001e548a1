// The manual entry dialog typed with the keyboard: whole FCFA cells read by
// the program's one number reader ("2 000" as anywhere else), the refusals
// it shows (its own, the controller's, the books'), texts held to what the
// books and their exports keep, and a balanced entry that lands in the shop
// file.
#include "comptabilite_pelvor/modeles/exercice.h"
#include "core/db/session.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/comptabilite/ecriture_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include <spdlog/spdlog.h>

namespace {

// Read once when the program starts, so every case below works from the same current year.
const int ANNEE = QDate::currentDate().year();
// Far enough back to stay clear of the current year, which the dialog proposes by default and
// which must stay open for the accepted entries.
const int ANNEE_CLOSE = ANNEE - 5;

// Types `texte` into a cell through its editor, as a user does.
void saisir(QTableWidget* table, int ligne, int colonne, const QString& texte)
{
    // The cell must already hold an item: the last line of this helper reads its text through the
    // pointer, so the dialog has to fill columns 0, 2 and 3 of each new row.
    table->setCurrentCell(ligne, colonne);
    table->editItem(table->item(ligne, colonne));
    QLineEdit* editeur = nullptr;
    // Editors are children of the viewport, and one from an earlier cell may still be waiting
    // there for its deletion. Visibility tells the live editor apart, which is also why the dialog
    // must be on screen before anything is typed.
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editeur = e;
    // A failure here leaves this helper only; the calling test runs on, already marked as failed.
    QVERIFY(editeur);
    editeur->selectAll();
    // The old content goes even when `texte` is empty. Without this key, the case that wants an
    // empty cell would keep the "0" a new row starts with.
    QTest::keyClick(editeur, Qt::Key_Delete);
    QTest::keyClicks(editeur, texte);
    QTest::keyClick(editeur, Qt::Key_Return);
    // The view takes the text on its next turn of the event loop.
    QTRY_COMPARE(table->item(ligne, colonne)->text(), texte);
}

// Types the lines ("compte|débit|crédit") into a new dialog.
void remplir(EcritureDialog& d, const QString& libelle, const QStringList& lignes)
{
    QTest::keyClicks(d.libelle_edit, libelle);
    for (int r = 0; r < lignes.size(); ++r) {
        // A new dialog has one row, so two lines need one click: r = 0 finds its row, r = 1 meets
        // a row count of 1 and adds the second. A click has to add the row before `saisir` reaches
        // for its items.
        if (r >= d.table->rowCount())
            QTest::mouseClick(d.findChild<AddIconButton*>(), Qt::LeftButton);
        // Empty parts are kept: "571|1000|" gives "571", "1000" and "". Each line therefore needs
        // both bars, or `at(2)` has nothing to read.
        const QStringList cellules = lignes.at(r).split(QLatin1Char('|'));
        saisir(d.table, r, 0, cellules.at(0));
        // Column 1, the label of the line, is passed over and keeps what the dialog put there.
        saisir(d.table, r, 2, cellules.at(1));
        saisir(d.table, r, 3, cellules.at(2));
    }
}

// Runs a query that must hold exactly one placeholder, bound to `libelle`, and returns the first
// column of the first row. No row gives -1, which cannot be mistaken for a count or a sum of 0.
qint64 stocke(const QString& sql, const QString& libelle)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, {libelle});
        return q.next() ? q.value(0).toLongLong() : -1;
    });
}

qint64 ecritures_stockees(const QString& libelle)
{
    // Finds entries by their label, which works because each test types a label of its own.
    return stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE libelle = ?"), libelle);
}

qint64 debits_stockes(const QString& libelle)
{
    // SUM over no rows is NULL; COALESCE makes it 0, the figure the refused cases expect.
    return stocke(QStringLiteral("SELECT COALESCE(SUM(l.debit), 0) FROM lignes_ecriture l JOIN ecritures e "
                                 "ON l.ecriture_id = e.id WHERE e.libelle = ?"),
                  libelle);
}

} // namespace

// The cases share one shop database and one set of books, and what a case records stays there for
// the next ones. They are kept apart by the numbered label each one types, not by cleaning up in
// between.
class TstEcritureDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // The three members are declared in the order they are built, so they are destroyed in
    // reverse: the books go before the signals and the database.
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    // Raised before each use, so the labels run "Saisie 1", "Saisie 2" and so on, across data rows
    // as well as test functions.
    int m_saisies = 0;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        test_support::enregistrer_tables_commerce();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        // The closed year is added only once the books have finished loading.
        m_livres->integration().attendre_chargement();
        // The closing flag is the last argument. The year covers 1 January to 31 December, so the
        // 1 June typed in the closed-year case falls inside it.
        comptabilite_pelvor::modeles::Exercice close(QString::number(ANNEE_CLOSE), QDate(ANNEE_CLOSE, 1, 1),
                                                      QDate(ANNEE_CLOSE, 12, 31), true);
        m_livres->integration().creer_exercice(close);
    }
    void cleanupTestCase()
    {
        // The shared service is dropped while the books still exist, then the books themselves.
        comptabilite::ComptabiliteService::reset_instance();
        m_livres.reset();
    }

    void ouverture()
    {
        EcritureDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Nouvelle écriture comptable"));
        QCOMPARE(d.table->rowCount(), 1);
        QCOMPARE(d.table->item(0, 2)->text(), QStringLiteral("0"));
        // The journal and the date are preset, so the other tests can record an entry without
        // touching either.
        QCOMPARE(d.journal_combo->currentText(), QStringLiteral("VN"));
        QCOMPARE(d.journal_combo->count(), 5);
        QCOMPARE(d.date_edit->date(), QDate::currentDate());
        // The last line can go; no current cell removes nothing.
        d.table->setCurrentCell(-1, -1);
        QTest::mouseClick(d.findChild<DeleteIconButton*>(), Qt::LeftButton);
        QCOMPARE(d.table->rowCount(), 1);
        d.table->setCurrentCell(0, 1);
        QTest::mouseClick(d.findChild<DeleteIconButton*>(), Qt::LeftButton);
        // An empty table is allowed while editing; the minimum of two lines is checked when the
        // entry is saved.
        QCOMPARE(d.table->rowCount(), 0);
    }

    // The lines typed -> the box shown (title|text, its start), or, for a
    // recorded entry, "Succès" and the debits stored.
    void saisie_data()
    {
        // Each row gives the typed lines, whether the date is moved into the closed year, the
        // start of the expected box and the debits that must be stored.
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<bool>("annee_close");
        QTest::addColumn<QString>("boite");
        // The rows must stream a `qint64` here, hence the explicit conversions: Qt Test checks the
        // type of each value against its column.
        QTest::addColumn<qint64>("debits");
        const QString succes = QStringLiteral("Succès|Écriture enregistrée");
        // Builds the start of a refusal, with lines counted from 1 as the user sees them. The two
        // texts go in through a single `arg` call, so a percent sign inside one of them could not
        // be taken for a place marker.
        auto refus = [](int ligne, const char* colonne, const char* raison) {
            return QStringLiteral("Erreur|Ligne %1, colonne « %2 » : %3")
                .arg(ligne)
                .arg(QString::fromUtf8(colonne), QString::fromUtf8(raison));
        };
        QTest::newRow("blancs autour") << QStringList{"571| 250 |0", "101|0|250"} << false << succes << qint64(250);
        QTest::newRow("vide") << QStringList{"571|1000|", "101||1000"} << false << succes << qint64(1000);
        // The middle line has a debit but no account. Were it counted, debits would be 450 against
        // credits of 400 and the entry would be refused.
        QTest::newRow("ligne sans compte ignorée")
            << QStringList{"571|400|0", "|50|0", "101|0|400"} << false << succes << qint64(400);
        // Grouped as every other amount field reads it.
        QTest::newRow("groupes") << QStringList{"571|2 000|0", "101|0|2000"} << false << succes << qint64(2000);
        // A point before three digits separates thousands, so "1.500" is 1500 and matches "1 500"
        // on the other side. The "fraction" case shows the other reading, where "12.5" is refused.
        QTest::newRow("groupes à points") << QStringList{"571|1.500|0", "101|0|1 500"} << false << succes << qint64(1500);
        QTest::newRow("virgule") << QStringList{"571|12,5|0", "101|0|12"} << false
                                 << refus(1, "Débit", "Pas de fraction de franc") << qint64(0);
        // The first line is fine and the fault is on the credit side of the second, so the message
        // has to name the right line and column.
        QTest::newRow("fraction") << QStringList{"571|12|0", "101|0|12.5"} << false
                                  << refus(2, "Crédit", "Pas de fraction de franc") << qint64(0);
        // The two escapes are the Unicode isolate marks around the quoted input. They belong to
        // the expected text, and the comparison fails without them.
        QTest::newRow("exposant") << QStringList{"571|1e3|0", "101|0|1000"} << false
                                  << refus(1, "Débit", "Montant illisible : « \u20681e3\u2069 »") << qint64(0);
        QTest::newRow("NaN") << QStringList{"571|NaN|0", "101|0|12"} << false
                             << refus(1, "Débit", "Montant illisible : « \u2068NaN\u2069 »") << qint64(0);
        // Spaces alone are not an empty cell: they are refused, while the truly empty cell of
        // "vide" passes as zero.
        QTest::newRow("blancs seuls") << QStringList{"571|   |0", "101|0|12"} << false
                                      << refus(1, "Débit", "Saisissez un montant.") << qint64(0);
        QTest::newRow("négatif") << QStringList{"571|-500|0", "101|0|500"} << false
                                 << refus(1, "Débit", "Le signe « - » n'a pas de sens ici") << qint64(0);
        // The second line has an account but no amount on either side, so it does not count and
        // only one line is left.
        QTest::newRow("une seule ligne") << QStringList{"571|100|0", "101|0|0"} << false
                                         << "Erreur|Minimum 2 lignes" << qint64(0);
        QTest::newRow("déséquilibrée") << QStringList{"571|1000|0", "101|0|900"} << false
                                       << "Erreur|Écriture déséquilibrée : Débit = 1000, Crédit = 900" << qint64(0);
        // A blank account is no account: its line is left out, as above.
        QTest::newRow("compte blanc") << QStringList{" |100|0", "101|0|100"} << false << "Erreur|Minimum 2 lignes"
                                      << qint64(0);
        // The account is read as every form's text is: trimmed.
        QTest::newRow("compte entre espaces") << QStringList{" 5211 |100|0", "101|0|100"} << false << succes
                                              << qint64(100);
        // The lines balance, so the date is the only ground for refusal.
        QTest::newRow("exercice clôturé") << QStringList{"571|100|0", "101|0|100"} << true
                                          << QStringLiteral("Erreur|L'exercice %1 est clôturé").arg(ANNEE_CLOSE)
                                          << qint64(0);
    }
    void saisie()
    {
        QFETCH(QStringList, lignes);
        QFETCH(bool, annee_close);
        QFETCH(QString, boite);
        QFETCH(qint64, debits);
        // Typed key by key: plain letters and digits only.
        const QString libelle = QStringLiteral("Saisie %1").arg(++m_saisies);
        EcritureDialog d;
        // The dialog must be visible: `saisir` looks for a visible editor, and the end of the test
        // checks whether the dialog has closed.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (annee_close)
            d.date_edit->setDate(QDate(ANNEE_CLOSE, 6, 1));
        remplir(d, libelle, lignes);
        // Set up before the click, because the message box is modal and something must be ready to
        // answer it.
        test_support::PiloteModal pilote({test_support::ok});
        QTest::mouseClick(d.findChild<PrimaryButton*>(), Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        // `vus` holds each box as "title|text". Only the start is compared, so a case may leave
        // out the end of a long message.
        QVERIFY2(pilote.vus.at(0).startsWith(boite), qPrintable(pilote.vus.at(0)));
        const bool enregistree = boite.startsWith(QStringLiteral("Succès"));
        // A dialog not yet closed has the result 0, which equals `Rejected`, so the comparison
        // also holds for one still open after a refusal.
        QCOMPARE(d.result() == QDialog::Accepted, enregistree);
        QCOMPARE(d.isVisible(), !enregistree);
        // An accepted entry is stored once, not twice; a refused one leaves no entry under its
        // label.
        QCOMPARE(ecritures_stockees(libelle), qint64(enregistree ? 1 : 0));
        QCOMPARE(debits_stockes(libelle), debits);
        if (!enregistree) {
            // Everything typed is still there, for a correction.
            QCOMPARE(d.libelle_edit->text(), libelle);
            QCOMPARE(d.table->rowCount(), int(lignes.size()));
            // The cell keeps the raw text: "12,5" is still "12,5" after its refusal, not a number
            // rewritten by the reader.
            QCOMPARE(d.table->item(0, 2)->text(), lignes.at(0).split(QLatin1Char('|')).at(1));
        }
    }

    // The piece is read as every form's text is: a reference pasted with
    // marks and control characters is stored as it reads.
    void piece_collee()
    {
        const QString libelle = QStringLiteral("Saisie %1").arg(++m_saisies);
        EcritureDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        remplir(d, libelle, {"571|300|0", "101|0|300"});
        // `setText` stands for the paste. The text holds a direction override, a control character
        // and a tab. The `\x01` must stay in front of the `\t`: a hexadecimal escape takes in all
        // the hex digits that follow it, so it would swallow the 7.
        d.piece_edit->setText(QStringLiteral("  \u202EBC-12\x01\t7  "));
        test_support::PiloteModal pilote({test_support::ok});
        QTest::mouseClick(d.findChild<PrimaryButton*>(), Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        // The whole list is compared, so a second box would fail the test too.
        QCOMPARE(pilote.vus, QStringList{QStringLiteral("Succès|Écriture enregistrée")});
        const QString piece = session_scope([&](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT piece FROM ecritures WHERE libelle = ?"), {libelle});
            return q.next() ? q.value(0).toString() : QString();
        });
        // The outer spaces and the override disappear, and the control character with the tab ends
        // up as one space between "BC-12" and "7".
        QCOMPARE(piece, QStringLiteral("BC-12 7"));
    }

    // Texts past what the books and their exports keep are refused with the
    // reason; nothing is recorded. The label and piece fields take no more
    // than they keep.
    void textes_refuses_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("boite");
        QTest::newRow("ligne de 256 caractères")
            << "ligne" << QString(256, QLatin1Char('x'))
            << "Erreur|Ligne 2, colonne « Libellé » : Le libellé contient 256 caractères (255 au plus) : raccourcissez le texte.";
    }
    void textes_refuses()
    {
        QFETCH(QString, champ);
        QFETCH(QString, texte);
        QFETCH(QString, boite);
        const QString libelle = QStringLiteral("Saisie %1").arg(++m_saisies);
        EcritureDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The entry is valid and balanced at this point, so only the text set next can cause the
        // refusal.
        remplir(d, libelle, {"571|100|0", "101|0|100"});
        // As pasted: typing cannot put a control character in a field.
        if (champ == QLatin1String("libelle"))
            d.libelle_edit->setText(texte);
        else if (champ == QLatin1String("piece"))
            d.piece_edit->setText(texte);
        else
            d.table->item(1, 1)->setText(texte);
        // Counts the entries under all labels. The condition is true for every row and is there to
        // take the one value that `stocke` binds.
        const qint64 avant = stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE ? IS NOT NULL"), libelle);
        test_support::PiloteModal pilote({test_support::ok});
        QTest::mouseClick(d.findChild<PrimaryButton*>(), Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QVERIFY2(pilote.vus.at(0).startsWith(boite), qPrintable(pilote.vus.at(0)));
        QVERIFY(d.isVisible());
        QCOMPARE(stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE ? IS NOT NULL"), libelle), avant);
    }

    void longueurs_des_champs()
    {
        EcritureDialog d;
        // A line edit with a maximum length cuts text set by code as well as typed text: 300
        // letters become 255, and 60 become 50 in the piece field.
        d.libelle_edit->setText(QString(300, QLatin1Char('l')));
        d.piece_edit->setText(QString(60, QLatin1Char('p')));
        QCOMPARE(d.libelle_edit->text().size(), 255);
        QCOMPARE(d.piece_edit->text().size(), 50);
    }
};

QTEST_MAIN(TstEcritureDialog)
#include "tst_ecriture_dialog.moc"
