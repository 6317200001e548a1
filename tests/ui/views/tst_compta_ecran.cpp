// The accounting window opened from the main window's "Comptabilité" card,
// as an admin in expert mode: a cash sale and an entry typed by hand reach
// the store and the entries, journal and ledger tabs without a restart; an
// unbalanced entry shows its reason. With PELVOR_CAPTURES set, the tabs and
// the dialog are saved as pictures there.
#include "core/controllers/parametres/mode_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/session.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/boutique_comptable.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/ecriture_dialog.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QScopeGuard>
#include <QtTest>

#include <spdlog/spdlog.h>

using test_support::colonne;

namespace {

void capturer(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (dossier.isEmpty())
        return;
    QDir().mkpath(dossier);
    QVERIFY(w->grab().save(QDir(dossier).filePath(nom)));
}

void saisir(QTableWidget* table, int ligne, int colonne, const QString& texte)
{
    table->setCurrentCell(ligne, colonne);
    table->editItem(table->item(ligne, colonne));
    QLineEdit* editeur = nullptr;
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editeur = e;
    QVERIFY(editeur);
    editeur->selectAll();
    QTest::keyClick(editeur, Qt::Key_Delete);
    QTest::keyClicks(editeur, texte);
    QTest::keyClick(editeur, Qt::Key_Return);
    QTRY_COMPARE(table->item(ligne, colonne)->text(), texte);
}

// Types a two-line entry: `compte_debit` debited, 101 credited.
void taper(EcritureDialog* d, const QString& libelle, const QString& debit, const QString& credit)
{
    QTest::keyClicks(d->libelle_edit, libelle);
    QTest::keyClicks(d->piece_edit, QStringLiteral("PC-1"));
    QTest::mouseClick(d->findChild<AddIconButton*>(), Qt::LeftButton);
    saisir(d->table, 0, 0, QStringLiteral("571"));
    saisir(d->table, 0, 1, QStringLiteral("Apport en caisse"));
    saisir(d->table, 0, 2, debit);
    saisir(d->table, 1, 0, QStringLiteral("101"));
    saisir(d->table, 1, 3, credit);
}

qint64 stocke(const QString& sql, const QVariantList& valeurs)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, valeurs);
        return q.next() ? q.value(0).toLongLong() : -1;
    });
}

} // namespace

class TstComptaEcran : public QObject {
    Q_OBJECT

