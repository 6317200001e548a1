// A sale made at the seller's screen, opened from the main window (F2),
// is at once in the accounting facade's entries and statements, and the
// books it lands in export as an SQLite script that runs twice cleanly.
#include "comptabilite_pelvor/export/export_sql.h"
#include "core/db/session.h"
#include "core/services/comptabilite/service.h"
#include "core/signals/global_signals.h"
#include "support/boutique_comptable.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "support/programme_lu.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <spdlog/spdlog.h>

using Facade = comptabilite::ComptabiliteService;

namespace {

// Read once while the program loads, so the entries, the balance sheet and both income statements
// are all asked for with the same end date.
const QDate AUJOURDHUI = QDate::currentDate();

// Pays the validation dialog in cash and answers the message boxes.
class Guichetier : public QObject {
public:
    // A modal dialog runs its own event loop, so the code that opened it waits until it closes.
    // This timer still fires inside that loop and answers the window on top.
    Guichetier()
    {
        // Each tick answers at most one window. A null pointer or any other window matches neither
        // cast and is left alone, so the dialog holding the counter stays open.
        connect(&m_timer, &QTimer::timeout, this, [] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                box->done(QMessageBox::Ok);
            } else if (auto* d = qobject_cast<ValidationDialog*>(w)) {
                // More than the 450 due, so the payment covers the sale with 2000 - 450 = 1550 in
                // change.
                d->paye_input->setText(QStringLiteral("2000"));
                d->btn_valider->click();
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

} // namespace

class TstVenteDansLesEtats : public QObject {
    Q_OBJECT

    test_support::BoutiqueComptable m_boutique;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_boutique.ouvrir(false);
    }
    void cleanupTestCase()
    {
        m_boutique.fermer();
    }

    void vente_f2_puis_etats()
    {
        qint64 vendeur = 0;
        Produit riz;
        session_scope([&](Session& s) {
            vendeur = test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("admin")).id;
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
        });
        auto facade = Facade::get_instance();
        // The year's income before the sale. The check after it looks for a rise of 450 over this
        // figure, so it holds whatever the books already contain.
        const qint64 produits_avant = facade->get_compte_resultat(QDate(AUJOURDHUI.year(), 1, 1), AUJOURDHUI).produits.total;

        MainWindow fenetre(vendeur, QStringLiteral("Awa"), QStringLiteral("admin"));
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));

        Guichetier guichet;
        bool vendu = false;
        qint64 numero = 0;
        std::vector<LigneEcritureResume> pendant;   // read while the screen is still open
        comptabilite::Bilan bilan;
        QTimer vendeuse;
        // Runs inside the event loop of the dialog that F2 opens. The first tick that finds the
        // counter visible makes the sale, and a later one rejects the dialog, which lets the key
        // click below return.
        connect(&vendeuse, &QTimer::timeout, this, [&] {
            auto* dialogue = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            VenteVendeurWidget* ecran = dialogue ? dialogue->findChild<VenteVendeurWidget*>() : nullptr;
            // While the payment dialog or a message box is on top, the active modal window has no
            // counter inside it, so the tick does nothing.
            if (!ecran || !ecran->isVisible())
                return;
            if (vendu) {
                dialogue->reject();
                return;
            }
            // Set before the clicks, because validating runs nested event loops: a tick arriving
            // during them must not start a second sale.
            vendu = true;
            QSignalSpy valide(ecran, &VenteVendeurWidget::vente_validee);
            ProduitCard* carte = ecran->produits_panel->carte_produit(riz.id);
            QTest::mousePress(carte, Qt::LeftButton);
            QTest::mouseRelease(carte, Qt::LeftButton);
            PanierPanel* panier = ecran->panier_panel;
            ProduitSelectorWidget* sel = panier->produit_selector;
            sel->unite_combo->setCurrentText(QStringLiteral("Unité"));
            // Three base units at 150 each give the 450 expected below, well within the stock of
            // 30.
            sel->qte_input->setValue(3);
            QTest::mouseClick(sel->add_btn, Qt::LeftButton);
            // Comes back only once Guichetier has paid and closed the boxes, so the spy and the
            // facade can be read on the next lines.
            QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
            // Without a signal the number stays 0 and is caught by the check after the loop; a
            // QVERIFY here would leave only the lambda.
            if (!valide.isEmpty())
                numero = valide.last().at(0).toLongLong();
            pendant = facade->get_ecritures(AUJOURDHUI, AUJOURDHUI, QStringLiteral("VT"));
            bilan = facade->get_bilan(AUJOURDHUI);
        });
        vendeuse.start(20);
        // Blocks until the seller's timer has rejected the dialog, so everything captured by
        // reference above is filled in by the next line.
        QTest::keyClick(&fenetre, Qt::Key_F2);
        vendeuse.stop();
        QVERIFY(vendu);
        QVERIFY(numero > 0);

        const QString piece = QStringLiteral("VTE-%1").arg(numero);
        const auto trouve = std::find_if(pendant.begin(), pendant.end(), [&](const auto& l) { return l.piece == piece; });
        QVERIFY2(trouve != pendant.end(), qPrintable(piece));
        QCOMPARE(trouve->total_debit, 450.0);
        QCOMPARE(bilan.totaux.difference, qint64(0));
        QCOMPARE(bilan.totaux.total_actif, bilan.totaux.total_passif);
        const comptabilite::CompteResultat cr = facade->get_compte_resultat(QDate(AUJOURDHUI.year(), 1, 1), AUJOURDHUI);
        QCOMPARE(cr.produits.total, produits_avant + 450);
        QCOMPARE(cr.resultat.nature, QStringLiteral("BENEFICE"));

        // The same books as an SQLite script, run twice.
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        // The accounting checks above have already run by now; only the script part depends on the
        // command line tool.
        if (sqlite3.isEmpty())
            QSKIP("sqlite3 n'est pas installé");
        QTemporaryDir dossier;
        const QString script = dossier.filePath(QStringLiteral("livres.sql"));
        QVERIFY(comptabilite_pelvor::exports::ExportSQL(*facade->moteur)
                    .exporter_fichier_sql(script, std::nullopt, std::nullopt, QStringLiteral("boutique"),
                                          QStringLiteral("sqlite")));
        // Both passes write to the same copie.db, so the second meets the tables and rows left by
        // the first. With -bail, sqlite3 stops at the first SQL error instead of carrying on.
        for (int passe = 0; passe < 2; ++passe) {
            QProcess p;
            p.setStandardInputFile(script);
            p.start(sqlite3, {QStringLiteral("-bail"), dossier.filePath(QStringLiteral("copie.db"))});
            const QString fin = test_support::fin_du_programme(p);
            QVERIFY2(fin.isEmpty(), qPrintable(fin));
        }
        QProcess compte;
        // The sale's entry has two lines. Had the second pass inserted them again, the count would
        // be above 2.
        compte.start(sqlite3, {dossier.filePath(QStringLiteral("copie.db")),
                               QStringLiteral("SELECT COUNT(*) FROM lignes_ecriture l JOIN ecritures e ON e.id = "
                                              "l.ecriture_id WHERE e.piece = '%1'").arg(piece)});
        const QString fin = test_support::fin_du_programme(compte);
        QVERIFY2(fin.isEmpty(), qPrintable(fin));
        QCOMPARE(QString::fromLatin1(compte.readAllStandardOutput()).trimmed(), QStringLiteral("2"));
    }
};

QTEST_MAIN(TstVenteDansLesEtats)
#include "tst_vente_dans_les_etats.moc"
