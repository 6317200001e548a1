// What a form stores of a text typed or pasted: read once, the same way, by
// every form. Trimmed, control characters gone (a tab a space), the marks
// that turn a text's direction and the invisible spaces gone, the line
// breaks of a text of several lines kept, every script and the joiners as
// typed; a search reads its term alike. The users page, the manual entry,
// the fiscal year, the purchase's invoice number and the counter's search
// have their own rows in their windows' tests.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/depense_controller.h"
#include "core/controllers/saisie_caisse.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "core/utils/texte_saisi.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/achats/fournisseur_dialog.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/caisse/cloture_caisse_dialog.h"
#include "ui/widgets/caisse/operation_caisse_dialog.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/client/client_form_dialog.h"
#include "ui/widgets/dialogs/depense_dialog.h"
#include "ui/widgets/dialogs/recette_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"
#include "ui/widgets/parametres/entreprise_widget.h"
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/parametres/imprimante_widget.h"
#include "ui/widgets/parametres/produit_widget.h"
#include "ui/widgets/produits/categorie_widget.h"
#include "ui/widgets/produits/details/inventaire_widget.h"
#include "ui/widgets/produits/excel_import_widget.h"
#include "ui/widgets/produits/produit_dialog.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/stock_widget.h"
#include "ui/widgets/fournisseur/fournisseur_form_dialog.h"
#include "ui/widgets/initialisation/soldes_form.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/produits/sous_unite_container.h"
#include "ui/widgets/produits/sous_unite_form.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <xlsxwriter.h>

#include <functional>

