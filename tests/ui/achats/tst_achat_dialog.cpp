// The purchase window: product lookup and suggestions, the cart table, the
// recording with each payment's message, the supplier list across reloads,
// and the ways out.
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/achat_signals.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/application_du_programme.h"
#include "support/boite_lue.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/achats/components/header_widget.h"
#include "ui/widgets/achats/fournisseur_dialog.h"
#include "ui/widgets/achats/historique_achat_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using test_support::valeur_sql;
using Pilote = test_support::PiloteModal;

namespace {

// Inserts a product with only a name and a base stock, and returns its id. The id is read inside
// the scope, after the insert has filled it in, so a case can compare it with the id the window
// chose.
qint64 produit_simple(const QString& nom, double stock = 0.0)
{
    return session_scope([&](Session& s) {
        Produit p;
        p.nom = nom;
        p.quantite_base = stock;
        Produit::mapper().insert(s, p);
        return p.id;
    });
}

// The texts of the suggestions' first column, in the order the window offers them. Every row must
// hold an item there, since it is read without a check.
QStringList noms(const QStandardItemModel* m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->item(r)->text();
    return out;
}

// Joins the cells of each row with '|', so one string holds a whole cart line: product, quantity,
// unit, unit price and amount, as in "Riz|2|Carton|1,000 F|2,000 F". Every cell must have an item
// of its own; a cell shown only through a widget would give a null one here.
QStringList lignes(const QTableWidget* t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->item(r, c)->text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The window shown and active, `tape` typed in its search as a user types
// it, its list of suggestions open: whether it opened.
bool liste_ouverte_sur(achats::AchatDialog& d, const QString& tape)
{
    d.show();
    if (!QTest::qWaitForWindowExposed(&d))
        return false;
    // Focus reaches a field only in an active window, and a line edit works with its completer
    // while it has the focus. Typing before the activation would leave the list closed.
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d))
        return false;
    d.recherche_input->setFocus();
    QTest::keyClicks(d.recherche_input, tape);
    return QTest::qWaitFor([&] { return d.completer->popup()->isVisible(); });
}

// Picks the suggestion row showing `nom` as the completer would.
void choisir(achats::AchatDialog& d, const QString& nom)
{
    // Setting the text refills the suggestions at once, so the row can be looked up on the next
    // line. The lookup matches the whole text: "Riz" never picks "Sac riz", which the same search
    // also offers.
    d.recherche_input->setText(nom);
    const QList<QStandardItem*> trouves = d.completion_model->findItems(nom);
    QVERIFY(!trouves.isEmpty());
    // Emitting the completer's signal takes the path of a real choice without opening the list. A
    // failed QVERIFY above leaves only this helper; the calling case goes on with no product
    // chosen.
    emit d.completer->activated(trouves.first()->index());
}

// Fills the fields and clicks the button. A click on a disabled button does nothing, so a product
// must have been chosen first. A box the addition opens has to be answered by a pilot built before
// this call.
void ajouter(achats::AchatDialog& d, const QString& unite, double quantite, double prix)
{
    d.combo_unite->setCurrentText(unite);
    d.quantite_input->setValue(quantite);
    d.prix_input->setValue(prix);
    d.btn_ajouter_produit->click();
}

} // namespace

// Each case builds its own window over one shop file shared by the whole run, so products,
// suppliers and stock left by a case are seen by the next ones, in the order the slots are
// declared. Cases that count invoices call `vider` first. Where a modal box is expected, the pilot
// is created before the action that opens it, then asked whether its steps are done and which
// windows it saw.
class TestAchatDialog : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Set up as the program's start sets it up: its Return rule above all.
    test_support::ApplicationDuProgramme m_application{"tst_achat_dialog"};
    ProcessSignals m_signals;
    // Id of the product "Riz", created once in `initTestCase` with its sub-units. Comparing ids
    // tells it from the other names that contain "riz".
    qint64 m_riz = 0;

    // Empties the invoices, their lines and the stock movements, then gives the till its fund
    // again. Products and their stock are not reset: a case that checks stock must read it
    // beforehand and compare the difference.
    void vider()
    {
        test_support::vider_tables({"Factures", "Lignes_Facture", "mouvements_stock"});
        test_support::fond_de_caisse();
    }

