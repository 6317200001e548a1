// The export runner: the job runs off the GUI thread with a progress dialog
// that appears after 300 ms; "Annuler" stops it and no file is left; a sale
// posted while it runs reaches the books, not the file being written.
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/classeur_xlsx.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/widgets/comptabilite/lanceur_export.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <thread>

using comptabilite_pelvor::modeles::Ecriture;
using comptabilite_pelvor::modeles::LigneEcriture;

namespace {

// The job, held at each of its progress steps until `libre` is set (or the
// runner says stop).
comptabilite::TravailExport retenu(comptabilite::TravailExport travail, std::shared_ptr<std::atomic<bool>> libre)
{
    return [travail, libre](const comptabilite_pelvor::exports::Progression& p) {
        return travail([&](qint64 fait, qint64 total) {
            while (!*libre) {
                if (!p(fait, total))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return p(fait, total);
        });
    };
}

QPushButton* bouton(QWidget* w, const QString& texte)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == texte)
            return b;
    return nullptr;
}

Ecriture vente(const QString& piece, qint64 montant)
{
    return Ecriture(QDate::currentDate(), QStringLiteral("Vente au comptoir"),
                    {LigneEcriture::au_debit(QStringLiteral("571"), montant),
                     LigneEcriture::au_credit(QStringLiteral("701"), montant)},
                    QStringLiteral("VT"), piece);
}

} // namespace

class TstLanceurExport : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        QVERIFY(m_livres->integration().enregistrer(vente(QStringLiteral("VTE-1"), 25000)).succes());
    }
    void cleanupTestCase() { m_livres.reset(); }

    void annuler_ne_laisse_aucun_fichier()
    {
        QWidget ecran;
        ecran.resize(800, 600);
        ecran.show();
        const QString f = m_dir.filePath(QStringLiteral("annule.xlsx"));
        auto libre = std::make_shared<std::atomic<bool>>(false);
        LanceurExport lanceur(retenu(comptabilite::TravauxExport(m_livres->integration()).classeur(f), libre), &ecran);
        QSignalSpy fin(&lanceur, &LanceurExport::termine);
        lanceur.demarrer();
        QVERIFY(lanceur.en_cours());
        QVERIFY(lanceur.dialogue() && !lanceur.dialogue()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(lanceur.dialogue()->isVisible(), 2000);
        QCOMPARE(lanceur.dialogue()->labelText(), LanceurExport::TEXTE);
        QPushButton* annuler = bouton(lanceur.dialogue(), QStringLiteral("Annuler"));
        QVERIFY(annuler);
        QTest::mouseClick(annuler, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fin.count(), 1, 5000);
        const docs::Resultat r = fin.first().at(0).value<docs::Resultat>();
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("Export annulé"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    void vente_pendant_l_export()
    {
        QWidget ecran;
        const QString f = m_dir.filePath(QStringLiteral("pendant.xlsx"));
        auto libre = std::make_shared<std::atomic<bool>>(false);
        ComptabiliteIntegration& livres = m_livres->integration();
        LanceurExport lanceur(retenu(comptabilite::TravauxExport(livres).classeur(f), libre), &ecran);
        QSignalSpy fin(&lanceur, &LanceurExport::termine);
        lanceur.demarrer();
        // The GUI thread posts while the job is held.
        QVERIFY(livres.enregistrer(vente(QStringLiteral("VTE-2"), 31000)).succes());
        bool dans_les_livres = false;
        for (const auto& e : livres.moteur().ecritures)
            dans_les_livres = dans_les_livres || e->piece == QStringLiteral("VTE-2");
        QVERIFY(dans_les_livres);
        *libre = true;
        QTRY_COMPARE_WITH_TIMEOUT(fin.count(), 1, 10000);
        QVERIFY2(lanceur.resultat().ok, qPrintable(lanceur.resultat().message));
        const auto feuilles = test_support::lire_classeur(f);
        QCOMPARE(int(feuilles.size()), 5);
        const QStringList journal = feuilles[2].cellules;
        QVERIFY(journal.contains(QStringLiteral("C5 s VTE-1")));
        QVERIFY(journal.filter(QStringLiteral("VTE-2")).isEmpty());
    }
};

QTEST_MAIN(TstLanceurExport)
#include "tst_lanceur_export.moc"
