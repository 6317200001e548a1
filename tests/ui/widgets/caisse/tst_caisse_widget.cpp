// The cash register page with its operation and closing dialogs and the
// closing report, on a temporary shop database: what an operation records
// and shows, the refusals, the gap rule, the report's text and file, and the
// page reached from the seller screen's header.
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "core/controllers/vente_controllers.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pdf_texte.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/theme/colors.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/caisse/caisse_widget.h"
#include "ui/widgets/caisse/cloture_caisse_dialog.h"
#include "ui/widgets/caisse/operation_caisse_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::non;
using test_support::ok;
using test_support::oui;
using test_support::valeur_sql;

// Counts the whole table, whatever the day. Since init() empties that table before each test and
// each data row, the number is what the running case has recorded so far.
qint64 nb_mouvements()
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse")).toLongLong();
}

// Moves every movement recorded so far to yesterday, same hour.
void vers_hier()
{
    // The rows are read into a vector before the first UPDATE, so the SELECT is no longer being
    // stepped through while its own table changes.
    session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT id, date FROM mouvements_caisse"));
        std::vector<std::pair<qint64, QString>> lignes;
        while (q.next())
            lignes.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
        const QString hier = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        // The ISO day takes ten characters, so mid(10) keeps the separator and the time. With
        // yesterday at 2025-03-13, "2025-03-14T08:05:00" becomes "2025-03-13T08:05:00".
        for (auto& [id, date] : lignes)
            s.exec(QStringLiteral("UPDATE mouvements_caisse SET date = ? WHERE id = ?"), {hier + date.mid(10), id});
    });
}

// An operation dialog step: fills it and presses Valider.
Pilote::Etape saisir(double montant, const QString& motif = QString(), int type = 0, const QString& mode = QString())
{
    // Captured by copy because the step runs later, from inside the dialog's own event loop, when
    // the arguments of saisir() are gone. A QVERIFY or QCOMPARE that fails here returns from this
    // lambda alone: the failure is recorded, but the test function that opened the dialog goes on.
    return [=](QWidget* w) {
        auto* d = qobject_cast<OperationCaisseDialog*>(w);
        QVERIFY(d);
        // Selecting the text first makes the typed digits replace the amount already in the field
        // rather than join it.
        d->montant_input->selectAll();
        // The 'f' format with no decimals keeps large amounts as plain digits: 1000000 is typed as
        // "1000000", where the default format would give "1e+06".
        QTest::keyClicks(d->montant_input, QString::number(montant, 'f', 0));
        QCOMPARE(d->montant_input->value(), montant);
        // The opening fund's dialog sets its type, mode and reason by itself, so type, motif and
        // mode are ignored for it and saisir(50000) is enough.
        if (!d->mode_initiale) {
            d->type_combo->setCurrentIndex(type);
            d->mode_combo->setCurrentText(mode);
            d->motif_input->setPlainText(motif);
        }
        d->btn_valider->click();
    };
}

// Builds a movement in memory without touching the database, for tests that hand the report its
// data directly. The day is fixed to 14 March 2025, the date those reports carry, and the mode is
// always cash.
MouvementCaisse mouvement(const QString& type, double montant, const QString& motif, QTime heure)
{
    MouvementCaisse m;
    m.type_mouvement = type;
    m.montant = montant;
    m.motif = motif;
    m.mode_paiement = QStringLiteral("ESPECES");
    m.date = QDateTime(QDate(2025, 3, 14), heure);
    return m;
}

} // namespace

// All tests share one temporary database and one list of opened reports. Between tests init()
// empties the movements and that list, but not the products, sales or report files, so a test that
// counts files depends on what ran before it. Qt Test runs the slots in the order they are
// declared.
class TestCaisseWidget : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;
    // Paths the closing dialog asked to open, in order, filled by the opener set in
    // initTestCase().
    QStringList m_ouverts;

