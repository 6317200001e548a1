// Every box a window opens that names a stored text, opened as a user opens
// it, with texts stored before the forms cleaned what they store (written
// straight into the shop file): a right-to-left override before mark-up,
// a "%1", one word of 500 characters. The box reads its text as plain (the
// details boxes: mark-up that escapes the values), each stored text whole
// where the line holds it and cut with "…" where it does not, the words
// and figures after it in their order, every line within the box, the box
// within the screen (support/boite_lue.h).
#include "core/controllers/comptes_utilisateurs_controller.h"
#include "core/db/models/fournisseur.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "core/signals/global_signals.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/comptoir.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window_acces.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/achats/historique_achat_widget.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/client/details/paiement_dette_client_dialog.h"
#include "ui/widgets/components/client_table.h"
#include "ui/widgets/components/fournisseur_table.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/parametres/utilisateur_widget.h"
#include "ui/widgets/produits/details/inventaire_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <functional>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;

// The service is built with it and the login of initTestCase() uses it again: the two must agree.
const char MOT_DE_PASSE[] = "kelp7304";

// What one row opens: the stored text goes into the shop file, the window
// opens, its button is pressed; `lire` is the step of the box to read.
using Ouverture = std::function<void(const QString& nom, const Pilote::Etape& lire)>;

// Looks at row 0 only: the callers empty the table and store a single record, so that row is the
// one under test. The column is the one holding the buttons, 3 for the clients, 5 for the
// suppliers, 6 for the purchases; moving it in a window means changing it here.
QPushButton* bouton_de_la_ligne(QTableWidget* table, int colonne, const char* nom)
{
    // cellWidget() is null for a cell without a widget, hence the materialiser_ligne(0) the
    // callers make first.
    return table->cellWidget(0, colonne)->findChild<QPushButton*>(QLatin1String(nom));
}

// Runs the event loop until the pilot has done its steps, or fails after Qt Test's time limit.
// That failure returns to the opener only; boites() then finds out by itself whether a box was
// read.
void attendre(Pilote& p)
{
    QTRY_VERIFY(p.fini());
}

// The pattern of the openers: store the name, open the window, hand `lire` to a pilot, then press.
// The pilot comes before the click because a modal box holds the click until it is closed, and
// nobody would be there to read it.
void suppression_client(const QString& nom, const Pilote::Etape& lire)
{
    test_support::vider_tables({"Clients"});
    test_support::inserer_client(nom);
    // Passed by address, so declared before the window in order to outlive it.
    const GestionnaireAccesSimple admin(Autorisation::ADMIN);
    ClientDialog w(nullptr, std::nullopt, &admin);
    // The row is touched only once the window is done with its loading; before that, row 0 may not
    // be there.
    QTRY_VERIFY(!w._processing);
    Pilote p({lire});
    w.client_table->materialiser_ligne(0);
    bouton_de_la_ligne(w.client_table->table, 3, "btn_delete")->click();
    attendre(p);
}

// As for a client, with the supplier's own table and column.
void suppression_fournisseur(const QString& nom, const Pilote::Etape& lire)
{
    test_support::vider_tables({"Fournisseurs"});
    inserer_fournisseur(nom);
    fournisseur::FournisseurDialog w;
    QTRY_VERIFY(!w._processing);
    Pilote p({lire});
    w.fournisseur_table->materialiser_ligne(0);
    bouton_de_la_ligne(w.fournisseur_table->table, 5, "btn_delete")->click();
    attendre(p);
}

// The name is the supplier's, reached through the invoice: `f` ties the one to the other, and the
// box opened from the purchase has to find it.
void details_achat(const QString& nom, const Pilote::Etape& lire)
{
    // Both are emptied, since an invoice refers to its supplier and one left behind could take row
    // 0.
    test_support::vider_tables({"Factures", "Fournisseurs"});
    const qint64 f = inserer_fournisseur(nom);
    inserer_facture(QStringLiteral("ACHAT"), 4500, 0.0, QStringLiteral("2024-05-03 14:22:11"), {}, f);
    achats::HistoriqueAchatWidget w;
    Pilote p({lire});
    w.materialiser_ligne(0);
    bouton_de_la_ligne(w.table, 6, "btn_view")->click();
    attendre(p);
}

// The suppliers' unpaid invoices: a box no button opens today, kept
// reachable as the window's own function.
void factures_impayees(const QString& nom, const Pilote::Etape& lire, bool avec_factures)
{
    test_support::vider_tables({"Factures", "Fournisseurs"});
    // The debt is what the invoice below leaves, 10,000 - 4,000 = 6,000, the figure boites_data()
    // expects at the end of the box. Without the invoice the supplier keeps the debt but has
    // nothing to list, and the other box opens.
    const qint64 f = inserer_fournisseur(nom, 6000);
    if (avec_factures)
        inserer_facture(QStringLiteral("ACHAT"), 10000, 4000.0, QStringLiteral("2024-03-05 14:22:10"), {}, f, 7);
    fournisseur::FournisseurDialog w;
    QTRY_VERIFY(!w._processing);
    Pilote p({lire});
    // The table held one supplier, so the first of the list is the one just stored.
    w._afficher_factures_impayees_simple(w.fournisseurs.at(0));
    attendre(p);
}