namespace {

using Formulaire = std::function<QString(const QString& tape)>;

// Fills a product form with valid data and submits it, putting the text under test in one name and
// a fixed word in the other: with sous_unite set, the product is "Riz" and the text names its
// sub-unit; without it, the text names the product and the sub-unit is "Sac".
QString produit(const QString& tape, bool sous_unite)
{
    ProductForm f;
    f.show();
    f.nom_input->setText(sous_unite ? QStringLiteral("Riz") : tape);
    f.prix_input->setText(QStringLiteral("5000"));
    // Needs the form to open with a sub-unit row already in place: first() must not be called on
    // an empty list.
    SousUniteForm* su = f.sous_unites_widget->sous_unites.first();
    su->nom->setText(sous_unite ? tape : QStringLiteral("Sac"));
    su->facteur->setValue(10);
    // The spy records only what is emitted after it is built, so it has to come before the click.
    QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
    test_support::PiloteModal rien({});
    f.btn_submit->click();
    // A form that refuses its data emits nothing. Reading emis[0] would then be out of range; the
    // marker makes the row fail on a readable comparison instead.
    if (emis.isEmpty())
        return QStringLiteral("(refusé)");
    const QVariantMap d = emis[0][0].toMap();
    // value(0) gives an invalid QVariant when the list is empty, so a missing sub-unit reads as ""
    // and doesn't crash.
    return sous_unite ? d.value(QStringLiteral("sous_unites")).toList().value(0).toMap().value(QStringLiteral("nom")).toString()
                      : d.value(QStringLiteral("nom")).toString();
}

// The same pasted text in every one of `champs`; what the form stores of
// each, joined by "|".
QString partout(const QString& tape, std::initializer_list<QLineEdit*> champs,
                const std::function<QStringList()>& stocke)
{
    // The fields are filled before stocke runs, and stocke runs once, before this returns. The
    // form behind the pointers only has to live through the call, and stocke may capture the
    // caller's locals by reference.
    for (QLineEdit* c : champs)
        c->setText(tape);
    return stocke().join(QLatin1Char('|'));
}

// The values come in the order of cles. A key the page doesn't give reads as an empty string and
// keeps its place, so a missing middle value shows as "a||b" once joined.
QStringList valeurs(const QVariantMap& parametres, const QStringList& cles)
{
    QStringList v;
    for (const QString& c : cles)
        v << parametres.value(c).toString();
    return v;
}

// The purchase window's quick supplier: what reaches its saver.
QString fournisseur_rapide(const QString& tape)
{
    // Declared before the dialog, whose saver writes to it by reference: it is destroyed after the
    // dialog. It stays empty if the saver is never called, and the joined result is then "".
    QStringList recu;
    // Takes the place of a saver that stores: the three texts are kept as received, nothing is
    // written to the database, and the filled optional is returned where nullopt could have been.
    achats::FournisseurDialog d([&](const QString& n, const QString& t, const QString& c) -> std::optional<qint64> {
        recu = {n, t, c};
        return 12;
    });
    d.show();
    // Set up before the click: a modal box run with exec() would keep click() from returning until
    // something answers it.
    test_support::PiloteModal p({test_support::ok});
    return partout(tape, {d.nom, d.telephone, d.contact}, [&] {
        d.save_btn->click();
        // QTRY_VERIFY leaves its function with a bare "return;", which doesn't compile where a
        // QStringList is expected, hence the lambda around it. On a timeout the failure is
        // recorded, only the inner lambda is left, and the helper goes on to return what it has.
        // The other helpers and rows wait the same way.
        [&] { QTRY_VERIFY(p.fini()); }();
        return recu;
    });
}

// A stock movement's motif as the product's inventory page stores it.
QString motif_d_inventaire(const QString& tape, int carte)
{
    // The rows share one database and several expect the same "Awa Traoré": a motif left by an
    // earlier row would make this one pass even if it stored nothing.
    test_support::vider_tables({"mouvements_stock"});
    // The product is made in a session of its own, over before the page opens; only its id leaves
    // it.
    const qint64 id = session_scope([](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 30.0).id; });
    InventaireWidget page(id);
    test_support::PiloteModal p({test_support::ok});
    // carte picks the card to fill: 0 adds stock, 1 takes some out, any other value adjusts it.
    if (carte == 0) {
        page.ajout_motif->setText(tape);
        page.btn_ajouter->click();
    } else if (carte == 1) {
        page.sortie_motif->setText(tape);
        page.btn_sortir->click();
    } else {
        // Only the adjustment is given a quantity; the other two cards keep the one the page
        // starts with.
        page.ajust_quantite->setValue(12);
        page.ajust_motif->setText(tape);
        page.btn_ajuster->click();
    }
    [&] { QTRY_VERIFY(p.fini()); }();
    // The highest id is the movement made last, so a movement recorded earlier in this call would
    // not be taken for it.
    return test_support::valeur_sql(QStringLiteral("SELECT motif FROM mouvements_stock ORDER BY id DESC LIMIT 1")).toString();
}

// A category named through one of the categories page's three roads.
QString categorie(const QString& tape, int route)
{
    // Finds the stored name by comparing the controller's list before and after, not by looking
    // for the expected text. With "A" and "B" at first and "A" renamed, the list holds the new
    // name and "B", and the new name alone is returned. Two new names would come back joined by
    // "|".
    CategorieWidget w;
    const QStringList avant = w.controller->get_all();
    // Answers the name box as a user would: text in, then OK. Should another kind of window come
    // up at this step, it is closed so that the run isn't left waiting on it, and the comparison
    // of names shows the failure.
    const auto dans_la_boite = [tape](QWidget* f) {
        if (auto* d = qobject_cast<QInputDialog*>(f)) {
            d->setTextValue(tape);
            d->accept();
        } else {
            test_support::fermer(f);
        }
    };
    // The quick field meets one box, the message to acknowledge. The other two roads first ask for
    // the name in an input box, so their pilot has two steps, in that order.
    test_support::PiloteModal p(route == 0 ? QList<test_support::PiloteModal::Etape>{test_support::ok}
                                           : QList<test_support::PiloteModal::Etape>{dans_la_boite, test_support::ok});
    if (route == 0) {
        w.nouvelle_categorie->setText(tape);
        w.btn_ajouter_rapide->click();
    } else if (route == 1) {
        w._ajouter_categorie();
    } else {
        // Renames the first category of the list, so this road needs at least one to exist
        // beforehand.
        w._modifier_categorie(avant.first());
    }
    [&] { QTRY_VERIFY(p.fini()); }();
    QStringList nouvelles;
    for (const QString& c : w.controller->get_all())
        if (!avant.contains(c))
            nouvelles << c;
    return nouvelles.join(QLatin1Char('|'));
}