private slots:
    void initTestCase()
    {
        // The cases close their windows one after another. Without this, closing the last one
        // would ask the application to quit in the middle of the run.
        QApplication::setQuitOnLastWindowClosed(false);
        // Installed for the whole process, so that purchases paid in cash reach the till;
        // `cleanupTestCase` takes it out again.
        installer_ecrivain_caisse();
        m_riz = session_scope([](Session& s) {
            return test_support::creer_produit_avec_sous_unites(s, 10.0, QStringLiteral("Riz")).id;
        });
        // Names chosen for the search's special characters. In an SQL LIKE pattern "_" stands for
        // one character, so "l_f" taken as a pattern would find "Selxfin" as well as "Sel_fin";
        // "%" would find every product instead of "Sucre 100%" alone.
        for (const char* n : {"Sac riz", "Sucre 100%", "Sel_fin", "Selxfin"})
            produit_simple(QString::fromUtf8(n));
        // Z01 to Z22, padded to two digits so that they sort by number. With the five names above
        // they make 27 products, more than either limit on the suggestions, 20 for a blank search
        // and 10 for a term.
        for (int i = 1; i <= 22; ++i)
            produit_simple(QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    void cleanupTestCase() { caisse::installer_ecrivain({}); }

    // Nothing is chosen when the window opens, so both buttons start disabled. A chosen product
    // enables the first (`choisir_riz`), a line in the cart the second (`panier`).
    void fenetre()
    {
        achats::AchatDialog d;
        QCOMPARE(d.size(), QSize(1000, 720));
        QCOMPARE(d.windowTitle(), QStringLiteral("📦 Gestion des Achats - PelvorPOS 360"));
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.tabs->tabText(0), QStringLiteral("➕ Nouvel Achat"));
        QCOMPARE(d.tabs->tabText(1), QStringLiteral("📋 Historique"));
        QVERIFY(!d.btn_ajouter_produit->isEnabled());
        QVERIFY(!d.btn_valider->isEnabled());
        QCOMPARE(d.label_total_facture->text(), QStringLiteral("Total: 0 F"));
    }

    // A supplier list that cannot be read says so in French; the suppliers
    // offered before stay, the chosen one too.
    void fournisseurs_illisibles()
    {
        // Inserted before the window is built, so that the window's first load offers it and it
        // can be chosen.
        const qint64 id = test_support::inserer_fournisseur(QStringLiteral("Sodima"));
        achats::AchatDialog d;
        d.combo_fournisseur->setCurrentIndex(d.combo_fournisseur->findData(id));
        // With the table under another name, the query of the next load fails as on a damaged
        // file, while the rows stay intact.
        test_support::executer_sql(QStringLiteral("ALTER TABLE \"Fournisseurs\" RENAME TO fournisseurs_caches"));
        Pilote p({test_support::fermer});
        d.charger_fournisseurs();
        // The name is put back before any check: a failing check leaves the case at once and would
        // keep the table hidden from every case after it.
        test_support::executer_sql(QStringLiteral("ALTER TABLE fournisseurs_caches RENAME TO \"Fournisseurs\""));
        QVERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{QStringLiteral("Erreur|Erreur de la base de données : la liste des fournisseurs n'a "
                                                   "pas été chargée.")});
        // "Ordinaire" and "Sodima": the failed load has neither emptied the list nor added to it.
        QCOMPARE(d.combo_fournisseur->count(), 2);
        QCOMPARE(d.combo_fournisseur->currentData().toLongLong(), id);
        test_support::executer_sql(QStringLiteral("DELETE FROM \"Fournisseurs\""));
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("debut");
        QTest::addColumn<int>("nombre");
        // Only blanks count as no term: 20 of the 27 products, in order of name. Just the first
        // three names are compared, and the count covers the rest.
        QTest::newRow("vide: les 20 premiers") << "   " << QStringList{"Riz", "Sac riz", "Sel_fin"} << 20;
        QTest::newRow("% littéral") << "%" << QStringList{"Sucre 100%"} << 1;
        QTest::newRow("_ littéral") << "l_f" << QStringList{"Sel_fin"} << 1;
        // The term read as a form reads a text: its blanks around it go.
        QTest::newRow("espaces du bord ôtés") << " riz\u200B " << QStringList{"Riz", "Sac riz"} << 2;
        // Twelve names contain "0": "Sucre 100%", Z01 to Z09, Z10 and Z20. Ten of them are kept.
        QTest::newRow("au plus 10") << "0" << QStringList{"Sucre 100%", "Z01"} << 10;
    }
    void suggestions()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, debut);
        QFETCH(int, nombre);
        achats::AchatDialog d;
        // A first search for "x" leaves "Selxfin" in the list. The exact counts below then also
        // show that a new text replaces the former suggestions instead of adding to them.
        d.recherche_input->setText(QStringLiteral("x"));
        d.recherche_input->setText(texte);
        const QStringList vus = noms(d.completion_model);
        QCOMPARE(vus.size(), nombre);
        QCOMPARE(vus.mid(0, debut.size()), debut);
    }

    // "Riz" is also in "Sac riz": the chosen row's product is shown, by its id.
    void choisir_riz()
    {
        achats::AchatDialog d;
        choisir(d, QStringLiteral("Riz"));
        QCOMPARE(d.label_nom_produit->text(), QStringLiteral("Riz"));
        QCOMPARE(d.produit_courant_id, std::optional<qint64>(m_riz));
        QCOMPARE(d.combo_unite->currentText(), QStringLiteral("Unité"));
        // "Riz" has two sub-units beside its base unit; the cart cases use them as "Carton" and
        // "Paquet". The base unit is the one chosen at first.
        QCOMPARE(d.combo_unite->count(), 3);
        QCOMPARE(d.quantite_input->value(), 1.0);
        QVERIFY(d.btn_ajouter_produit->isEnabled());
    }

    // Enter searches, and nothing else: no button of the window is its default.
    void entree_cherche()
    {
        achats::AchatDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.recherche_input->setFocus();
        d.recherche_input->setText(QStringLiteral("Riz"));
        QTest::keyClick(d.recherche_input, Qt::Key_Return);
        QCOMPARE(d.label_nom_produit->text(), QStringLiteral("Riz"));
        // Leaves the event loop time to run a close, a minimise or a message box that Return might
        // have set off, before the checks that none happened.
        QTest::qWait(50);
        QVERIFY(d.isVisible());
        QVERIFY(!d.isMinimized());
        // The window itself is still the innermost modal one: no box has opened over it.
        QCOMPARE(QApplication::activeModalWidget(), &d);
    }

    // Typing opens the list of suggestions, which takes the mouse while it is
    // open: the one click on "Rechercher" closes it and searches; a click of
    // another button there searches nothing, as on any button. Sent to the
    // window, as the system sends it, for the list to take it first.
    void un_clic_cherche_liste_ouverte_data()
    {
        QTest::addColumn<int>("bouton_souris");
        QTest::addColumn<bool>("cherche");
        QTest::newRow("gauche") << int(Qt::LeftButton) << true;
        QTest::newRow("droit") << int(Qt::RightButton) << false;
        QTest::newRow("milieu") << int(Qt::MiddleButton) << false;
    }
    void un_clic_cherche_liste_ouverte()
    {
        QFETCH(int, bouton_souris);
        QFETCH(bool, cherche);
        achats::AchatDialog d;
        QVERIFY(liste_ouverte_sur(d, QStringLiteral("Riz")));
        const QString avant = d.label_nom_produit->text();
        // The click below goes to the window and not to the button, so the button's centre has to
        // be given in the window's coordinates.
        const QPoint bouton = d.btn_recherche->mapTo(&d, d.btn_recherche->rect().center());
        // Sent through the window handle, the click passes Qt's own dispatching, where an open
        // popup comes first. Sent to the button widget, it would skip the list and prove nothing
        // about it.
        QTest::mouseClick(d.windowHandle(), Qt::MouseButton(bouton_souris), {}, bouton);
        if (!cherche) {
            QCOMPARE(d.label_nom_produit->text(), avant);
            // No product was chosen in this window before the click, so an id here could only come
            // from a search the wrong button had started.
            QCOMPARE(d.produit_courant_id, std::nullopt);
            return;
        }
        QCOMPARE(d.label_nom_produit->text(), QStringLiteral("Riz"));
        QCOMPARE(d.produit_courant_id, std::optional<qint64>(m_riz));
        QVERIFY(!d.completer->popup()->isVisible());
    }

    // A long name picked in the window's own list (Down, Return, or a
    // click) shows its start in the search field once the list has closed,
    // and the product picked is that row's.
    void nom_long_choisi_montre_son_debut_data()
    {
        QTest::addColumn<bool>("clavier");
        QTest::newRow("bas puis entrée") << true;
        QTest::newRow("clic") << false;
    }
    void nom_long_choisi_montre_son_debut()
    {
        QFETCH(bool, clavier);
        // One product of its own per row (the file stays across rows).
        const QString nom = QStringLiteral("Riz brisé %1 ").arg(clavier ? 1 : 2) + QString(400, QLatin1Char('x'));
        // This product stays in the file. `suggestions` expects exactly two names for "riz" and
        // must therefore run before this case, as its place above ensures.
        const qint64 id = produit_simple(nom, 5);
        achats::AchatDialog d;
        // "1 xx" or "2 xx" is found only in the name made for this row, so the first suggestion is
        // the product just inserted.
        QVERIFY(liste_ouverte_sur(d, clavier ? QStringLiteral("1 xx") : QStringLiteral("2 xx")));
        QAbstractItemView* liste = d.completer->popup();
        if (clavier) {
            QTest::keyClick(liste, Qt::Key_Down);
            QTest::keyClick(liste, Qt::Key_Return);
        } else {
            const QModelIndex premiere = liste->model()->index(0, 0);
            QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(premiere).center());
        }
        // The list closes and the field takes its final state in later turns of the event loop, so
        // these checks retry instead of reading once.
        QTRY_VERIFY(!liste->isVisible());
        QTRY_COMPARE(d.recherche_input->text(), nom);
        // Setting a text leaves the cursor at its end, which would show only the tail of a name of
        // more than 400 characters. Position 0 is what brings its start into view.
        QTRY_COMPARE(d.recherche_input->cursorPosition(), 0);
        QCOMPARE(d.produit_courant_id, std::optional<qint64>(id));
    }

    void recherche_manuelle_manquee()
    {
        achats::AchatDialog d;
        d.show();
        // A product is chosen first so that the failed search has something to clear: its name,
        // its id and the right to add it.
        choisir(d, QStringLiteral("Riz"));
        d.recherche_input->setText(QStringLiteral("  Inconnu "));
        Pilote p({test_support::fermer});
        d.btn_recherche->click();
        QTRY_VERIFY(p.fini());
        // The box quotes the term without its outer blanks, between direction isolates (U+2068 and
        // U+2069), while the field keeps the text exactly as typed.
        QCOMPARE(p.vus, QStringList{QStringLiteral("Non trouvé|Aucun produit pour '\u2068Inconnu\u2069'")});
        QCOMPARE(d.label_nom_produit->text(), QStringLiteral("-"));
        QVERIFY(!d.produit_courant_id);
        QVERIFY(!d.btn_ajouter_produit->isEnabled());
        QCOMPARE(d.recherche_input->text(), QStringLiteral("  Inconnu "));
        // A blank search asks nothing and keeps what is shown.
        d.recherche_input->setText(QStringLiteral("   "));
        // The pilot has no step left for a box here, so the check is that the window is still the
        // active modal one after a short wait.
        d.btn_recherche->click();
        QTest::qWait(50);
        QCOMPARE(QApplication::activeModalWidget(), &d);
    }

    void panier_data()
    {
        // Additions "unité:quantité:prix[:oui|non|refus]", then the rows and
        // the total ("refus": the line's other price is refused).
        QTest::addColumn<QStringList>("ajouts");
        QTest::addColumn<QStringList>("rangees");
        QTest::addColumn<QString>("total");
        QTest::newRow("même unité, autre prix refusé")
            << QStringList{"Carton:2:1000", "Carton:3:1200:refus"} << QStringList{"Riz|2|Carton|1,000 F|2,000 F"}
            << "2,000";
        // Lines merge only on the same unit and the same price: 2 + 3 cartons at 1,000 F make one
        // line of 5, for 5,000 F.
        QTest::newRow("même unité, même prix fusionnée")
            << QStringList{"Carton:2:1000", "Carton:3:1000"} << QStringList{"Riz|5|Carton|1,000 F|5,000 F"}
            << "5,000";
        // A line at 0 F is a line like another: a later price of 100 F for the same unit is
        // refused, neither merged nor averaged in.
        QTest::newRow("0 F puis 100 refusé")
            << QStringList{"Unité:30:0:oui", "Unité:1:100:refus"} << QStringList{"Riz|30|Unité|0 F|0 F"} << "0";
        // The unit is part of what tells lines apart, so one product may hold several: 1 × 1,000 +
        // 2 × 500 = 2,000 F.
        QTest::newRow("autre unité, autre ligne")
            << QStringList{"Carton:1:1000", "Paquet:2:500"}
            << QStringList{"Riz|1|Carton|1,000 F|1,000 F", "Riz|2|Paquet|500 F|1,000 F"} << "2,000";
        QTest::newRow("prix 0 refusé") << QStringList{"Carton:1:1000", "Paquet:4:0:non"}
                                       << QStringList{"Riz|1|Carton|1,000 F|1,000 F"} << "1,000";
        QTest::newRow("prix 0 accepté") << QStringList{"Unité:2:0:oui"} << QStringList{"Riz|2|Unité|0 F|0 F"} << "0";
        // A unit price keeps its cents beside the line's whole amount.
        QTest::newRow("999.5") << QStringList{"Unité:1:999.5"} << QStringList{"Riz|1|Unité|999.50 F|1,000 F"}
                               << "1,000";
        // 3 × 1,500.5 = 4,501.5, shown as 4,502 F: the amount is rounded after the multiplication.
        // Rounding the unit price first would give 4,503 F.
        QTest::newRow("3 × 1500.5") << QStringList{"Unité:3:1500.5"} << QStringList{"Riz|3|Unité|1,500.50 F|4,502 F"}
                                    << "4,502";
        QTest::newRow("prix entier") << QStringList{"Unité:3:1500"} << QStringList{"Riz|3|Unité|1,500 F|4,500 F"}
                                     << "4,500";
        // 600,000 + 600,000 = 1,200,000 takes seven digits. The quantity is shown with six
        // significant ones and so turns to an exponent, while the amount stays written in full.
        QTest::newRow("exposant") << QStringList{"Unité:600000:1", "Unité:600000:1"}
                                  << QStringList{"Riz|1.2e+06|Unité|1 F|1,200,000 F"} << "1,200,000";
    }
    void panier()
    {
        QFETCH(QStringList, ajouts);
        QFETCH(QStringList, rangees);
        QFETCH(QString, total);
        achats::AchatDialog d;
        d.show();
        choisir(d, QStringLiteral("Riz"));
        for (const QString& a : ajouts) {
            const QStringList p = a.split(QLatin1Char(':'));
            // "refus" has to be tested before the general case of a fourth field, which would take
            // it for an answer to the question about a price of 0.
            if (p.size() > 3 && p[3] == QLatin1String("refus")) {
                Pilote pilote({[](QWidget* w) {
                    test_support::capturer(*w, QStringLiteral("prix_different"));
                    test_support::fermer(w);
                }});
                ajouter(d, p[0], p[1].toDouble(), p[2].toDouble());
                QTRY_VERIFY(pilote.fini());
                // The price quoted is that of the line already in the cart, not the one just
                // typed: 1,000 F for "Carton" where 1,200 was asked, 0 F for "Unité" where 100
                // was.
                QCOMPARE(pilote.vus,
                         QStringList{QStringLiteral("Prix différent|Ce produit est déjà dans le panier à %1 par \u2068%2\u2069 : "
                                                    "ajoutez-le à ce prix, ou fermez la fenêtre pour recommencer "
                                                    "l'achat.")
                                         .arg(p[0] == QLatin1String("Carton") ? QStringLiteral("1,000 F")
                                                                              : QStringLiteral("0 F"),
                                              p[0])});
                QCOMPARE(d.quantite_input->value(), p[1].toDouble());   // what was typed stays
                QCOMPARE(d.prix_input->value(), p[2].toDouble());
            } else if (p.size() > 3) {
                const double quantite_avant = p[1].toDouble();
                Pilote pilote({p[3] == QLatin1String("oui") ? test_support::oui : test_support::non});
                ajouter(d, p[0], p[1].toDouble(), p[2].toDouble());
                QTRY_VERIFY(pilote.fini());
                // Only the title, before the first '|', is compared; the wording of the question
                // is left free.
                QCOMPARE(pilote.vus.first().section(QLatin1Char('|'), 0, 0), QStringLiteral("Prix à 0"));
                if (p[3] == QLatin1String("non"))   // the fields keep what was typed
                    QCOMPARE(d.quantite_input->value(), quantite_avant);
            } else {
                ajouter(d, p[0], p[1].toDouble(), p[2].toDouble());
            }
        }
        QCOMPARE(lignes(d.table_produits), rangees);
        QCOMPARE(d.label_total_facture->text(), QStringLiteral("Total: %1 F").arg(total));
        QCOMPARE(d.header->total_label->text(), QStringLiteral("%1 FCFA").arg(total));
        // Each data row leaves at least one line in the cart, even where an addition is refused,
        // so the purchase can be validated in all of them.
        QVERIFY(d.btn_valider->isEnabled());
        QCOMPARE(d.table_produits->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // Typed digits read the same under every system locale: "2.5" is two
    // and a half, never refused or read as 25.
    void saisie_sous_locale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("fr_FR") << "fr_FR";
    }
    void saisie_sous_locale()
    {
        QFETCH(QString, locale);
        // Takes the default locale when built and puts it back when the case ends, also when a
        // failing check returns early. Declared before the window, it is destroyed after it.
        struct Remise {
            QLocale avant;
            ~Remise() { QLocale::setDefault(avant); }
        } remise;
        // Set before the window is built, because widgets take the default locale on construction.
        // In fr_FR the decimal sign is a comma, which is what makes "2.5" worth testing.
        QLocale::setDefault(QLocale(locale));
        achats::AchatDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        choisir(d, QStringLiteral("Riz"));
        d.combo_unite->setCurrentText(QStringLiteral("Carton"));
        for (auto [spin, texte] : {std::pair{d.quantite_input, "2.5"}, std::pair{d.prix_input, "1250.5"}}) {
            spin->setFocus();
            // Selecting everything makes the typed keys replace the field's value instead of being
            // inserted into it.
            spin->selectAll();
            QTest::keyClicks(spin, QLatin1String(texte));
        }
        QCOMPARE(d.quantite_input->value(), 2.5);
        QCOMPARE(d.prix_input->value(), 1250.5);
        d.btn_ajouter_produit->click();
        // 2.5 × 1,250.5 = 3,126.25, shown as 3,126 F: the quantity and the unit price keep their
        // decimals, the amount does not.
        QCOMPARE(lignes(d.table_produits), QStringList{"Riz|2.5|Carton|1,250.50 F|3,126 F"});
    }

    // The line's price is an amount that keeps its decimals: one it cannot
    // read is refused as an amount, and no line is added. The box quotes
    // the text as pasted: a right-to-left override in it turns nothing of
    // the box's sentence.
    void prix_illisible_data()
    {
        QTest::addColumn<QString>("texte");
        // The digit 9 followed by two capital letters O, which look like zeros.
        QTest::newRow("lettres") << "9OO";
        QTest::newRow("sens inversé") << "\u202E12";
    }
    void prix_illisible()
    {
        QFETCH(QString, texte);
        achats::AchatDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        choisir(d, QStringLiteral("Riz"));
        d.prix_input->setFocus();
        d.prix_input->selectAll();
        // The insertion takes the place of the text selected just above, so the field holds only
        // the unreadable one.
        d.prix_input->findChild<QLineEdit*>()->insert(texte);   // as a paste puts it
        QStringList fautes;
        // The box can be examined only while it is open, so the step collects its faults first and
        // then presses OK. They are checked once the pilot is done, where a failure ends the case
        // itself and not just the step.
        Pilote p({[&](QWidget* w) {
            fautes = test_support::fautes_de_la_boite(w, {texte});
            test_support::ok(w);
        }});
        d.btn_ajouter_produit->click();
        QTRY_VERIFY(p.fini());
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QLatin1String(" ; "))));
        QCOMPARE(p.vus, QStringList{QStringLiteral("Saisie invalide|Montant illisible : « \u2068%1\u2069 ». Saisissez un nombre, "
                                                   "par exemple 15000, 15 000 ou 1500,50.").arg(texte)});
        QCOMPARE(d.table_produits->rowCount(), 0);
    }

    void message_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("paye");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("message");
        QTest::addColumn<QString>("numero_stocke");
        // The case buys 3 cartons at 25,000 F, 75,000 F in all. Paid in full, the message has no
        // line for a deposit or a balance, and a number made of blanks is stored as empty, with no
        // line of its own.
        QTest::newRow("espèces, numéro de blancs")
            << "ESPECES" << "💵 Espèces" << 75000.0 << "   " << QStringList{"Mode: 💵 Espèces"} << "";
        QTest::newRow("crédit") << "CREDIT" << "📝 Crédit" << 0.0 << " FAC-1 "
                                << QStringList{"Mode: 📝 Crédit", "Acompte: 0 FCFA", "Reste à payer: 75,000 FCFA",
                                               "🧾 Facture fournisseur: \u2068FAC-1\u2069"}
                                << "FAC-1";
        // The number read as every form reads a text.
        QTest::newRow("crédit, numéro collé")
            << "CREDIT" << "📝 Crédit" << 0.0 << "  \u202EFAC-2\x01\u200B "
            << QStringList{"Mode: 📝 Crédit", "Acompte: 0 FCFA", "Reste à payer: 75,000 FCFA",
                           "🧾 Facture fournisseur: \u2068FAC-2\u2069"}
            << "FAC-2";
        // 25,000 F paid out of 75,000 F leaves 50,000 F to pay. With no invoice number, the
        // message ends there.
        QTest::newRow("crédit partiel") << "CREDIT_PARTIEL" << "🔄 Crédit partiel" << 25000.0 << ""
                                        << QStringList{"Mode: 🔄 Crédit partiel", "Acompte: 25,000 FCFA",
                                                       "Reste à payer: 50,000 FCFA"}
                                        << "";
    }
    void message()
    {
        QFETCH(QString, mode);
        QFETCH(QString, label);
        QFETCH(double, paye);
        QFETCH(QString, numero);
        QFETCH(QStringList, message);
        QFETCH(QString, numero_stocke);
        vider();
        const qint64 f = test_support::inserer_fournisseur(QStringLiteral("Grossiste"));
        achats::AchatDialog d;
        d.show();
        d.combo_fournisseur->setCurrentIndex(d.combo_fournisseur->findData(f));
        choisir(d, QStringLiteral("Riz"));
        ajouter(d, QStringLiteral("Carton"), 3, 25000);
        d.numero_facture_input->setText(numero);
        Pilote p({test_support::ok});
        // Called directly with the payment already decided, so no payment window comes first; the
        // last argument is the balance, the total less what is paid.
        d._finaliser_achat(mode, label, paye, 75000.0 - paye);
        QTRY_VERIFY(p.fini());
        // The table was emptied at the start of the case, so the highest id is the purchase just
        // recorded. The expected message can be completed only now that this id is known.
        const qint64 id = valeur_sql(QStringLiteral("SELECT MAX(\"ID_Facture\") FROM \"Factures\"")).toLongLong();
        message.prepend(QStringLiteral("✅ Achat #%1 validé !").arg(id));
        QCOMPARE(p.vus, QStringList{QStringLiteral("Succès|") + message.join(QLatin1Char('\n'))});
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT numero_facture_fournisseur FROM \"Factures\" WHERE \"ID_Facture\" = ?"),
                            {id})
                     .toString(),
                 numero_stocke);
    }

    // A refusal keeps the window and its cart; the next try stores each line once.
    void echec_puis_succes()
    {
        vider();
        const qint64 f = test_support::inserer_fournisseur(QStringLiteral("Grossiste"));
        // Other cases buy "Riz" too and its stock is never reset, so the check below is made
        // against this starting value.
        const double stock = valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {m_riz}).toDouble();
        achats::AchatDialog d;
        d.show();
        choisir(d, QStringLiteral("Riz"));
        ajouter(d, QStringLiteral("Carton"), 3, 25000);
        Pilote refus({test_support::ok});
        // No supplier is chosen yet, and that is the only thing that changes before the second
        // try: the credit purchase is refused for want of one.
        d._finaliser_achat(QStringLiteral("CREDIT"), QStringLiteral("📝 Crédit"), 0, 75000);
        QTRY_VERIFY(refus.fini());
        QVERIFY(refus.vus.first().startsWith(QStringLiteral("Erreur|❌ ")));
        QVERIFY(d.isVisible());
        QCOMPARE(d.produits_ajoutes.size(), std::size_t(1));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Factures\"")).toInt(), 0);

        d.combo_fournisseur->setCurrentIndex(d.combo_fournisseur->findData(f));
        Pilote succes({test_support::ok});
        d._finaliser_achat(QStringLiteral("CREDIT"), QStringLiteral("📝 Crédit"), 0, 75000);
        QTRY_VERIFY(succes.fini());
        // 3 cartons add 36 to the base stock, 12 units each. A line recorded by the refused try as
        // well would have added 72.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {m_riz}).toDouble(),
                 stock + 36);
        // The invoice line keeps the quantity in the unit bought, 3 cartons, while the stock
        // counts base units.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT SUM(quantite) FROM \"Lignes_Facture\"")).toDouble(), 3.0);
    }

    // A cash purchase above the drawer: the till's own sentence, the window
    // and its cart kept, nothing stored (it once went through and left the
    // drawer below zero).
    void caisse_trop_courte()
    {
        vider();
        // Replaces the fund given by `vider`, as the single till movement expected at the end
        // shows. 50,000 F is less than the 75,000 F about to be paid in cash.
        test_support::fond_de_caisse(50000);
        const qint64 f = test_support::inserer_fournisseur(QStringLiteral("Grossiste"));
        achats::AchatDialog d;
        d.show();
        d.combo_fournisseur->setCurrentIndex(d.combo_fournisseur->findData(f));
        choisir(d, QStringLiteral("Riz"));
        ajouter(d, QStringLiteral("Carton"), 3, 25000);
        Pilote refus({test_support::ok});
        d._finaliser_achat(QStringLiteral("ESPECES"), QStringLiteral("💵 Espèces"), 75000, 0);
        QTRY_VERIFY(refus.fini());
        QCOMPARE(refus.vus, QStringList{QStringLiteral(
                                "Erreur|❌ La caisse ne contient que 50 000 FCFA : la sortie de 75 000 FCFA est refusée.")});
        QVERIFY(d.isVisible());
        QCOMPARE(d.produits_ajoutes.size(), std::size_t(1));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Factures\"")).toInt(), 0);
        // No stock movement either: the refusal leaves nothing of the purchase behind, not just no
        // invoice.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock")).toInt(), 0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse")).toInt(), 1);   // the fund
    }

    void validation_panier_vide()
    {
        achats::AchatDialog d;
        d.show();
        // Called directly, since the button is disabled while the cart is empty. It must return
        // without opening a payment window or a message.
        d._valider_achat();
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &d);
    }

    void annonce_globale_garde_le_choix()
    {
        test_support::vider_tables({"Fournisseurs"});
        test_support::inserer_fournisseur(QStringLiteral("Alpha"));
        const qint64 b = test_support::inserer_fournisseur(QStringLiteral("Beta"));
        achats::AchatDialog d;
        d.combo_fournisseur->setCurrentIndex(d.combo_fournisseur->findData(b));
        // Inserted after the window has loaded its list, so only the reload set off by the signal
        // can bring "Gamma" in.
        const qint64 c = test_support::inserer_fournisseur(QStringLiteral("Gamma"));
        emit fournisseur_signals().fournisseur_ajoute(c, QStringLiteral("Gamma"));
        // "Ordinaire", the entry that stays first, plus the three suppliers.
        QCOMPARE(d.combo_fournisseur->count(), 4);
        QCOMPARE(d.combo_fournisseur->currentData().toLongLong(), b);
        QCOMPARE(d.combo_fournisseur->itemText(0), QStringLiteral("Ordinaire"));
    }

    void ajout_rapide_doublon()
    {
        test_support::vider_tables({"Fournisseurs"});
        test_support::inserer_fournisseur(QStringLiteral("Sodima"));
        // Two suppliers of the same name are there before the third is added, so finding the new
        // one by name could select an older one. Only its id settles it.
        test_support::inserer_fournisseur(QStringLiteral("Sodima"));
        achats::AchatDialog d;
        d.show();
        // Two steps for two windows in turn: the first fills in the supplier window and saves it,
        // the second presses OK on the box that follows. The click below returns only after both
        // are answered.
        Pilote p({[](QWidget* w) {
                      auto* f = qobject_cast<achats::FournisseurDialog*>(w);
                      QVERIFY(f);
                      f->nom->setText(QStringLiteral("Sodima"));
                      f->save_btn->click();
                  },
                  test_support::ok});
        d.btn_ajouter_fournisseur->click();
        QTRY_VERIFY(p.fini());
        const qint64 nouveau = valeur_sql(QStringLiteral("SELECT MAX(\"ID_Fournisseur\") FROM \"Fournisseurs\"")).toLongLong();
        QCOMPARE(d.combo_fournisseur->count(), 4);
        QCOMPARE(d.combo_fournisseur->currentData().toLongLong(), nouveau);
    }

    void fermeture_data()
    {
        QTest::addColumn<int>("maniere");   // 0 close request, 1 title-bar close, 2 Esc
        QTest::addColumn<int>("onglet");
        QTest::addColumn<QString>("reponse");   // "", "oui", "non"
        QTest::addColumn<bool>("ouverte");
        // Only a close request on the purchase tab with a filled cart asks for confirmation. The
        // same request on the history tab, the title bar's button and Esc close the window at
        // once.
        QTest::newRow("demande, non") << 0 << 0 << "non" << true;
        QTest::newRow("demande, oui") << 0 << 0 << "oui" << false;
        QTest::newRow("demande sur l'historique") << 0 << 1 << "" << false;
        QTest::newRow("croix du bandeau") << 1 << 0 << "" << false;
        QTest::newRow("Échap") << 2 << 0 << "" << false;
    }
    void fermeture()
    {
        QFETCH(int, maniere);
        QFETCH(int, onglet);
        QFETCH(QString, reponse);
        QFETCH(bool, ouverte);
        achats::AchatDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        choisir(d, QStringLiteral("Riz"));
        ajouter(d, QStringLiteral("Carton"), 1, 1000);
        d.tabs->setCurrentIndex(onglet);
        // Left empty when no question is expected. The pilot then has nothing to do, and the
        // comparison of its windows with its steps further down catches a question that came all
        // the same.
        QList<Pilote::Etape> etapes;
        if (reponse == QLatin1String("oui"))
            etapes << test_support::oui;
        else if (reponse == QLatin1String("non"))
            etapes << test_support::non;
        Pilote p(etapes);
        if (maniere == 0)
            d.close();
        else if (maniere == 1)
            d.header->btn_close->click();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        QTRY_VERIFY(p.fini());
        if (!reponse.isEmpty())
            QCOMPARE(p.vus, QStringList{QStringLiteral("Confirmation|Quitter sans valider ?")});
        QTest::qWait(30);
        QVERIFY(p.vus.size() == etapes.size());
        QCOMPARE(d.isVisible(), ouverte);
        if (!ouverte)
            QCOMPARE(d.result(), int(QDialog::Rejected));
        // The cart is intact whether the window stayed or closed: leaving rejects the purchase but
        // does not empty it.
        QCOMPARE(d.produits_ajoutes.size(), std::size_t(1));
    }

    // Connected once however often asked: one announcement, one reload.
    void un_rechargement_par_annonce()
    {
        vider();
        test_support::inserer_facture(QStringLiteral("ACHAT"), 5000, 5000, QDate::currentDate().toString(Qt::ISODate));
        achats::AchatDialog d;
        // If this call added a second connection, the one announcement below would reload the
        // table twice and the count would be double that of `une`.
        d.connecter_signaux();
        // What one reload does to the table, then what one announcement does.
        QSignalSpy changes(d.historique_widget->table->model(), &QAbstractItemModel::modelReset);
        // A reload made by hand gives the measure. One reload may reset the model more than once,
        // so the announcement is compared with this count and not with a fixed number.
        d.historique_widget->load_achats();
        const qsizetype une = changes.size();
        // Without a reset to count, the comparison below would hold at 0 = 0 even if the
        // announcement did nothing.
        QVERIFY(une > 0);
        changes.clear();
        emit achat_signals().refresh_historique();
        QCOMPARE(changes.size(), une);
        QCOMPARE(d.historique_widget->table->rowCount(), 1);
    }
};

// The macro's `main` creates the QApplication before the test object, so the members of the class
// are built with an application already running.
QTEST_MAIN(TestAchatDialog)
#include "tst_achat_dialog.moc"
