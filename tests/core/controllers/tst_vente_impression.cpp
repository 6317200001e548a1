// What the sales controller prints after a sale: the settings it reads, the
// path it takes, the records it hands to the printers.
#include "core/config/paiement_config.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/platform/spooler.h"
#include "core/printing/printer_controller.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/cups_prive.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

// Records what reached the printers; each answer is chosen by the test.
class ImpressionTemoin : public ImpressionVente {
public:
    // The answer imprimer_ticket() gives. A test sets it to false to play a printer that refuses
    // the ticket.
    bool ticket_ok = true;
    bool pdf_ok = true;
    QList<TicketVente> tickets;
    int tiroirs = 0;
    // Each invoice is kept with the path it was to be written to, so a test can check both the
    // record and the file name without a PDF being made.
    QList<QPair<FacturePdfVente, QString>> factures;

    bool imprimer_ticket(const TicketVente& t) override
    {
        // Recorded before the answer is given, so a refused ticket still counts as one attempt:
        // with ticket_ok false the decision test expects one ticket and no drawer.
        tickets << t;
        return ticket_ok;
    }
    bool ouvrir_tiroir() override
    {
        ++tiroirs;
        return false;   // a drawer failure must not matter to the sale
    }
    QString imprimer_facture(const FacturePdfVente& f, const QString& fichier) override
    {
        factures << qMakePair(f, fichier);
        // An empty path stands for a failed write and the path itself for success; the request is
        // recorded in both cases.
        return pdf_ok ? fichier : QString();
    }
};

// Stores one setting in its own unit of work. The word "<absent>" writes no row at all, which
// differs from storing an empty text: the decision table has a row for each.
void stocker(const QString& categorie, const QString& cle, const QString& valeur)
{
    if (valeur == QLatin1String("<absent>"))
        return;
    session_scope([&](Session& s) { Parametre::set(s, categorie, cle, valeur); });
}

} // namespace

// Every test function, and every data row of it, runs between init() and cleanup() on a new
// database, so settings stored or tables dropped by one row never reach the next.
class TstVenteImpression : public QObject {
    Q_OBJECT

    ProcessSignals m_signaux;
    std::unique_ptr<TempShopDatabase> m_base;
    // Id of the one product on sale, set again by init() for each new database.
    qint64 m_riz = 0;

    // Sells 2 units at 3750, a total of 7500, and returns the id of the sale. The result is
    // dereferenced at once, so the sale has to succeed, whatever the printing does. Without a
    // payment the controller gets nullopt.
    qint64 vendre(VenteController& v, const std::optional<InfosPaiement>& p = std::nullopt)
    {
        v.reinitialiser_vente();
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 2, QStringLiteral("Unité"), 3750);
        return *v.valider_vente(p);
    }

