// A shop's day driven from the main window as the shop keeper meets it: a
// sack product sold by the kilo at the counter with the quantity typed the
// French way ("12,5"), the sale found in the journal by its ticket number,
// a till exit larger than the drawer refused from the till page, and the
// evening closing with an observation, kept in the shop file. Each screen
// met is pictured (PELVOR_CAPTURES) and checked for cut texts.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/global_signals.h"
#include "support/comptoir.h"
#include "support/captures.h"
#include "support/fixtures_commerce.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/caisse/caisse_widget.h"
#include "ui/widgets/caisse/cloture_caisse_dialog.h"
#include "ui/widgets/caisse/operation_caisse_dialog.h"
#include "ui/widgets/dialogs/dashboard_dialog.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"
#include "ui/widgets/ventes/journal_vente.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace test_support;

namespace {

// Answers every modal window as it opens, by its kind, from a posted call
// (so that a step's own modal loop keeps this polling); keeps what each
// box said as "title|text".
class Guichet : public QObject {
public:
    explicit Guichet(std::function<void(QWidget*)> repondre) : m_repondre(std::move(repondre))
    {
        connect(&m_minuterie, &QTimer::timeout, this, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m->property("vu").toBool())
                return;
            m->setProperty("vu", true);
            if (auto* box = qobject_cast<QMessageBox*>(m))
                boites << box->windowTitle() + QLatin1Char('|') + box->text();
            QMetaObject::invokeMethod(
                this, [this, w = QPointer<QWidget>(m)] {
                    if (w)
                        m_repondre(w);
                },
                Qt::QueuedConnection);
        });
        m_minuterie.start(10);
    }
    QStringList boites;

private:
    std::function<void(QWidget*)> m_repondre;
    QTimer m_minuterie;
};

QVariant valeur(const QString& sql, const QVariantList& binds = {})
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0) : QVariant();
    });
}

void carte(MainWindow& principale, const char* type)
{
    for (DashboardCard* c : principale.cards_grid()->cards())
        if (c->dialog_type() == QLatin1String(type)) {
            QTest::mouseClick(c, Qt::LeftButton);
            return;
        }
    QFAIL(type);
}

void ok_boite(QWidget* w)
{
    static_cast<QMessageBox*>(w)->buttons().first()->click();
}

} // namespace

