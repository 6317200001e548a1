// The purchase entry's quick supplier dialog: what reaches its saver, the
// box each answer gives and when its signal fires.
#include "core/controllers/achat_controllers.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/achats/fournisseur_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

namespace {
using Pilote = test_support::PiloteModal;
using test_support::fermer;
} // namespace

// The dialog stores nothing itself: it calls the function it was given and acts on the answer. Two
// slots give it a lambda that only records the call, and one gives it the real controller.
class TestFournisseurRapide : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void enregistrement_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("reponse");   // 0 none, 1 an id, 2 throws
        QTest::addColumn<QString>("vu");
        QTest::addColumn<bool>("appele");
        // The saver would answer with an id here, so only the dialog's own check of the name can
        // stop this row, and it must do so before calling the saver.
        QTest::newRow("nom de blancs") << "   " << 1 << "Erreur de validation|Le nom du fournisseur est obligatoire" << false;
        QTest::newRow("refusé") << "Sodima" << 0 << "Erreur|Erreur lors de l'ajout du fournisseur" << true;
        // The text of the exception ends up in the box, after the fixed beginning of the message.
        QTest::newRow("échec") << "Sodima" << 2 << "Erreur|Erreur lors de l'ajout: Disque plein." << true;
        QTest::newRow("enregistré") << "  Sodima " << 1 << "Succès|Fournisseur ajouté avec succès !" << true;
    }
    void enregistrement()
    {
        QFETCH(QString, nom);
        QFETCH(int, reponse);
        QFETCH(QString, vu);
        QFETCH(bool, appele);
        // Stays empty until the saver runs, so it serves both as the record of the arguments and
        // as the sign that a call took place.
        QStringList recu;
        achats::FournisseurDialog d([&](const QString& n, const QString& t, const QString& c) -> std::optional<qint64> {
            recu = {n, t, c};
            if (reponse == 2)
                throw std::runtime_error("Disque plein.");
            return reponse ? std::optional<qint64>(12) : std::nullopt;
        });
        d.setProperty("vu", true);
        QSignalSpy ajoutes(&d, &achats::FournisseurDialog::fournisseur_ajoute);
        d.show();
        d.nom->setText(nom);
        d.contact->setText(QStringLiteral(" M. Nom "));
        // Set up before the click, because saving opens a box that has to be answered.
        Pilote p({fermer});
        d.save_btn->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{vu});
        QCOMPARE(!recu.isEmpty(), appele);
        if (appele)
            QCOMPARE(recu, (QStringList{QStringLiteral("Sodima"), QString(), QStringLiteral("M. Nom")}));
        // An answer of 1 is not enough: the blank name has it too but never reaches the saver.
        const bool succes = reponse == 1 && appele;
        QCOMPARE(ajoutes.size(), succes ? 1 : 0);
        // Rejected is also the result of a dialog that was never closed. The visibility check
        // below tells the two apart: after a failure the dialog stays open for another try.
        QCOMPARE(d.result(), succes ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(d.isVisible(), !succes);
        if (succes) {
            const QVariantMap donnees = ajoutes[0][0].toMap();
            // A QVariantMap keeps its keys sorted, hence the alphabetical order whatever the order
            // of insertion.
            QCOMPARE(donnees.keys(), (QStringList{"contact", "nom", "telephone"}));
            QCOMPARE(donnees.value(QStringLiteral("telephone")).toString(), QString(""));
        } else {
            // Compared with the raw input, blanks included: trimming applies to what is sent, not
            // to the field.
            QCOMPARE(d.nom->text(), nom);   // everything typed stays
        }
    }

    // Bound to the purchase controller: one supplier stored, announced once.
    void vrai_sauveur()
    {
        test_support::vider_tables({"Fournisseurs"});
        // Declared before the dialog, whose saver refers to it, so it is destroyed after it.
        AchatController controller;
        achats::FournisseurDialog d([&](const QString& n, const QString& t, const QString& c) -> std::optional<qint64> {
            return controller.ajouter_fournisseur_avec_signal(n, t, c);
        });
        d.setProperty("vu", true);
        // Listens to the shared supplier signals and not to the dialog's own: a second
        // announcement, for instance from the dialog as well as the controller, would make the
        // count 2.
        QSignalSpy annonces(&fournisseur_signals(), &fournisseur::FournisseurSignals::fournisseur_ajoute);
        d.show();
        d.nom->setText(QStringLiteral("Sodima"));
        d.telephone->setText(QStringLiteral("70 00 00 00"));
        Pilote p({fermer});
        d.save_btn->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(annonces.size(), 1);
        QCOMPARE(annonces[0][1].toString(), QStringLiteral("Sodima"));
        QCOMPARE(test_support::valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Fournisseurs\" WHERE \"Telephone\" = '70 00 00 00'"))
                     .toInt(),
                 1);
    }

    void annuler()
    {
        bool appele = false;
        achats::FournisseurDialog d([&](const QString&, const QString&, const QString&) -> std::optional<qint64> {
            appele = true;
            // An id, so a saver called by mistake would look like a success and show up in both
            // checks below.
            return 1;
        });
        QSignalSpy ajoutes(&d, &achats::FournisseurDialog::fournisseur_ajoute);
        d.show();
        d.nom->setText(QStringLiteral("Sodima"));
        d.cancel_btn->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!appele);
        QCOMPARE(ajoutes.size(), 0);
    }
};

QTEST_MAIN(TestFournisseurRapide)
#include "tst_fournisseur_rapide.moc"
