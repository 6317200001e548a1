// The export runner: the job runs off the GUI thread with a progress dialog
// that appears after 300 ms; "Annuler" stops it and no file is left; a sale
// posted while it runs reaches the books, not the file being written; once
// the job has ended its progress dialog never shows again, in either caller.
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/classeur_xlsx.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/comptabilite/export_dialog.h"
#include "ui/widgets/comptabilite/lanceur_export.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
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

// The job started only once `depart` is set (or the runner says stop).
comptabilite::TravailExport au_depart(std::shared_ptr<std::atomic<bool>> depart, comptabilite::TravailExport travail)
{
    return [depart, travail](const comptabilite_pelvor::exports::Progression& p) {
        while (!*depart && p(0, 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return travail(p);
    };
}

QPushButton* bouton(QWidget* w, const QString& texte)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == texte)
            return b;
    return nullptr;
}

bool progres_visible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
            return true;
    return false;
}

// A click as the user makes it, through the window system: a modal window
// over the button's window takes it instead.
void cliquer_comme_un_utilisateur(QAbstractButton* b)
{
    QWidget* fenetre = b->window();
    QTest::mouseClick(fenetre->windowHandle(), Qt::LeftButton, {}, b->mapTo(fenetre, b->rect().center()));
}

// Every worker of the global pool asleep for `ms` from now: a job started
// meanwhile waits in the queue, counted as running. Asleep for a fixed time,
// never held until a release: a window's painting shares its fills among
// the same workers, queued behind the job, and waits for them.
void occuper_le_pool(int ms)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    auto partis = std::make_shared<QSemaphore>();
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([partis, ms] {
            partis->release();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        });
    partis->acquire(pool->maxThreadCount());
}

// The times a progress dialog was shown, by anyone.
class ProgresMontres : public QObject {
public:
    ProgresMontres() { qApp->installEventFilter(this); }
    int fois = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QProgressDialog*>(o))
            ++fois;
        return false;
    }
};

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

    // The answer's box comes once the job has ended; from then on the
    // progress dialog stays away (its own show timer outlives the job, and
    // the box's modal loop keeps the hidden dialog alive), so the box takes
    // its OK. A short job never showed the dialog; a long one did. Both
    // callers: the export dialog (a long job waits for a worker) and a
    // statement page's export (a long job starts once the dialog shows and
    // goes on once the dialog has drawn its first step, which restarts the
    // dialog's own show timer).
    void fin_sans_retour_du_progres_data()
    {
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("lent");
        QTest::newRow("dialogue, court") << false << false;
        QTest::newRow("dialogue, long") << false << true;
        QTest::newRow("page, court") << true << false;
        QTest::newRow("page, long") << true << true;
    }
    void fin_sans_retour_du_progres()
    {
        QFETCH(bool, page);
        QFETCH(bool, lent);
        QTemporaryDir dir;
        ComptabiliteController controleur;
        ExportDialog dialogue(&controleur);
        QWidget ecran;
        ecran.resize(800, 600);
        auto depart = std::make_shared<std::atomic<bool>>(!lent);
        auto libre = std::make_shared<std::atomic<bool>>(!lent);
        const QString f = dir.filePath(page ? QStringLiteral("balance.xlsx") : QStringLiteral("balance.pdf"));
        if (page) {
            ecran.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        } else {
            dialogue.format_combo->setCurrentIndex(dialogue.format_combo->findData(int(ExportDialog::Format::Pdf)));
            dialogue.choisir_fichier = [f](QWidget*) { return f; };
            dialogue.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
        }
        const QString attendu = page ? QStringLiteral("Export|Exporté vers ") + f
                                     : QStringLiteral("Succès|Export réussi vers ") + f;

        ProgresMontres montres;
        int avant_la_boite = -1;
        bool progres_revu = false;
        bool ok_pris = false;
        test_support::PiloteModal pilote({[&](QWidget* fenetre) {
            auto* box = qobject_cast<QMessageBox*>(fenetre);
            QVERIFY(box);
            avant_la_boite = montres.fois;
            QElapsedTimer veille;
            veille.start();
            while (veille.elapsed() < 5000) {
                progres_revu = progres_revu || progres_visible();
                QTest::qWait(20);
            }
            progres_revu = progres_revu || montres.fois > avant_la_boite;
            QPointer<QMessageBox> b = box;
            cliquer_comme_un_utilisateur(box->buttons().first());
            ok_pris = QTest::qWaitFor([&] { return !b || !b->isVisible(); }, 1000);
            // The modal loop ends whatever the click did.
            if (b && b->isVisible())
                b->done(QMessageBox::Ok);
        }});
        if (page) {
            LanceurExport* lanceur = compta_ui::exporter_page(
                &ecran, [f](QWidget*) { return f; }, QStringLiteral("Exporter la balance"),
                QStringLiteral("Excel (*.xlsx)"), QStringLiteral("balance.xlsx"), QStringLiteral("xlsx"),
                [&](const QString& fichier) {
                    const auto classeur = comptabilite::TravauxExport(m_livres->integration()).classeur(fichier);
                    return au_depart(depart, retenu(classeur, libre));
                });
            QVERIFY(lanceur);
            if (lent) {
                // The dialog on screen, then the job's first step drawn in it.
                QTRY_VERIFY_WITH_TIMEOUT(progres_visible(), 3000);
                *depart = true;
                QTRY_VERIFY_WITH_TIMEOUT(lanceur->dialogue()->maximum() > 0, 3000);
                *libre = true;
            }
        } else {
            if (lent)
                occuper_le_pool(1500);
            QTest::mouseClick(dialogue.btn_exporter, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 30000);
        QCOMPARE(pilote.vus, QStringList{attendu});
        if (lent)
            QVERIFY2(avant_la_boite > 0, "the job ended before its progress dialog showed");
        QVERIFY2(!progres_revu, "the progress dialog came back over the answer's box");
        QVERIFY2(ok_pris, "the answer's box did not take its OK");
        QVERIFY(!progres_visible());
    }
};

QTEST_MAIN(TstLanceurExport)
#include "tst_lanceur_export.moc"