    test_support::BoutiqueComptable m_boutique;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        QApplication::setQuitOnLastWindowClosed(false);
        m_boutique.ouvrir(true);
        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
    }
    void cleanupTestCase()
    {
        m_boutique.fermer();
    }

    void vente_et_saisie_dans_les_onglets()
    {
        qint64 admin = 0;
        Produit riz;
        session_scope([&](Session& s) {
            admin = test_support::creer_utilisateur(s, QStringLiteral("gerant"), QStringLiteral("admin")).id;
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
        });
        MainWindow fenetre(admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        fenetre.resize(1366, 768);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        DashboardCard* carte = test_support::carte_du_tableau(fenetre, QStringLiteral("compta"));
        QVERIFY(carte && carte->isVisible());

        QString piece_vente;
        bool scenario_fini = false;
        auto dans_la_fenetre = [&](QWidget* w) {
            auto* d = qobject_cast<ComptaDialog*>(w);
            QVERIFY(d);
            // A failed check closes the window: the test ends instead of waiting.
            const auto fermer = qScopeGuard([d] { d->reject(); });
            QVERIFY(d->pages_construites());
            d->move(0, 0);
            d->resize(1366, 768);

            // A cash sale at the till, posted by the books as it commits.
            VenteController vente(admin);
            vente.ajouter_produit(riz.id, riz.nom, QString(), 3, QStringLiteral("Unité"), 150);
            const std::optional<qint64> facture = vente.valider_vente(InfosPaiement{});
            QVERIFY(facture);
            piece_vente = QStringLiteral("VTE-%1").arg(*facture);
            QCOMPARE(stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece = ?"), {piece_vente}), 1);
            QTest::mouseClick(d->btn_refresh, Qt::LeftButton);
            QVERIFY(colonne(d->ecriture_widget->table, 2).contains(piece_vente));
            QVERIFY(colonne(d->journal_widget->table, 2).contains(piece_vente));
            d->journal_widget->journal_combo->setCurrentText(QStringLiteral("VT"));
            QStringList comptes_vente = colonne(d->journal_widget->table, 4).mid(0, 2);
            comptes_vente.sort();
            QCOMPARE(comptes_vente, (QStringList{"571", "701"}));
            d->journal_widget->journal_combo->setCurrentIndex(0);
            const int r = int(colonne(d->balance_widget->table, 0).indexOf(QStringLiteral("571")));
            QVERIFY(r >= 0);
            QCOMPARE(d->balance_widget->table->item(r, 3)->text(), QStringLiteral("450"));
            const int v = int(colonne(d->balance_widget->table, 0).indexOf(QStringLiteral("701")));
            QVERIFY(v >= 0);
            QCOMPARE(d->balance_widget->table->item(v, 3)->text(), QStringLiteral("0"));
            QCOMPARE(d->balance_widget->table->item(v, 4)->text(), QStringLiteral("450"));
            // The statements: a balanced balance sheet, a profit.
            QTableWidget* bilan = d->bilan_widget->table;
            const int total = bilan->rowCount() - 2;
            QCOMPARE(bilan->item(total, 0)->text(), QStringLiteral("TOTAL"));
            QCOMPARE(bilan->item(total, 1)->text(), bilan->item(total, 2)->text());
            QVERIFY2(d->compte_resultat_widget->resultat_label->text().contains(QStringLiteral("BÉNÉFICE")),
                     qPrintable(d->compte_resultat_widget->resultat_label->text()));

            // An entry typed by hand: in the entries tab as soon as it is saved.
            d->set_current_tab(1);
            QTest::mouseClick(d->ecriture_widget->btn_add, Qt::LeftButton);
            QVERIFY(colonne(d->ecriture_widget->table, 3).contains(QStringLiteral("Apport")));
            QTest::mouseClick(d->btn_refresh, Qt::LeftButton);
            QVERIFY(colonne(d->journal_widget->table, 3).contains(QStringLiteral("Apport")));
            GrandLivreWidget* gl = d->grand_livre_widget;
            gl->combo_compte->setCurrentIndex(gl->combo_compte->findText(QStringLiteral("   571 - "),
                                                                          Qt::MatchStartsWith));
            QCOMPARE(gl->current_compte, std::optional(QStringLiteral("571")));
            QCOMPARE(colonne(gl->table, 2).mid(0, 2), (QStringList{piece_vente, QStringLiteral("PC-1")}));
            QCOMPARE(gl->solde_label->text(), QStringLiteral("20,450 FCFA (Débiteur)"));

            // An unbalanced one is refused with its reason.
            QTest::mouseClick(d->ecriture_widget->btn_add, Qt::LeftButton);

            for (int onglet : {0, 1, 2, 3, 4, 5, 6}) {
                d->set_current_tab(onglet);
                QApplication::processEvents();
                capturer(d, QStringLiteral("compta_onglet_%1.png").arg(onglet));
            }
            scenario_fini = true;
        };
        auto saisie_equilibree = [&](QWidget* w) {
            auto* e = qobject_cast<EcritureDialog*>(w);
            QVERIFY(e);
            const auto fermer = qScopeGuard([e] {
                if (e->isVisible())
                    e->reject();
            });
            QCOMPARE(e->parentWidget()->window(), w->parentWidget()->window());
            taper(e, QStringLiteral("Apport"), QStringLiteral("20000"), QStringLiteral("20000"));
            capturer(e, QStringLiteral("compta_saisie.png"));
            QTest::mouseClick(e->findChild<PrimaryButton*>(), Qt::LeftButton);
        };
        auto saisie_desequilibree = [&](QWidget* w) {
            auto* e = qobject_cast<EcritureDialog*>(w);
            QVERIFY(e);
            taper(e, QStringLiteral("Erreur"), QStringLiteral("1000"), QStringLiteral("900"));
            QTest::mouseClick(e->findChild<PrimaryButton*>(), Qt::LeftButton);
            QVERIFY(e->isVisible());
            e->reject();
        };
        test_support::PiloteModal pilote(
            {dans_la_fenetre, saisie_equilibree, test_support::ok, saisie_desequilibree, test_support::ok});
        QTest::mouseClick(carte, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QVERIFY(scenario_fini);
        QCOMPARE(pilote.vus, (QStringList{QStringLiteral("💰 Comptabilité - PelvorPOS 360"),
                                          QStringLiteral("Nouvelle écriture comptable"),
                                          QStringLiteral("Succès|Écriture enregistrée"),
                                          QStringLiteral("Nouvelle écriture comptable"),
                                          QStringLiteral("Erreur|Écriture déséquilibrée : Débit = 1000, Crédit = 900")}));
        // In the shop's file: the typed entry and its lines, not the refused one.
        QCOMPARE(stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE libelle = ? AND piece = ?"),
                        {QStringLiteral("Apport"), QStringLiteral("PC-1")}),
                 1);
        QCOMPARE(stocke(QStringLiteral("SELECT SUM(l.debit) FROM lignes_ecriture l JOIN ecritures e ON "
                                       "l.ecriture_id = e.id WHERE e.libelle = ?"),
                        {QStringLiteral("Apport")}),
                 20000);
        QCOMPARE(stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE libelle = ?"), {QStringLiteral("Erreur")}),
                 0);
    }

    // An accountant opens the window with F5.
    void comptable_par_f5()
    {
        qint64 comptable = 0;
        session_scope([&](Session& s) {
            comptable = test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("comptable")).id;
        });
        MainWindow fenetre(comptable, QStringLiteral("Awa"), QStringLiteral("comptable"));
        fenetre.show();
        fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        bool ouverte = false;
        test_support::PiloteModal pilote({[&](QWidget* w) {
            auto* d = qobject_cast<ComptaDialog*>(w);
            ouverte = d && d->pages_construites();
            w->close();
        }});
        QTest::keyClick(&fenetre, Qt::Key_F5);
        QTRY_VERIFY(pilote.fini());
        QVERIFY(ouverte);
    }
};

QTEST_MAIN(TstComptaEcran)
#include "tst_compta_ecran.moc"