class TestJourneeComptoir : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<LivresBoutique> m_livres;
    qint64 m_admin = 0;
    qint64 m_riz = 0;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        enregistrer_tables_commerce();
        m_db = std::make_unique<TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        installer_ecrivain_caisse();
        m_livres = std::make_unique<LivresBoutique>();
        // The program's own look: the pictures and the cut-text check see
        // what the shop keeper sees.
        theme::StyleManager().apply_saved_theme(*qApp);
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        m_admin = session_scope([](Session& s) { return creer_utilisateur(s, QStringLiteral("admin"), QStringLiteral("admin")).id; });
        // A sack of rice (the base unit) also sold by the kilo: 0.02 sack.
        m_riz = session_scope([](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, categorie,"
                                                " unite_base, gestion_stock, actif) VALUES (?, ?, ?, ?, ?, 1, 1)"),
                                 {QStringLiteral("Riz brisé 50 kg"), 25000, 20, QStringLiteral("Alimentation"),
                                  QStringLiteral("Sac")});
            const qint64 id = q.lastInsertId().toLongLong();
            s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, 'kg', 0.02, 550)"), {id});
            return id;
        });
        CaisseController caisse;
        QVERIFY(caisse.initialiser_caisse_jour(60000).succes);
    }
    void cleanupTestCase()
    {
        caisse::installer_ecrivain({});
        m_livres.reset();
    }

    void journee()
    {
        MainWindow principale(m_admin, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        principale.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));

        qint64 vente = 0;
        QStringList coupes;
        bool paiement_vu = false, page_caisse_vue = false, cloture_vue = false;
        int boites_vues = 0;
        QString cloture_affichee;
        const auto noter = [&](QWidget& w, const QString& nom) { coupes << capturer(w, nom); };

        Guichet guichet([&](QWidget* w) {
            if (auto* d = qobject_cast<ValidationDialog*>(w)) {
                paiement_vu = true;
                d->paye_input->setText(QStringLiteral("10 000"));
                noter(*d, QStringLiteral("paiement"));
                d->btn_valider->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                noter(*box, QStringLiteral("boite_%1").arg(++boites_vues));
                if (QAbstractButton* oui = box->button(QMessageBox::Yes))
                    oui->click();
                else
                    ok_boite(w);
            } else if (auto* op = qobject_cast<OperationCaisseDialog*>(w)) {
                // The drawer holds 60 000 and the sale's cash: 999 999 cannot leave it.
                op->type_combo->setCurrentIndex(1);
                op->montant_input->setValue(999999);
                op->motif_input->setPlainText(QStringLiteral("Retrait"));
                op->btn_valider->click();
                op->reject();
            } else if (auto* cl = qobject_cast<ClotureCaisseDialog*>(w)) {
                cloture_vue = true;
                cl->solde_reel_input->setValue(cl->solde_theorique - 500);
                cl->observations_input->setPlainText(QStringLiteral("Billet de 500 déchiré"));
                noter(*cl, QStringLiteral("cloture"));
                cl->btn_valider->click();
            } else if (CaisseWidget* page = w->findChild<CaisseWidget*>()) {
                page_caisse_vue = true;
                noter(*w, QStringLiteral("page_caisse"));
                QTest::mouseClick(page->btn_nouvelle, Qt::LeftButton);
                QTest::mouseClick(page->btn_cloture, Qt::LeftButton);
                cloture_affichee = page->lbl_cloture->isVisibleTo(page) ? page->lbl_cloture->text() : QString();
                static_cast<QDialog*>(w)->reject();
            } else if (VenteVendeurWidget* ecran = w->findChild<VenteVendeurWidget*>()) {
                PanierPanel* panier = ecran->panier_panel;
                // Typed the French way: once read as 125 kg.
                QVERIFY(test_support::taper_au_comptoir(*ecran, m_riz, QStringLiteral("kg"), QStringLiteral("12,5")));
                QCOMPARE(int(panier->panier.size()), 1);
                QCOMPARE(panier->panier[0].quantite, 12.5);
                QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
                vente = valeur(QStringLiteral("SELECT MAX(ID_Facture) FROM Factures")).toLongLong();
                QTest::mouseClick(ecran->header->btn_caisse, Qt::LeftButton);
                static_cast<QDialog*>(w)->reject();
            } else if (auto* j = qobject_cast<JournalVenteDialog*>(w)) {
                QTest::keyClicks(j->search_input, QStringLiteral("VTE-%1").arg(vente));
                QCOMPARE(int(j->filtered_ventes.size()), 1);
                QCOMPARE(j->filtered_ventes.at(0).id, vente);
                j->reject();
            } else if (auto* tableau = qobject_cast<DashboardDialog*>(w)) {
                tableau->ouvrir_journal_ventes();
                tableau->reject();
            } else if (auto* produits = qobject_cast<ProduitDialog*>(w)) {
                noter(*produits, QStringLiteral("liste_produits"));
                const auto* table = produits->findChild<ProductTableWidget*>()->table;
                QStringList stocks;
                for (int r = 0; r < table->model()->rowCount(); ++r)
                    stocks << table->model()->index(r, 2).data().toString();
                QVERIFY2(stocks.contains(QStringLiteral("19 \u2068Sac\u2069, 37.5 \u2068kg\u2069")), qPrintable(stocks.join('/')));
                produits->reject();
            } else if (auto* d = qobject_cast<QDialog*>(w)) {
                d->reject();
            }
        });

        carte(principale, "vente");
        QTRY_VERIFY(vente > 0);
        QVERIFY(paiement_vu && page_caisse_vue && cloture_vue);

        // What the sale left: 12.5 kg in its unit, a quarter of a sack taken.
        QCOMPARE(valeur(QStringLiteral("SELECT quantite FROM Lignes_Facture WHERE id_facture = ?"), {vente}).toDouble(), 12.5);
        QCOMPARE(valeur(QStringLiteral("SELECT Type_unite FROM Lignes_Facture WHERE id_facture = ?"), {vente}).toString(),
                 QStringLiteral("kg"));
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {m_riz}).toDouble(), 19.75);

        // The exit above the drawer was refused in French, nothing recorded.
        QVERIFY2(guichet.boites.filter(QStringLiteral("La caisse ne contient que")).size() == 1,
                 qPrintable(guichet.boites.join('\n')));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse WHERE montant = 999999")).toInt(), 0);

        // The closing is kept, with its gap and observation, and the page shows it.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM clotures_caisse")).toInt(), 1);
        QCOMPARE(valeur(QStringLiteral("SELECT ecart FROM clotures_caisse")).toDouble(), -500.0);
        QCOMPARE(valeur(QStringLiteral("SELECT observations FROM clotures_caisse")).toString(),
                 QStringLiteral("Billet de 500 déchiré"));
        QCOMPARE(valeur(QStringLiteral("SELECT utilisateur_id FROM clotures_caisse")).toLongLong(), m_admin);
        QVERIFY2(cloture_affichee.contains(QStringLiteral("Billet de 500 déchiré")), qPrintable(cloture_affichee));

        // The journal finds the sale by its ticket number.
        carte(principale, "dashboard");
        // The product list reads the stock in sacks and kilos.
        carte(principale, "stock");

        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join('\n')));
    }
};

QTEST_MAIN(TestJourneeComptoir)
#include "tst_journee_comptoir.moc"
