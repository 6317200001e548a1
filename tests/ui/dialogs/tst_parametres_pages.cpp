// The invoicing, printer, display-mode and theme pages: the number rule and
// its check, what each page shows of the stored settings, the printer list
// and the test print, the mode switch and its restart, and the theme stored
// before it is applied.
#include "core/controllers/parametre_controller.h"
#include "core/controllers/parametres/parametres.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/app_data.h"
#include "core/platform/redemarrage.h"
#include "core/platform/spooler.h"
#include "support/captures.h"
#include "support/cups_prive.h"
#include "support/pdf_texte.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/choix_modele_reportlab.h"
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/parametres/imprimante_widget.h"
#include "ui/widgets/parametres/mode_widget.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/parametres/theme_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include "ui/widgets/inputs/spin_nombre.h"
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

// Reads one setting in a session of its own under a read lock. The result is empty when nothing is
// stored, so the tests write !stocke(...) for "never written" and use * where the row must exist.
std::optional<QString> stocke(const QString& categorie, const QString& cle)
{
    return session_scope([&](Session& s) { return parametres::stockage::lire(s, categorie, cle); }, Verrou::Lecture);
}

// Runs raw SQL in its own session, past the settings' own writing code. The tests use it for the
// triggers that make a store fail and for values planted directly in the table.
void sql(const QString& texte)
{
    session_scope([&](Session& s) { s.exec(texte); });
}

// Runs the action while a PiloteModal answers the boxes it opens, one step of etapes per box, and
// returns what was seen as "title|text". The pilot has to exist before the action starts, since a
// modal box holds the click until it is answered. An empty list means that no box came up.
QStringList boites_pendant(const std::function<void()>& action, QList<PiloteModal::Etape> etapes = {ok, ok, ok})
{
    PiloteModal pilote(etapes);
    action();
    // Runs the event loop a little longer, so that a box opened just after the action still meets
    // the pilot and lands in the list.
    QTest::qWait(50);
    return pilote.vus;
}

} // namespace

// Qt Test calls init() and cleanup() around every data row as well as every plain test, so each
// row starts with a new database and a new spooler, and nothing stored by one reaches the next.
class TestParametresPages : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_db;
    // Shared with the platform layer: the pages print through it while the tests keep this handle
    // to add printers, make a step fail and read the jobs.
    std::shared_ptr<platform::FileSpooler> m_spooler;