// Here the stored text is the supplier's number for the invoice, not the supplier's name, which
// stays an ordinary one.
void reglement_facture_fournisseur(const QString& nom, const Pilote::Etape& lire)
{
    test_support::vider_tables({"Factures", "Fournisseurs"});
    const qint64 f = inserer_fournisseur(QStringLiteral("Sodima"), 10000);
    const qint64 id = inserer_facture(QStringLiteral("ACHAT"), 10000, 0.0, QStringLiteral("2024-03-01 09:00:00"), {},
                                      f, {}, nom);
    // Filled by hand with the figures of the row just stored: the two must stay equal, or the box
    // would speak of another debt than the file's.
    fournisseur::FactureFournisseurAPayer facture;
    facture.id = id;
    facture.numero_fournisseur = nom;
    facture.total = 10000;
    facture.reste = 10000;
    facture.fournisseur_id = f;
    facture.fournisseur_nom = QStringLiteral("Sodima");
    fournisseur::PaiementDetteFournisseurDialog d(nullptr, f, facture);
    d.show();
    // 4,000 out of 10,000: the question has to end on a debt of 6,000.
    d.montant_input->setValue(4000);
    Pilote p({lire});
    d.btn_payer->click();
    attendre(p);
}

// The dialog is given the id alone, so the name it shows is the one read back from the shop file.
void reglement_client(const QString& nom, const Pilote::Etape& lire)
{
    test_support::vider_tables({"Clients"});
    const qint64 id = test_support::inserer_client(nom, 1000);
    PaiementDetteClientDialog d(nullptr, id);
    d.show();
    // The expected sentence starts with this amount: changing it means changing "Payer 100 de "
    // too.
    d.montant_input->setText(QStringLiteral("100"));
    Pilote p({lire});
    d.btn_payer->click();
    attendre(p);
}

// 1,000 owed less 100 paid gives the 900 the box must announce after the name.
void reglement_fournisseur(const QString& nom, const Pilote::Etape& lire)
{
    test_support::vider_tables({"Factures", "Fournisseurs"});
    const qint64 id = inserer_fournisseur(nom, 1000);
    fournisseur::PaiementDetteFournisseurDialog d(nullptr, id);
    d.show();
    d.montant_input->setValue(100);
    Pilote p({lire});
    d.btn_payer->click();
    attendre(p);
}

// A purchase line added again at another price, the unit a stored sub-unit.
void prix_different(const QString& nom, const Pilote::Etape& lire)
{
    test_support::vider_tables({"sous_unite", "produit"});
    const qint64 id = session_scope([&](Session& s) {
        const Produit p = test_support::creer_produit_avec_sous_unites(s, 30.0, QStringLiteral("Riz"));
        // Renamed by SQL in the session that creates the product, so that the text reaches the
        // file just as it is, past any cleaning by the forms.
        s.exec(QStringLiteral("UPDATE sous_unite SET nom = ? WHERE produit_id = ? AND nom = 'Carton'"), {nom, p.id});
        return p.id;
    });
    achats::AchatDialog d;
    d.show();
    d.rechercher_produit_auto(id);
    // Adds one unit at the given price. Both calls pick the same product and unit, so that the
    // second meets the line of the first and differs by its price alone.
    const auto ajouter = [&](double prix) {
        d.combo_unite->setCurrentText(nom);
        d.quantite_input->setValue(1);
        d.prix_input->setValue(prix);
        d.btn_ajouter_produit->click();
    };
    // Puts the line in the basket at 1,000, before there is a pilot: no box is awaited here. The
    // second call, at 1,200, opens it, and the box quotes the 1,000 already in the basket.
    ajouter(1000);
    Pilote p({lire});
    ajouter(1200);
    attendre(p);
}

// A product whose carton (12 base units) is a stored name, 30 in stock:
// "2 <nom>, 1 Paquet".
qint64 produit_au_carton_nomme(const QString& nom)
{
    // The stock movements go too, so that nothing recorded for an earlier row's product remains.
    test_support::vider_tables({"sous_unite", "produit", "mouvements_stock"});
    return session_scope([&](Session& s) {
        // 30 in stock is two cartons of 12, which make 24, and 6 more, the one Paquet; the
        // counter's message depends on this split.
        const Produit p = test_support::creer_produit_avec_sous_unites(s, 30.0, QStringLiteral("Riz"));
        s.exec(QStringLiteral("UPDATE sous_unite SET nom = ? WHERE produit_id = ? AND nom = 'Carton'"), {nom, p.id});
        return p.id;
    });
}

