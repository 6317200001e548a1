// The first screens a user meets, with the shop's theme, at the two screen
// sizes the shops use: none of them makes the style engine complain, none
// is wider or taller than the screen, and with PELVOR_CAPTURES=<folder>
// each one is saved there as a PNG to be looked at.
#include "core/db/session.h"
#include "core/db/verification.h"
#include "core/controllers/auth_controller.h"
#include "core/services/auth_service.h"
#include "ui/app_context.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/views/login_view.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/dialogs/about_dialog.h"
#include "ui/widgets/ventes/validation_dialog.h"
#include "ui/widgets/ventes/produit_selector.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Held in a function's static so that recueillir(), a plain function with no object to write to,
// and the test share one list. ecrans() empties it before it builds a window and reads it after
// the drawing, so a complaint counts against the row that raised it.
QStringList& plaintes()
{
    static QStringList p;
    return p;
}

// The handler in place before recueillir(), as qInstallMessageHandler returns it: every message
// goes on to it, so Qt Test still logs what is noted here.
QtMessageHandler g_precedent = nullptr;

// Keeps the messages holding one of the two phrases Qt's style sheet parser uses, the case of the
// letters included; other warnings are passed on without failing a row.
void recueillir(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (msg.contains(QLatin1String("Unknown property")) || msg.contains(QLatin1String("Could not parse")))
        plaintes() << msg;
    // Null until the installing call has returned: a message arriving in between must not call
    // through it.
    if (g_precedent)
        g_precedent(type, ctx, msg);
}

} // namespace