// A product sheet's name, category, unit and barcode cells as the import
// reads them.
QString import_de_produits(const QString& tape)
{
    // The folder and the workbook in it are removed when dir goes out of scope, so the sheet must
    // be read before this function returns.
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("import.xlsx"));
    lxw_workbook* wb = workbook_new(chemin.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* entetes[] = {"nom", "categorie", "unite_base", "code_bar", "prix_unitaire"};
    // Row 0 holds the headings. Columns count from 0, so the price is column 4.
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), entetes[c], nullptr);
    // The text goes into the first four columns only. The price, written below as a number, is
    // there to make the line a complete product.
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(ws, 1, lxw_col_t(c), tape.toUtf8().constData(), nullptr);
    worksheet_write_number(ws, 1, 4, 500, nullptr);
    // libxlsxwriter writes the file on closing, so the import can't read it any earlier. Closing
    // also frees wb and ws, which must not be used after this.
    workbook_close(wb);
    QString erreur;
    const std::vector<LigneImport> lignes = ExcelImporter::lire_lignes(chemin, &erreur);
    // The sheet has one product line. With any other count the import's own message is returned,
    // so it appears in the failed comparison.
    if (lignes.size() != 1)
        return erreur;
    const LigneImport& l = lignes.front();
    // The name and the category are fields of the line itself, while the unit and the barcode are
    // in its produit map; a key missing there reads as "".
    return QStringList{l.nom, l.categorie, l.produit.value(QStringLiteral("unite_base")).toString(),
                       l.produit.value(QStringLiteral("code_bar")).toString()}
        .join(QLatin1Char('|'));
}

} // namespace

// Lets a test table carry a function: QTest::addColumn and QFETCH pass their values through Qt's
// meta-type system. The macro specialises a Qt template, so it stands outside the anonymous
// namespace, and before the first use of the type as a column.
Q_DECLARE_METATYPE(Formulaire)