// One carton of the product file's Inventaire tab, in or out.
void mouvement_d_inventaire(const QString& nom, const Pilote::Etape& lire, bool entree)
{
    InventaireWidget w(produit_au_carton_nomme(nom), QStringLiteral("Awa"));
    // Unit, quantity and button have to be taken from the same side of the tab, entry or exit;
    // `entree` picks all three.
    QComboBox* unite = entree ? w.ajout_unite : w.sortie_unite;
    unite->setCurrentText(nom);
    (entree ? w.ajout_quantite : w.sortie_quantite)->setValue(1);
    Pilote p({lire});
    (entree ? w.btn_ajouter : w.btn_sortir)->click();
    attendre(p);
}

// Three cartons asked at the counter, where two and a pack are left.
void stock_insuffisant_au_comptoir(const QString& nom, const Pilote::Etape& lire, qint64 vendeur)
{
    // Three cartons are 3 x 12 = 36 base units against 30 in stock, so the counter has to refuse
    // and say what is left.
    const qint64 id = produit_au_carton_nomme(nom);
    VenteVendeurWidget ecran(vendeur);
    // Ready before the typing, since the box may open while taper_au_comptoir() is still at work.
    Pilote p({lire});
    QVERIFY(test_support::taper_au_comptoir(ecran, id, nom, QStringLiteral("3")));
    attendre(p);
}

} // namespace

// Lets a function travel as a column of the test data and come back through QFETCH. The macro has
// to stand outside any namespace, and before the first addColumn<Ouverture>.
Q_DECLARE_METATYPE(Ouverture)

class TstNomsDansLesBoites : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signaux;
    // Made in initTestCase(), as its file lies in the shop's temporary folder. The users page
    // receives a bare pointer to it, so it must outlive each page.
    std::unique_ptr<AuthService> m_admin;
    qint64 m_vendeur = 0;

    // A login account stored as an earlier version could, through the
    // service: what the users page's deletion question names.
    void suppression_utilisateur(const QString& nom, const Pilote::Etape& lire)
    {
        // The accounts are not emptied between rows as the shop's tables are, so the address
        // carries a hash of the name and each stored name gets its own.
        const ResultatAuth r = m_admin->creer_utilisateur(
            {{QStringLiteral("login"), nom}, {QStringLiteral("email"), QStringLiteral("u%1@x").arg(qHash(nom))},
             {QStringLiteral("password"), QStringLiteral("MotDePasse1")}, {QStringLiteral("nom"), QStringLiteral("Awa")},
             {QStringLiteral("role"), QStringLiteral("vendeur")}});
        QVERIFY2(r.success, qPrintable(r.message));
        UtilisateurWidget page(m_admin.get());
        Pilote p({lire});
        // Called directly, with the login as the page would pass it: finding the account's row is
        // not what is tested.
        page._supprimer_utilisateur(nom);
        attendre(p);
    }