class TestEcrans : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Declared after the database, so destroyed before it.
    std::unique_ptr<ProcessSignals> m_signaux;
    // The id alone leaves the session that created the seller; the counter's window is opened with
    // it.
    qint64 m_vendeur = 0;
    // A member, since the application keeps a pointer to the translator and no copy: a local one
    // would take the French texts away at the end of initTestCase().
    QTranslator m_traduction;

    // A failed check in here returns to ecrans() only, which still looks at the style complaints
    // before the row ends.
    void capturer(QWidget& w, const QString& nom, const QSize& ecran)
    {
        QString taille = QStringLiteral("%1x%2").arg(ecran.width()).arg(ecran.height());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Lets the layout requests posted by the showing run, so that the sizes read next are the
        // settled ones.
        QCoreApplication::processEvents();
        // At 1024 px the seller's screen cannot fit, 1024 being under 1190: the size check is
        // expected to fail and Continue still lets the picture be taken. Should the screen come to
        // fit, Qt Test reports an unexpected pass, and this exception has to go.
        if (nom == QLatin1String("vendeur") && ecran.width() < 1190)
            QEXPECT_FAIL("", "la grille du vendeur garde cinq colonnes et le panier 480 px : 1190 px au moins", Continue);
        // Measured against the size of the row, whatever the display running the test; width() and
        // height() leave out the window's frame.
        QVERIFY2(w.width() <= ecran.width() && w.height() <= ecran.height(),
                 qPrintable(QStringLiteral("%1 : %2x%3 sur un écran %4").arg(nom).arg(w.width()).arg(w.height()).arg(taille)));
        // What the picture shows: on the shop's usual 1366 x 768 screen no
        // text is cut (saved as a picture when PELVOR_CAPTURES is set).
        const QStringList coupes = test_support::capturer(w, nom + QLatin1Char('_') + taille);
        // At 1024 x 768 the picture is taken all the same, but a cut text does not fail the row.
        if (ecran == QSize(1366, 768))
            QVERIFY2(coupes.isEmpty(), qPrintable(nom + QStringLiteral(" : ") + coupes.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        // Installed before the theme is applied and before any window is built, as both can make
        // the style engine speak.
        g_precedent = qInstallMessageHandler(recueillir);
        // Each row ends with its window gone; by default Qt may quit when the last one closes,
        // while later rows still need the event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_vendeur = session_scope([](Session& s) {
            test_support::creer_client(s, QStringLiteral("Client divers"));
            test_support::creer_produit_avec_sous_unites(s, 30.0, QStringLiteral("Riz parfumé 25 kg"));
            test_support::creer_produit_avec_sous_unites(s, 12.0, QStringLiteral("Huile végétale 5 L"));
            return test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur")).id;
        });
        theme::StyleManager().apply_saved_theme(*qApp);
        // Qt's own button texts in French, as the program loads them.
        if (m_traduction.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_traduction);
    }

    // Ten screens at two sizes make 20 rows, named like "vendeur 1024x768".
    void ecrans_data()
    {
        QTest::addColumn<QString>("ecran");
        QTest::addColumn<QSize>("taille");
        for (const QSize& t : {QSize(1366, 768), QSize(1024, 768)})
            for (const char* e : {"connexion", "principale", "vendeur", "paiement", "paiement_credit", "paiement_partiel", "a_propos", "message", "echec", "comptes_illisibles"})
                QTest::addRow("%s %dx%d", e, t.width(), t.height()) << QString::fromLatin1(e) << t;
    }
    // Each branch leaves its window in `w`, which destroys it even when a check returns early.
    // "message" has no branch of its own: it is what the last else draws, as would be a name added
    // to the data without a branch.
    void ecrans()
    {
        QFETCH(QString, ecran);
        QFETCH(QSize, taille);
        plaintes().clear();
        std::unique_ptr<QWidget> w;
        if (ecran == QLatin1String("connexion")) {
            w = std::make_unique<LoginView>();
        } else if (ecran == QLatin1String("principale")) {
            auto f = std::make_unique<MainWindow>(1, QStringLiteral("Administrateur"), QStringLiteral("admin"));
            // Only a request: a layout that needs more than this keeps its minimum once shown,
            // which is what the size check in capturer() catches.
            f->resize(taille);
            w = std::move(f);
        } else if (ecran == QLatin1String("vendeur")) {
            auto f = std::make_unique<VenteVendeurWidget>(m_vendeur, QStringLiteral("Caisse Principale"), 50000,
                                                          QStringLiteral("Awa"));
            f->resize(taille);
            // Set straight on the selector, without a search, so that the picture shows the
            // counter with a product chosen.
            if (auto* selecteur = f->findChild<ProduitSelectorWidget*>()) {
                ChoixProduit riz;
                riz.produit_id = 2;
                riz.nom = QStringLiteral("Riz parfumé 25 kg");
                riz.prix = 12500;
                riz.unite = QStringLiteral("Unité");
                riz.sous_unites = {{QStringLiteral("Carton"), 12, std::nullopt}};
                selecteur->set_produit_courant(riz);
            }
            w = std::move(f);
        } else if (ecran == QLatin1String("paiement")) {
            auto d = std::make_unique<ValidationDialog>(12500.0);
            // 2,500 more than the total of 12,500.
            d->paye_input->setText(QStringLiteral("15000"));
            w = std::move(d);
        } else if (ecran == QLatin1String("paiement_credit")) {
            auto d = std::make_unique<ValidationDialog>(12500.0);
            // Looked up by the item's data, not its label, so rewording the label does not matter;
            // a code that is not there gives -1 and leaves no mode selected.
            d->mode_combo->setCurrentIndex(d->mode_combo->findData(QStringLiteral("CREDIT")));
            w = std::move(d);
        } else if (ecran == QLatin1String("paiement_partiel")) {
            // A seven-digit total takes more room than the 12,500 of the other two rows; with
            // 250,000 paid, 984,567 remain.
            auto d = std::make_unique<ValidationDialog>(1234567.0);
            d->mode_combo->setCurrentIndex(d->mode_combo->findData(QStringLiteral("CREDIT_PARTIEL")));
            d->acompte_input->setValue(250000);
            w = std::move(d);
        } else if (ecran == QLatin1String("a_propos")) {
            w = std::make_unique<AboutDialog>();
        } else if (ecran == QLatin1String("comptes_illisibles")) {
            // The login window over a login file that is no database.
            const QString fichier = QDir(m_db->folder()).filePath(QStringLiteral("comptes_abimes.db"));
            QFile f(fichier);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // SQLite recognises its files by a fixed header, which a run of "x" does not have. The
            // file is closed before the login window is built, so the bytes are on the disk by
            // then; the second size writes it afresh.
            f.write(QByteArray(4096, 'x'));
            f.close();
            w = std::make_unique<LoginView>(std::make_unique<AuthController>(
                std::make_unique<AuthService>(QStringLiteral("sqlite:///") + fichier)));
        } else if (ecran == QLatin1String("echec")) {
            // The box of a start-up that cannot open the shop file.
            const QString texte = texte_echec_demarrage(FichierBaseEndommage(probleme_fichier_base(
                QCoreApplication::applicationFilePath())));
            // The text comes from the test's own executable taken as the shop file: it surely
            // exists and is no SQLite database.
            w = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("PelvorPOS 360 — démarrage impossible"),
                                              texte, QMessageBox::Ok);
        } else {
            auto b = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Confirmation"),
                                                   QStringLiteral("Voulez-vous vraiment vous déconnecter ?"),
                                                   QMessageBox::Yes | QMessageBox::No);
            // With Yes and No, a third standard button whose text comes from Qt's translation.
            b->addButton(QMessageBox::Ok);
            w = std::move(b);
        }
        capturer(*w, ecran, taille);
        // Read after the drawing, since a style sheet may be parsed only when its widget is first
        // shown.
        QVERIFY2(plaintes().isEmpty(), qPrintable(plaintes().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestEcrans)
#include "tst_ecrans.moc"
