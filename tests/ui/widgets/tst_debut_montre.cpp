// A line field the program fills with a long stored text shows the text's
// start, not its end cut in the middle of a letter at the field's left
// edge; the user's next keystroke still goes after the text, where it went.
#include "core/db/models/client.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"
#include "ui/widgets/client/client_form_dialog.h"
#include "ui/widgets/inputs/debut_montre.h"
#include "ui/widgets/parametres/entreprise_widget.h"
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/produits/details/info_widget.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QLineEdit>
#include <QtTest>

#include <functional>

namespace {

const QString LONG_NOM = QStringLiteral("Riz parfumé de la vallée du fleuve, sac de cinquante kilos, qualité supérieure");

// Fills a window's field as the program does; gives the field, its window
// shown, or null.
using Remplir = std::function<QLineEdit*(QWidget*& fenetre)>;

} // namespace

Q_DECLARE_METATYPE(Remplir)

class TstDebutMontre : public QObject {
    Q_OBJECT
    test_support::TempShopDatabase m_base;
    ProcessSignals m_signaux;

private slots:
    void champs_data()
    {
        QTest::addColumn<Remplir>("remplir");
        QTest::newRow("le champ seul") << Remplir([](QWidget*& f) {
            auto* l = new QLineEdit;
            l->setFixedWidth(120);
            f = l;
            inputs::montrer_le_debut(*l, LONG_NOM);
            return l;
        });
        QTest::newRow("fiche produit, nom") << Remplir([](QWidget*& f) {
            const Produit p = session_scope([](Session& s) {
                return test_support::creer_produit_avec_sous_unites(s, 5.0, LONG_NOM);
            });
            auto* w = new InfoWidget(p);
            f = w;
            return static_cast<QLineEdit*>(w->fields.value(QStringLiteral("nom")));
        });
        QTest::newRow("formulaire client") << Remplir([](QWidget*& f) {
            Client c;
            c.ID_Client = 5;
            c.Nom = LONG_NOM;
            auto* d = new ClientFormDialog(nullptr, c);
            f = d;
            return d->nom_input;
        });
        QTest::newRow("identité de la boutique") << Remplir([](QWidget*& f) {
            auto* page = new EntrepriseWidget;
            page->set_parametres({{QStringLiteral("nom_entreprise"), LONG_NOM}});
            f = page;
            return page->nom_entreprise;
        });
        QTest::newRow("recherche des produits, après un choix") << Remplir([](QWidget*& f) {
            session_scope([](Session& s) { test_support::creer_produit_avec_sous_unites(s, 5.0, LONG_NOM); });
            auto* w = new ProductSearchWidget;
            w->select_product_by_name(LONG_NOM);
            f = w;
            return w->search_input;
        });
    }
    void champs()
    {
        QFETCH(Remplir, remplir);
        QWidget* fenetre = nullptr;
        QLineEdit* champ = remplir(fenetre);
        const std::unique_ptr<QWidget> garde(fenetre);
        QVERIFY(champ);
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
        QCOMPARE(champ->text(), LONG_NOM);
        QVERIFY2(QFontMetrics(champ->font()).horizontalAdvance(LONG_NOM) > champ->width(), "le champ tient le nom");
        // Its start is what shows: the cursor, which the field keeps in
        // sight, stands before the first letter.
        QCOMPARE(champ->cursorPosition(), 0);
        if (!champ->isEnabled())
            return;   // a page in view mode: nothing to type
        // A dialog's first field has its whole text selected (as a Tab
        // leaves it): typing replaces it, as in any field.
        const bool choisi = champ->selectedText() == LONG_NOM;
        champ->setFocus();
        QTest::keyClicks(champ, QStringLiteral(" X"));
        QCOMPARE(champ->text(), choisi ? QStringLiteral(" X") : LONG_NOM + QStringLiteral(" X"));
    }

    // Where the user puts the cursor, typing goes there.
    void curseur_place_par_l_utilisateur()
    {
        QLineEdit l;
        l.setFixedWidth(120);
        inputs::montrer_le_debut(l, LONG_NOM);
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        QTest::mouseClick(&l, Qt::LeftButton, {}, QPoint(2, l.height() / 2));
        QTest::keyClicks(&l, QStringLiteral("X"));
        QCOMPARE(l.text(), QStringLiteral("X") + LONG_NOM);
    }
};

QTEST_MAIN(TstDebutMontre)
#include "tst_debut_montre.moc"
