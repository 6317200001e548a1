// The products page: defaults on an empty store, a round trip of every
// setting (a typed prefix, a decimal VAT rate under a French locale) and a
// reset that writes nothing until saved.
#include "core/controllers/parametres/produit_controller.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "ui/widgets/parametres/produit_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Reads the row straight from the store, past the page, so a check shows what was really written
// and not what a field displays. A key with no row gives the value of a default Parametre instead
// of failing.
QString stocke(const QString& cle)
{
    return session_scope([&](Session& s) {
        return Parametre::trouver(s, QStringLiteral("produits"), cle).value_or(Parametre{}).valeur;
    });
}

} // namespace

// The slots share one database and run in the order they are declared, and that order matters. The
// defaults need a store nothing has been saved to, aller_retour then leaves 25 and 18.5 in it, and
// the reset at the end checks that the 25 is still there. Each slot builds its own page, which
// loads whatever the store holds at that moment.
class TstProduitParamWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<test_support::TempShopDatabase>(); }

    void defauts_sur_un_magasin_vide()
    {
        ProduitWidget page;
        QVERIFY(page.stock_global->isChecked());
        QVERIFY(page.stock_options_frame->isEnabled());
        QCOMPARE(page.alert_seuil->value(), 10.0);
        QCOMPARE(page.image_size->currentIndex(), 1);
        QVERIFY(page.image_size->isEnabled());
        QCOMPARE(page.prix_type->currentIndex(), 1);
        QCOMPARE(page.tva_default->value(), 18.0);
        QCOMPARE(page.arrondi->currentIndex(), 2);
        QCOMPARE(page.prefixe_code->currentText(), QStringLiteral("PROD-"));
    }

    void aller_retour()
    {
        // Under this locale 18.5 is displayed as "18,5". The page must still store it with a point
        // and read it back unchanged.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        {
            // The inner block destroys this page before `relue` is built, so the values read back
            // can only come from the store.
            ProduitWidget page;
            page.stock_global->setChecked(false);
            QVERIFY(!page.stock_options_frame->isEnabled());
            // Set while the stock frame is disabled: the threshold is still saved and comes back
            // as 25.
            page.alert_seuil->setValue(25);
            page.tva_default->setValue(18.5);
            page.prefixe_code->setEditText(QStringLiteral("RIZ-"));
            page.email_notif->setEditText(QString());
            QSignalSpy modifie(&page, &ProduitWidget::parametres_modifies);
            // Armed before the save, because the save shows a box that must be answered.
            test_support::PiloteModal pilote({test_support::ok});
            page.sauvegarder();
            QTRY_VERIFY(pilote.fini());
            QCOMPARE(pilote.vus.value(0), QStringLiteral("Succès|✅ Paramètres produits sauvegardés"));
            QCOMPARE(modifie.size(), 1);
        }
        QCOMPARE(stocke(QStringLiteral("tva_par_defaut")), QStringLiteral("18.5"));
        QCOMPARE(stocke(QStringLiteral("gestion_stock_global")), QStringLiteral("False"));
        ProduitWidget relue;
        QVERIFY(!relue.stock_global->isChecked());
        QCOMPARE(relue.alert_seuil->value(), 25.0);
        QCOMPARE(relue.tva_default->value(), 18.5);
        QCOMPARE(relue.prefixe_code->currentText(), QStringLiteral("RIZ-"));
        // Slots that follow run with the C locale as default again, so the comma in "12,5" is not
        // accepted thanks to a French setting.
        QLocale::setDefault(QLocale::c());
    }

    // A rate reads "12,5" as 12.5; the threshold, a whole count, refuses it
    // and the save stores nothing.
    void nombres_tapes_data()
    {
        QTest::addColumn<bool>("seuil");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<double>("valeur");
        QTest::newRow("TVA à virgule") << false << QStringLiteral("12,5") << true << 12.5;
        QTest::newRow("TVA en lettres") << false << QStringLiteral("dix") << false << 0.0;
        QTest::newRow("TVA négative") << false << QStringLiteral("-5") << false << 0.0;
        // The space is read as a thousands separator, giving 1000. In the unreadable rows `valeur`
        // is never compared, so its 0.0 means nothing.
        QTest::newRow("seuil entier groupé") << true << QStringLiteral("1 000") << true << 1000.0;
        QTest::newRow("seuil à virgule") << true << QStringLiteral("12,5") << false << 0.0;
    }

    void nombres_tapes()
    {
        QFETCH(bool, seuil);
        QFETCH(QString, texte);
        QFETCH(bool, lisible);
        QFETCH(double, valeur);
        ProduitWidget page;
        page.stock_global->setChecked(true);   // the threshold is typed only then
        inputs::SpinNombre* champ = seuil ? page.alert_seuil : page.tva_default;
        // Typing goes to the spin box's inner line, as keystrokes from a user would. Selecting all
        // first makes "12,5" replace the current value instead of being inserted into it.
        QLineEdit* ligne = champ->findChild<QLineEdit*>();
        ligne->selectAll();
        QTest::keyClicks(ligne, texte);
        const MontantLu lu = champ->lu();
        QCOMPARE(lu.ok(), lisible);
        // The field's own reading and the page's validation must agree: no validation message
        // exactly when the text is readable.
        QCOMPARE(page.valider_parametres().isEmpty(), lisible);
        if (lisible) {
            QCOMPARE(*lu.valeur, valeur);
            return;
        }
        // Both keys are joined into one string, so a single comparison after the refused save
        // shows that neither was touched.
        const QString avant = stocke(QStringLiteral("tva_par_defaut")) + stocke(QStringLiteral("seuil_alerte_stock"));
        QSignalSpy modifie(&page, &ProduitWidget::parametres_modifies);
        test_support::PiloteModal pilote({test_support::ok});
        page.sauvegarder();
        QTRY_VERIFY(pilote.fini());
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("Saisie invalide|")));
        QCOMPARE(modifie.size(), 0);
        QCOMPARE(stocke(QStringLiteral("tva_par_defaut")) + stocke(QStringLiteral("seuil_alerte_stock")), avant);
    }

    void reinitialiser_sans_ecrire()
    {
        ProduitWidget page;
        // Two boxes are expected: the question, answered yes, then a box to acknowledge.
        test_support::PiloteModal pilote({test_support::oui, test_support::ok});
        page.reinitialiser();
        QTRY_VERIFY(pilote.fini());
        QVERIFY(page.stock_global->isChecked());
        QCOMPARE(page.alert_seuil->value(), 10.0);
        // The field went back to 10, but the store still holds the 25 saved by aller_retour: a
        // reset only changes the page.
        QCOMPARE(stocke(QStringLiteral("seuil_alerte_stock")), QStringLiteral("25"));
    }
};

QTEST_MAIN(TstProduitParamWidget)
#include "tst_produit_param_widget.moc"
