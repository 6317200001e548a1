// The settings window and its company and currency pages: the menu and
// shortcuts, the load and save cycle that tells the truth, the pages' own
// saves, the logo that survives, the restart, and the tabbed views.
#include "core/controllers/parametre_controller.h"
#include "core/controllers/parametres/parametres.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/redemarrage.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/parametres_views.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/boutique_widget.h"
#include "ui/widgets/parametres/entreprise_widget.h"
#include "ui/widgets/parametres/produit_widget.h"
#include "ui/widgets/parametres/imprimante_widget.h"
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/parametres/parametre_widget.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace test_support;
using parametres::Parametres;

namespace {

// Reads the storage directly, past the pages and controllers, so a test sees what was really
// written. An empty optional means that nothing is stored under the key; tests rely on that to
// show that a refused save left no row.
std::optional<QString> stocke(const QString& categorie, const QString& cle)
{
    return session_scope([&](Session& s) { return parametres::stockage::lire(s, categorie, cle); }, Verrou::Lecture);
}

void sql(const QString& texte)
{
    session_scope([&](Session& s) { s.exec(texte); });
}

// Writes straight to the storage, with no page or controller involved. A window already open
// therefore learns nothing of it until it reloads, which the tabbed views' test relies on.
void ecrire(const QString& categorie, const Parametres& p)
{
    session_scope([&](Session& s) { parametres::stockage::ecrire_tout(s, categorie, p); });
}

// Every write of the category fails, as on a locked or full disk.
void refuser_categorie(const QString& categorie)
{
    // Both INSERT and UPDATE are blocked, so the save fails whether or not the row already exists.
    // The name and the condition carry the category, as in refus_INSERT_entreprise, so other
    // categories can still be written. The triggers go with the test's database.
    for (const char* quand : {"INSERT", "UPDATE"})
        sql(QStringLiteral("CREATE TRIGGER refus_%1_%2 BEFORE %1 ON parametres WHEN NEW.categorie = '%2' "
                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END")
                .arg(QString::fromUtf8(quand), categorie));
}

// Runs `action` and answers every box with its first button; the boxes seen.
QStringList boites_pendant(const std::function<void()>& action, int nombre = 4)
{
    // The default of four steps is more than the tests expect to see, so an extra box is answered
    // and listed, and then fails the comparison, instead of blocking the run.
    QList<PiloteModal::Etape> etapes;
    for (int i = 0; i < nombre; ++i)
        etapes << ok;
    PiloteModal pilote(etapes);
    action();
    // Turns the event loop a little after the action, so a box opened just after it returned is
    // still answered and listed.
    QTest::qWait(50);
    return pilote.vus;
}

// A page that refuses to be stored, as the invoicing page does with a '/'.
class PageQuiRefuse : public QWidget, public parametres_ui::DonneParametres {
public:
    using QWidget::QWidget;
    // Returns a value although the page refuses, so that a window ignoring the refusal would have
    // something to store.
    QVariantMap get_parametres() const override { return {{QStringLiteral("devise"), QStringLiteral("X")}}; }
    // A non-empty text is a refusal and gives its reason.
    QString valider_parametres() const override { return QStringLiteral("caractère « / » interdit"); }
};

// The folder must already exist, since saving does not create it; the logo test makes it first.
// The path returned is the full one inside `dossier`.
QString image_logo(const QString& dossier, const QString& nom)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x5A, 0xA8));
    const QString chemin = QDir(dossier).filePath(nom);
    image.save(chemin, "PNG");
    return chemin;
}

} // namespace

// Each test gets its own database from init() and loses it in cleanup(), so a trigger or row left
// by one cannot reach the next. The dialogs are local to the tests and are gone before the
// database is.
class TestParametreDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_db;