class TstTextesSaisis : public QObject {
    Q_OBJECT
    test_support::TempShopDatabase m_base;
    // Declared after m_base, so it is built once the database exists and destroyed before it.
    ProcessSignals m_signaux;

private slots:
    // Rows open and close windows one after another. By default Qt asks the application to quit
    // when the last visible one closes, which could disturb the waits of the rows that follow.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Rows for the reader alone, without a form. The column "lignes" chooses between the two
    // functions: true for lire_texte_long, which keeps line breaks, false for lire_texte, which
    // gives a single line.
    void lecteur_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<bool>("lignes");
        QTest::addColumn<QString>("lu");
        // The outer spaces, U+202E and \x01 go without a trace, and the tab becomes the one space
        // between the two words.
        QTest::newRow("collé de partout") << QStringLiteral("  \u202EAwa\x01\tTraoré  ") << false << "Awa Traoré";
        QTest::newRow("isolats et plongements") << QStringLiteral("\u2066Awa\u2069 \u202ADiallo\u202C") << false
                                                << "Awa Diallo";
        // The marks sit at both ends of the word and must leave no space behind, or "admin" would
        // not equal itself.
        QTest::newRow("espaces invisibles") << QStringLiteral("\uFEFFadmin\u200B\u2060") << false << "admin";
        // U+0085 is a line break to Unicode and a control character too; here it must not add a
        // second space before "Kone".
        QTest::newRow("C1 et DEL") << QStringLiteral("Ets\u0085\u009B Kone\x7F") << false << "Ets Kone";
        // Only the ESC character goes. "[31m" is made of printable characters and stays: the
        // reader doesn't interpret terminal sequences.
        QTest::newRow("séquence ESC") << QStringLiteral("Ets\x1B[31mKone") << false << "Ets[31mKone";
        // "\r\n" counts as one break and gives one space, not two; U+2028, the line separator,
        // gives a space as well.
        QTest::newRow("fin de ligne sur une ligne") << QStringLiteral("Rue 12\r\nBamako\u2028ACI") << false
                                                    << "Rue 12 Bamako ACI";
        // The same breaks in a text of several lines: "\r\n" and U+2029 each become a single "\n",
        // while the one at the very end is trimmed with the leading space.
        QTest::newRow("fin de ligne gardée") << QStringLiteral(" Rue 12\r\nBamako\u2029ACI\n") << true
                                             << "Rue 12\nBamako\nACI";
        // Kept as typed: another script, the joiners and the direction marks.
        QTest::newRow("arabe") << QStringLiteral("عائشة ديالو") << false << QStringLiteral("عائشة ديالو");
        // U+200D, U+200C, U+200E and U+200F belong to the same Unicode category as the U+200B
        // dropped above. A reader that removed the whole category would split the emoji and fail
        // here.
        QTest::newRow("liants") << QStringLiteral("👍\u200D🏽 a\u200Cb \u200Ex\u200F") << false
                                << QStringLiteral("👍\u200D🏽 a\u200Cb \u200Ex\u200F");
        // A text made only of spaces and invisible marks is read as empty, not as a blank that a
        // form could take for a name.
        QTest::newRow("vide") << QStringLiteral(" \t\u200B ") << false << "";
    }
    void lecteur()
    {
        QFETCH(QString, tape);
        QFETCH(bool, lignes);
        QFETCH(QString, lu);
        QCOMPARE(lignes ? lire_texte_long(tape) : lire_texte(tape), lu);
    }

    // Each row holds a function that builds its own form, types the text and returns what is
    // stored. It runs later, in formulaires(), so nothing is opened while the table is filled, and
    // rows have only the database in common.
    void formulaires_data()
    {
        QTest::addColumn<Formulaire>("formulaire");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("stocke");
        // The same text as the reader's first row, so a form that stores anything but "Awa Traoré"
        // differs from lire_texte.
        const QString colle = QStringLiteral("  \u202EAwa\x01\tTraoré  ");
        // The control character stands right before the line break: it must go and leave the break
        // in place.
        const QString adresse = QStringLiteral(" \u202ERue 12\x07\nBamako ");
        QTest::newRow("produit") << Formulaire([](const QString& t) { return produit(t, false); }) << colle
                                 << "Awa Traoré";
        QTest::newRow("sous-unité") << Formulaire([](const QString& t) { return produit(t, true); }) << colle
                                    << "Awa Traoré";
        QTest::newRow("client") << Formulaire([](const QString& t) {
            ClientFormDialog f;
            f.nom_input->setText(t);
            return f.get_client_data().value(QStringLiteral("Nom")).toString();
        }) << colle << "Awa Traoré";
        QTest::newRow("adresse du client") << Formulaire([](const QString& t) {
            ClientFormDialog f;
            f.adresse_input->setPlainText(t);
            return f.get_client_data().value(QStringLiteral("Adresse")).toString();
        }) << adresse << "Rue 12\nBamako";
        QTest::newRow("fournisseur") << Formulaire([](const QString& t) {
            fournisseur::FournisseurFormDialog f;
            f.nom_input->setText(t);
            return f.get_fournisseur_data().value(QStringLiteral("Nom_Fournisseur")).toString();
        }) << colle << "Awa Traoré";
        QTest::newRow("adresse du fournisseur") << Formulaire([](const QString& t) {
            fournisseur::FournisseurFormDialog f;
            f.adresse_input->setPlainText(t);
            return f.get_fournisseur_data().value(QStringLiteral("Adresse")).toString();
        }) << adresse << "Rue 12\nBamako";
        QTest::newRow("compte de l'assistant") << Formulaire([](const QString& t) {
            SoldesForm f;
            // Adds an account line; last() below is then that line, whether or not the form
            // started with others.
            f._ajouter_compte();
            // Typed with a space on each side, so the code's own trimming is checked along with
            // the label.
            f.autres_fields.last().code->setText(QStringLiteral(" 4111 "));
            f.autres_fields.last().libelle->setText(t);
            f.autres_fields.last().montant->set_value(1000);
            const SoldesOuverture s = f.get_soldes();
            // An account the form leaves out gives "(rien)" instead of a first() on an empty list.
            return s.autres.isEmpty() ? QStringLiteral("(rien)") : s.autres.first().code + QLatin1Char('|') + s.autres.first().libelle;
        }) << colle << "4111|Awa Traoré";
        // Seven copies, one for each field of the shop's identity filled below, joined as partout
        // joins them.
        const QString six = QStringList(7, QStringLiteral("Awa Traoré")).join(QLatin1Char('|'));
        QTest::newRow("fournisseur de l'achat") << Formulaire(fournisseur_rapide) << colle
                                                << "Awa Traoré|Awa Traoré|Awa Traoré";
        QTest::newRow("identité de la boutique") << Formulaire([](const QString& t) {
            EntrepriseWidget page;
            return partout(t, {page.nom_entreprise, page.adresse_entreprise, page.telephone_entreprise,
                               page.email_entreprise, page.nif_entreprise, page.stat_entreprise, page.rc_entreprise},
                           [&] {
                               return valeurs(page.get_parametres(), {"nom_entreprise", "adresse", "telephone", "email",
                                                                      "nif", "stat", "rc"});
                           });
        }) << colle << six;
        // At most 10 characters: the field takes the text cut to it, then read.
        QTest::newRow("préfixe de facture") << Formulaire([](const QString& t) {
            // Has its own short text, 6 characters with the hidden ones, which fits whole. The
            // usual pasted text has 16: cut to 10 it would keep only "Tr" of the second word.
            FacturationWidget page;
            page.prefixe_facture->setText(t);
            return page.get_parametres().value(QStringLiteral("prefixe_facture")).toString();
        }) << QStringLiteral("\u202EFA\x01\tC") << "FA C";
        QTest::newRow("listes éditables des produits") << Formulaire([](const QString& t) {
            ProduitWidget page;
            // setEditText changes only the edit field: the text needn't be one of the list's
            // entries, and on a combo box that isn't editable the call does nothing.
            page.email_notif->setEditText(t);
            page.prefixe_code->setEditText(t);
            return valeurs(page.get_parametres(), {"email_notification", "prefixe_code_barre"}).join(QLatin1Char('|'));
        }) << colle << "Awa Traoré|Awa Traoré";
        QTest::newRow("imprimante et dossier") << Formulaire([](const QString& t) {
            ImprimanteWidget page;
            page.nom_imprimante->setEditText(t);
            page.dossier_pdf->setEditText(t);
            return valeurs(page.get_parametres(), {"nom_imprimante", "dossier_pdf"}).join(QLatin1Char('|'));
        }) << colle << "Awa Traoré|Awa Traoré";
        QTest::newRow("fond de caisse") << Formulaire([](const QString& t) {
            OperationCaisseDialog d(nullptr, true);
            QSignalSpy emis(&d, &OperationCaisseDialog::operation_validee);
            d.montant_input->setValue(5000);
            d.motif_input->setPlainText(t);
            d.valider();
            // The motif is taken from the signal's map, so nothing needs to be stored; a refused
            // operation emits no signal and gives the marker.
            return emis.isEmpty() ? QStringLiteral("(refusé)") : emis[0][0].toMap().value(QStringLiteral("motif")).toString();
        }) << colle << "Awa Traoré";
        QTest::newRow("observations de clôture") << Formulaire([](const QString& t) {
            ClotureCaisseDialog d(nullptr, QDate::currentDate(), 1000);
            // A break typed inside the observations is kept, while the tab on the first line still
            // becomes a space.
            d.observations_input->setPlainText(t);
            return d.donnees().observations;
        }) << QStringLiteral("  \u202EAwa\x01\tTraoré\nCaisse juste  ") << "Awa Traoré\nCaisse juste";
        QTest::newRow("dépense rapide") << Formulaire([](const QString& t) {
            // Emptied so that the query at the end, which has neither filter nor order, can only
            // read this row's expense.
            test_support::vider_tables({"depenses"});
            DepenseController c(5);
            AdaptateurDepenseCaisse a(c);
            // Controller, adapter and dialog are declared in this order so that they are destroyed
            // in the reverse one, the dialog first.
            DialogueAjoutDepense d(a);
            d.show();
            d.input_categorie->setEditText(t);
            d.input_montant->setValue(7500);
            d.input_mode->setCurrentText(QStringLiteral("VIREMENT"));
            // The description is reached by its type: this is the first QTextEdit found inside the
            // dialog, which must have one.
            d.findChild<QTextEdit*>()->setPlainText(t);
            test_support::PiloteModal p({test_support::ok});
            d.valider();
            [&] { QTRY_VERIFY(p.fini()); }();
            // In SQL, joining with a NULL gives NULL: if either column were not stored, the whole
            // result would read as "".
            return test_support::valeur_sql(QStringLiteral("SELECT categorie || '|' || description FROM depenses")).toString();
        }) << colle << "Awa Traoré|Awa Traoré";
        QTest::newRow("recette hors vente") << Formulaire([](const QString& t) {
            test_support::vider_tables({"mouvements_caisse"});
            CaisseController caisse;
            caisse.set_utilisateur_id(5);
            AdaptateurRecetteCaisse a(caisse);
            DialogueAjoutRecette d(a);
            d.show();
            d.input_montant->setValue(2500);
            d.input_mode->setCurrentText(QStringLiteral("CHEQUE"));
            // The typed details are stored after a heading. Nothing in this row sets the "Don" of
            // the expected motif: it comes from the dialog's initial choice.
            d.input_details->setPlainText(t);
            test_support::PiloteModal p({test_support::ok});
            d.valider();
            [&] { QTRY_VERIFY(p.fini()); }();
            return test_support::valeur_sql(QStringLiteral("SELECT motif FROM mouvements_caisse")).toString();
        }) << colle << "Recette hors vente (Don) : Awa Traoré";
        QTest::newRow("mouvement de stock") << Formulaire([](const QString& t) {
            test_support::vider_tables({"mouvements_stock"});
            session_scope([](Session& s) { test_support::creer_produit_avec_sous_unites(s, 30.0); });
            // Built after the product is stored, and no product is chosen here: the movement is
            // made on the one the page starts with.
            StockWidget page;
            page.quantite_spin->setValue(2);
            page.motif_edit->setText(t);
            test_support::PiloteModal p({test_support::ok});
            page.btn_valider->click();
            [&] { QTRY_VERIFY(p.fini()); }();
            // The page's own list of movements, the last one made.
            return page.table->item(page.table->rowCount() - 1, 4)->text();
        }) << colle << "Awa Traoré";
        // Three rows, one per card, named "inventaire, entrée" and so on. The capture is written
        // "carte = carte" because C++17 doesn't let a lambda capture a structured binding by its
        // plain name.
        for (const auto& [carte, nom] : {std::pair{0, "entrée"}, std::pair{1, "sortie"}, std::pair{2, "ajustement"}})
            QTest::addRow("inventaire, %s", nom)
                << Formulaire([carte = carte](const QString& t) { return motif_d_inventaire(t, carte); }) << colle
                << "Awa Traoré";
        // The motif is computed by a static function, so this row needs neither a window nor a
        // debt to pay.
        QTest::newRow("motif du règlement fournisseur") << Formulaire([](const QString& t) {
            return fournisseur::PaiementDetteFournisseurDialog::motif_fournisseur(t, QStringLiteral("Sodima"));
        }) << colle << "Awa Traoré";
        // The number is the road taken: 0 for the quick field, 1 for the add box, 2 for renaming
        // an existing category.
        QTest::newRow("catégorie ajoutée") << Formulaire([](const QString& t) { return categorie(t, 0); }) << colle
                                          << "Awa Traoré";
        QTest::newRow("catégorie par sa boîte") << Formulaire([](const QString& t) { return categorie(t, 1); })
                                               << colle << "Awa Traoré";
        QTest::newRow("catégorie renommée") << Formulaire([](const QString& t) { return categorie(t, 2); }) << colle
                                           << "Awa Traoré";
        // A control character is written "_x0001_" into a workbook's cells.
        QTest::newRow("import de produits") << Formulaire(import_de_produits)
                                           << QStringLiteral("  \u202EAwa\tTraoré\u200B  ")
                                           << "Awa Traoré|Awa Traoré|Awa Traoré|Awa Traoré";
        // A tab inside a barcode becomes a space like anywhere else; it is not dropped to give
        // "ABC123".
        QTest::newRow("import, code-barres") << Formulaire(import_de_produits)
                                            << QStringLiteral("  \u202EABC\t123\u200B ") << "ABC 123|ABC 123|ABC 123|ABC 123";
    }
    void formulaires()
    {
        QFETCH(Formulaire, formulaire);
        QFETCH(QString, tape);
        QFETCH(QString, stocke);
        // The form is opened, filled and read within this call. A wait that timed out inside it
        // has already marked the row as failed, whatever this comparison says.
        QCOMPARE(formulaire(tape), stocke);
    }

    // A search reads its term as a form reads a text: a name copied from a
    // question (its isolating marks with it) or pasted with an invisible
    // space finds what it names.
    void recherches_data()
    {
        QTest::addColumn<Formulaire>("recherche");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("trouve");
        QTest::newRow("clients") << Formulaire([](const QString& t) {
            test_support::vider_tables({"Clients"});
            session_scope([](Session& s) {
                test_support::creer_client(s, QStringLiteral("Awa Traoré"));
                test_support::creer_client(s, QStringLiteral("Moussa Diallo"));
            });
            ClientDialog d;
            d.show();
            // The filter works on the loaded clients, so the dialog must have finished its
            // processing before filter_clients is called.
            [&] { QTRY_VERIFY(!d._processing); }();
            d.filter_clients(t);
            QStringList noms;
            // Reads the dialog's filtered list: the isolating marks around the term must not keep
            // "Awa Traoré" out, and "Moussa Diallo" must not be in it.
            for (const Client& c : d.filtered_clients)
                noms << c.Nom;
            return noms.join(QLatin1Char('|'));
        }) << QStringLiteral("\u2068Awa Traoré\u2069") << "Awa Traoré";
        QTest::newRow("liste des produits") << Formulaire([](const QString& t) {
            test_support::vider_tables({"sous_unite", "produit"});
            session_scope([](Session& s) {
                test_support::creer_produit_avec_sous_unites(s, 5.0, QStringLiteral("Riz"));
                test_support::creer_produit_avec_sous_unites(s, 5.0, QStringLiteral("Huile"));
            });
            ProduitDialog d;
            // The result is read straight after, with no wait, so the list has to be filtered by
            // the time setText returns.
            d.search_input->setText(t);
            // The count goes with the first cell: "1|Riz" shows that "Huile" was filtered out,
            // where an ignored term would give a count of 2 and a term that matched nothing a
            // count of 0.
            return QString::number(d.table_widget->get_visible_row_count()) + QLatin1Char('|')
                   + d.table_widget->modele->data(d.table_widget->modele->index(0, 0)).toString();
        }) << QStringLiteral("Riz\u200B") << "1|Riz";
    }
    void recherches()
    {
        QFETCH(Formulaire, recherche);
        QFETCH(QString, tape);
        QFETCH(QString, trouve);
        QCOMPARE(recherche(tape), trouve);
    }
};

// Provides main() with a QApplication, which the widgets need. The .moc include after it holds the
// meta-object code of the class, required because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TstTextesSaisis)
#include "tst_textes_saisis.moc"