private slots:
    void initTestCase()
    {
        // The tests close their windows one after another. With the default setting, closing the
        // last visible one could make the application quit and cut short the event loops that
        // later modal dialogs need.
        QApplication::setQuitOnLastWindowClosed(false);
        // The opener is a replaceable function shared by all closing dialogs. This one notes the
        // path and returns true in place of launching a viewer, so a test can check which report
        // would have been shown. Capturing this is sound because the test object outlives every
        // dialog built in its slots.
        ClotureCaisseDialog::ouvreur() = [this](const QString& chemin) {
            m_ouverts << chemin;
            return true;
        };
    }
    // Runs before each test function and also before each row of a data-driven one, so no row sees
    // the movements of the row before.
    void init()
    {
        test_support::vider_tables({"mouvements_caisse"});
        m_ouverts.clear();
    }

    // The fund typed into the dialog, an exit in Mobile Money, a second fund.
    void operations_de_la_page()
    {
        // The 7 is the user id, which must come back in the recorded movement's utilisateur_id
        // below.
        CaisseWidget page(nullptr, 7, QStringLiteral("Awa"));
        page.resize(1366, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy modifiee(&page, &CaisseWidget::caisse_modifiee);

        {
            // The pilot has to exist before the click, because click() does not return until the
            // modal dialog and the message box after it are closed. Its steps are used in order,
            // one for each box that opens: the first fills the operation dialog, the second
            // accepts the success message. In vus a dialog leaves its title and a message box
            // leaves "title|text".
            Pilote pilote({saisir(50000), ok});
            page.btn_initial->click();
            QVERIFY(pilote.fini());
            QCOMPARE(pilote.vus.value(0), QStringLiteral("💰 Caisse initiale"));
            QVERIFY(pilote.vus.value(1).startsWith(QStringLiteral("Succès|")));
        }
        QCOMPARE(nb_mouvements(), 1);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT utilisateur_id FROM mouvements_caisse")).toLongLong(), 7);
        QCOMPARE(modifiee.count(), 1);
        QCOMPARE(page.val_solde->text(), QStringLiteral("50,000 FCFA"));
        QCOMPARE(page.val_entrees->text(), QStringLiteral("+50,000 FCFA"));
        QCOMPARE(page.sub_entrees->text(), QStringLiteral("1 opérations"));
        // Nothing was recorded before today, so the change since yesterday equals the whole fund.
        QCOMPARE(page.val_evolution->text(), QStringLiteral("+50,000 FCFA"));
        QCOMPARE(page.table_mouvements->rowCount(), 1);
        QCOMPARE(page.table_mouvements->item(0, 1)->text(), QStringLiteral("💰 INITIAL"));

        {
            // Type index 1 is the exit. The mode is chosen by its visible label, emoji included,
            // while the movement list shows the stored code MOBILE_MONEY.
            Pilote pilote({saisir(2000, QStringLiteral("Crédit téléphone"), 1, QStringLiteral("📱 Mobile Money")), ok});
            page.btn_nouvelle->click();
            QVERIFY(pilote.fini());
        }
        QCOMPARE(modifiee.count(), 2);
        QCOMPARE(page.val_solde->text(), QStringLiteral("50,000 FCFA"));   // not the drawer's money
        // The Mobile Money exit does count among the day's exits, although the cash balance above
        // stays at 50,000.
        QCOMPARE(page.val_sorties->text(), QStringLiteral("-2,000 FCFA"));
        QCOMPARE(page.sub_sorties->text(), QStringLiteral("1 opérations"));
        QCOMPARE(page.table_mouvements->rowCount(), 2);
        // The newest movement comes first: the exit takes row 0 and pushes the opening fund down
        // to row 1.
        QCOMPARE(page.table_mouvements->item(0, 1)->text(), QStringLiteral("➖ SORTIE"));
        QCOMPARE(page.table_mouvements->item(0, 2)->text(), QStringLiteral("2,000 FCFA"));
        QCOMPARE(page.table_mouvements->item(0, 4)->text(), QStringLiteral("MOBILE_MONEY"));

        test_support::attendre_les_mises_en_page(page);
        QVERIFY(page.grab().save(QDir::tempPath() + QStringLiteral("/caisse_page.png")));

        {
            // Today's fund is already recorded, so this second one ends in an error box. The
            // checks after it make sure that the refusal leaves no trace: still two movements,
            // still two signals, same balance.
            Pilote pilote({saisir(1000), ok});
            page.btn_initial->click();
            QVERIFY(pilote.fini());
            QVERIFY(pilote.vus.value(1).startsWith(QStringLiteral("Erreur|")));
        }
        QCOMPARE(nb_mouvements(), 2);
        QCOMPARE(modifiee.count(), 2);
        QCOMPARE(page.val_solde->text(), QStringLiteral("50,000 FCFA"));
    }

    // An exit above the drawer is refused and its dialog closes; what the
    // cashier goes on typing lands in the movement list, which once took it
    // into its cells. The list is the till's record: nothing typed changes it.
    void liste_intacte_apres_un_refus()
    {
        // The drawer holds 5 000, so the exit of 9 000 tried below exceeds it and must be refused.
        QVERIFY(CaisseController().initialiser_caisse_jour(5000).succes);
        CaisseWidget page(nullptr, 7, QStringLiteral("Awa"));
        page.resize(1366, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        {
            Pilote pilote({saisir(9000, QStringLiteral("Retrait"), 1, QStringLiteral("💵 Espèces")), ok});
            page.btn_nouvelle->click();
            QVERIFY(pilote.fini());
            QCOMPARE(pilote.vus.value(1),
                     QStringLiteral("Erreur|La caisse ne contient que 5 000 FCFA : la sortie de 9 000 FCFA est refusée."));
        }
        // The one row left is the opening fund, as the refused exit added none. Its reason cell is
        // the target of the attempts that follow.
        QTableWidget* liste = page.table_mouvements;
        QCOMPARE(liste->rowCount(), 1);
        const QString motif = liste->item(0, 3)->text();
        const QRect cellule = liste->visualItemRect(liste->item(0, 3));
        // Click, double click, typing over the cell and F2 are the usual ways to start editing in
        // a Qt item view, and Return would commit what was typed. All are tried on the same cell,
        // so enabling one of these edit triggers again would show up here.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, cellule.center());
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, cellule.center());
        QTest::keyClicks(liste, QStringLiteral("9000"));
        QTest::keyClick(liste, Qt::Key_F2);
        QTest::keyClicks(liste, QStringLiteral("abc"));
        QTest::keyClick(liste, Qt::Key_Return);
        QCOMPARE(liste->item(0, 3)->text(), motif);
        // A cell being edited holds its editor as a QLineEdit child of the table, so finding none
        // shows that no editor was left open, even one whose text had not been committed.
        QVERIFY(!liste->findChild<QLineEdit*>());
        QCOMPARE(nb_mouvements(), 1);
    }

    // A validation arriving while the success box of another is open.
    void validation_pendant_une_autre()
    {
        CaisseWidget page;
        const QVariantMap seconde{{"type", "ENTREE"}, {"montant", 500.0}, {"motif", "Dépôt"}, {"mode", "ESPECES"}};
        // This step runs inside the event loop of the first operation's success box, while the
        // outer call to valider_operation_depuis_dialog() has not returned. The nested call must
        // come back without recording anything; the box is then accepted and the outer call can
        // finish.
        Pilote pilote({[&](QWidget* w) {
            page.valider_operation_depuis_dialog(seconde);
            ok(w);
        }});
        page.valider_operation_depuis_dialog({{"type", "INITIAL"}, {"montant", 10000.0}, {"motif", "Fond"}, {"mode", "ESPECES"}});
        QVERIFY(pilote.fini());
        // One movement, the fund: the entry of 500 sent during the success box was dropped, not
        // queued for later.
        QCOMPARE(nb_mouvements(), 1);
        // The flag was cleared: the next one is recorded.
        Pilote suivant({ok});
        page.valider_operation_depuis_dialog(seconde);
        QCOMPARE(nb_mouvements(), 2);
    }

    // One loader whose read fails leaves what it shows as it was; the two
    // others still load.
    void un_chargement_en_echec_data()
    {
        // The expected columns use "?" for a figure that must stay untouched. The "jour" row has
        // it twice because one read feeds both the total of entries and their number.
        QTest::addColumn<QString>("lecture");
        QTest::addColumn<QString>("solde");
        QTest::addColumn<QString>("entrees");
        QTest::addColumn<QString>("nb_entrees");
        QTest::addColumn<int>("lignes");
        QTest::newRow("solde") << "solde" << "?" << "+20,000 FCFA" << "1 opérations" << 1;
        // A read that returns no value must be treated like one that throws: the figure is left
        // alone and no zero is shown in its place.
        QTest::newRow("solde sans valeur") << "solde sans valeur" << "?" << "+20,000 FCFA" << "1 opérations" << 1;
        QTest::newRow("jour") << "jour" << "20,000 FCFA" << "?" << "?" << 1;
        QTest::newRow("historique") << "historique" << "20,000 FCFA" << "+20,000 FCFA" << "1 opérations" << 0;
    }
    void un_chargement_en_echec()
    {
        QFETCH(QString, lecture);
        QFETCH(QString, solde);
        QFETCH(QString, entrees);
        QFETCH(QString, nb_entrees);
        QFETCH(int, lignes);
        // The fund is real and recorded first, so the loaders that are not replaced find 20,000 to
        // show.
        QVERIFY(CaisseController().initialiser_caisse_jour(20000).succes);
        CaisseWidget page;
        // The exception comes from inside the read function, so the page has to catch it in the
        // loader concerned for the remaining loaders to run.
        const auto echec = [] { throw std::runtime_error("base verrouillée"); };
        if (lecture == QLatin1String("solde"))
            page.lectures.solde_actuel = [echec]() -> std::optional<double> { echec(); return 0; };
        else if (lecture == QLatin1String("solde sans valeur"))
            page.lectures.solde_actuel = []() -> std::optional<double> { return std::nullopt; };
        else if (lecture == QLatin1String("jour"))
            page.lectures.mouvements_par_jour = [echec](const QString&) -> ResumeCaisseJour { echec(); return {}; };
        else
            page.lectures.historique = [echec](int) -> std::vector<MouvementCaisse> { echec(); return {}; };
        // Building the page has already loaded the true figures. They are overwritten with "?" and
        // the list is emptied, so that after charger_donnees() anything still marked was not
        // written by its loader and anything else was.
        page.val_solde->setText(QStringLiteral("?"));
        page.val_entrees->setText(QStringLiteral("?"));
        page.sub_entrees->setText(QStringLiteral("?"));
        page.table_mouvements->setRowCount(0);
        page.charger_donnees();
        QCOMPARE(page.val_solde->text(), solde);
        QCOMPARE(page.val_entrees->text(), entrees);
        QCOMPARE(page.sub_entrees->text(), nb_entrees);
        QCOMPARE(page.table_mouvements->rowCount(), lignes);
        // A failed balance read is said under the figure it left in place.
        QCOMPARE(page.sub_solde->text(), lecture.startsWith(QLatin1String("solde")) ? CaisseWidget::TEXTE_SOLDE_ILLISIBLE
                                                                                    : QStringLiteral("Disponible"));
        // The picture is taken for a single data row, and just when the environment variable names
        // a folder. An ordinary run skips this block and never shows the page.
        if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
            !dossier.isEmpty() && lecture == QLatin1String("solde sans valeur")) {
            page.resize(1100, 640);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.grab().save(QDir(dossier).filePath(QStringLiteral("page_caisse_solde_illisible.png")));
        }
        if (lecture.startsWith(QLatin1String("solde"))) {
            // Read again: the page says the balance is back.
            page.lectures.solde_actuel = [] { return std::optional<double>(20000); };
            // Reloading the balance by itself must also clear the warning below it; otherwise the
            // page would show a good figure still described as unreadable.
            page.charger_solde();
            QCOMPARE(page.val_solde->text(), QStringLiteral("20,000 FCFA"));
            QCOMPARE(page.sub_solde->text(), QStringLiteral("Disponible"));
        }
    }

    // A closing needs the balance it counts the drawer against: when it
    // cannot be read, the page says so and opens no closing.
    void cloture_sans_solde_lisible()
    {
        CaisseWidget page;
        // An empty optional stands for a balance that could not be read, which is different from a
        // balance of zero.
        page.lectures.solde_actuel = [] { return std::optional<double>(); };
        Pilote pilote({ok});
        page.btn_cloture->click();
        QVERIFY(pilote.fini());
        // The whole list is compared, not just its first entry, so this warning must be the one
        // box the pilot met.
        QCOMPARE(pilote.vus, QStringList{QStringLiteral("Clôture impossible|Le solde de la caisse n'a pas pu être lu : la "
                                                        "clôture n'est pas possible pour l'instant. Réessayez dans un "
                                                        "moment.")});
        QCOMPARE(page.sub_solde->text(), CaisseWidget::TEXTE_SOLDE_ILLISIBLE);
    }

    // A balance below zero (older records, exits of other screens) never
    // reads as money available: it shows in red.
    void solde_negatif_en_rouge()
    {
        // The movements are written through the model, since the page refuses an exit above the
        // drawer and could not produce this state. The balance is 1,000 - 5,000 = -4,000.
        session_scope([](Session& s) {
            MouvementCaisse::enregistrer(s, MouvementCaisse::ENTREE, 1000, CaisseController::MOTIF_FOND,
                                         QStringLiteral("ESPECES"), {}, std::nullopt, true);
            MouvementCaisse::enregistrer(s, MouvementCaisse::SORTIE, 5000, QStringLiteral("Ancienne sortie"),
                                         QStringLiteral("ESPECES"));
        });
        CaisseWidget page;
        QCOMPARE(page.val_solde->text(), QStringLiteral("-4,000 FCFA"));
        QVERIFY(page.val_solde->styleSheet().contains(QLatin1String(theme::PELVOR_RED)));
        // The page is never shown here, so isVisible() would be false for any child. isVisibleTo()
        // asks whether the label would appear if the page did, which is the real question.
        QVERIFY(!page.lbl_cloture->isVisibleTo(&page));   // no closing yet today
    }

    // An amount typed reads the same under every system locale, in both dialogs.
    void montant_sous_chaque_locale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("fr_FR") << "fr_FR";
    }
    void montant_sous_chaque_locale()
    {
        QFETCH(QString, locale);
        // A default-constructed QLocale takes the current default, kept here to be put back.
        const QLocale avant;
        // Widgets pick up the default locale when they are built, so both dialogs must be created
        // between the two setDefault() calls. The old default returns before the first check: a
        // failed check leaves the function at once and would otherwise pass the changed locale on
        // to later tests.
        QLocale::setDefault(QLocale(locale));
        OperationCaisseDialog operation(nullptr, false);
        ClotureCaisseDialog cloture(nullptr, QDate::currentDate(), 60800);
        QLocale::setDefault(avant);
        // The counted cash starts at the expected balance given to the constructor, grouped with a
        // space even under the C locale.
        QCOMPARE(cloture.solde_reel_input->text(), QStringLiteral("FCFA 60 800"));
        // Whole francs: grouped thousands are read, a fraction of a franc is
        // refused with its reason, never rounded away.
        for (inputs::SpinNombre* champ : {operation.montant_input, cloture.solde_reel_input}) {
            champ->selectAll();
            QTest::keyClicks(champ, QStringLiteral("15 000"));
            QCOMPARE(champ->value(), 15000.0);
            champ->selectAll();
            QTest::keyClicks(champ, QStringLiteral("15000,5"));
            // The refusal is read from lu(), which carries the reason, because value() alone could
            // not tell a rejected text from an accepted amount.
            QVERIFY(!champ->lu().ok());
            QVERIFY(champ->lu().erreur.contains(QStringLiteral("fraction de franc")));
        }
    }

    void evolution_data()
    {
        QTest::addColumn<double>("fond_hier");     // 0: none
        QTest::addColumn<double>("fond_jour");
        QTest::addColumn<double>("sortie_jour");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("couleur");
        // The change is today's balance minus the one yesterday ended with: 20,000 - 0, then
        // 10,000 - 10,000, then 8,500 - 10,000. Zero takes a plus sign and the same colour as a
        // rise.
        QTest::newRow("rien hier") << 0.0 << 20000.0 << 0.0 << "+20,000 FCFA" << "#70c9a0";
        QTest::newRow("aucun changement") << 10000.0 << 0.0 << 0.0 << "+0 FCFA" << "#70c9a0";
        QTest::newRow("baisse") << 10000.0 << 0.0 << 1500.0 << "-1,500 FCFA" << "#dc3545";
    }
    void evolution()
    {
        QFETCH(double, fond_hier);
        QFETCH(double, fond_jour);
        QFETCH(double, sortie_jour);
        QFETCH(QString, texte);
        QFETCH(QString, couleur);
        CaisseController caisse;
        if (fond_hier > 0) {
            QVERIFY(caisse.initialiser_caisse_jour(fond_hier).succes);
            // Must come before today's movements are recorded, because it shifts everything in the
            // table. Moving the first fund away also leaves today free for a fund of its own.
            vers_hier();
        }
        if (fond_jour > 0)
            QVERIFY(caisse.initialiser_caisse_jour(fond_jour).succes);
        if (sortie_jour > 0)
            QVERIFY(caisse.sortie_caisse(sortie_jour, QStringLiteral("Achat")).succes);
        CaisseWidget page;
        QCOMPARE(page.val_evolution->text(), texte);
        QVERIFY(page.val_evolution->styleSheet().contains(couleur));
    }

    // What the operation dialog hands on, and what it refuses.
    void dialogue_operation_data()
    {
        QTest::addColumn<bool>("initiale");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("refus");         // empty: emitted
        QTest::addColumn<QVariantMap>("attendu");
        QTest::newRow("rien") << false << 0.0 << "" << 0 << "💵 Espèces" << "Le montant doit être > 0" << QVariantMap{};
        // Spaces and line breaks alone do not make a reason: the text is trimmed before it is
        // tested, and the next row shows the trimmed text being handed on.
        QTest::newRow("motif blanc") << false << 1500.0 << "  \n \n " << 0 << "💵 Espèces" << "Le motif est obligatoire"
                                     << QVariantMap{};
        QTest::newRow("sortie mobile") << false << 1500.0 << "  Recharge Orange \n" << 1 << "📱 Mobile Money" << ""
                                       << QVariantMap{{"type", "SORTIE"}, {"montant", 1500.0}, {"motif", "Recharge Orange"},
                                                      {"mode", "MOBILE_MONEY"}, {"mode_label", "📱 Mobile Money"}};
        // Whole francs: the smallest entry is one franc.
        QTest::newRow("entree credit") << false << 1.0 << "Dépôt" << 0 << "📝 Crédit" << ""
                                       << QVariantMap{{"type", "ENTREE"}, {"montant", 1.0}, {"motif", "Dépôt"},
                                                      {"mode", "CREDIT"}, {"mode_label", "📝 Crédit"}};
        // The empty reason, type and mode of this row are never entered. The dialog supplies them
        // itself, which is why an empty reason is not refused here.
        QTest::newRow("fond") << true << 50000.0 << "" << 0 << "" << ""
                              << QVariantMap{{"type", "INITIAL"}, {"montant", 50000.0}, {"motif", "Caisse initiale du jour"},
                                             {"mode", "ESPECES"}, {"mode_label", "💵 Espèces"}};
    }
    void dialogue_operation()
    {
        QFETCH(bool, initiale);
        QFETCH(double, montant);
        QFETCH(QString, motif);
        QFETCH(int, type);
        QFETCH(QString, mode);
        QFETCH(QString, refus);
        QFETCH(QVariantMap, attendu);
        OperationCaisseDialog d(nullptr, initiale);
        QVariantMap recu;
        int emis = 0;
        // The receiver counts as well as stores, so a second emission for one validation would be
        // noticed.
        connect(&d, &OperationCaisseDialog::operation_validee, [&](const QVariantMap& m) {
            recu = m;
            ++emis;
        });
        d.montant_input->setValue(montant);
        if (!initiale) {
            d.type_combo->setCurrentIndex(type);
            d.mode_combo->setCurrentText(mode);
            d.motif_input->setPlainText(motif);
        }
        // A refusal opens one message box that needs an answer, otherwise valider() would not
        // return. An accepted entry opens none, so the pilot gets no step.
        Pilote pilote(refus.isEmpty() ? QList<Pilote::Etape>{} : QList<Pilote::Etape>{ok});
        // Called directly, without exec(). accept() still sets the dialog's result, which is how
        // acceptance is checked below.
        d.valider();
        if (refus.isEmpty()) {
            QCOMPARE(emis, 1);
            QCOMPARE(recu, attendu);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        } else {
            QVERIFY(pilote.fini());
            QCOMPARE(pilote.vus, QStringList{QStringLiteral("Erreur|") + refus});
            QCOMPARE(emis, 0);
        }
    }

    void annuler_n_emet_rien()
    {
        OperationCaisseDialog d(nullptr, false);
        QSignalSpy emis(&d, &OperationCaisseDialog::operation_validee);
        // The form is filled with a valid amount and reason, so the lack of a signal comes from
        // the two closing buttons and not from a refused entry.
        d.montant_input->setValue(100);
        d.motif_input->setPlainText(QStringLiteral("x"));
        d.btn_close->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.btn_annuler->click();
        QCOMPARE(emis.count(), 0);
        // The screenshot of the ordinary dialog.
        OperationCaisseDialog vue(nullptr, false);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        QVERIFY(vue.grab().save(QDir::tempPath() + QStringLiteral("/caisse_operation.png")));
    }

    void ecart_data()
    {
        QTest::addColumn<double>("ecart");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("couleur");
        QTest::addColumn<QString>("question");    // empty: none asked
        // The gap is the counted cash minus the expected 100,000: a count of 90,000 gives -10,000.
        // The label puts a plus sign on zero and above, while the question shows a positive gap
        // without one, hence the separate column.
        QTest::newRow("0") << 0.0 << "+0 FCFA" << "#70c9a0" << "";
        QTest::newRow("-10000") << -10000.0 << "-10,000 FCFA" << "#dc3545" << "-10,000";
        // The counted cash is whole francs (a fraction is refused as typed):
        // the smallest gap is one franc, and it is asked about.
        QTest::newRow("1") << 1.0 << "+1 FCFA" << "#70c9a0" << "1";
        QTest::newRow("-1") << -1.0 << "-1 FCFA" << "#dc3545" << "-1";
    }
    void ecart()
    {
        QFETCH(double, ecart);
        QFETCH(QString, texte);
        QFETCH(QString, couleur);
        QFETCH(QString, question);
        ClotureCaisseDialog d(nullptr, QDate(2025, 3, 14), 100000, 120000, 20000, 4);
        QSignalSpy cloture(&d, &ClotureCaisseDialog::cloture_effectuee);
        // The counted cash starts equal to the expected balance, so there is no gap until somebody
        // types another amount.
        QCOMPARE(d.lbl_ecart->text(), QStringLiteral("+0 FCFA"));
        d.solde_reel_input->setValue(100000 + ecart);
        QCOMPARE(d.lbl_ecart->text(), texte);
        QVERIFY(d.lbl_ecart->styleSheet().contains(couleur));
        // No pilot is set up for a zero gap because no question is expected; the closing must go
        // through in one call.
        if (question.isEmpty()) {
            d.valider_cloture();
        } else {
            // The first answer is no: nothing is emitted and the dialog is not accepted. The same
            // dialog is then validated again and the yes lets it through, so a refusal must leave
            // it usable.
            Pilote pilote({non, oui});
            d.valider_cloture();
            QCOMPARE(cloture.count(), 0);
            QCOMPARE(d.result(), int(QDialog::Rejected));
            d.valider_cloture();
            QVERIFY(pilote.fini());
            QCOMPARE(pilote.vus.value(0), QStringLiteral("Écart détecté|Un écart de %1 FCFA a été détecté.\n"
                                                         "Voulez-vous quand même clôturer ?")
                                              .arg(question));
        }
        QCOMPARE(cloture.count(), 1);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void rapport_de_cloture()
    {
        const QString long_motif = QStringLiteral("Réglement fournisseur de riz parfumé n° 2025-114");
        // The figures agree with the constructor's totals: entries of 50,000 + 10,800 = 60,800,
        // less the exit of 2,500, leave 58,300 expected. The 58,000 counted below gives the -300
        // looked for in the PDF. The reason "A & <B>" checks that markup characters are printed as
        // they were typed.
        std::vector<MouvementCaisse> jour{
            mouvement(QStringLiteral("ENTREE"), 50000, QStringLiteral("Caisse initiale du jour"), QTime(8, 5)),
            mouvement(QStringLiteral("ENTREE"), 10800, QStringLiteral("A & <B>"), QTime(9, 30)),
            mouvement(QStringLiteral("SORTIE"), 2500, long_motif, QTime(17, 45))};
        ClotureCaisseDialog d(nullptr, QDate(2025, 3, 14), 58300, 60800, 2500, 3, jour, QStringLiteral("Awa Koné"));
        d.solde_reel_input->setValue(58000);
        d.observations_input->setPlainText(QStringLiteral("Billet de 500 manquant"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.grab().save(QDir::tempPath() + QStringLiteral("/caisse_cloture.png")));

        Pilote pilote({ok});
        d.imprimer_cloture();
        QVERIFY(pilote.fini());
        const QString chemin = d.chemin_rapport();
        // The file name comes from the closing's date, not from the day of printing, so each day
        // has one report path.
        QVERIFY(chemin.endsWith(QStringLiteral("/clotures/cloture_20250314.pdf")));
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("PDF généré|✅ Rapport de clôture généré avec succès !")));
        QCOMPARE(m_ouverts, QStringList{chemin});
        const QString texte = test_support::texte_pdf(chemin, 0, false);
        // The reason is cut to 30 characters in the report. "Réglement fournisseur de riz p" must
        // be there, and the check after the loop makes sure that the 31st character is not.
        for (const QString& attendu :
             {QStringLiteral("CLÔTURE DE CAISSE"), QStringLiteral("Date: 14/03/2025"), QStringLiteral("Opérateur: Awa Koné"),
              QStringLiteral("RÉCAPITULATIF DES SOLDES"), QStringLiteral("RÉCAPITULATIF DES MOUVEMENTS"),
              QStringLiteral("DÉTAIL DES OPÉRATIONS"), QStringLiteral("-300 FCFA"), QStringLiteral("+60,800 FCFA"),
              QStringLiteral("A & <B>"), long_motif.left(30), QStringLiteral("17:45"), QStringLiteral("Billet de 500 manquant")})
            QVERIFY2(texte.contains(attendu), qPrintable(attendu));
        QVERIFY(!texte.contains(long_motif.left(31)));
        QFile::copy(chemin, QDir::tempPath() + QStringLiteral("/caisse_cloture.pdf"));

        // Printed again: the same file, the later report.
        d.observations_input->setPlainText(QStringLiteral("Recompté"));
        Pilote encore({ok});
        d.imprimer_cloture();
        QVERIFY(encore.fini());
        const QString second = test_support::texte_pdf(chemin, 0, false);
        QVERIFY(second.contains(QStringLiteral("Recompté")));
        QVERIFY(!second.contains(QStringLiteral("Billet de 500")));
        // The count covers the whole report folder. A test placed earlier that printed a report
        // for another date would raise it.
        QCOMPARE(QDir(QFileInfo(chemin).absolutePath()).entryList(QDir::Files).size(), 1);
    }

    // A busy day's detail over several pages: every page repeats the header
    // row, and each movement is printed once.
    void rapport_sur_plusieurs_pages()
    {
        // The generator is fed directly, without a dialog or database, as it needs nothing more
        // than the data structure and a path.
        DonneesCloture d;
        d.date = QStringLiteral("14/03/2025");
        // The "-fin" ending keeps the numbered reasons apart: without it, looking for
        // "Mouvement-1" would also match "Mouvement-10" and the count of one would fail. The times
        // run minute by minute from 08:00 to 10:29.
        for (int i = 0; i < 150; ++i)
            d.mouvements.push_back(mouvement(QStringLiteral("ENTREE"), 100 + i, QStringLiteral("Mouvement-%1-fin").arg(i),
                                             QTime(8, 0).addSecs(i * 60)));
        const QString chemin = QDir(m_db.folder()).filePath(QStringLiteral("cloture_longue.pdf"));
        PDFClotureCaisse().generer_cloture(chemin, d);
        const int pages = test_support::pages_pdf(chemin);
        QVERIFY(pages >= 3);
        QString tout;
        // Pages are numbered from 1. Their texts are joined so that the count below spans the
        // document and would catch a row lost or printed twice at a page break.
        for (int p = 1; p <= pages; ++p) {
            const QString texte = test_support::texte_pdf(chemin, p);
            QVERIFY2(texte.contains(QStringLiteral("Heure")) && texte.contains(QStringLiteral("Motif")), qPrintable(QString::number(p)));
            tout += texte;
        }
        for (int i = 0; i < 150; ++i)
            QCOMPARE(tout.count(QStringLiteral("Mouvement-%1-fin").arg(i)), 1);
        // The signature block belongs after the last movement, so it is looked for on the final
        // page.
        QVERIFY(test_support::texte_pdf(chemin, pages).contains(QStringLiteral("Signature de l'opérateur")));
    }

    // A report folder that cannot be made: the error, no file, still open.
    void rapport_impossible()
    {
        const QString dossier = QDir(m_db.folder()).filePath(QStringLiteral("PelvorPOS/clotures"));
        // An ordinary file is put where the report folder should be, so the directory cannot be
        // created there. The folder left by earlier reports has to go first, or the file could not
        // take its name.
        QDir(dossier).removeRecursively();
        QFile bouchon(dossier);
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        bouchon.close();
        ClotureCaisseDialog d(nullptr, QDate(2025, 3, 15));
        Pilote pilote({ok});
        d.imprimer_cloture();
        QVERIFY(pilote.fini());
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("Erreur|❌ ")));
        QVERIFY(m_ouverts.isEmpty());
        // The blocking file is removed so that the next test, which prints a report, can create
        // the folder again.
        QFile::remove(dossier);
        QVERIFY(!QFile::exists(d.chemin_rapport()));
    }

    // From the seller screen's "💰 Caisse": the fund typed into the page, a
    // cash sale of 10 800 at the screen, the page again, the closing report
    // naming the seller, then a closing with the counted cash right, which
    // asks nothing.
    void depuis_l_ecran_vendeur()
    {
        Produit riz;
        session_scope([&](Session& s) { riz = test_support::creer_produit_avec_sous_unites(s, 100.0); });
        VenteVendeurWidget ecran(3, QStringLiteral("Caisse Principale"), 50000, QStringLiteral("Awa"));
        {
            // Holds the dialog that hosts the page, which stays open beneath the operation dialog
            // and its success box. The three steps match this nesting, from the outside in.
            QPointer<QDialog> premier;
            Pilote pilote({[&](QWidget* hote) {
                               premier = qobject_cast<QDialog*>(hote);
                               auto* page = hote->findChild<CaisseWidget*>();
                               QVERIFY(page);
                               page->btn_initial->click();
                           },
                           saisir(50000),
                           [&](QWidget* w) {
                               ok(w);
                               // The host dialog is closed a little later, once the success box
                               // has had time to finish, since this step still runs inside that
                               // box's event loop. With premier as the timer's context, the call
                               // is dropped if the dialog is already gone. The captured reference
                               // stays valid because the click on the header returns after the
                               // host dialog closes.
                               QTimer::singleShot(50, premier, [&] { premier->accept(); });
                           }});
            ecran.header->btn_caisse->click();
            QVERIFY(pilote.fini());
        }
        QCOMPARE(valeur_sql(QStringLiteral("SELECT utilisateur_id FROM mouvements_caisse")).toLongLong(), 3);

        // 72 units at 150 make 10,800, the exact amount paid below.
        ecran.controller->ajouter_produit(riz.id, riz.nom, {}, 72, QStringLiteral("Unité"), 150);
        InfosPaiement paiement;
        paiement.montant = 10800;
        QVERIFY(ecran.controller->valider_vente(paiement));

        // Set by the step that finds the page and used again by the last step to close its host
        // dialog. Both variables sit outside the pilot because several steps share them.
        CaisseWidget* page = nullptr;
        int clotures = 0;
        // First the sale's warning (no ticket printer here), then the page.
        Pilote pilote({ok,
                       [&](QWidget* hote) {
                           page = hote->findChild<CaisseWidget*>();
                           QVERIFY(page);
                           QCOMPARE(page->operateur, QStringLiteral("Awa"));
                           // The fund and the cash sale add up: 50,000 + 10,800 = 60,800, counted
                           // as two entries, with the sale in row 0 as the newest.
                           QCOMPARE(page->val_solde->text(), QStringLiteral("60,800 FCFA"));
                           QCOMPARE(page->val_entrees->text(), QStringLiteral("+60,800 FCFA"));
                           QCOMPARE(page->sub_entrees->text(), QStringLiteral("2 opérations"));
                           QCOMPARE(page->table_mouvements->item(0, 2)->text(), QStringLiteral("10,800 FCFA"));
                           QCOMPARE(page->table_mouvements->item(0, 1)->text(), QStringLiteral("➕ ENTRÉE"));
                           // Connected after the fund and the sale, so the counter sees just what
                           // happens from here on: the closing, once.
                           connect(page, &CaisseWidget::caisse_modifiee, [&] { ++clotures; });
                           page->btn_cloture->click();
                       },
                       [&](QWidget* w) {
                           auto* d = qobject_cast<ClotureCaisseDialog*>(w);
                           QVERIFY(d);
                           QCOMPARE(d->operateur, QStringLiteral("Awa"));
                           QCOMPARE(d->solde_reel_input->value(), 60800.0);
                           // This click opens the "PDF généré" box, which the pilot's next step
                           // accepts while the present step is still waiting inside click(). When
                           // it returns, the report is written and its path noted, so both can be
                           // checked before validating.
                           d->btn_imprimer->click();
                           QCOMPARE(m_ouverts, QStringList{d->chemin_rapport()});
                           const QString texte = test_support::texte_pdf(d->chemin_rapport(), 0, false);
                           for (const QString& attendu : {QStringLiteral("Opérateur: Awa"), QStringLiteral("60,800 FCFA"),
                                                          QStringLiteral("10,800 FCFA")})
                               QVERIFY2(texte.contains(attendu), qPrintable(attendu));
                           // The counted cash was left at the expected 60,800, so no gap question
                           // appears and the next box is the success message. A question here
                           // would take the step meant for that message and shift the rest.
                           d->btn_valider->click();
                       },
                       ok,
                       [&](QWidget* w) {
                           ok(w);
                           // page->window() is the dialog hosting the page. Accepting it ends the
                           // modal loop started by the header button, and the click below can
                           // return.
                           static_cast<QDialog*>(page->window())->accept();
                       }});
        ecran.header->btn_caisse->click();
        QVERIFY(pilote.fini());
        // Boxes are numbered in the order they opened: 0 the sale's warning, 1 the page, 2 the
        // closing dialog, 3 the PDF message, 4 the closing's success.
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("Attention|")));
        QVERIFY(pilote.vus.value(3).startsWith(QStringLiteral("PDF généré|")));
        QCOMPARE(pilote.vus.value(4), QStringLiteral("Succès|Caisse clôturée avec succès !"));
        QCOMPARE(clotures, 1);
    }
};

// Supplies main() with a QApplication, which widgets require. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCaisseWidget)
#include "tst_caisse_widget.moc"
