// From the main window's "Comptabilité" card to a slow accounting export in
// the runner: the screen stays alive, the progress dialog shows with its
// "Annuler", and the workbook is written once the job ends. The accounting
// window is a stand-in placed in the module table until the real one takes
// its line. With PELVOR_CAPTURES set, the screen is saved as
// "export_comptable.png".
#include "core/controllers/parametres/mode_controller.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/classeur_xlsx.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_modules.h"
#include "ui/widgets/comptabilite/lanceur_export.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <thread>

using comptabilite_pelvor::modeles::Ecriture;
using comptabilite_pelvor::modeles::LigneEcriture;

namespace {

// The stand-in accounting window: one button that starts the workbook
// export of the shop's books in the runner, each progress step slowed.
class FenetreCompta : public QDialog {
public:
    FenetreCompta(QWidget* parent, QString fichier) : QDialog(parent), fichier(std::move(fichier))
    {
        setWindowTitle(QStringLiteral("Comptabilité"));
        // Framed and white, to stand out from the main window on a display
        // without a window manager.
        setObjectName(QStringLiteral("fenetre_compta"));
        setStyleSheet(QStringLiteral("QDialog#fenetre_compta { background: white; border: 1px solid #94a3b8; }"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Exports comptables"), this), 0, Qt::AlignTop);
        l->addStretch();
        bouton = new QPushButton(QStringLiteral("Exporter le classeur"), this);
        l->addWidget(bouton);
        connect(bouton, &QPushButton::clicked, this, [this] {
            auto travail = comptabilite::TravauxExport(*ComptabiliteIntegration::instance()).classeur(this->fichier);
            auto lent = [travail](const comptabilite_pelvor::exports::Progression& p) {
                return travail([&](qint64 fait, qint64 total) {
                    for (int i = 0; i < 40; ++i) {
                        if (!p(fait, total))
                            return false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    return true;
                });
            };
            lanceur = new LanceurExport(lent, this);
            connect(lanceur, &LanceurExport::termine, this, [this](const docs::Resultat& r) { resultat = r; fini = true; });
            lanceur->demarrer();
        });
    }
    QString fichier;
    QPushButton* bouton = nullptr;
    LanceurExport* lanceur = nullptr;
    docs::Resultat resultat;
    bool fini = false;
};

// What the screen shows: the main window and the windows above it, each
// painted where it stands (a display without a window manager keeps no
// stacking order worth grabbing).
QImage ecran(QWidget& fenetre, const QList<QWidget*>& dessus)
{
    QImage image(fenetre.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawPixmap(0, 0, fenetre.grab());
    for (QWidget* w : dessus)
        p.drawPixmap(w->geometry().topLeft() - fenetre.geometry().topLeft(), w->grab());
    return image;
}

} // namespace

class TstExportComptableEcran : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
        for (int i = 1; i <= 20; ++i)
            QVERIFY(m_livres->integration()
                        .enregistrer(Ecriture(QDate::currentDate(), QStringLiteral("Vente au comptoir"),
                                              {LigneEcriture::au_debit(QStringLiteral("571"), 1000 * i),
                                               LigneEcriture::au_credit(QStringLiteral("701"), 1000 * i)},
                                              QStringLiteral("VT"), QStringLiteral("VTE-%1").arg(i)))
                        .succes());
    }
    void cleanupTestCase() { m_livres.reset(); }

    void export_lent_depuis_la_carte()
    {
        const QString fichier = m_dir.filePath(QStringLiteral("compta.xlsx"));
        auto& table = main_window::fabriques_modules();
        const main_window::FabriqueModule ancienne = table.value(QStringLiteral("compta"));
        table[QStringLiteral("compta")] = [fichier](MainWindow& f) -> std::unique_ptr<QWidget> {
            return std::make_unique<FenetreCompta>(&f, fichier);
        };

        MainWindow w(1, QStringLiteral("Awa"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DashboardCard* carte = nullptr;
        for (DashboardCard* c : w.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("compta"))
                carte = c;
        QVERIFY(carte && !carte->isHidden());

        bool vu = false;
        test_support::PiloteModal pilote({[&](QWidget* fenetre) {
            auto* d = dynamic_cast<FenetreCompta*>(fenetre);
            QVERIFY(d);
            d->resize(640, 360);
            d->move(w.geometry().center() - QPoint(320, 180));
            QTest::mouseClick(d->bouton, Qt::LeftButton);
            QVERIFY(d->lanceur && d->lanceur->en_cours());
            // The screen stays alive meanwhile; the dialog comes after 300 ms.
            QTRY_VERIFY_WITH_TIMEOUT(d->lanceur->dialogue() && d->lanceur->dialogue()->isVisible(), 3000);
            QProgressDialog* progres = d->lanceur->dialogue();
            QCOMPARE(progres->labelText(), QStringLiteral("Export en cours…"));
            QTest::qWait(1200);
            vu = true;
            const QString captures = qEnvironmentVariable("PELVOR_CAPTURES");
            if (!captures.isEmpty())
                ecran(w, {d, progres}).save(QDir(captures).filePath(QStringLiteral("export_comptable.png")));
            QTRY_VERIFY_WITH_TIMEOUT(d->fini, 60000);
            QVERIFY2(d->resultat.ok, qPrintable(d->resultat.message));
            d->accept();
        }});
        QTest::mouseClick(carte, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 60000);
        table[QStringLiteral("compta")] = ancienne;
        QVERIFY(vu);
        const auto feuilles = test_support::lire_classeur(fichier);
        QCOMPARE(int(feuilles.size()), 5);
        QVERIFY(feuilles[2].cellules.contains(QStringLiteral("C5 s VTE-1")));
    }
};

QTEST_MAIN(TstExportComptableEcran)
#include "tst_export_comptable_ecran.moc"
