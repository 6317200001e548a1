// From the main window's gear, as an administrator: the company name and
// telephone typed, the euro picked, Ctrl+S; the rows are stored, the main
// window refreshed once, and the next sale's A4 invoice prints the new name.
// A store that fails shows the error box alone. With PELVOR_CAPTURES set,
// the pages are photographed at 1366 × 768.
#include "core/controllers/parametres/parametres.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/pdf_texte.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_header.h"
#include "ui/views/parametres_views.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/boutique_widget.h"
#include "ui/widgets/parametres/entreprise_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

using namespace test_support;

namespace {

// Reads one setting in a session of its own, under a read lock, so the checks see what was
// committed and not what a widget still holds.
std::optional<QString> stocke(const QString& categorie, const QString& cle)
{
    return session_scope([&](Session& s) { return parametres::stockage::lire(s, categorie, cle); }, Verrou::Lecture);
}

// Does nothing unless PELVOR_CAPTURES names a folder, so an ordinary run writes no image.
// Otherwise it waits for the layouts to settle before grabbing the widget, and adds ".png" to the
// name.
void photo(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (dossier.isEmpty())
        return;
    test_support::attendre_les_mises_en_page(*w);
    w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

} // namespace

// The methods share one database and depend on their order, which Qt Test takes from the
// declarations. The first stores "Chez Fatou"; the two that follow make a save fail and check that
// this name is still there. Triggers created in SQL stand for the failing store, and they outlive
// the method that creates them until they are dropped.
class TestParametresEcran : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_db;
    // Declared after the database, so destroyed before it.
    std::unique_ptr<ProcessSignals> m_signals;
    // Identifier of the administrator created in initTestCase(); it opens the windows and makes
    // the sale.
    qint64 m_admin = 0;
    qint64 m_riz = 0;

private slots:
    // Runs once, before the other methods. The tables are registered first, then the database is
    // created, then the user, the customer and the product are inserted.
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        enregistrer_tables_commerce();
        enregistrer_tables_produit();
        m_db = std::make_unique<TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        session_scope([&](Session& s) {
            m_admin = creer_utilisateur(s, QStringLiteral("admin"), QStringLiteral("admin")).id;
            creer_client(s, QStringLiteral("Client divers"));
            m_riz = creer_produit_avec_sous_unites(s, 100.0).id;
        });
        // The "classic" type sends the sale below to a PDF file, whose text can then be read.
        ImprimanteController imprimante;
        QVERIFY(imprimante.sauvegarder({{QStringLiteral("type_impression"), QStringLiteral("classic")}}));
    }

    void engrenage_puis_vente()
    {
        MainWindow w(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // -1 can be neither "no signal" nor "one signal", so a step that stopped before reading
        // the spy is told apart from both.
        int modifies = -1;
        // The steps are handed over before the click because the dialog is modal: they run while
        // it is open, one per window, in the order in which the windows appear.
        PiloteModal pilote({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<ParametreDialog*>(fenetre);
                QVERIFY(d);
                QSignalSpy spy(d, &ParametreDialog::parametres_modifies);
                EntrepriseWidget* page = d->entreprise_widget;
                page->nom_entreprise->setFocus();
                QTest::keyClicks(page->nom_entreprise, QStringLiteral("Chez Fatou"));
                QTest::keyClicks(page->telephone_entreprise, QStringLiteral("+225 07 08 09 10"));
                photo(d, QStringLiteral("parametres_entreprise"));
                QTest::mouseClick(d->menu_items.at(1), Qt::LeftButton);
                // The currency is found by its code, so the order of the entries in the list does
                // not matter.
                d->boutique_widget->devise_combo->setCurrentIndex(d->boutique_widget->devise_combo->findData(QStringLiteral("EUR")));
                photo(d, QStringLiteral("parametres_devise"));
                QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);   // the success box is answered by the next step
                // The key press returns once the success box has been answered, so the count is
                // final here. One save must emit one signal, even though two pages were changed.
                modifies = int(spy.size());
                QTest::mouseClick(d->menu_items.at(4), Qt::LeftButton);
                photo(d, QStringLiteral("parametres_bientot"));
                // Closes the dialog, which lets the click on the gear return.
                d->reject();
            },
            ok,
        });
        QTest::mouseClick(w.header()->settings_btn, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        // One entry per window met, in order; a message box gives its title and its text separated
        // by "|". An extra box would make the lists differ.
        QCOMPARE(pilote.vus, (QStringList{"⚙️ Paramètres - PelvorPOS 360", "Succès|✅ Paramètres sauvegardés"}));
        QCOMPARE(modifies, 1);
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), QStringLiteral("Chez Fatou"));
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("telephone")), QStringLiteral("+225 07 08 09 10"));
        // Picking one currency fills two settings, the code and the symbol.
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("code")), QStringLiteral("EUR"));
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("symbole")), QStringLiteral("€"));

        // The next sale's invoice reads the new name.
        VenteController vente(m_admin);
        const QString pdf = QDir(m_db->folder()).filePath(QStringLiteral("facture_test.pdf"));
        // Answers the request for a file path with a fixed one, so no file dialog opens and the
        // test knows where to read the invoice.
        vente.set_demande_chemin_pdf([&](const QString&, const QString&, const QString&) { return pdf; });
        vente.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 2, QStringLiteral("Unité"), 3750);
        QVERIFY(vente.valider_vente());
        QVERIFY(texte_pdf(pdf).contains(QStringLiteral("Chez Fatou")));
    }

    // The trigger refuses updates of the "entreprise" rows. It fires because the name is already
    // stored by the previous method, so saving the new name is an update. RAISE(ABORT) makes the
    // statement fail with the given message.
    void enregistrement_refuse()
    {
        session_scope([](Session& s) {
            s.exec(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON parametres WHEN NEW.categorie = 'entreprise' "
                                  "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        });
        MainWindow w(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        PiloteModal pilote({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<ParametreDialog*>(fenetre);
                QVERIFY(d);
                d->entreprise_widget->nom_entreprise->setText(QStringLiteral("Autre nom"));
                QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);
                d->reject();
            },
            ok,
        });
        QTest::mouseClick(w.header()->settings_btn, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        // The dialog and one box: a success box on top of the error would make three.
        QCOMPARE(pilote.vus.size(), 2);
        // Only the start is compared, as the rest of the text carries the detail of the failure.
        QVERIFY2(pilote.vus.at(1).startsWith(QStringLiteral("Erreur|❌ ")), qPrintable(pilote.vus.at(1)));
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), QStringLiteral("Chez Fatou"));
    }

    // The tabbed views' company tab: a refused copy to the shop's settings
    // is a failed save, said in the error box, with nothing stored.
    void onglets_copie_boutique_refusee()
    {
        // The trigger of the previous method is removed first, so that the company rows can be
        // written and the refusal comes from the copy to "boutique" alone.
        session_scope([](Session& s) {
            s.exec(QStringLiteral("DROP TRIGGER IF EXISTS refus"));
            s.exec(QStringLiteral("CREATE TRIGGER refus_boutique BEFORE UPDATE ON parametres WHEN NEW.categorie = "
                                  "'boutique' BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
            // Updates and insertions are both refused, so the copy fails whether or not its row
            // already exists.
            s.exec(QStringLiteral("CREATE TRIGGER refus_boutique_ajout BEFORE INSERT ON parametres WHEN NEW.categorie = "
                                  "'boutique' BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        });
        ParametresViews v;
        v.entreprise_widget->nom_entreprise->setText(QStringLiteral("Autre nom"));
        v.entreprise_widget->telephone_entreprise->setText(QStringLiteral("+225 01 02 03 04"));
        PiloteModal pilote({ok});
        v.entreprise_widget->sauvegarder();
        QTRY_VERIFY(pilote.fini());
        // value(0) gives an empty string when no box was recorded, so the check fails cleanly
        // instead of indexing past the end.
        QVERIFY2(pilote.vus.value(0).startsWith(QStringLiteral("Erreur|❌ ")), qPrintable(pilote.vus.value(0)));
        // The company rows were not refused themselves; the old name shows that they are not kept
        // when the copy fails.
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), QStringLiteral("Chez Fatou"));
        // Removed so that the methods that follow can write to "boutique" again.
        session_scope([](Session& s) {
            s.exec(QStringLiteral("DROP TRIGGER refus_boutique"));
            s.exec(QStringLiteral("DROP TRIGGER refus_boutique_ajout"));
        });
    }

    // Photographs of the company page with a logo and of the tabbed views.
    void captures()
    {
        if (qEnvironmentVariable("PELVOR_CAPTURES").isEmpty())
            QSKIP("PELVOR_CAPTURES n'est pas défini");
        QImage image(240, 120, QImage::Format_RGB32);
        image.fill(QColor(0x1E, 0x5A, 0xA8));
        const QString logo = QDir(m_db->folder()).filePath(QStringLiteral("logo.png"));
        image.save(logo, "PNG");
        // The logo path is stored before the dialog and the views are built. IF EXISTS lets this
        // method run on its own, when the trigger was never created.
        session_scope([&](Session& s) {
            s.exec(QStringLiteral("DROP TRIGGER IF EXISTS refus"));
            parametres::stockage::ecrire(s, QStringLiteral("entreprise"), QStringLiteral("logo_path"), logo);
        });
        ParametreDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        photo(&d, QStringLiteral("parametres_entreprise_logo"));
        ParametresViews v;
        v.resize(1366, 768);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        photo(&v, QStringLiteral("parametres_onglets"));
    }
};

QTEST_MAIN(TestParametresEcran)
#include "tst_parametres_ecran.moc"
