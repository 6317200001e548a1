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
#include <QFile>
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

private slots:
    void initTestCase()
    {
        if (m_traduction.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_traduction);
    }

    void nom_complete_avant_la_question_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("sans_casse");
        QTest::addColumn<QString>("ecrit");
        // A PDF's name compared without case (the invoice, the stock history).
        QTest::newRow("stock, pdf") << "stock" << "pdf" << true << "stock.pdf";
        QTest::newRow("stock.v2, pdf") << "stock.v2" << "pdf" << true << "stock.v2.pdf";
        QTest::newRow("stock.PDF, pdf") << "stock.PDF" << "pdf" << true << "stock.PDF";
        QTest::newRow("stock.pdf, pdf") << "stock.pdf" << "pdf" << true << "stock.pdf";
        // The accounting exports' writers compare with case.
        QTest::newRow("stock, xlsx") << "stock" << "xlsx" << false << "stock.xlsx";
        QTest::newRow("stock.v2, json") << "stock.v2" << "json" << false << "stock.v2.json";
        QTest::newRow("stock.XLSX, xlsx") << "stock.XLSX" << "xlsx" << false << "stock.XLSX.xlsx";
        QTest::newRow("stock.sql, sql") << "stock.sql" << "sql" << false << "stock.sql";
    }
    // The completed name stands: Qt asks about it, "Non" keeps its bytes,
    // "Oui" returns it.
    void nom_complete_avant_la_question()
    {
        QFETCH(QString, tape);
        QFETCH(QString, extension);
        QFETCH(bool, sans_casse);
        QFETCH(QString, ecrit);
        QTemporaryDir dossier;
        const QString cible = dossier.filePath(ecrit);
        {
            QFile f(cible);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("le fichier de l'utilisateur") > 0);
        }
        // A file at the typed name too, where it differs: never the one asked about.
        if (tape != ecrit) {
            QFile f(dossier.filePath(tape));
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
            QVERIFY2(pilote.vus[i].contains(ecrit + QStringLiteral(" existe déjà")), qPrintable(pilote.vus[i]));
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
