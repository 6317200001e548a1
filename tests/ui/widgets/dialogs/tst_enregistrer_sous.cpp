// The save dialog of the saves that put an extension on the name chosen,
// driven through Qt's own widgets: a name typed without the extension (or
// with another) is completed before Qt looks for the file, so Qt's question
// names the file that will be written, "Non" leaves it as it was and the
// dialog returns the completed name once "Oui" is said.
#include "support/captures.h"
#include "support/dialogue_enregistrement.h"
#include "support/pilote_modal.h"
#include "ui/widgets/dialogs/enregistrer_sous.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <optional>

using namespace test_support;

namespace {

QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
}

// What a save asks the dialog for.
struct Demande {
    QString titre;
    QString propose;
    QString filtre;
    QString extension;
    Qt::CaseSensitivity casse;
};

// The dialog run from the event loop, as a save's click runs it, while
// `pilote` answers it: the path it returned; none while the pilot has steps left.
std::optional<QString> demander_pendant(const PiloteModal& pilote, const Demande& d)
{
    std::optional<QString> choisi;
    QMetaObject::invokeMethod(
        qApp,
        [&] { choisi = DialogueEnregistrement::demander(nullptr, d.titre, d.propose, d.filtre, d.extension, d.casse); },
        Qt::QueuedConnection);
    if (!QTest::qWaitFor([&] { return pilote.fini() && choisi; }, 30000))
        return std::nullopt;
    return choisi;
}

} // namespace

class TstEnregistrerSous : public QObject {
    Q_OBJECT

    // Qt's own texts in French, as the program shows them.
    QTranslator m_traduction;
    // A home of the test's own, where "~" leads: Qt's dialogs keep their
    // settings below it, and it goes with the test.
    QTemporaryDir m_maison;

private slots:
    void initTestCase()
    {
        if (m_traduction.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_traduction);
        qputenv("HOME", m_maison.path().toLocal8Bit());
    }