private slots:
    // Tests open and close windows all the time. By default Qt asks the application to quit when
    // the last one closes, which would disturb the event loops of later tests.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        // The database comes first because the spooler's folder is placed inside the database's
        // own folder.
        m_db = std::make_unique<TempShopDatabase>();
        m_spooler = std::make_shared<platform::FileSpooler>(m_db->folder() + QStringLiteral("/imprimantes"));
        platform::set_spooler(m_spooler);
    }
    void cleanup()
    {
        // The mode tests install hooks that capture their local variables by reference. Those
        // variables are gone by now, so the hooks are dropped before anything could call them.
        platform::set_redemarreur({});
        m_db.reset();
    }

    // ---- invoicing --------------------------------------------------------------

    void regle_numero_data()
    {
        // Each row types a prefix and a number and expects the example label. The number is padded
        // to at least four digits, so 7 gives 0007 while 12345 stays whole.
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("date");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("simple") << "FAC" << 1 << false << "FAC-0001";
        QTest::newRow("blancs autour") << " AB " << 1 << false << "AB-0001";
        // The separator is added whatever the prefix ends with: "FAC-" + "-" + "0001" gives two
        // dashes.
        QTest::newRow("tiret final") << "FAC-" << 1 << false << "FAC--0001";
        QTest::newRow("cinq chiffres") << "FAC" << 12345 << false << "FAC-12345";
        // Two blanks trim to nothing and the rule falls back to "FAC". Saving the same text is
        // refused, as the "blancs" row of validation() shows.
        QTest::newRow("vide: FAC") << "  " << 1 << false << "FAC-0001";
        QTest::newRow("espace intérieur") << "A B" << 7 << false << "A B-0007";
    }
    void regle_numero()
    {
        QFETCH(QString, prefixe);
        QFETCH(int, numero);
        QFETCH(bool, date);
        QFETCH(QString, attendu);
        FacturationWidget page;
        page.prefixe_facture->setText(prefixe);
        page.prochain_numero_facture->setValue(numero);
        page.inclure_date_numero->setChecked(date);
        // The label follows the three fields by itself; no refresh is called here.
        QCOMPARE(page.exemple_numero->text(), attendu);
        // The rows leave the date off, since the label would change with the day. The dated form
        // is checked on the static rule with a fixed date: 31 January 2025 goes between prefix and
        // number as 20250131.
        QCOMPARE(FacturationWidget::regle_numero(QStringLiteral("FAC"), 1, true, QDate(2025, 1, 31)),
                 QStringLiteral("FAC-20250131-0001"));
    }

    void cinq_numeros()
    {
        FacturationWidget page;
        page.prefixe_facture->setText(QStringLiteral("FAC"));
        // 999999 is the highest value the field takes, but the preview counts on past it: the next
        // number is 1000000, with seven digits and no cut. Four digits is a minimum width, not a
        // limit.
        page.prochain_numero_facture->setValue(999999);
        QCOMPARE(boites_pendant([&] { page.btn_test->click(); }),
                 QStringList{"Test|5 prochains numéros:\n• FAC-999999\n• FAC-1000000\n• FAC-1000001\n• FAC-1000002\n• FAC-1000003"});
    }

    void validation_data()
    {
        // An empty raison stands for an accepted prefix; the same column then decides which box,
        // how many store calls and how many signals validation() expects.
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<QString>("raison");
        QTest::newRow("vide") << "" << "Préfixe requis";
        QTest::newRow("blancs") << "   " << "Préfixe requis";
        // '|' comes before '/' in the text, yet '/' is the character reported, so the reason does
        // not follow the order of typing.
        QTest::newRow("barre et oblique: l'oblique d'abord") << "A|B/" << "Caractère interdit: '/'";
        QTest::newRow("contre-oblique") << "A\\B" << "Caractère interdit: '\\'";
        QTest::newRow("espace intérieur") << "A B" << "";
    }
    void validation()
    {
        QFETCH(QString, prefixe);
        QFETCH(QString, raison);
        FacturationWidget page;
        page.prefixe_facture->setText(prefixe);
        QCOMPARE(page.valider_parametres(), raison);
        QSignalSpy sauvees(&page, &FacturationWidget::parametres_sauvegardes);
        bool stocke_appele = false;
        // Stands in for the real store and reports success, so the test can tell whether the page
        // got as far as storing. A refused prefix must stop before this call.
        page.set_enregistreur([&](const QVariantMap&) {
            stocke_appele = true;
            return std::pair<bool, QString>{true, QString()};
        });
        const QStringList vus = boites_pendant([&] { page.btn_sauvegarder->click(); });
        QCOMPARE(vus.size(), 1);
        // The number in the success box sits between U+2068 and U+2069, the Unicode marks that
        // isolate a piece of text so its direction does not mix with the words around it. The
        // expected string needs both marks to match.
        QCOMPARE(vus.first(), raison.isEmpty() ? QStringLiteral("Succès|✅ Paramètres sauvegardés\nProchain: \u2068") + page.exemple_numero->text() + QChar(0x2069)
                                               : QStringLiteral("Erreur|") + raison);
        QCOMPARE(stocke_appele, raison.isEmpty());
        // The signal goes with a completed save: one for an accepted prefix, none for a refused
        // one.
        QCOMPARE(sauvees.size(), raison.isEmpty() ? 1 : 0);
    }

    void facturation_chargee_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("date");
        QTest::newRow("rien") << QVariantMap{} << "FAC" << 1 << false;
        // The number never goes below 1: a stored "0" and an empty text both show 1.
        QTest::newRow("zéro") << QVariantMap{{"prochain_numero_facture", "0"}} << "FAC" << 1 << false;
        QTest::newRow("vide") << QVariantMap{{"prochain_numero_facture", ""}} << "FAC" << 1 << false;
        // One above the field's maximum is brought back to 999999 instead of being dropped for the
        // default.
        QTest::newRow("au-delà") << QVariantMap{{"prochain_numero_facture", "1000000"}} << "FAC" << 999999 << false;
        // Settings arrive as text, so "42" must become a number and "True", with its capital, a
        // ticked box. modele_facture is given too, to show that the page does not hand it back.
        QTest::newRow("textes stockés") << QVariantMap{{"prefixe_facture", "FV"}, {"prochain_numero_facture", "42"},
                                                       {"inclure_date_numero", "True"}, {"modele_facture", "moderne"}}
                                        << "FV" << 42 << true;
    }
    void facturation_chargee()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, prefixe);
        QFETCH(int, numero);
        QFETCH(bool, date);
        FacturationWidget page;
        page.set_parametres(params);
        QCOMPARE(page.prefixe_facture->text(), prefixe);
        // The field's value() is a double, and QCOMPARE needs the same type on both sides.
        QCOMPARE(page.prochain_numero_facture->value(), double(numero));
        QCOMPARE(page.inclure_date_numero->isChecked(), date);
        // A QVariantMap sorts its keys, hence the alphabetical order. modele_facture is absent
        // because the model cards store their choice themselves on a click, as choix_modele()
        // shows.
        QCOMPARE(page.get_parametres().keys(), (QStringList{"inclure_date_numero", "prefixe_facture", "prochain_numero_facture"}));
    }

    // The window's save-all stores nothing while the invoicing page refuses.
    void sauvegarder_tout_refuse()
    {
        ParametreDialog d;
        d.facturation_widget->prefixe_facture->setText(QStringLiteral("A/B"));
        const QStringList vus = boites_pendant([&] { QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier); });
        // One box, the refusal: no success message may follow it.
        QCOMPARE(vus.size(), 1);
        QVERIFY2(vus.first().contains(QStringLiteral("Caractère interdit: '/'")), qPrintable(vus.first()));
        QVERIFY(!stocke(QStringLiteral("facturation"), QStringLiteral("prefixe_facture")));
        // The company name belongs to another section. Its absence shows that the refusal comes
        // before any section is written, not just before the invoicing one.
        QVERIFY(!stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")));
    }

    // ---- invoice models ----------------------------------------------------------------

    void choix_modele()
    {
        // Stored before the widget is built, because the widget takes its first selection from the
        // store.
        session_scope([](Session& s) {
            parametres::stockage::ecrire(s, QStringLiteral("facturation"), QStringLiteral("modele_facture"), QStringLiteral("moderne"));
        });
        QStringList ouverts;
        {
            ChoixModeleReportLabWidget c;
            QVERIFY(c.card_moderne->is_selected && !c.card_classique->is_selected && !c.card_professionnel->is_selected);
            QCOMPARE(c.get_modele(), QStringLiteral("moderne"));
            // Replaces the opening of the PDF with a recorder, so no viewer starts during the
            // test; true reports that the file was opened.
            c.ouvrir_fichier = [&](const QString& f) { ouverts << f; return true; };
            QSignalSpy change(&c, &ChoixModeleReportLabWidget::modele_change);
            // The right button is used on purpose: the card reacts to it as well. The choice is
            // stored at once, without a save button.
            QTest::mouseClick(c.card_professionnel, Qt::RightButton);
            QVERIFY(c.card_professionnel->is_selected && !c.card_moderne->is_selected);
            QCOMPARE(change.size(), 1);
            QCOMPARE(*stocke(QStringLiteral("facturation"), QStringLiteral("modele_facture")), QStringLiteral("professionnel"));

            // Unknown id: no card, the classic model renders.
            c.set_modele(QStringLiteral("ancien"));
            QVERIFY(!c.card_classique->is_selected && !c.card_moderne->is_selected && !c.card_professionnel->is_selected);
            c.btn_apercu->click();
            c.btn_apercu->click();
            QCOMPARE(ouverts.size(), 2);
            QCOMPARE(ouverts.at(0), ouverts.at(1));   // two previews, one file
            QCOMPARE(QFileInfo(ouverts.at(0)).fileName(), QStringLiteral("apercu_classique.pdf"));
            // The text is read back from the PDF itself, so a file with the right name but no
            // content would not pass.
            QVERIFY(texte_pdf(ouverts.at(0)).contains(QStringLiteral("APERÇU-001")));
        }
        // A refused store: the box, the cards back on the stored choice.
        sql(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON parametres WHEN NEW.cle = 'modele_facture' "
                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        ChoixModeleReportLabWidget c;
        QSignalSpy change(&c, &ChoixModeleReportLabWidget::modele_change);
        // The row for modele_facture already exists, so storing the new choice is an update and
        // sets off the trigger.
        const QStringList vus = boites_pendant([&] { QTest::mouseClick(c.card_classique, Qt::LeftButton); });
        QCOMPARE(vus.size(), 1);
        QVERIFY(vus.first().startsWith(QStringLiteral("Erreur|❌ ")));
        // This is a new widget, so "ancien" can only come from the store: the earlier set_modele()
        // wrote it, unknown as it is. After the failure the widget returns to that value and again
        // selects no card.
        QCOMPARE(c.get_modele(), QStringLiteral("ancien"));
        QVERIFY(!c.card_classique->is_selected);
        // Listeners must not hear of a choice that was not stored.
        QVERIFY(change.isEmpty());
    }

    void apercu_de_la_page()
    {
        FacturationWidget page;
        QStringList ouverts;
        page.modele_widget->ouvrir_fichier = [&](const QString& f) { ouverts << f; return true; };
        // A blank prefix would be refused on saving, but the preview goes through the number rule
        // and shows FAC-0001.
        page.prefixe_facture->setText(QStringLiteral("  "));
        QCOMPARE(boites_pendant([&] { page.afficher_apercu_facture(); }), QStringList{"Aperçu|✅ PDF généré"});
        QCOMPARE(ouverts.size(), 1);
        const QString t = texte_pdf(ouverts.first());
        QVERIFY2(t.contains(QStringLiteral("FAC-0001")) && t.contains(QStringLiteral("Riz 5kg")), qPrintable(t));
        // The preview works from what the page shows and leaves the settings untouched.
        QVERIFY(!stocke(QStringLiteral("facturation"), QStringLiteral("prefixe_facture")));
    }

    // ---- printer ---------------------------------------------------------------------

    void imprimante_chargee_data()
    {
        QTest::addColumn<QString>("type");   // "<absent>": nothing stored
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<QString>("format_affiche");
        QTest::newRow("thermal") << "thermal" << "58mm" << ImprimanteWidget::THERMIQUE << "58mm";
        QTest::newRow("ancien thermique") << "thermique" << "80mm" << ImprimanteWidget::THERMIQUE << "80mm";
        // Case does not matter for the type, but the format must match a listed entry exactly: "58
        // mm" with a space is not "58mm", so the page stays on 80mm.
        QTest::newRow("Thermal") << "Thermal" << "58 mm" << ImprimanteWidget::THERMIQUE << "80mm";
        QTest::newRow("rien de stocké") << "<absent>" << "<absent>" << ImprimanteWidget::THERMIQUE << "80mm";
        QTest::newRow("classic") << "classic" << "<absent>" << ImprimanteWidget::CLASSIQUE << "80mm";
    }
    // Opened through the window and saved again, a shop keeps its road.
    void imprimante_chargee()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QString, affiche);
        QFETCH(QString, format_affiche);
        // "<absent>" writes no row at all, which is not the same case as a stored empty text.
        if (type != QLatin1String("<absent>"))
            session_scope([&](Session& s) { parametres::stockage::ecrire(s, QStringLiteral("impression"), QStringLiteral("type_impression"), type); });
        if (format != QLatin1String("<absent>"))
            session_scope([&](Session& s) { parametres::stockage::ecrire(s, QStringLiteral("impression"), QStringLiteral("format_ticket"), format); });
        ParametreDialog d;
        ImprimanteWidget* page = d.imprimante_widget;
        QCOMPARE(page->type_imprimante->currentText(), affiche);
        QCOMPARE(page->format_ticket->currentText(), format_affiche);
        // The window is never shown here, so isVisible() would be false whatever the type.
        // isVisibleTo(page) asks whether the group would show if the page did.
        QCOMPARE(page->thermal_group->isVisibleTo(page), affiche == ImprimanteWidget::THERMIQUE);
        // The boxes are answered so that the save can finish; their text is not what this test
        // checks.
        boites_pendant([&] { d.sauvegarder_tout(); });
        const bool a4 = affiche == ImprimanteWidget::CLASSIQUE;
        // Saving brings the older spellings to a single one: "thermique" and "Thermal" both come
        // back as "thermal", and so does a shop with nothing stored.
        QCOMPARE(*stocke(QStringLiteral("impression"), QStringLiteral("type_impression")),
                 a4 ? QStringLiteral("classic") : QStringLiteral("thermal"));
    }

    void liste_imprimantes()
    {
        for (const char* n : {"Fax", "Caisse 80", "PDF Creator", "OneNote", "EPSON TM-T20"})
            m_spooler->add_printer(QString::fromLatin1(n));
        m_spooler->add_printer(QStringLiteral("Microsoft Print to PDF"), true);
        ImprimanteWidget page;
        QStringList noms;
        for (int i = 0; i < page.nom_imprimante->count(); ++i)
            noms << page.nom_imprimante->itemText(i);
        // Fax, PDF Creator and OneNote are left out. The printer added last, with true, comes
        // first and is the one selected; the others keep the order in which they were added.
        QCOMPARE(noms, (QStringList{"Microsoft Print to PDF", "Caisse 80", "EPSON TM-T20"}));
        QCOMPARE(page.nom_imprimante->currentText(), QStringLiteral("Microsoft Print to PDF"));

        // Two failing refreshes: the fallback names, once.
        m_spooler->fail_step(QStringLiteral("EnumPrinters"), QStringLiteral("spouleur arrêté"));
        page.actualiser_imprimantes();
        page.actualiser_imprimantes();
        // A failed listing keeps the three names already shown and adds the fallback names still
        // missing: 3 + 2 = 5. The second failure must add nothing more.
        QCOMPARE(page.nom_imprimante->count(), 5);   // "EPSON TM-T20" was listed already
        for (const QString& n : ImprimanteWidget::IMPRIMANTES_SECOURS())
            QCOMPARE(page.nom_imprimante->findText(n) >= 0, true);
    }

    void test_impression_thermique()
    {
        m_spooler->add_printer(QStringLiteral("Caisse 58"), true);
        ImprimanteWidget page;
        page.type_imprimante->setCurrentText(ImprimanteWidget::THERMIQUE);
        page.format_ticket->setCurrentText(QStringLiteral("58mm"));
        page.nom_imprimante->setCurrentText(QStringLiteral("Caisse 58"));
        QCOMPARE(boites_pendant([&] { page.btn_test->click(); }), QStringList{"Test|✅ Impression test réussie !"});
        // jobs().size() is a size_t, so the expected count is given the same type for QCOMPARE.
        QCOMPARE(m_spooler->jobs().size(), size_t(1));
        // The ticket's text can be searched directly in the raw bytes sent to the printer.
        QVERIFY(m_spooler->jobs()[0].data.contains("TEST-001"));
        QCOMPARE(m_spooler->jobs()[0].printer, QStringLiteral("Caisse 58"));

        // This name is not in the list. setCurrentText() accepts it because the combo box is
        // editable; on a fixed list it would leave "Caisse 58" selected and the print would
        // succeed.
        page.nom_imprimante->setCurrentText(QStringLiteral("Imprimante inconnue"));
        QCOMPARE(boites_pendant([&] { page.btn_test->click(); }),
                 QStringList{"Test|❌ Échec de l'impression test : l'imprimante « Imprimante inconnue » est "
                             "introuvable.\nVérifiez que l'imprimante est allumée et connectée."});
        // Still the one job from before: the failed test left nothing in the spooler.
        QCOMPARE(m_spooler->jobs().size(), size_t(1));
    }

    // The test page on a private scheduler whose queue refuses jobs or is
    // stopped: the box says the spooler's reason beside its advice.
    void test_impression_refusee_data()
    {
        QTest::addColumn<QString>("etat");
        QTest::addColumn<QString>("raison");
        QTest::newRow("refuse") << "refuse" << "l'imprimante « TICKETS » refuse les travaux";
        QTest::newRow("arrêtée") << "arretee" << "l'imprimante « TICKETS » est arrêtée";
    }
    void test_impression_refusee()
    {
        QFETCH(QString, etat);
        QFETCH(QString, raison);
        // Takes away the file spooler so that printing goes to the private CUPS server below. This
        // comes before the page is built, since the page lists its printers when it is created.
        platform::set_spooler(nullptr);
        test_support::CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file(QStringLiteral("TICKETS"), true));
        QVERIFY(etat == QLatin1String("refuse") ? cups.refuser(QStringLiteral("TICKETS"))
                                                : cups.arreter(QStringLiteral("TICKETS")));
        ImprimanteWidget page;
        page.type_imprimante->setCurrentText(ImprimanteWidget::THERMIQUE);
        page.nom_imprimante->setCurrentText(QStringLiteral("TICKETS"));
        QCOMPARE(boites_pendant([&] { page.btn_test->click(); }),
                 QStringList{QStringLiteral("Test|❌ Échec de l'impression test : %1.\nVérifiez que l'imprimante est "
                                            "allumée et connectée.")
                                 .arg(raison)});
        // The refused page must not stay in the queue, or it would come out later when the queue
        // is opened again.
        QCOMPARE(cups.titres_de_tous(QStringLiteral("TICKETS")), QStringList{});
        // A check that fails above returns early and skips this line; init() installs a new
        // spooler before the next test in any case.
        platform::set_spooler(m_spooler);
    }

    void test_impression_pdf()
    {
        ImprimanteWidget page;
        page.type_imprimante->setCurrentText(ImprimanteWidget::CLASSIQUE);
        QStringList proposes;
        // Replaces the file dialog. It notes the suggested path and returns an empty string, which
        // the page takes as a cancelled choice.
        page.demander_fichier = [&](QWidget*, const QString&, const QString& propose, const QString&) {
            proposes << propose;
            return QString();
        };
        QVERIFY(boites_pendant([&] { page.btn_test->click(); }).isEmpty());   // cancelled: nothing
        // The dialog opens in the user's documents, never the program's folder.
        QCOMPARE(proposes, QStringList{QDir(platform::documents_folder()).filePath(QStringLiteral("test_impression.pdf"))});

        const QString pdf = QDir(m_db->folder()).filePath(QStringLiteral("test.pdf"));
        page.demander_fichier = [&](QWidget*, const QString&, const QString&, const QString&) { return pdf; };
        QCOMPARE(boites_pendant([&] { page.btn_test->click(); }), QStringList{"Test|✅ PDF généré: " + pdf});
        QVERIFY(texte_pdf(pdf).contains(QStringLiteral("Page de test - Impression OK")));
        // The classic type writes a file and sends no job to the spooler.
        QVERIFY(m_spooler->jobs().empty());
    }

    // ---- display mode ------------------------------------------------------------------

    void mode()
    {
        QStringList lances;
        QList<int> sorties;
        // The first hook starts a program and says whether it started, the second receives the
        // exit code. Both just record, so the test program is neither launched again nor ended.
        platform::set_redemarreur({[&](const QString& p) { lances << p; return true; }, [&](int c) { sorties << c; }});
        ModeController modes;
        QVERIFY(modes.set_mode(ModeController::MODE_STANDARD));
        ModeWidget page;
        QVERIFY(page.standard_card->radio_btn->isChecked());
        // Saving the mode already in use gives this notice instead of the restart question.
        QCOMPARE(boites_pendant([&] { page.save_btn->click(); }), QStringList{"Aucun changement|Le mode 'Mode Standard' est déjà actif."});

        // The click lands on the card, not on its radio button; the card has to move the selection
        // by itself.
        QTest::mouseClick(page.expert_card, Qt::LeftButton);
        QCOMPARE(page.current_mode, ModeController::MODE_EXPERT);
        QVERIFY(!page.standard_card->radio_btn->isChecked());
        QSignalSpy change(&page, &ModeWidget::mode_changed);
        QCOMPARE(boites_pendant([&] { page.save_btn->click(); }, {non}),
                 QStringList{"Redémarrage nécessaire|✅ Mode 'Mode Expert' activé.\n\nL'application doit redémarrer pour appliquer "
                             "les changements.\n\nRedémarrer maintenant ?"});
        QCOMPARE(modes.get_mode(), ModeController::MODE_EXPERT);   // kept for the next start
        // After No the mode is stored but the running program keeps the old one, so mode_changed
        // stays silent.
        QVERIFY(change.isEmpty());
        QVERIFY(lances.isEmpty());

        // Hosted by the window: Yes, one child, exit 0.
        QVERIFY(modes.set_mode(ModeController::MODE_STANDARD));
        // Built once the mode is back to standard. With expert still stored, the save would answer
        // "already active" and never ask about a restart.
        ParametreDialog d;
        QTest::mouseClick(d.mode_widget->expert_card, Qt::LeftButton);
        boites_pendant([&] { d.mode_widget->save_btn->click(); }, {oui});
        // The program starts its own executable again. A single entry shows that the page and the
        // window around it do not both launch one.
        QCOMPARE(lances, QStringList{QCoreApplication::applicationFilePath()});
        QCOMPARE(sorties, QList<int>{0});
        QCOMPARE(modes.get_mode(), ModeController::MODE_EXPERT);
    }

    // A new program that cannot be started is said once, whoever asked for
    // it; this one goes on, the new mode stored for its next opening.
    void mode_sans_redemarrage_data()
    {
        // Both settings are tried because the window could also react to the page's restart, and
        // the error must still appear once.
        QTest::addColumn<bool>("dans_la_fenetre");
        QTest::newRow("page seule") << false;
        QTest::newRow("dans la fenêtre") << true;
    }
    void mode_sans_redemarrage()
    {
        QFETCH(bool, dans_la_fenetre);
        int lances = 0;
        QList<int> sorties;
        // The launch hook returns false, as if the new program could not be started.
        platform::set_redemarreur({[&](const QString&) { ++lances; return false; }, [&](int c) { sorties << c; }});
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        // Just one of the two pointers is filled. They are declared out here so that the page used
        // below lives until the end of the test.
        std::unique_ptr<ParametreDialog> fenetre;
        std::unique_ptr<ModeWidget> seule;
        if (dans_la_fenetre)
            fenetre = std::make_unique<ParametreDialog>();
        else
            seule = std::make_unique<ModeWidget>();
        ModeWidget* page = fenetre ? fenetre->mode_widget : seule.get();
        QTest::mouseClick(page->expert_card, Qt::LeftButton);
        // Takes the place of a plain answer in the list: it captures the error box, then must
        // press OK itself, or the box would stay open and hold the test.
        const auto capture = [](QWidget* box) {
            QVERIFY(capturer(*box, QStringLiteral("mode_sans_redemarrage")).isEmpty());
            ok(box);
        };
        // Yes to the restart, then the captured error. The last ok is a spare: a second error box
        // would be answered and show up in the list, which expects two entries.
        QCOMPARE(boites_pendant([&] { page->save_btn->click(); }, {oui, capture, ok}),
                 (QStringList{"Redémarrage nécessaire|✅ Mode 'Mode Expert' activé.\n\nL'application doit redémarrer pour "
                              "appliquer les changements.\n\nRedémarrer maintenant ?",
                              "Erreur|✅ Mode 'Mode Expert' enregistré.\n\n❌ Le programme n'a pas pu redémarrer de "
                              "lui-même. Il reste pour l'instant dans le mode précédent : fermez-le puis ouvrez-le à "
                              "nouveau pour passer au mode 'Mode Expert'."}));
        QCOMPARE(lances, 1);
        // The program exits after a successful launch and not otherwise; leaving here would close
        // the shop's program with nothing in its place.
        QVERIFY(sorties.isEmpty());
        QCOMPARE(ModeController().get_mode(), ModeController::MODE_EXPERT);
    }

    // ---- theme -------------------------------------------------------------------------

    void theme()
    {
        sql(QStringLiteral("INSERT INTO parametres (categorie, cle, valeur, type_donnee) VALUES ('app', 'theme', 'light', 'string')"));
        ParametreController c;
        {
            ThemeWidget page(&c);
            QVERIFY(page.theme_light->isChecked());
            QVERIFY(!page.theme_pelvor->isChecked() && !page.theme_dark->isChecked());
            // Replaces the colour picker with a fixed answer, so no dialog opens.
            page.demander_couleur = [](const QColor&, QWidget*, const QString&) { return QColor(Qt::red); };
            page.red_btn->click();
            // The red button writes the "error" colour as soon as it is picked, before any click
            // on apply. Qt::red is stored as text in the #rrggbb form.
            QCOMPARE(*stocke(QStringLiteral("colors"), QStringLiteral("error")), QStringLiteral("#ff0000"));
            QCOMPARE(page.red_preview->styleSheet(), QStringLiteral("QWidget { background-color: #ff0000; border-radius: 4px; }"));
            // A default QColor is invalid, which is also what Qt's colour dialog returns on
            // cancel. The blue button must then leave "primary" unwritten.
            page.demander_couleur = [](const QColor&, QWidget*, const QString&) { return QColor(); };
            page.blue_btn->click();
            QVERIFY(!stocke(QStringLiteral("colors"), QStringLiteral("primary")));

            page.theme_dark->setChecked(true);
            QCOMPARE(boites_pendant([&] { page.btn_apply->click(); }), QStringList{"Information|Thème 'dark' appliqué"});
            QCOMPARE(*stocke(QStringLiteral("app"), QStringLiteral("theme")), QStringLiteral("dark"));
            // Apply has two effects, checked apart: the stored value for the next start and the
            // style manager's current theme.
            QCOMPARE(page.style_manager->current_theme, QStringLiteral("dark"));
        }
        // Unknown stored theme: nothing checked, apply stores "pelvor".
        sql(QStringLiteral("UPDATE parametres SET valeur = 'ocean' WHERE cle = 'theme'"));
        {
            // A new page is needed because the checked button is set from the store when the page
            // is built.
            ThemeWidget page(&c);
            QVERIFY(!page.theme_pelvor->isChecked() && !page.theme_light->isChecked() && !page.theme_dark->isChecked());
            QCOMPARE(boites_pendant([&] { page.btn_apply->click(); }), QStringList{"Information|Thème 'pelvor' appliqué"});
            QCOMPARE(*stocke(QStringLiteral("app"), QStringLiteral("theme")), QStringLiteral("pelvor"));
        }
        // A refused store: its reason, the look kept.
        sql(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON parametres WHEN NEW.cle = 'theme' "
                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        // The style sheet belongs to the whole application, so comparing it before and after shows
        // whether the dark look was applied despite the failed store.
        const QString feuille = qApp->styleSheet();
        ThemeWidget page(&c);
        page.theme_dark->setChecked(true);
        const QStringList vus = boites_pendant([&] { page.btn_apply->click(); });
        QCOMPARE(vus.size(), 1);
        QVERIFY2(vus.first().startsWith(QStringLiteral("Erreur|")), qPrintable(vus.first()));
        QCOMPARE(qApp->styleSheet(), feuille);
        // Still the theme applied in the block above: storing comes first, and its failure stops
        // the change of look.
        QCOMPARE(page.style_manager->current_theme, QStringLiteral("pelvor"));
    }
};

// Builds the QApplication that the widgets need and runs the private slots as tests. The class is
// declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestParametresPages)
#include "tst_parametres_pages.moc"