private slots:
    void init() { m_db = std::make_unique<TempShopDatabase>(); }
    void cleanup() { m_db.reset(); }

    void ouverture_et_menu()
    {
        // Stored before the window is built, because the window reads its pages while it is
        // constructed.
        ecrire(QStringLiteral("entreprise"), {{"nom_entreprise", "Chez Fatou"}});
        ParametreDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("⚙️ Paramètres - PelvorPOS 360"));
        QCOMPARE(d.stacked_pages->count(), 10);
        QCOMPARE(d.page_title->text(), QStringLiteral("Entreprise"));
        QVERIFY(d.menu_items.first()->isChecked());
        QCOMPARE(d.entreprise_widget->nom_entreprise->text(), QStringLiteral("Chez Fatou"));

        // The load reads the six categories, in order.
        QStringList lues;
        // The window has already loaded once by now, so only later loads are recorded. The
        // controller is copied into each lambda because `p` changes at every turn of the loop.
        for (const auto& p : d.pages_donnees())
            connect(p.controleur, &BaseParametreController::parametres_charges, this,
                    [&lues, c = p.controleur] { lues << c->categorie; });
        // Called directly to record a full load. The order matters as well as the content: the
        // company first, then the shop, down to the products.
        d.charger_donnees();
        QCOMPARE(lues, (QStringList{"entreprise", "boutique", "facturation", "impression", "backup", "produits"}));

        // Clicking the current entry keeps it checked and reloads its page.
        d.entreprise_widget->nom_entreprise->setText(QStringLiteral("non enregistré"));
        // An edit that was not saved: finding the stored name again after the click shows that the
        // page was really read anew and not merely shown.
        lues.clear();
        // A checkable button clicked while checked would normally come unchecked, leaving the menu
        // without a current entry.
        QTest::mouseClick(d.menu_items.at(0), Qt::LeftButton);
        QVERIFY(d.menu_items.at(0)->isChecked());
        QCOMPARE(d.entreprise_widget->nom_entreprise->text(), QStringLiteral("Chez Fatou"));
        QCOMPARE(lues, QStringList{"entreprise"});

        // A page that is not a data page reads nothing.
        lues.clear();
        QTest::mouseClick(d.menu_items.at(6), Qt::LeftButton);
        QCOMPARE(d.page_title->text(), QStringLiteral("Utilisateurs"));
        QCOMPARE(d.stacked_pages->currentIndex(), 6);
        QVERIFY(lues.isEmpty());
        QCOMPARE(std::count_if(d.menu_items.cbegin(), d.menu_items.cend(), [](auto* m) { return m->isChecked(); }), 1);
    }

    // Each page is shown whole when its entry is clicked, a long page inside
    // its scroll area, wide as the window's content, and none of its labels
    // cut (the display-mode page once had no scroll area, and its cards'
    // titles lost their top and bottom).
    void pages_montrees()
    {
        ParametreDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (int i = 0; i < d.menu_items.size(); ++i) {
            QTest::mouseClick(d.menu_items.at(i), Qt::LeftButton);
            // value() gives null for an index that has no page, so the check below fails with that
            // index in its message instead of crashing.
            QWidget* page = d.pages.value(i);
            QVERIFY2(page && page->isVisible(), qPrintable(QString::number(i)));
            QVERIFY2(page->width() > d.stacked_pages->width() / 2, qPrintable(QString::number(i)));
            // A scroll area puts its widget inside a viewport, so the area is the page's
            // grandparent. A page without one gives a null cast and skips this check.
            if (auto* defilement = qobject_cast<QScrollArea*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
                QCOMPARE(defilement->widget(), page);
            for (const QLabel* l : page->findChildren<QLabel*>()) {
                if (!l->isVisible() || l->text().isEmpty())
                    continue;
                // The height a wrapped text needs depends on the width it was given, while a
                // single line has one natural height. Using the size hint for both could report a
                // wrapped label wrongly.
                const int voulue = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
                QVERIFY2(l->height() >= voulue, qPrintable(QStringLiteral("page %1, « %2 » : %3 px sur %4")
                                                               .arg(d.page_title->text(), l->text())
                                                               .arg(l->height())
                                                               .arg(voulue)));
            }
        }
    }

    void raccourcis()
    {
        ParametreDialog d;
        d.entreprise_widget->nom_entreprise->setText(QStringLiteral("Chez Fatou"));
        QSignalSpy modifies(&d, &ParametreDialog::parametres_modifies);
        // Ctrl+Shift+S must not be taken for Ctrl+S: no box and no signal. It is tried first so
        // that the counts are still zero.
        QStringList vus = boites_pendant([&] { QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
        QVERIFY(vus.isEmpty());
        QCOMPARE(modifies.size(), 0);
        vus = boites_pendant([&] { QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier); });
        // Only the name was filled in, not the telephone. The window's save accepts this, while
        // the company page's own button demands both.
        QCOMPARE(vus, QStringList{"Succès|✅ Paramètres sauvegardés"});
        QCOMPARE(modifies.size(), 1);
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), QStringLiteral("Chez Fatou"));
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void sauvegarder_tout_data()
    {
        QTest::addColumn<QString>("refusee");      // category whose writes fail, or "" / "page"
        QTest::addColumn<bool>("entreprise");       // company row stored
        QTest::addColumn<bool>("boutique");         // currency rows stored
        QTest::addColumn<QString>("boite");         // start of the box
        QTest::addColumn<int>("modifies");
        QTest::newRow("tout passe") << "" << true << true << "Succès|✅ Paramètres sauvegardés" << 1;
        // One refused category does not stop the others: the currency is still stored. The box
        // reports an error, yet the change signal is sent once, because part of the settings did
        // change.
        QTest::newRow("entreprise refusée") << "entreprise" << false << true << "Erreur|❌ " << 1;
        QTest::newRow("devise refusée") << "boutique" << true << false << "Erreur|❌ " << 1;
        QTest::newRow("tout refusé") << "entreprise,boutique,facturation,impression,produits" << false << false << "Erreur|❌ " << 0;
        // Unlike a failed write, a page's refusal stops the whole save before anything is stored,
        // so the valid company page is not written either and no signal is sent.
        QTest::newRow("une page refuse: rien") << "page" << false << false << "Erreur|❌ Rien n'a été enregistré." << 0;
    }
    void sauvegarder_tout()
    {
        QFETCH(QString, refusee);
        QFETCH(bool, entreprise);
        QFETCH(bool, boutique);
        QFETCH(QString, boite);
        QFETCH(int, modifies);
        ParametreDialog d;
        if (refusee == QLatin1String("page"))
            d.pages[1] = new PageQuiRefuse(&d);   // stands in for the currency page
        else if (!refusee.isEmpty())
            for (const QString& c : refusee.split(QLatin1Char(',')))
                refuser_categorie(c);
        d.entreprise_widget->nom_entreprise->setText(QStringLiteral("Chez Fatou"));
        // Moves the currency off its first entry, to EUR, so the page holds a real choice to save.
        d.boutique_widget->devise_combo->setCurrentIndex(1);
        QSignalSpy modif(&d, &ParametreDialog::parametres_modifies);
        const QStringList vus = boites_pendant([&] { d.sauvegarder_tout(); });
        // One box for the whole save, however many categories failed.
        QCOMPARE(vus.size(), 1);
        QVERIFY2(vus.first().startsWith(boite), qPrintable(vus.first()));
        if (boite.startsWith(QLatin1String("Erreur")))
            QVERIFY(!vus.first().contains(QStringLiteral("✅")));
        // The box must be longer than its bare prefix, so that the reason for the failure is there
        // and not just the cross.
        if (refusee.contains(QLatin1String("entreprise")) || refusee.contains(QLatin1String("boutique")))
            QVERIFY2(vus.first().size() > QStringLiteral("Erreur|❌ ").size(), qPrintable(vus.first()));   // the reason
        if (refusee == QLatin1String("page"))
            QVERIFY(vus.first().contains(QStringLiteral("«")));
        // Checks what the storage holds, whatever the box said: each category must be stored
        // exactly when its own writes went through.
        QCOMPARE(stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")).has_value(), entreprise);
        QCOMPARE(stocke(QStringLiteral("boutique"), QStringLiteral("code")).has_value(), boutique);
        QCOMPARE(modif.size(), modifies);
    }

    // Once saved, a page shows what was stored, as it would when opened
    // again: the pasted marks, tabs and invisible spaces the reader took
    // out no longer stand in its fields.
    void montre_ce_qui_est_stocke_data()
    {
        QTest::addColumn<bool>("par_la_fenetre");   // the window's "Sauvegarder", else each page's own
        QTest::newRow("sauvegarde de la fenêtre") << true;
        QTest::newRow("boutons des pages") << false;
    }
    void montre_ce_qui_est_stocke()
    {
        QFETCH(bool, par_la_fenetre);
        // The pasted text has blanks at both ends, a right-to-left override (U+202E), a tab and a
        // zero-width space (U+200B). The two marks go, the tab becomes a space and the ends are
        // trimmed, which leaves "Chez Fatou".
        const QString colle = QStringLiteral("  \u202EChez\tFatou\u200B ");
        const QString lu = QStringLiteral("Chez Fatou");
        ParametreDialog d;
        d.entreprise_widget->nom_entreprise->setText(colle);
        // The company page's own button refuses to save without a telephone, so the second case
        // needs one.
        d.entreprise_widget->telephone_entreprise->setText(QStringLiteral("0102"));
        d.facturation_widget->prefixe_facture->setText(QStringLiteral("\u202EFA\tC"));
        d.produit_widget->prefixe_code->setEditText(colle);
        d.imprimante_widget->dossier_pdf->setEditText(colle);
        if (par_la_fenetre) {
            QCOMPARE(boites_pendant([&] { d.sauvegarder_tout(); }), QStringList{"Succès|✅ Paramètres sauvegardés"});
        } else {
            // Each of these pages stores only itself and must show one success box. The printer
            // page is not among them, so its field is checked only when the window saves
            // everything.
            for (QPushButton* b : {d.entreprise_widget->btn_sauvegarder, d.facturation_widget->btn_sauvegarder,
                                   d.produit_widget->btn_save}) {
                const QStringList vus = boites_pendant([&] { b->click(); });
                QVERIFY2(vus.size() == 1 && vus.first().startsWith(QStringLiteral("Succès|")), qPrintable(vus.join('/')));
            }
        }
        QCOMPARE(d.entreprise_widget->nom_entreprise->text(), lu);
        QCOMPARE(d.facturation_widget->prefixe_facture->text(), QStringLiteral("FA C"));
        QCOMPARE(d.produit_widget->prefixe_code->currentText(), lu);
        if (par_la_fenetre)
            QCOMPARE(d.imprimante_widget->dossier_pdf->currentText(), lu);
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), lu);
    }

    // ---- company page ------------------------------------------------------------

    void entreprise_obligatoires_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QString>("boite");
        // Blanks alone count as empty, for the name as for the telephone below.
        QTest::newRow("nom de blancs") << "   " << "0102" << "Erreur|Le nom de l'entreprise est obligatoire";
        QTest::newRow("téléphone de blancs") << "SARL" << "  " << "Erreur|Le téléphone est obligatoire";
        // With both missing, a single box names the first field only; the telephone is not
        // reported until the name is right.
        QTest::newRow("les deux vides: le nom d'abord") << "" << "" << "Erreur|Le nom de l'entreprise est obligatoire";
    }
    void entreprise_obligatoires()
    {
        QFETCH(QString, nom);
        QFETCH(QString, telephone);
        QFETCH(QString, boite);
        ParametreDialog d;
        QSignalSpy sauvees(d.entreprise_widget, &EntrepriseWidget::parametres_sauvegardes);
        d.entreprise_widget->nom_entreprise->setText(nom);
        d.entreprise_widget->telephone_entreprise->setText(telephone);
        QCOMPARE(boites_pendant([&] { d.entreprise_widget->btn_sauvegarder->click(); }), QStringList{boite});
        QCOMPARE(sauvees.size(), 0);
        QVERIFY(!stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")));
    }

    void entreprise_propre_sauvegarde()
    {
        ParametreDialog d;
        EntrepriseWidget* page = d.entreprise_widget;
        QSignalSpy sauvees(page, &EntrepriseWidget::parametres_sauvegardes);
        page->nom_entreprise->setText(QStringLiteral("  Chez Fatou "));
        page->telephone_entreprise->setText(QStringLiteral("0102"));
        QCOMPARE(boites_pendant([&] { page->btn_sauvegarder->click(); }),
                 QStringList{"Succès|✅ Paramètres entreprise sauvegardés"});
        // The blanks around the typed name are gone in the storage.
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), QStringLiteral("Chez Fatou"));
        QCOMPARE(sauvees.size(), 1);

        // A refused store: its reason, never the success box.
        refuser_categorie(QStringLiteral("entreprise"));
        // The name is already stored by now, so this failure comes while replacing a value, and
        // the old one must survive it. The signal count stays at 1, as nothing new was saved.
        page->nom_entreprise->setText(QStringLiteral("Autre nom"));
        const QStringList vus = boites_pendant([&] { page->btn_sauvegarder->click(); });
        QCOMPARE(vus.size(), 1);
        QVERIFY2(vus.first().startsWith(QStringLiteral("Erreur|❌ ")), qPrintable(vus.first()));
        QCOMPARE(sauvees.size(), 1);
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), QStringLiteral("Chez Fatou"));
    }

    void logo()
    {
        const QString relatif = QStringLiteral("assets/images/logo/logo_test.png");
        QDir().mkpath(QDir(get_app_base_dir()).filePath(QStringLiteral("assets/images/logo")));
        image_logo(QDir(get_app_base_dir()).filePath(QStringLiteral("assets/images/logo")), QStringLiteral("logo_test.png"));
        // The logo's path is stored relative to the application's folder, and the page must keep
        // it in that form instead of turning it into a full path.
        ecrire(QStringLiteral("entreprise"), {{"nom_entreprise", "Chez Fatou"}, {"telephone", "0102"}, {"logo_path", relatif}});
        {
            ParametreDialog d;
            EntrepriseWidget* page = d.entreprise_widget;
            QCOMPARE(page->logo_path, relatif);   // relative, as stored
            QVERIFY(page->btn_supprimer_logo->isEnabled());
            QCOMPARE(page->logo_frame->findChildren<QLabel*>().size(), 2);   // the logo and the hidden "Aucun logo"

            // A picked image replaces it on the page only.
            const QString choisi = image_logo(m_db->folder(), QStringLiteral("nouveau.png"));
            // Takes the place of the file chooser and returns the picture at once, so no system
            // dialog opens during the test.
            page->demander_fichier = [&](QWidget*, const QString&, const QString&, const QString&) { return choisi; };
            QSignalSpy choisis(page, &EntrepriseWidget::logo_choisi);
            QCOMPARE(boites_pendant([&] { page->btn_choisir_logo->click(); }),
                     QStringList{"Logo chargé|✅ Logo chargé avec succès!\n\nN'oubliez pas de sauvegarder."});
            QCOMPARE(choisis.size(), 1);
            QCOMPARE(page->logo_path, choisi);
            // Choosing a picture changes the page alone. Until a save, the storage still holds the
            // earlier path, as the box reminds the user.
            QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("logo_path")), relatif);
        }
        // The stored file is gone: the path stays, and a save keeps it.
        QFile::remove(QDir(get_app_base_dir()).filePath(relatif));
        ParametreDialog d;
        QCOMPARE(d.entreprise_widget->logo_path, relatif);
        // findChildren() also finds a label whose deferred deletion is still pending, so the event
        // loop gets a turn before the labels are counted.
        QTest::qWait(10);
        QCOMPARE(d.entreprise_widget->logo_frame->findChildren<QLabel*>().size(), 1);   // an empty frame
        boites_pendant([&] { d.sauvegarder_tout(); });
        // Saving everything writes the path back unchanged although its file is gone, so the
        // setting is not lost if the picture returns.
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("logo_path")), relatif);
    }

    // ---- currency page -------------------------------------------------------------

    void devise_chargee_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("symbole");
        // The symbol comes from the page's own entry for the code: the stored "?" is ignored and
        // EUR shows the euro sign.
        QTest::newRow("EUR") << QVariantMap{{"code", "EUR"}, {"symbole", "?"}} << 1 << "Symbole: €";
        // Codes are matched with their case: "eur" is no known code and falls back to the first
        // entry, FCFA, as an unknown or missing code does.
        QTest::newRow("eur") << QVariantMap{{"code", "eur"}} << 0 << "Symbole: FCFA";
        QTest::newRow("inconnue") << QVariantMap{{"code", "JPY"}} << 0 << "Symbole: FCFA";
        QTest::newRow("rien") << QVariantMap{} << 0 << "Symbole: FCFA";
    }
    void devise_chargee()
    {
        QFETCH(QVariantMap, params);
        QFETCH(int, ligne);
        QFETCH(QString, symbole);
        BoutiqueWidget page;
        page.set_parametres(params);
        page.set_parametres(params);   // twice: the labels stay right
        QCOMPARE(page.devise_combo->currentIndex(), ligne);
        QCOMPARE(page.symbole_label->text(), symbole);
        // "Symbole: " is nine characters long, so mid(9) leaves the symbol alone: "Symbole: €"
        // gives "€".
        QCOMPARE(page.get_parametres().value(QStringLiteral("symbole")).toString(), symbole.mid(9));
    }

    void devise_propre_sauvegarde()
    {
        ParametreDialog d;
        BoutiqueWidget* page = d.boutique_widget;
        page->devise_combo->setCurrentIndex(5);
        {
            // The first pilot lives in its own block, so it is gone before the second one starts
            // answering boxes. Refusing the confirmation must leave the storage without any
            // currency code.
            PiloteModal pilote({non});
            page->btn_sauvegarder->click();
            QTest::qWait(30);
            QCOMPARE(pilote.vus, QStringList{"Confirmation|Changer la devise pour CAD ?"});
        }
        QVERIFY(!stocke(QStringLiteral("boutique"), QStringLiteral("code")));
        QString code_avant_succes;
        // The second step reads the storage while the success box is still open, which shows that
        // the currency was written before success was announced. It then closes the box itself.
        PiloteModal pilote({oui, [&](QWidget* w) {
                                code_avant_succes = stocke(QStringLiteral("boutique"), QStringLiteral("code")).value_or(QString());
                                ok(w);
                            }});
        page->btn_sauvegarder->click();
        QTest::qWait(30);
        // value(1) is the second box seen, after the confirmation; it gives an empty text if there
        // was none, and the comparison fails.
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Succès|✅ Devise changée pour CAD (C$)"));
        QCOMPARE(code_avant_succes, QStringLiteral("CAD"));
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("devise")), QStringLiteral("CAD"));
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("symbole")), QStringLiteral("C$"));
    }

    // ---- restart -----------------------------------------------------------------------

    void redemarrage()
    {
        QStringList lances;
        QList<int> sorties;
        // Both actions of a restart are replaced by recorders, so that no program is started and
        // the test is not ended. Returning true reports that the new process was launched.
        platform::set_redemarreur({[&](const QString& p) { lances << p; return true; }, [&](int c) { sorties << c; }});
        ParametreDialog d;
        d.on_mode_changed(QStringLiteral("expert"));
        // A second mode change must not start a second copy: one launch and one exit with code 0
        // are expected for the two calls.
        d.on_mode_changed(QStringLiteral("standard"));
        QCOMPARE(lances, QStringList{QCoreApplication::applicationFilePath()});
        QCOMPARE(sorties, QList<int>{0});
        // The recorders hold references to this function's lists and would outlive them, since the
        // replacement is shared by the whole process.
        platform::set_redemarreur({});
    }

    // ---- tabbed views ----------------------------------------------------------------------

    void vues_a_onglets()
    {
        // Only the shop category is filled: the company tab must borrow its name, and also its
        // telephone, without which the save below would be refused.
        ecrire(QStringLiteral("boutique"), {{"nom_boutique", "Boutique Awa"}, {"telephone", "0102"}});
        ParametreWidget w;
        QCOMPARE(w.tabs->count(), 4);
        QCOMPARE(w.tabs->tabText(0), QStringLiteral("🏢 Entreprise"));
        QCOMPARE(w.tabs->tabText(3), QStringLiteral("🎨 Thème"));
        // The company tab loads with the shop's fall-back.
        QCOMPARE(w.entreprise_widget->nom_entreprise->text(), QStringLiteral("Boutique Awa"));
        w.entreprise_widget->nom_entreprise->setText(QStringLiteral("Chez Fatou"));
        QCOMPARE(boites_pendant([&] { w.entreprise_widget->btn_sauvegarder->click(); }),
                 QStringList{"Succès|✅ Paramètres entreprise sauvegardés"});
        // Saving the company page also updates the shop's name, so the two categories agree.
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("nom_boutique")), QStringLiteral("Chez Fatou"));

        ParametresViews v;
        QVERIFY(v.controller.get() != w.param_controller.get());
        QCOMPARE(v.entreprise_widget->nom_entreprise->text(), QStringLiteral("Chez Fatou"));
        // Written behind the open view, which keeps showing "Chez Fatou" until refresh() reads the
        // storage again.
        ecrire(QStringLiteral("entreprise"), {{"nom_entreprise", "Nouveau"}});
        v.refresh();
        QCOMPARE(v.entreprise_widget->nom_entreprise->text(), QStringLiteral("Nouveau"));

        // The views' reads for the backup and theme tabs.
        QCOMPARE(v.controller->get(QStringLiteral("backup.dossier"), QStringLiteral("backups")), QVariant(QStringLiteral("backups")));
        QCOMPARE(v.controller->get_theme(), QStringLiteral("pelvor"));
        QVERIFY(v.controller->set_theme(QStringLiteral("dark")));
        // The theme is stored in the "app" category, apart from those that the pages save.
        QCOMPARE(*stocke(QStringLiteral("app"), QStringLiteral("theme")), QStringLiteral("dark"));
    }
};

QTEST_MAIN(TestParametreDialog)
#include "tst_parametre_dialog.moc"