    void nom_complete_avant_la_question_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("sans_casse");
        QTest::addColumn<QString>("ecrit");
        // A file where Qt reads the name before it is completed, never the
        // one asked about (none: "").
        QTest::addColumn<QString>("autre");
        // A PDF's name compared without case (the invoice, the stock history).
        QTest::newRow("stock, pdf") << "stock" << "pdf" << true << "stock.pdf" << "stock";
        QTest::newRow("stock.v2, pdf") << "stock.v2" << "pdf" << true << "stock.v2.pdf" << "stock.v2";
        QTest::newRow("stock.PDF, pdf") << "stock.PDF" << "pdf" << true << "stock.PDF" << "";
        QTest::newRow("stock.pdf, pdf") << "stock.pdf" << "pdf" << true << "stock.pdf" << "";
        // The accounting exports' writers compare with case.
        QTest::newRow("stock, xlsx") << "stock" << "xlsx" << false << "stock.xlsx" << "stock";
        QTest::newRow("stock.v2, json") << "stock.v2" << "json" << false << "stock.v2.json" << "stock.v2";
        QTest::newRow("stock.XLSX, xlsx") << "stock.XLSX" << "xlsx" << false << "stock.XLSX.xlsx" << "stock.XLSX";
        QTest::newRow("stock.sql, sql") << "stock.sql" << "sql" << false << "stock.sql" << "";
        // Quotes, which Qt reads as quoted names: the name between them is
        // the one completed (the first, where there are two).
        QTest::newRow("\"stock\", pdf") << "\"stock\"" << "pdf" << true << "stock.pdf" << "stock";
        QTest::newRow("\"stock.pdf\", pdf") << "\"stock.pdf\"" << "pdf" << true << "stock.pdf" << "";
        QTest::newRow("\"stock, pdf") << "\"stock" << "pdf" << true << "stock.pdf" << "stock";
        QTest::newRow("\"stock\", xlsx") << "\"stock\"" << "xlsx" << false << "stock.xlsx" << "stock";
        QTest::newRow("\"stock\" \"autre\", sql") << "\"stock\" \"autre\"" << "sql" << false << "stock.sql" << "stock";
        // "~" is the home folder, in quotes too.
        QTest::newRow("\"~/x\", pdf") << "\"~/x\"" << "pdf" << true << "~/x.pdf" << "~/x";
    }
    // The completed name stands: Qt asks about it, "Non" keeps its bytes,
    // "Oui" returns it.
    void nom_complete_avant_la_question()
    {
        QFETCH(QString, tape);
        QFETCH(QString, extension);
        QFETCH(bool, sans_casse);
        QFETCH(QString, ecrit);
        QFETCH(QString, autre);
        QTemporaryDir dossier;
        const auto chemin = [&](const QString& nom) {
            return nom.startsWith(QLatin1String("~/")) ? m_maison.filePath(nom.mid(2)) : dossier.filePath(nom);
        };
        const QString cible = chemin(ecrit);
        {
            QFile f(cible);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("le fichier de l'utilisateur") > 0);
        }
        if (!autre.isEmpty()) {
            QFile f(chemin(autre));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("un autre") > 0);
        }
        // Qt's question drawn whole, for a look when asked.
        const auto regarder_puis_non = [](QWidget* w) {
            QCOMPARE(test_support::capturer(*w, QStringLiteral("question_") + QString::fromUtf8(QTest::currentDataTag())),
                     QStringList{});
            non(w);
        };
        PiloteModal pilote({taper_le_nom(tape, [&] { QCOMPARE(contenu(cible), QByteArray("le fichier de l'utilisateur")); }),
                            regarder_puis_non, oui});
        const std::optional<QString> choisi =
            demander_pendant(pilote, {QStringLiteral("Exporter en PDF"), dossier.filePath(QStringLiteral("propose.") + extension),
                                      QStringLiteral("Fichiers (*.%1)").arg(extension), extension,
                                      sans_casse ? Qt::CaseInsensitive : Qt::CaseSensitive});
        QCOMPARE(choisi, cible);
        QCOMPARE(pilote.vus.size(), 3);
        // Qt's own question, twice, naming the file that is written.
        for (int i : {1, 2})
            QVERIFY2(pilote.vus[i].contains(QFileInfo(cible).fileName() + QStringLiteral(" existe déjà")),
                     qPrintable(pilote.vus[i]));
        if (!autre.isEmpty())
            QCOMPARE(contenu(chemin(autre)), QByteArray("un autre"));
    }

    // A text Qt reads as the folder itself (a stray quote, two quotes with
    // nothing between), or a name whose last piece is empty for a folder not
    // there: no question, nothing returned, the dialog open on its folder.
    void aucun_fichier_nomme_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::newRow("stock\"") << "stock\"";
        QTest::newRow("\"\"") << "\"\"";
        QTest::newRow("nouveau/") << "nouveau/";
    }
    void aucun_fichier_nomme()
    {
        QFETCH(QString, tape);
        QTemporaryDir dossier;
        for (const char* nom : {"stock", "stock.pdf"}) {
            QFile f(dossier.filePath(QString::fromLatin1(nom)));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(nom) > 0);
        }
        const auto fichiers = [&] {
            return QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList avant = fichiers();
        PiloteModal pilote({[&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            const auto fermer = qScopeGuard([&] { d->reject(); });
            taper_le_nom(tape)(w);
            // Return's reading is done when the key returns: a question
            // would have been taken by the pilot, with no step left for it.
            QVERIFY2(d->isVisible(), "le dialogue a rendu un nom");
            QCOMPARE(QDir(d->directory()).absolutePath(), QDir(dossier.path()).absolutePath());
        }});
        const std::optional<QString> choisi =
            demander_pendant(pilote, {QStringLiteral("Exporter en PDF"), dossier.filePath(QStringLiteral("historique.pdf")),
                                      QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), Qt::CaseInsensitive});
        QCOMPARE(choisi, QString());
        QCOMPARE(pilote.vus.size(), 1);
        QCOMPARE(fichiers(), avant);
    }

    // A file picked in Qt's list ("stock.XLSX", which Qt's filter shows
    // beside the workbooks), Return pressed there: the name completed for a
    // writer that compares with case is the one asked about and returned.
    void fichier_pris_dans_la_liste()
    {
        QTemporaryDir dossier;
        for (const char* nom : {"stock.XLSX", "stock.XLSX.xlsx"}) {
            QFile f(dossier.filePath(QString::fromLatin1(nom)));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(nom) > 0);
        }
        PiloteModal pilote({[&](QWidget* w) {
                                auto* d = qobject_cast<QFileDialog*>(w);
                                // Its list as it shows (the detailed view first).
                                QAbstractItemView* liste = nullptr;
                                for (const char* vue : {"listView", "treeView"})
                                    if (auto* v = d ? d->findChild<QAbstractItemView*>(QLatin1String(vue)) : nullptr)
                                        if (v->isVisible())
                                            liste = v;
                                auto* modele = liste ? qobject_cast<QFileSystemModel*>(liste->model()) : nullptr;
                                QVERIFY(modele);
                                const auto fermer_sur_echec = qScopeGuard([&] {
                                    if (QTest::currentTestFailed() && d->isVisible())
                                        d->reject();
                                });
                                QModelIndex pris;
                                QTRY_VERIFY((pris = modele->index(dossier.filePath(QStringLiteral("stock.XLSX")))).isValid()
                                            && !liste->visualRect(pris).isEmpty());
                                // The click's focus, which the offscreen window may not give.
                                d->activateWindow();
                                QVERIFY(QTest::qWaitForWindowActive(d));
                                liste->setFocus(Qt::MouseFocusReason);
                                QTRY_VERIFY(liste->hasFocus());
                                QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(pris).center());
                                QTRY_COMPARE(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                                             QStringLiteral("stock.XLSX"));
                                QTest::keyClick(liste, Qt::Key_Return);
                            },
                            oui});
        const std::optional<QString> choisi =
            demander_pendant(pilote, {QStringLiteral("Exporter en PDF"), dossier.filePath(QStringLiteral("propose.xlsx")),
                                      QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"), Qt::CaseSensitive});
        QCOMPARE(choisi, dossier.filePath(QStringLiteral("stock.XLSX.xlsx")));
        QVERIFY2(pilote.vus.value(1).contains(QStringLiteral("stock.XLSX.xlsx existe déjà")), qPrintable(pilote.vus.value(1)));
    }

    // No file at the completed name: no question, the completed name; a
    // name that reaches a folder opens it, as in Qt's own dialog.
    void sans_fichier_ni_question()
    {
        QTemporaryDir dossier;
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("rapports")));
        PiloteModal pilote({[&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            taper_le_nom(QStringLiteral("rapports"))(w);
            QTRY_COMPARE(QDir(d->directory()).dirName(), QStringLiteral("rapports"));
            QVERIFY(d->isVisible());
            taper_le_nom(QStringLiteral("releve"))(w);
        }});
        const std::optional<QString> choisi =
            demander_pendant(pilote, {QStringLiteral("Enregistrer la facture"), dossier.filePath(QStringLiteral("facture_VTE-7.pdf")),
                                      QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), Qt::CaseInsensitive});
        QCOMPARE(choisi, dossier.filePath(QStringLiteral("rapports/releve.pdf")));
        QCOMPARE(pilote.vus.size(), 1);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TstEnregistrerSous t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_enregistrer_sous.moc"
