// The invoices' three print roads (the journal's row, its batch "Imprimer",
// the details window) on a private CUPS scheduler whose queue accepts jobs,
// refuses them or is stopped: a print is announced only once the queue took
// the job, a refused or held one is said with its reason and leaves no job
// behind; with no office printer the print goes to the file the export
// names, and the notice says where.
#include "core/db/session.h"
#include "core/platform/spooler.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/cups_prive.h"
#include "support/fichier_intouchable.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/components/vente_table.h"
#include "ui/widgets/dialogs/choix_imprimante.h"
#include "ui/widgets/ventes/journal_vente.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <optional>

using namespace test_support;

namespace {

enum class Route { Journal, Lot, Details };

// The notice a road ends on: its text, and whether it reads as a failure.
struct Annonce {
    QString texte;
    bool erreur = false;
    QString titre;   // the box's title (the details window)
};

Annonce imprimer_par(Route route, JournalVenteDialog& j)
{
    if (route == Route::Details) {
        VenteDetailsDialog d(j.filtered_ventes.at(0));
        d.show();
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_print")), Qt::LeftButton);
        QMessageBox* box = d.dernier_message();
        if (!box)
            return {QStringLiteral("(aucune boîte)"), true, QString()};
        test_support::capturer(*box, QStringLiteral("impression_") + QString::fromUtf8(QTest::currentDataTag()));
        Annonce a{box->text(), box->icon() != QMessageBox::Information, box->windowTitle()};
        box->close();
        return a;
    }
    if (route == Route::Lot) {
        QTest::mouseClick(j.btn_print, Qt::LeftButton);
    } else {
        QTableWidget* t = j.vente_table->table();
        QTest::mouseClick(t->cellWidget(0, 7)->findChild<QPushButton*>(QStringLiteral("btn_imprimer")),
                          Qt::LeftButton);
    }
    test_support::capturer(j, QStringLiteral("impression_") + QString::fromUtf8(QTest::currentDataTag()));
    return {j.dernier_message(), j.dernier_message_erreur(), QString()};
}

} // namespace

class TstImpressionDesFactures : public QObject {
    Q_OBJECT

    ProcessSignals m_signaux;
    std::unique_ptr<TempShopDatabase> m_base;
    // The program's own dialog, Qt's, before the tests script it.
    std::function<bool(QWidget*, QPrinter&)> m_dialogue_de_qt = impression_a4::dialogue();

private slots:
    void init()
    {
        m_base = std::make_unique<TempShopDatabase>();
        const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        inserer_facture(QStringLiteral("VENTE"), 10000, 10000, aujourdhui + QStringLiteral(" 09:00:00"),
                        inserer_client(QStringLiteral("Alpha Commerce")), {}, 7);
        inserer_facture(QStringLiteral("VENTE"), 5000, 0, aujourdhui + QStringLiteral(" 10:00:00"), {}, {}, 8);
    }

    void cleanup()
    {
        impression_a4::dialogue() = [](QWidget*, QPrinter&) { return false; };
    }