private slots:
    void init()
    {
        m_base = std::make_unique<TempShopDatabase>();
        session_scope([&](Session& s) {
            // The order of the two customers matters: in a new database the first gets id 1 and
            // the second id 2, the ids that enregistrements_imprimes_data() uses.
            creer_client(s, QStringLiteral("Client divers"));
            creer_client(s, QStringLiteral("Awa Koné"));
            m_riz = creer_produit_avec_sous_unites(s, 100.0).id;
        });
    }

    // Drops the database before the next init(). Without this, make_unique would build the new one
    // while the old one was still alive, since the assignment destroys the old object last.
    void cleanup() { m_base.reset(); }

    // Each row gives three stored settings and the printer's answer, then the expected number of
    // ticket attempts, drawer openings and invoices, and whether the user is warned.
    void decision_data()
    {
        QTest::addColumn<QString>("type");         // stored type_impression
        QTest::addColumn<QString>("auto_print");   // stored "print after the sale"
        QTest::addColumn<QString>("dossier_auto"); // stored PDF-folder choice (impression_auto)
        QTest::addColumn<bool>("ticket_ok");
        QTest::addColumn<int>("tickets");
        QTest::addColumn<int>("tiroirs");
        QTest::addColumn<int>("pdf");
        QTest::addColumn<bool>("avertissement");

        QTest::newRow("rien de stocké: ticket puis tiroir")
            << "<absent>" << "<absent>" << "<absent>" << true << 1 << 1 << 0 << false;
        QTest::newRow("thermal") << "thermal" << "<absent>" << "<absent>" << true << 1 << 1 << 0 << false;
        // The ticket is tried once and refused: the drawer stays shut and a warning is sent. In
        // the rows where the ticket goes out, the drawer's own failure gives no warning.
        QTest::newRow("ticket non envoyé: pas de tiroir")
            << "thermal" << "<absent>" << "<absent>" << false << 1 << 0 << 0 << true;
        QTest::newRow("classic: facture PDF") << "classic" << "<absent>" << "<absent>" << true << 0 << 0 << 1
                                              << false;
        QTest::newRow("texte vide: ticket") << "" << "<absent>" << "<absent>" << true << 1 << 1 << 0 << false;
        QTest::newRow("pdf: facture PDF") << "pdf" << "<absent>" << "<absent>" << true << 0 << 0 << 1 << false;
        // Only "classic" and "pdf" lead to an invoice in this table; other words, the empty text
        // and a missing setting all end in a ticket.
        QTest::newRow("ancien mot thermique: ticket") << "thermique" << "<absent>" << "<absent>" << true << 1 << 1 << 0
                                                      << false;
        QTest::newRow("Thermal: ticket") << "Thermal" << "<absent>" << "<absent>" << true << 1 << 1 << 0 << false;
        QTest::newRow("autre mot: ticket") << "58 mm" << "<absent>" << "<absent>" << true << 1 << 1 << 0 << false;
        QTest::newRow("impression après vente coupée") << "thermal" << "non" << "<absent>" << true << 0 << 0 << 0
                                                       << false;
        QTest::newRow("impression après vente en majuscules") << "classic" << "OUI" << "<absent>" << true << 0 << 0
                                                              << 1 << false;
        // The value is compared without regard to case but is not trimmed: "OUI" in the row above
        // keeps printing on, while " yes" with its leading blank turns it off.
        QTest::newRow("blanc autour: coupée") << "thermal" << " yes" << "<absent>" << true << 0 << 0 << 0 << false;
        // impression_auto concerns the PDF folder only; a "non" there must leave the ticket and
        // the drawer as they were.
        QTest::newRow("le choix du dossier PDF ne coupe pas l'impression")
            << "thermal" << "<absent>" << "non" << true << 1 << 1 << 0 << false;
    }

    void decision()
    {
        QFETCH(QString, type);
        QFETCH(QString, auto_print);
        QFETCH(QString, dossier_auto);
        QFETCH(bool, ticket_ok);
        QFETCH(int, tickets);
        QFETCH(int, tiroirs);
        QFETCH(int, pdf);
        QFETCH(bool, avertissement);

        // The settings are stored before the controller exists, because it holds what it has read
        // until it is told to reload.
        stocker("impression", "type_impression", type);
        stocker("impression", "auto_print", auto_print);
        stocker("impression", "impression_auto", dossier_auto);
        ImpressionTemoin temoin;
        temoin.ticket_ok = ticket_ok;
        VenteController v(1);
        // The controller is given a plain pointer. The recorder is declared before it and so is
        // destroyed after it.
        v.set_impression(&temoin);
        // Answers the request for a path with the proposed name under /tmp, which lets the test
        // see that name in the path handed on. No file is written, as the recorder only notes the
        // call.
        v.set_demande_chemin_pdf([](const QString&, const QString& nom, const QString&) { return "/tmp/" + nom; });
        QSignalSpy spy_avert(&v, &VenteController::avertissement_signal);

        const qint64 id = vendre(v);   // a print failure never fails the sale

        QCOMPARE(temoin.tickets.size(), tickets);
        QCOMPARE(temoin.tiroirs, tiroirs);
        QCOMPARE(temoin.factures.size(), pdf);
        QCOMPARE(!spy_avert.isEmpty(), avertissement);
        // The type read back is already reduced to one of two values: "pdf" comes back as the
        // classic type, "thermique" or "58 mm" as the thermal one.
        QCOMPARE(v.get_parametres_impression().type,
                 pdf ? VenteController::TYPE_CLASSIQUE : VenteController::TYPE_THERMIQUE);
        // A wrong number of invoices has already ended the test above, so the first entry exists
        // here. For sale 1 the path is /tmp/facture_VTE-1.pdf.
        if (pdf)
            QCOMPARE(temoin.factures[0].second, QStringLiteral("/tmp/facture_VTE-%1.pdf").arg(id));
    }

    // The ticket through the program's printer on a private scheduler whose
    // queue refuses jobs or is stopped, or with no printer at all: the
    // sale's warning says why, in the spooler's words, and the sale stands.
    void ticket_refuse_dit_pourquoi_data()
    {
        QTest::addColumn<QString>("etat");
        QTest::addColumn<QString>("raison");
        QTest::newRow("refuse") << "refuse" << "l'imprimante « TICKETS » refuse les travaux";
        QTest::newRow("arrêtée") << "arretee" << "l'imprimante « TICKETS » est arrêtée";
        QTest::newRow("aucune imprimante") << "aucune" << "aucune imprimante par défaut n'est définie";
    }
    void ticket_refuse_dit_pourquoi()
    {
        QFETCH(QString, etat);
        QFETCH(QString, raison);
        platform::set_spooler(nullptr);
        test_support::CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        // In the "aucune" row no queue is added, which leaves the private scheduler without a
        // default printer.
        if (etat != QLatin1String("aucune")) {
            QVERIFY(cups.ajouter_file(QStringLiteral("TICKETS"), true));
            // The queue is first added, then put in the state under test: "refuse" makes it reject
            // jobs, the other value stops it.
            QVERIFY(etat == QLatin1String("refuse") ? cups.refuser(QStringLiteral("TICKETS"))
                                                    : cups.arreter(QStringLiteral("TICKETS")));
        }
        // The real printer class takes the place of the recorder here, since the reason in the
        // warning has to come from the spooler.
        PrinterController imprimante;
        VenteController v(1);
        v.set_impression(&imprimante);
        QSignalSpy spy_avert(&v, &VenteController::avertissement_signal);
        const qint64 id = vendre(v);
        QVERIFY(id > 0);
        QCOMPARE(spy_avert.count(), 1);
        // The first arg() fills %1 with the sale's id and the second fills %2 with the reason, so
        // their order matters.
        QCOMPARE(spy_avert.at(0).at(0).toString(),
                 QStringLiteral("Le ticket de la vente VTE-%1 n'a pas pu être imprimé : %2 ; la vente est enregistrée.")
                     .arg(id)
                     .arg(raison));
        // No job may be left on the queue, or a ticket reported as not printed could still come
        // out later.
        QCOMPARE(cups.titres_de_tous(QStringLiteral("TICKETS")), QStringList{});
    }

    void parametres_par_defaut_et_rechargement()
    {
        VenteController v(1);
        ParametresImpression p = v.get_parametres_impression();
        QCOMPARE(p.type, QStringLiteral("thermal"));
        QVERIFY(p.auto_);
        // No printer name stored gives a null string, not merely an empty one.
        QVERIFY(p.imprimante.isNull());

        stocker("impression", "type_impression", "classic");
        stocker("impression", "nom_imprimante", "EPSON TM-T20");
        QCOMPARE(v.get_parametres_impression().type, QStringLiteral("thermal"));   // held until reloaded
        v.recharger_parametres_impression();
        p = v.get_parametres_impression();
        QCOMPARE(p.type, QStringLiteral("classic"));
        QCOMPARE(p.imprimante, QStringLiteral("EPSON TM-T20"));

        // Settings that cannot be read: back to a ticket, printing on.
        session_scope([](Session& s) { s.exec("DROP TABLE parametres"); });
        // The reload must replace what was held: "classic" and the printer name read a moment ago
        // may not survive a failed read.
        v.recharger_parametres_impression();
        p = v.get_parametres_impression();
        QCOMPARE(p.type, QStringLiteral("thermal"));
        QVERIFY(p.auto_);
        QVERIFY(p.imprimante.isNull());
    }

    void chemin_pdf_data()
    {
        QTest::addColumn<QString>("choisi");
        QTest::addColumn<bool>("pdf_ok");
        QTest::addColumn<QString>("ecrit");      // path handed to the PDF writer, empty for none
        QTest::addColumn<bool>("avertissement");

        // An empty path means the user cancelled. That is a choice and not a failure, so nothing
        // is written and no warning is sent.
        QTest::newRow("annulé") << "" << true << "" << false;
        QTest::newRow("sans suffixe") << "/tmp/recu" << true << "/tmp/recu.pdf" << false;
        // The suffix is looked for without regard to case; otherwise this path would become
        // /tmp/recu.PDF.pdf.
        QTest::newRow("suffixe en majuscules") << "/tmp/recu.PDF" << true << "/tmp/recu.PDF" << false;
        // The writer does receive the path here, and its empty answer is what brings the warning.
        QTest::newRow("écriture échouée") << "/tmp/recu.pdf" << false << "/tmp/recu.pdf" << true;
    }

    void chemin_pdf()
    {
        QFETCH(QString, choisi);
        QFETCH(bool, pdf_ok);
        QFETCH(QString, ecrit);
        QFETCH(bool, avertissement);

        stocker("impression", "type_impression", "classic");
        ImpressionTemoin temoin;
        temoin.pdf_ok = pdf_ok;
        VenteController v(1);
        v.set_impression(&temoin);
        QString titre, propose, filtre;
        // The callback runs during the sale and copies its arguments out, so they can be checked
        // once vendre() has returned.
        v.set_demande_chemin_pdf([&](const QString& t, const QString& n, const QString& f) {
            titre = t;
            propose = n;
            filtre = f;
            return choisi;
        });
        QSignalSpy spy_avert(&v, &VenteController::avertissement_signal);
        const qint64 id = vendre(v);

        QCOMPARE(titre, QStringLiteral("Enregistrer la facture"));
        QCOMPARE(propose, QStringLiteral("facture_VTE-%1.pdf").arg(id));
        QCOMPARE(filtre, QStringLiteral("PDF (*.pdf)"));
        // A null and an empty QString compare equal, so the cancelled row passes when no invoice
        // was recorded.
        QCOMPARE(temoin.factures.isEmpty() ? QString() : temoin.factures[0].second, ecrit);
        QCOMPARE(!spy_avert.isEmpty(), avertissement);
    }

    // With no callback set there is nobody to ask for a path: no invoice is made and one warning
    // is sent, unlike a cancelled choice, which stays silent.
    void sans_ecran_pour_le_pdf()
    {
        stocker("impression", "type_impression", "classic");
        ImpressionTemoin temoin;
        VenteController v(1);
        v.set_impression(&temoin);
        QSignalSpy spy_avert(&v, &VenteController::avertissement_signal);
        vendre(v);
        QVERIFY(temoin.factures.isEmpty());
        QCOMPARE(spy_avert.count(), 1);
    }

    void enregistrements_imprimes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("recu");
        QTest::addColumn<qint64>("client");
        QTest::addColumn<QString>("nom_client");
        QTest::addColumn<double>("paye_pdf");   // what the invoice shows as paid
        QTest::addColumn<double>("reste");

        // The ticket shows the 10000 handed over, the invoice only the 7500 that paid for the
        // goods. The 2500 of change is neither paid nor owed, hence a rest of 0.
        QTest::newRow("espèces avec monnaie") << "ESPECES" << 10000.0 << qint64(1) << "Client divers" << 7500.0
                                              << 0.0;
        QTest::newRow("crédit rien payé") << "CREDIT" << 0.0 << qint64(2) << "Awa Koné" << 0.0 << 7500.0;
        // 3000 paid on 7500 leaves 4500 owed, and with no change given the ticket and the invoice
        // show the same amount paid.
        QTest::newRow("crédit partiel") << "CREDIT_PARTIEL" << 3000.0 << qint64(2) << "Awa Koné" << 3000.0
                                        << 4500.0;
    }

    void enregistrements_imprimes()
    {
        QFETCH(QString, mode);
        QFETCH(double, recu);
        QFETCH(qint64, client);
        QFETCH(QString, nom_client);
        QFETCH(double, paye_pdf);
        QFETCH(double, reste);

        ImpressionTemoin temoin;
        VenteController v(1);
        v.set_impression(&temoin);
        v.reinitialiser_vente();
        // The cart is built here and not through vendre(), which leaves no place to set the
        // customer before the sale is validated.
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 2, QStringLiteral("Unité"), 3750);
        v.id_client = client;
        // The last field is the change: 10000 received gives 2500, while 3000 would give -4500 and
        // is held at 0.
        const qint64 id = *v.valider_vente(InfosPaiement{mode, recu, std::max(0.0, recu - 7500)});

        QCOMPARE(temoin.tickets.size(), 1);
        const TicketVente& t = temoin.tickets[0];
        QCOMPARE(t.numero, QStringLiteral("VTE-%1").arg(id));
        QCOMPARE(t.client, nom_client);
        QCOMPARE(t.total, 7500.0);
        QCOMPARE(t.montant_paye, recu);
        QCOMPARE(t.reste, reste);
        QCOMPARE(t.mode_paiement, ModesPaiement::get_label(mode));
        QCOMPARE(t.lignes.size(), size_t(1));
        QCOMPARE(t.lignes[0], (LigneImprimee{"Riz", 2, "Unité", 3750, 7500}));
        QCOMPARE(t.entreprise.nom, QStringLiteral("PELVORPOS 360"));
        QCOMPARE(t.entreprise.adresse, VenteController::default_adresse_entreprise());

        // No type is stored, so this sale printed a ticket; the invoice record is built directly
        // from the last sale to compare the two.
        const FacturePdfVente pdf = VenteController::construire_facture_pdf(*v.derniere_facture());
        QCOMPARE(pdf.payment_montant, paye_pdf);
        QCOMPARE(pdf.client_nom, nom_client);
        QCOMPARE(pdf.facture.numero, t.numero);

        // The last ticket can be printed again.
        QVERIFY(v.reimprimer_derniere_vente());
        // Printing again adds a second ticket with the same number, so no new sale was made.
        QCOMPARE(temoin.tickets.size(), 2);
        QCOMPARE(temoin.tickets[1].numero, t.numero);
    }

    // The ticket names the walk-in customer when none is given, while the invoice leaves the name
    // empty. Without a number, the proposed file name uses eight digits, an underscore and six
    // digits instead.
    void facture_sans_client_ni_numero()
    {
        FactureVente f;
        f.total = 500;
        const TicketVente t = VenteController::construire_ticket(f, {});
        QCOMPARE(t.client, QStringLiteral("Client divers"));
        QCOMPARE(VenteController::construire_facture_pdf(f).client_nom, QString());
        QVERIFY(QRegularExpression("^facture_\\d{8}_\\d{6}\\.pdf$").match(VenteController::nom_pdf_propose(f)).hasMatch());
    }

    // The company details are read at each call and not held like the print settings: the same
    // controller sees the stored name, then the defaults once the table is gone. A telephone
    // stored empty stays empty, while an address that was never stored takes its default.
    void identite_entreprise()
    {
        VenteController v(1);
        stocker("entreprise", "nom_entreprise", "Boutique Awa");
        stocker("entreprise", "telephone", "");
        EntrepriseInfo e = v._get_entreprise_info();
        QCOMPARE(e.nom, QStringLiteral("Boutique Awa"));
        QCOMPARE(e.adresse, VenteController::default_adresse_entreprise());
        QCOMPARE(e.telephone, QString(""));
        QCOMPARE(e.email, QString(""));

        session_scope([](Session& s) { s.exec("DROP TABLE parametres"); });
        e = v._get_entreprise_info();
        QCOMPARE(e.nom, QStringLiteral("PELVORPOS 360"));
        QCOMPARE(e.adresse, VenteController::default_adresse_entreprise());
    }
};

QTEST_GUILESS_MAIN(TstVenteImpression)
#include "tst_vente_impression.moc"