private slots:
    void initTestCase()
    {
        // Each row closes its window, and the application has to go on for the next ones.
        QApplication::setQuitOnLastWindowClosed(false);
        spdlog::set_level(spdlog::level::warn);
        // A file of its own beside the shop's: the accounts are not in the shop database.
        const QString comptes = QStringLiteral("sqlite:///") + QDir(m_db.folder()).filePath(QStringLiteral("comptes.db"));
        m_admin = std::make_unique<AuthService>(comptes, QString::fromLatin1(MOT_DE_PASSE));
        // Logged in once for all rows; suppression_utilisateur() creates its accounts through this
        // same service.
        QVERIFY(m_admin->login(QStringLiteral("admin"), QString::fromLatin1(MOT_DE_PASSE)).success);
        m_vendeur = session_scope([](Session& s) { return test_support::creer_utilisateur(s).id; });
    }

    // 13 boxes crossed with 3 names give 39 rows.
    void boites_data()
    {
        QTest::addColumn<Ouverture>("ouvrir");
        // True for the two details boxes, whose text is mark-up; it tells fautes_de_la_boite()
        // which kind of text to expect.
        QTest::addColumn<bool>("riche");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("coupe");
        // What the box says around the name, as the sentence reads it once
        // the name is set: its start and its end.
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        const struct {
            const char* boite;
            Ouverture ouvrir;
            bool riche;
            const char* debut;
            const char* fin;
        } boites[] = {
            {"suppression d'un client", suppression_client, false, "Supprimer le client '", "' ?"},
            {"suppression d'un fournisseur", suppression_fournisseur, false, "Supprimer le fournisseur '", "' ?"},
            {"suppression d'un utilisateur",
             [this](const QString& n, const Pilote::Etape& l) { suppression_utilisateur(n, l); }, false,
             "Voulez-vous vraiment supprimer l'utilisateur '", "' ?"},
            {"détails d'un achat", details_achat, true, "Facture N°: ", "Type: \u2068ACHAT\u2069\n"},
            {"factures impayées", [](const QString& n, const Pilote::Etape& l) { factures_impayees(n, l, true); }, true,
             "Factures impayées - ", "6,000 FCFA\n"},
            {"aucune facture impayée", [](const QString& n, const Pilote::Etape& l) { factures_impayees(n, l, false); },
             false, "Aucune facture impayée pour ", ""},
            {"règlement d'une facture fournisseur", reglement_facture_fournisseur, false,
             "Payer 4,000 FCFA sur la facture ?", "Dette totale après: 6,000 FCFA"},
            {"règlement d'un client", reglement_client, false, "Payer 100 de ", " ?"},
            {"règlement d'un fournisseur", reglement_fournisseur, false, "Payer 100 FCFA à ",
             "\nDette restante après paiement: 900 FCFA"},
            {"prix différent", prix_different, false, "Ce produit est déjà dans le panier à 1,000 F par ",
             " : ajoutez-le à ce prix, ou fermez la fenêtre pour recommencer l'achat."},
            {"entrée de stock", [](const QString& n, const Pilote::Etape& l) { mouvement_d_inventaire(n, l, true); },
             false, "✅ +1 ", " ajouté"},
            {"sortie de stock", [](const QString& n, const Pilote::Etape& l) { mouvement_d_inventaire(n, l, false); },
             false, "✅ -1 ", " retiré"},
            {"stock insuffisant au comptoir",
             [this](const QString& n, const Pilote::Etape& l) { stock_insuffisant_au_comptoir(n, l, m_vendeur); },
             false, "Stock disponible: 2 ", ", 1 \u2068Paquet\u2069"},
        };
        // Each name breaks a different careless way of writing a sentence. With "'%1' :
        // %2".arg(nom).arg(100), the name "Awa %1" would take the 100 meant for %2. The unclosed
        // "<!--" would swallow the rest if read as mark-up, and 500 letters without a space leave
        // no place to wrap.
        const struct {
            const char* nom;
            QString texte;
            bool coupe;
        } noms[] = {
            {"mark-up retourné", QStringLiteral("\u202E<b>Ets</b> Kone <!--"), false},
            {"pourcent", QStringLiteral("Awa %1"), false},
            {"un mot de 500", QString(500, QLatin1Char('W')), true},
        };
        // A row is named like "entrée de stock, pourcent", which also names its picture. The
        // sentences go through fromUtf8 since they hold accents and signs such as "✅".
        for (const auto& b : boites)
            for (const auto& n : noms)
                QTest::addRow("%s, %s", b.boite, n.nom) << b.ouvrir << b.riche << n.texte << n.coupe
                                                        << QString::fromUtf8(b.debut) << QString::fromUtf8(b.fin);
    }
    // The step only reads, notes and closes the box; the verdicts fall once the opener has
    // returned. A QVERIFY inside the lambda would leave the lambda alone, with the box still open
    // and its window waiting.
    void boites()
    {
        QFETCH(Ouverture, ouvrir);
        QFETCH(bool, riche);
        QFETCH(QString, nom);
        QFETCH(bool, coupe);
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        QStringList fautes;
        test_support::BoiteLue lue;
        // Stays false if no box came, or if an opener gave up on a failed check, which returns
        // here without stopping the row.
        bool lue_une = false;
        ouvrir(nom, [&](QWidget* w) {
            lue_une = true;
            fautes = test_support::fautes_de_la_boite(w, {nom}, riche);
            // Read and captured before the box is closed, as it may not exist afterwards.
            lue = test_support::lire_boite(w);
            test_support::capturer(*w, QStringLiteral("boite_") + QString::fromUtf8(QTest::currentDataTag()));
            // A question is answered No, so the deletion or payment it asks about is refused; a
            // box without that button is simply closed.
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::No))
                test_support::non(w);
            else
                test_support::fermer(w);
        });
        QVERIFY(lue_une);
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QStringLiteral(" ; "))));
        QVERIFY2(lue.dessine.startsWith(debut), qPrintable(lue.dessine.left(300)));
        QVERIFY2(lue.dessine.endsWith(fin), qPrintable(lue.dessine.right(300).toUtf8().toPercentEncoding(" :'?\n")));
        // Checked both ways: the long word must be cut, and a short name must not be. The three W
        // before the "…" show that the cut falls within the name and not in the sentence around
        // it.
        QCOMPARE(lue.dessine.contains(QStringLiteral("WWW…")), coupe);
    }
};

QTEST_MAIN(TstNomsDansLesBoites)
#include "tst_noms_dans_les_boites.moc"