    void file_d_impression_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("etat");    // "accepte", "refuse", "arretee", "sans pilote"
        QTest::addColumn<QString>("raison");  // empty: the print goes
        const std::pair<const char*, Route> routes[] = {
            {"journal", Route::Journal}, {"lot", Route::Lot}, {"détails", Route::Details}};
        for (const auto& [nom, route] : routes) {
            QTest::addRow("%s, file qui accepte", nom) << int(route) << "accepte" << "";
            QTest::addRow("%s, file qui refuse", nom) << int(route) << "refuse" << "l'imprimante refuse les travaux";
            QTest::addRow("%s, file arrêtée", nom) << int(route) << "arretee" << "l'imprimante est arrêtée";
            // A queue that cannot take a PDF (no filter to convert it) refuses the document itself.
            QTest::addRow("%s, file sans pilote du PDF", nom)
                << int(route) << "sans pilote"
                << "l'imprimante ne sait pas imprimer ce document (aucun pilote ne le convertit)";
        }
    }
    void file_d_impression()
    {
        QFETCH(int, route);
        QFETCH(QString, etat);
        QFETCH(QString, raison);
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        const QString file = QStringLiteral("Bureau");
        QVERIFY(cups.ajouter_file_a4(file, true, etat != QLatin1String("sans pilote")));
        if (etat == QLatin1String("refuse"))
            QVERIFY(cups.refuser(file));
        else if (etat == QLatin1String("arretee"))
            QVERIFY(cups.arreter(file));
        impression_a4::dialogue() = [&](QWidget*, QPrinter& p) {
            p.setOutputFormat(QPrinter::NativeFormat);
            p.setPrinterName(file);
            return true;
        };
        JournalVenteDialog j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QCOMPARE(j.filtered_ventes.size(), size_t(2));
        const QStringList avant = cups.titres_de_tous(file);

        const Annonce a = imprimer_par(Route(route), j);
        const QStringList nouveaux = cups.titres_de_tous(file).mid(avant.size());
        if (raison.isEmpty()) {
            QVERIFY2(!a.erreur, qPrintable(a.texte));
            const QStringList attendus = Route(route) == Route::Lot
                ? QStringList{QStringLiteral("Facture FAC-0008"), QStringLiteral("Facture FAC-0007")}
                : QStringList{QStringLiteral("Facture ") + j.filtered_ventes.at(0).invoice};
            QCOMPARE(nouveaux, attendus);
            const QList<QByteArray> recus = cups.travaux(int(attendus.size()));
            QCOMPARE(recus.size(), attendus.size());
            for (const QByteArray& recu : recus)
                QVERIFY(recu.startsWith("%PDF"));
            QVERIFY2(a.texte.contains(QStringLiteral("envoyée")), qPrintable(a.texte));
            return;
        }
        QVERIFY2(a.erreur, qPrintable(a.texte));
        QCOMPARE(a.texte, QStringLiteral("L'impression sur « Bureau » a échoué : %1.").arg(raison));
        QVERIFY(a.titre != QLatin1String("Succès"));
        if (etat == QLatin1String("sans pilote")) {
            // Its job was created, then refused its document: nothing printed.
            QCOMPARE(cups.travaux(1, 1000), QList<QByteArray>{});
            return;
        }
        // A stopped queue would have held it.
        QCOMPARE(nouveaux, QStringList{});
    }

    // A queue set to refuse jobs after its state was read: the job Qt's
    // engine creates as the painter ends is refused, and only libcups's
    // answer on the painting thread tells (Qt's own state says nothing).
    void refus_a_la_creation_du_travail()
    {
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file_a4(QStringLiteral("Bureau"), true));
        QVERIFY(cups.refuser(QStringLiteral("Bureau")));
        docs::Document d;
        d.ajouter(docs::Paragraphe(QStringLiteral("Facture FAC-0001"), docs::StyleParagraphe{}));
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setPrinterName(QStringLiteral("Bureau"));
        const docs::Resultat sans_controle = d.imprimer(imprimante, QStringLiteral("Facture FAC-0001"));
        QVERIFY(sans_controle.ok);   // what Qt alone lets a program believe
        const docs::Resultat r = d.imprimer(imprimante, QStringLiteral("Facture FAC-0001"),
                                            {{}, [] { return platform::refus_du_dernier_envoi(); }});
        QCOMPARE(r.message, QStringLiteral("L'impression sur « Bureau » a échoué : l'imprimante refuse les travaux."));
        QCOMPARE(cups.titres_de_tous(QStringLiteral("Bureau")), QStringList{});
    }

    // No office printer: Qt's dialog offers a file, named after the invoice
    // in the folder its export writes; the notice names the file written.
    void vers_un_fichier_data()
    {
        QTest::addColumn<int>("route");
        QTest::newRow("journal") << int(Route::Journal);
        QTest::newRow("lot") << int(Route::Lot);
        QTest::newRow("détails") << int(Route::Details);
    }
    void vers_un_fichier()
    {
        QFETCH(int, route);
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file(QStringLiteral("Caisse"), true));   // the raw ticket queue only
        QStringList proposes;
        impression_a4::dialogue() = [&](QWidget*, QPrinter& p) {
            proposes << (p.outputFormat() == QPrinter::PdfFormat ? p.outputFileName() : p.printerName());
            return true;
        };
        JournalVenteDialog j;
        const FicheVente premiere = j.filtered_ventes.at(0);

        const Annonce a = imprimer_par(Route(route), j);
        QVERIFY2(!a.erreur, qPrintable(a.texte));
        QCOMPARE(proposes, QStringList{chemin_pdf_facture(premiere)});
        QVERIFY(QFileInfo(chemin_pdf_facture(premiere)).fileName() == QStringLiteral("facture_FAC-0008.pdf"));
        const std::vector<FicheVente> ecrites = Route(route) == Route::Lot ? j.filtered_ventes
                                                                           : std::vector<FicheVente>{premiere};
        for (const FicheVente& v : ecrites) {
            const QString chemin = chemin_pdf_facture(v);
            QVERIFY2(texte_pdf(chemin).contains(v.invoice), qPrintable(chemin));
        }
        const QString dossier = QDir::toNativeSeparators(QFileInfo(chemin_pdf_facture(premiere)).absolutePath());
        if (Route(route) == Route::Lot)
            QCOMPARE(a.texte, QStringLiteral("2 facture(s) enregistrée(s) dans « %1 »").arg(dossier));
        else
            QVERIFY2(a.texte.contains(QStringLiteral("FAC-0008"))
                         && a.texte.contains(QStringLiteral("enregistrée dans « %1 »")
                                                 .arg(QDir::toNativeSeparators(chemin_pdf_facture(premiere)))),
                     qPrintable(a.texte));
        QCOMPARE(cups.titres_de_tous(QStringLiteral("Caisse")), QStringList{});
    }

    // No office printer and no export yet (so no export folder): Qt's own
    // print dialog, pressed on its button as a user does, takes the file
    // proposed without a word, and the invoice is written there.
    void dialogue_de_qt_sans_dossier_d_export()
    {
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file(QStringLiteral("Caisse"), true));   // the raw ticket queue only
        impression_a4::dialogue() = m_dialogue_de_qt;
        JournalVenteDialog j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        const FicheVente premiere = j.filtered_ventes.at(0);
        const QString propose = chemin_pdf_facture(premiere);
        QVERIFY(!QFileInfo::exists(QFileInfo(propose).absolutePath()));
        QString nom_du_dialogue;
        PiloteModal pilote({[&](QWidget* w) {
            auto* boite = qobject_cast<QPrintDialog*>(w);
            // On any failure, the dialog (and a box it opened) closed: the
            // row fails at once instead of waiting on it for CTest's bound.
            const auto fermer = qScopeGuard([&] {
                if (QWidget* m = QApplication::activeModalWidget(); m && m != w)
                    m->close();
                if (w && w->isVisible()) {
                    if (!QTest::currentTestFailed())
                        QTest::qFail("le dialogue d'impression de Qt est resté ouvert", __FILE__, __LINE__);
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->reject();
                    else
                        w->close();
                }
            });
            QVERIFY2(boite, qPrintable(w->metaObject()->className()));
            // Its list on the PDF file, the file's name proposed.
            QTRY_VERIFY(boite->findChild<QComboBox*>(QStringLiteral("printers"))->currentIndex()
                        == boite->findChild<QComboBox*>(QStringLiteral("printers"))->count() - 1);
            if (auto* nom = boite->findChild<QLineEdit*>(QStringLiteral("filename")))
                nom_du_dialogue = nom->text();
            auto* boutons = boite->findChild<QDialogButtonBox*>();
            QVERIFY(boutons);
            QTest::mouseClick(boutons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }});
        QTableWidget* t = j.vente_table->table();
        QTest::mouseClick(t->cellWidget(0, 7)->findChild<QPushButton*>(QStringLiteral("btn_imprimer")), Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(nom_du_dialogue, propose);
        QTRY_VERIFY(!j.dernier_message().isEmpty());
        QCOMPARE(j.dernier_message(), QStringLiteral("Facture \u2068FAC-0008\u2069 enregistrée dans « %1 »")
                                          .arg(QDir::toNativeSeparators(propose)));
        QVERIFY(texte_pdf(propose).contains(QStringLiteral("FAC-0008")));
    }

    // The batch to files in a folder the user picked, naming "rapport.pdf"
    // there: an invoice's file already standing there (the user's own) is
    // replaced only once the one question said "Remplacer"; "Annuler"
    // writes nothing. A folder at an invoice's name is said before anything
    // is written, and nothing is; a file the batch cannot write stops it,
    // said with its reason.
    void lot_vers_un_dossier_occupe_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<bool>("dossier_a_sa_place");   // FAC-0007's name taken by a folder
        QTest::addColumn<bool>("intouchable");           // FAC-0007's file one that root cannot write
        QTest::newRow("remplacer") << "Remplacer" << false << false;
        QTest::newRow("annuler") << "Annuler" << false << false;
        QTest::newRow("un dossier à la place d'une facture") << "" << true << false;
        QTest::newRow("une facture en lecture seule") << "Remplacer" << false << true;
    }
    void lot_vers_un_dossier_occupe()
    {
        QFETCH(QString, reponse);
        QFETCH(bool, dossier_a_sa_place);
        QFETCH(bool, intouchable);
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file(QStringLiteral("Caisse"), true));   // the raw ticket queue only
        QTemporaryDir dossier;
        const QString rapport = dossier.filePath(QStringLiteral("rapport.pdf"));
        const QString sept = dossier.filePath(QStringLiteral("facture_FAC-0007.pdf"));
        const QString huit = dossier.filePath(QStringLiteral("facture_FAC-0008.pdf"));
        const QByteArray a_moi = "le relevé de l'utilisateur";
        for (const QString& f : {rapport, sept}) {
            QFile fichier(f);
            if (!(f == sept && dossier_a_sa_place))
                QVERIFY(fichier.open(QIODevice::WriteOnly) && fichier.write(a_moi) == a_moi.size());
        }
        if (dossier_a_sa_place)
            QVERIFY(QDir().mkpath(sept));
        std::optional<test_support::FichierIntouchable> verrouille;
        if (intouchable) {
            verrouille.emplace(sept);
            if (!verrouille->raison().isEmpty())
                QSKIP(qPrintable(verrouille->raison()));
        }
        impression_a4::dialogue() = [&](QWidget*, QPrinter& p) {
            p.setOutputFileName(rapport);
            return true;
        };
        JournalVenteDialog j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QList<PiloteModal::Etape> etapes;
        if (!dossier_a_sa_place)
            etapes << [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                QCOMPARE(test_support::capturer(*box, QStringLiteral("factures_existantes")), QStringList{});
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == reponse)
                        return b->click();
                QFAIL("pas de bouton de cette réponse");
            };
        PiloteModal pilote(etapes);
        QTest::mouseClick(j.btn_print, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QTRY_VERIFY(!j.dernier_message().isEmpty());
        const QString nom_dossier = QDir::toNativeSeparators(QFileInfo(rapport).absolutePath());
        // The folder as the boxes show a stored text: isolated, cut to the box's line.
        if (!dossier_a_sa_place)
            QCOMPARE(pilote.vus, QStringList{QStringLiteral("Factures existantes|1 des 2 factures existent déjà dans « %1 » : "
                                                            "les remplacer ?")
                                                 .arg(boite::nom_dans_la_question(nom_dossier))});
        const auto octets = [](const QString& f) {
            QFile fichier(f);
            return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
        };
        QCOMPARE(octets(rapport), a_moi);   // named, never written: the batch writes the invoices' own names
        if (reponse == QLatin1String("Annuler")) {
            QCOMPARE(j.dernier_message(), QStringLiteral("Aucune facture enregistrée."));
            QCOMPARE(octets(sept), a_moi);
            QVERIFY(!QFileInfo::exists(huit));
        } else if (dossier_a_sa_place) {
            QCOMPARE(j.dernier_message(), QStringLiteral("« %1 » est un dossier : aucune facture n'a été enregistrée.")
                                              .arg(QDir::toNativeSeparators(sept)));
            QVERIFY(j.dernier_message_erreur());
            QVERIFY(!QFileInfo::exists(huit));
            QVERIFY(QFileInfo(sept).isDir());
        } else if (intouchable) {
            QCOMPARE(j.dernier_message(), QStringLiteral("1 facture(s) enregistrée(s) sur 2 ; arrêt : Impossible d'écrire le "
                                                         "fichier « %1 » : accès refusé ou dossier en lecture seule.")
                                              .arg(QDir::toNativeSeparators(sept)));
            QVERIFY(j.dernier_message_erreur());
            QVERIFY(texte_pdf(huit).contains(QStringLiteral("FAC-0008")));
            QCOMPARE(octets(sept), a_moi);
        } else {
            QCOMPARE(j.dernier_message(), QStringLiteral("2 facture(s) enregistrée(s) dans « %1 »").arg(nom_dossier));
            QVERIFY(texte_pdf(sept).contains(QStringLiteral("FAC-0007")));
            QVERIFY(texte_pdf(huit).contains(QStringLiteral("FAC-0008")));
        }
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 reponse == QLatin1String("Annuler") || dossier_a_sa_place ? 2 : 3);
    }
};

QTEST_MAIN(TstImpressionDesFactures)
#include "tst_impression_des_factures.moc"
