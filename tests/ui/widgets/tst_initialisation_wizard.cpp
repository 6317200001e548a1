// The books' set-up as the user meets it: amounts typed the French way, a
// field that cannot be read keeping the assistant on its page, rows of other
// accounts removed by their own button, the opening stored from the
// Installation page, and the question offered once to an administrator.
#include "comptabilite_pelvor/stockage/base.h"
#include "core/controllers/initialisation_controller.h"
#include "core/db/session.h"
#include "core/installation_manager.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/premier_demarrage.h"
#include "ui/widgets/initialisation/initialisation.h"
#include "ui/widgets/inputs/date_input.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/widgets/parametres/installation_widget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

namespace {

// A picture for the eye when PELVOR_CAPTURES names a folder.
void capturer(QWidget* w, const QString& nom)
{
    // The folder must already exist: the result of save is not looked at, so a wrong path gives no
    // picture and no failure.
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

// Types the text key by key, so whatever the field does on a keystroke happens as it would for a
// user; setText would skip a validator. An empty text just leaves the field cleared.
void taper(MoneyInput* champ, const QString& texte)
{
    champ->line_edit->clear();
    QTest::keyClicks(champ->line_edit, texte);
}

// Reads the label in front of a form row, counted from 0. The row must exist and have a label
// item, since the item is used without a check; a label that is not a QLabel gives an empty
// string.
QString libelle_rangee(QFormLayout* layout, int rangee)
{
    auto* label = qobject_cast<QLabel*>(layout->itemAt(rangee, QFormLayout::LabelRole)->widget());
    return label ? label->text() : QString();
}

} // namespace

// All tests share one temporary shop and its books, and Qt Test runs them in the order they are
// declared. That order matters: the refusal tests expect no opening entry in the books,
// ouverture_depuis_la_page_installation then stores the one opening, and
// question_du_premier_demarrage wipes it before it starts. A new test that stores an opening must
// come after the refusals or clean up behind itself.
class TstInitialisationWizard : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    // The database is made first and the books last. Members are destroyed in the reverse order,
    // so the database outlives both of the others.
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
    }
    // The books are let go here, while the database and the signals still stand.
    void cleanupTestCase() { m_livres.reset(); }

    // An empty field and an unreadable one both read as 0, so "lisible" is what separates them: ""
    // is a valid zero, while "12,5" and "mille" must be reported. A comma is accepted between
    // groups of three digits, not as a decimal mark.
    void montants_tapes_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<qint64>("capital");
        QTest::addColumn<bool>("lisible");
        QTest::newRow("blancs") << QStringLiteral("1 500 000") << qint64(1500000) << true;
        QTest::newRow("virgules") << QStringLiteral("1,500,000") << qint64(1500000) << true;
        QTest::newRow("vide") << QString() << qint64(0) << true;
        QTest::newRow("fraction") << QStringLiteral("12,5") << qint64(0) << false;
        QTest::newRow("lettres") << QStringLiteral("mille") << qint64(0) << false;
    }

    // The amount and the complaint are checked together. champ_illisible gives the label of the
    // refused field, or an empty string when every field can be read.
    void montants_tapes()
    {
        QFETCH(QString, texte);
        QFETCH(qint64, capital);
        QFETCH(bool, lisible);
        SoldesForm form;
        taper(form.soldes.value(QStringLiteral("capital")).field, texte);
        QCOMPARE(form.get_soldes().capital, capital);
        QCOMPARE(form.champ_illisible(), lisible ? QString() : QStringLiteral("Capital social"));
    }

    // An amount the field refuses keeps the assistant on the balances page,
    // naming the field; it is never read as 0.
    void champ_illisible_garde_la_page()
    {
        InitialisationWizard assistant;
        assistant.show();
        // Two steps lead from the welcome page through the date page to the balances.
        assistant.next();
        assistant.next();
        QCOMPARE(assistant.currentPage(), static_cast<QWizardPage*>(assistant.page_soldes));
        taper(assistant.page_soldes->soldes_form->soldes.value(QStringLiteral("caisse")).field, QStringLiteral("12,5"));
        // The pilot must be in place before next(), because the message is modal and would
        // otherwise wait for a click that nobody makes. Its list holds one action per expected
        // window, in order, and vus keeps what each window said.
        test_support::PiloteModal pilote({test_support::ok});
        assistant.next();
        QTRY_VERIFY(pilote.fini());
        QVERIFY(pilote.vus.value(0).contains(QStringLiteral("« Caisse »")));
        QCOMPARE(assistant.currentPage(), static_cast<QWizardPage*>(assistant.page_soldes));
    }

    // Three rows are typed as 410, 411 and 412 with 100, 200 and 300. Removing the middle one must
    // leave 410 and 412, with the last relabelled "Compte 2:". The same position is then removed
    // again, which fails if a button remembers the index it was created with: the row of 412 was
    // made at index 2 but now stands at 1.
    void chaque_croix_retire_sa_rangee()
    {
        SoldesForm form;
        for (int i = 0; i < 3; ++i)
            form._ajouter_compte();
        for (int i = 0; i < 3; ++i) {
            form.autres_fields[i].code->setText(QStringLiteral("41%1").arg(i));
            taper(form.autres_fields[i].montant, QString::number(100 * (i + 1)));
        }
        form.autres_fields[1].supprimer->click();
        QCOMPARE(form.autres_fields.size(), 2);
        QCOMPARE(libelle_rangee(form.autres_layout, 1), QStringLiteral("Compte 2:"));
        QCOMPARE(form.get_soldes().autres.at(1).code, QStringLiteral("412"));
        form.autres_fields[1].supprimer->click();   // the row now second: the third typed
        QCOMPARE(form.autres_fields.size(), 1);
        QCOMPARE(form.get_soldes().autres.at(0).code, QStringLiteral("410"));
        // With one row left, the new one is numbered from the rows present, so it reads "Compte
        // 2:" and not "Compte 4:".
        form._ajouter_compte();
        QCOMPARE(libelle_rangee(form.autres_layout, 1), QStringLiteral("Compte 2:"));
    }

    // Checks the summary's HTML itself. A fixed balance that is not positive, here stocks at -5,
    // gets no line. A label typed by the user must be escaped, so "<b>Awa</b>" shows its brackets
    // instead of turning bold, and it is wrapped in the Unicode isolates U+2068 and U+2069, which
    // keep its writing direction from disturbing the code and amount after it.
    void resume_en_texte()
    {
        PageResume page;
        SoldesOuverture s;
        s.caisse = 1500000;
        s.stocks = -5;
        s.autres = {CompteOuverture{QStringLiteral("4111"), QStringLiteral("<b>Awa</b>"), 2000, QStringLiteral("CREDIT")}};
        page.set_data(QDate(2026, 1, 1), s);
        const QString texte = page.resume_label->text();
        QVERIFY(texte.contains(QStringLiteral("💰 Caisse: 1,500,000 FCFA<br>")));
        QVERIFY(!texte.contains(QStringLiteral("Stocks")));
        QVERIFY(texte.contains(QStringLiteral("\u2068&lt;b&gt;Awa&lt;/b&gt;\u2069 (4111): 2,000 FCFA (Crédit)")));
        QVERIFY(texte.contains(QStringLiteral("01/01/2026")));
    }

    // An account's label of one word wider than the summary: cut with "…"
    // on its line, which holds whole with its code and amount.
    // An account's label in the summary: cut with "…" to its line only
    // where the line, at the label's own width once laid out, does not
    // hold it (the summary is written before the page is shown).
    void resume_libelle_data()
    {
        // The 500 letters hold no space, so the line cannot be wrapped and has to be cut; only its
        // tail is expected, as the cutting point depends on the font. The second label fits and
        // must come through untouched: left unescaped, its "<!--" would open an HTML comment and
        // hide the code and amount.
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("un mot de 500") << QString(500, QLatin1Char('W')) << "W…\u2069 (4111): 2,000 FCFA (Débit)";
        QTest::newRow("mark-up qui tient") << QStringLiteral("<b>Ets</b> Kone <!--")
                                           << "\u2068<b>Ets</b> Kone <!--\u2069 (4111): 2,000 FCFA (Débit)";
    }
    void resume_libelle()
    {
        QFETCH(QString, libelle);
        QFETCH(QString, attendu);
        PageResume page;
        SoldesOuverture s;
        s.autres = {CompteOuverture{QStringLiteral("4111"), libelle, 2000, QStringLiteral("DEBIT")}};
        // The data is set before the page has its size, so the cut has to follow the width the
        // label gets once laid out.
        page.set_data(QDate(2026, 1, 1), s);
        page.resize(700, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A text document turns the label's HTML back into what the reader sees: tags go, entities
        // become letters and each <br> becomes a line break. The line can then be compared and
        // measured as plain text.
        QTextDocument d;
        d.setHtml(page.resume_label->text());
        QString ligne;
        for (const QString& l : d.toPlainText().split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("(4111)")))
                ligne = l;
        QVERIFY2(ligne.contains(attendu), qPrintable(ligne));
        // The whole line, with code and amount, must fit the label's inner width, or it would
        // wrap.
        QVERIFY2(QFontMetrics(page.resume_label->font()).horizontalAdvance(ligne) <= page.resume_label->contentsRect().width(),
                 qPrintable(ligne.left(60)));
    }

    void refus_dit_pourquoi()
    {
        // This assistant gets a controller, unlike those that only turn pages, so accept() really
        // tries to store the opening.
        InitialisationController controleur;
        InitialisationWizard assistant(&controleur);
        assistant.show();
        // A capital of 1000 with nothing in cash, bank or elsewhere cannot balance, which is the
        // refusal wanted here.
        taper(assistant.page_soldes->soldes_form->soldes.value(QStringLiteral("capital")).field, QStringLiteral("1000"));
        test_support::PiloteModal pilote({test_support::ok});
        // accept() is called directly, without walking the pages; the form can be filled while its
        // page is hidden.
        assistant.accept();
        QTRY_VERIFY(pilote.fini());
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("Erreur|L'initialisation a échoué. Vérifiez les soldes.\n")));
        QVERIFY(pilote.vus.value(0).contains(QStringLiteral("SOLDES DÉSÉQUILIBRÉS")));
        // After a refusal the assistant stays open, so the typed amounts are not lost, and the
        // books hold no opening.
        QVERIFY(assistant.isVisible());
        QCOMPARE(test_support::nombre_ecritures_ouverture(), 0);
    }

    // An extra account typed negative is refused by its name, as a fixed
    // row is, and nothing is stored; it is never left out of the opening.
    void compte_negatif_refuse_par_son_nom_data()
    {
        // The name expected in the message depends on the label: with none, the code stands alone;
        // with one, the label comes first and the code follows in brackets. Each part has its own
        // pair of isolates.
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("nom");
        QTest::newRow("sans libellé") << QString() << QStringLiteral("\u20684111\u2069");
        QTest::newRow("avec libellé") << QStringLiteral("Clients divers")
                                      << QStringLiteral("\u2068Clients divers\u2069 (\u20684111\u2069)");
    }
    void compte_negatif_refuse_par_son_nom()
    {
        QFETCH(QString, libelle);
        QFETCH(QString, nom);
        InitialisationController controleur;
        InitialisationWizard assistant(&controleur);
        assistant.show();
        SoldesForm* form = assistant.page_soldes->soldes_form;
        // Capital and cash balance at 1,000,000 each without the extra account. If the negative
        // row were silently dropped, the rest would be accepted and stored, so the count of 0 at
        // the end proves that it was not.
        taper(form->soldes.value(QStringLiteral("capital")).field, QStringLiteral("1 000 000"));
        taper(form->soldes.value(QStringLiteral("caisse")).field, QStringLiteral("1 000 000"));
        form->_ajouter_compte();
        form->autres_fields[0].code->setText(QStringLiteral("4111"));
        form->autres_fields[0].libelle->setText(libelle);
        taper(form->autres_fields[0].montant, QStringLiteral("-50 000"));
        // The form hands the minus sign on unchanged; the refusal comes later, on accept().
        QCOMPARE(form->get_soldes().autres.value(0).montant, qint64(-50000));

        test_support::PiloteModal pilote({test_support::ok});
        assistant.accept();
        QTRY_VERIFY(pilote.fini());
        QVERIFY2(pilote.vus.value(0).contains(QStringLiteral("Le solde %1 ne peut pas être négatif").arg(nom)),
                 qPrintable(pilote.vus.value(0)));
        QVERIFY(assistant.isVisible());
        QCOMPARE(test_support::nombre_ecritures_ouverture(), 0);
    }

    // Nothing says success before "Terminer" has stored the opening, and the
    // texts name the buttons as they read on their page.
    void textes_et_boutons()
    {
        // No controller is needed, since the test never presses "Terminer".
        InitialisationWizard assistant;
        assistant.show();
        assistant.next();
        assistant.next();
        assistant.next();
        QCOMPARE(assistant.currentPage(), static_cast<QWizardPage*>(assistant.page_resume));
        QCOMPARE(assistant.button(QWizard::NextButton)->text(), QStringLiteral("Suivant"));
        QVERIFY(assistant.page_resume->resume_label->text().contains(QStringLiteral("Cliquez sur Suivant, puis sur Terminer")));
        assistant.next();
        QCOMPARE(assistant.currentPage(), static_cast<QWizardPage*>(assistant.page_final));
        QVERIFY(assistant.button(QWizard::FinishButton)->isVisible());
        const QString avant = assistant.page_final->message_label->text();
        QVERIFY(avant.contains(QStringLiteral("Cliquez sur Terminer")));
        // The message, the title and the subtitle of the last page are all searched, since a claim
        // of success in one of them would be false at this point.
        for (const QString& texte : {avant, assistant.page_final->title(), assistant.page_final->subTitle()})
            QVERIFY2(!texte.contains(QStringLiteral("Initialisation réussie")) && !texte.contains(QStringLiteral("terminée")) &&
                         !texte.contains(QStringLiteral("est prête")),
                     qPrintable(texte));
    }

    // From the Installation page: date, capital, cash and bank typed, then
    // "Terminer": the opening is in the books and the page says so.
    void ouverture_depuis_la_page_installation()
    {
        InstallationWidget page;
        page.resize(900, 600);
        page.show();
        QCOMPARE(page.status_label->text(), QStringLiteral("⚠️ Aucune initialisation détectée"));
        capturer(&page, QStringLiteral("installation_avant"));
        // The first of January of the current year keeps the opening date in step with the day the
        // test runs.
        const QDate debut(QDate::currentDate().year(), 1, 1);
        QString final_apres;

        // Three modal windows are expected, and each action handles one, in this order: the
        // assistant, the page's report, then the assistant's success message. vus follows the same
        // order, so indexes 1 and 2 below are the report and the success message. An extra window
        // would shift them.
        test_support::PiloteModal pilote({
            [&](QWidget* w) {
                // The cast is unchecked: the first modal window has to be the assistant.
                auto* assistant = static_cast<InitialisationWizard*>(w);
                assistant->resize(1000, 700);
                capturer(assistant, QStringLiteral("assistant_1_bienvenue"));
                assistant->next();
                assistant->page_date->date_debut->set_date(debut);
                capturer(assistant, QStringLiteral("assistant_2_date"));
                assistant->next();
                SoldesForm* form = assistant->page_soldes->soldes_form;
                // The amounts balance: a capital of 1,500,000 against 1,000,000 in cash and
                // 500,000 in the bank.
                taper(form->soldes.value(QStringLiteral("capital")).field, QStringLiteral("1 500 000"));
                taper(form->soldes.value(QStringLiteral("caisse")).field, QStringLiteral("1 000 000"));
                taper(form->soldes.value(QStringLiteral("banque")).field, QStringLiteral("500 000"));
                capturer(assistant, QStringLiteral("assistant_3_soldes"));
                assistant->next();
                capturer(assistant, QStringLiteral("assistant_4_resume"));
                assistant->next();
                capturer(assistant, QStringLiteral("assistant_5_final"));
                assistant->button(QWizard::FinishButton)->click();
            },
            test_support::ok,   // the page's report
            [&](QWidget* w) {   // the assistant's "Succès", once stored
                // The success message has the assistant as its parent, which is how the assistant
                // is reached here. With another parent the cast gives null, final_apres stays
                // empty and the check on it fails below.
                if (auto* assistant = qobject_cast<InitialisationWizard*>(w->parentWidget())) {
                    // The text is copied now, while the assistant is certain to exist; after the
                    // click it may be gone.
                    final_apres = assistant->page_final->message_label->text();
                    capturer(assistant, QStringLiteral("assistant_6_apres_terminer"));
                }
                test_support::ok(w);
            },
        });
        // The spy is set before the click, because the signal is sent while the set-up runs.
        QSignalSpy fini(&page, &InstallationWidget::installation_complete);
        QTest::mouseClick(page.btn_init, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(fini.size(), 1);
        QVERIFY(pilote.vus.value(1).startsWith(QStringLiteral("Initialisation réussie|")));
        QVERIFY(pilote.vus.value(1).contains(QStringLiteral("💰 Capital: 1,500,000 FCFA")));
        QCOMPARE(pilote.vus.value(2), QStringLiteral("Succès|Comptabilité initialisée avec succès !"));
        QVERIFY2(final_apres.startsWith(QStringLiteral("✅ Initialisation réussie !")), qPrintable(final_apres));
        QCOMPARE(page.status_label->text(), QStringLiteral("✅ Comptabilité initialisée avec succès"));
        QCOMPARE(page.btn_init->text(), QStringLiteral(" RÉINITIALISER"));

        // Each balance becomes a "code=amount" text, so one contains() checks both and a failure
        // can print the whole list. Other accounts may be present without failing the test.
        const auto balance = m_livres->integration().moteur().balance_generale();
        QStringList comptes;
        for (const auto& ligne : balance)
            comptes << ligne.code + QLatin1Char('=') + QString::number(ligne.solde);
        QVERIFY2(comptes.contains(QStringLiteral("1013=1500000")), qPrintable(comptes.join(QLatin1Char(' '))));
        QVERIFY(comptes.contains(QStringLiteral("571=1000000")));
        QVERIFY(comptes.contains(QStringLiteral("5211=500000")));

        // A page built anew (after a restart, too) reads the stored opening;
        // setting up again asks first, and "Non" changes nothing.
        InstallationWidget relue;
        QCOMPARE(relue.status_label->text(), QStringLiteral("✅ Comptabilité déjà initialisée"));
        {
            // The pilot lives in its own block, so it is gone before the page is shown and
            // photographed.
            test_support::PiloteModal refus({test_support::non});
            QTest::mouseClick(relue.btn_init, Qt::LeftButton);
            QTRY_VERIFY(refus.fini());
            QVERIFY(refus.vus.value(0).startsWith(QStringLiteral("Réinitialiser|")));
        }
        // Still one opening: the refusal neither removed the stored one nor added a second.
        QCOMPARE(test_support::nombre_ecritures_ouverture(), 1);
        relue.resize(900, 600);
        relue.show();
        capturer(&relue, QStringLiteral("installation_apres"));
    }

    void question_du_premier_demarrage()
    {
        // The test before this one left an opening and its settings behind. They are deleted so
        // that the shop looks never set up, the entry lines before the entries they belong to.
        session_scope([](Session& s) {
            s.exec(QStringLiteral("DELETE FROM parametres WHERE categorie IN ('installation', 'boutique')"));
            s.exec(QStringLiteral("DELETE FROM lignes_ecriture"));
            s.exec(QStringLiteral("DELETE FROM ecritures"));
        });
        QWidget fenetre;
        InstallationManager manager([] { return QList<QVariantMap>{}; });
        // A seller is never asked.
        QVERIFY(!premier_demarrage::proposer_initialisation(&fenetre, QStringLiteral("vendeur"), manager));
        {
            // The seller's call above has not used up the question: the administrator is still
            // asked.
            test_support::PiloteModal pilote({test_support::non});
            // The result tells that the question was put, not how it was answered: it is true even
            // though the reply is "Non".
            QVERIFY(premier_demarrage::proposer_initialisation(&fenetre, QStringLiteral("admin"), manager));
            QTRY_VERIFY(pilote.fini());
            QCOMPARE(pilote.vus.value(0), QStringLiteral("Comptabilité|Initialiser la comptabilité maintenant ?"));
        }
        // Answered once: the next administrator's login asks nothing.
        QVERIFY(!premier_demarrage::proposer_initialisation(&fenetre, QStringLiteral("admin"), manager));
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need before any of them is
// built.
QTEST_MAIN(TstInitialisationWizard)
#include "tst_initialisation_wizard.moc"
