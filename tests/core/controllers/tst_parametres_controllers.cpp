// The settings controllers: the stored text forms and the all-or-nothing
// map, the one yes/no reading, the printer settings every sale reads, the
// logo files, the invoice counter, the installation record and the typed
// product and stock readings.
#include "core/controllers/parametre_controller.h"
#include "core/controllers/parametres/parametres.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/config.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/printing/printer_controller.h"
#include "core/signals/global_signals.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

using parametres::Parametres;

// Reads the row through the storage layer, past the controllers, so that a default or a conversion
// made by a controller cannot hide what the table really holds. An empty optional means that the
// key has no row; tests that dereference the result with * rely on the row being there.
std::optional<QString> stocke(const QString& categorie, const QString& cle)
{
    return session_scope([&](Session& s) { return parametres::stockage::lire(s, categorie, cle); }, Verrou::Lecture);
}

// Counting rows shows what a refused or skipped write left behind. COUNT(*) gives one row even for
// an unknown category, so next() needs no check and the answer is then 0.
int lignes(const QString& categorie)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM parametres WHERE categorie = ?"), {categorie});
        q.next();
        return q.value(0).toInt();
    });
}

// Runs one raw statement in its own session. The tests use it for what no controller offers:
// triggers, renaming or dropping the table, and emptying it.
void sql(const QString& texte)
{
    session_scope([&](Session& s) { s.exec(texte); });
}

// Seeds a row below the controllers, so no controller signal is emitted. Seed a key before calling
// refuser_cle() on it, because the trigger refuses this write too.
void ecrire(const QString& categorie, const QString& cle, const QString& valeur)
{
    session_scope([&](Session& s) { parametres::stockage::ecrire(s, categorie, cle, valeur); });
}

// Refuses every write of the key `cle`, as a full disk or a locked file
// would at that row.
void refuser_cle(const QString& cle)
{
    // A SQLite trigger created this way answers one kind of event, and a key may be stored as a
    // new row or as a change of an existing one, hence two triggers: for "c" they are
    // refus_INSERT_c and refus_UPDATE_c. The key goes into the trigger's name, so it must be a
    // plain identifier, and a second call for the same key in one database fails because the name
    // is taken. ABORT undoes only the refused statement; rows written earlier in the transaction
    // go away only if the session rolls back.
    for (const char* quand : {"INSERT", "UPDATE"})
        sql(QStringLiteral("CREATE TRIGGER refus_%1_%2 BEFORE %1 ON parametres WHEN NEW.cle = '%2' "
                           "BEGIN SELECT RAISE(ABORT, 'refus'); END")
                .arg(QString::fromUtf8(quand), cle));
}

// Draws invoice numbers on its own thread, hence on its own connection.
class Tireur : public QThread {
public:
    // Filled by the thread and read by the test only after wait() has returned, which is why no
    // lock guards it.
    QStringList numeros;
    void run() override
    {
        // Built inside run() because a member would be built on the thread that creates the
        // Tireur, not on the one that draws the numbers.
        FacturationController c;
        for (int i = 0; i < 200; ++i)
            numeros << c.generer_numero_facture();
    }
};

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows of the test it is
// named after. QtTest calls init() and cleanup() around each data row, so each row gets its own
// database, and the triggers, renamed tables and counters one row leaves cannot reach the next.
// Only the ProcessSignals object is shared by the whole run.
class TestParametresControllers : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signaux;

private slots:
    void initTestCase() { m_signaux = std::make_unique<ProcessSignals>(); }
    void init() { m_db = std::make_unique<test_support::TempShopDatabase>(); }
    // Dropping the database here, and not leaving it to the next init(), matters for the order:
    // the assignment there would build the new database before destroying the old one.
    void cleanup() { m_db.reset(); }

    // ---- the base ---------------------------------------------------------

    void formes_texte_data()
    {
        QTest::addColumn<QVariant>("valeur");
        QTest::addColumn<QString>("texte");   // "<absent>": nothing stored
        QTest::newRow("booléen") << QVariant(true) << "True";
        QTest::newRow("faux") << QVariant(false) << "False";
        QTest::newRow("entier") << QVariant(42) << "42";
        // A whole real keeps its ".0", so the text 18.0 stays distinct from the text of the
        // integer 18.
        QTest::newRow("réel rond") << QVariant(18.0) << "18.0";
        // The exponent takes at least two digits and large values a plus sign: 0.00001 is stored
        // as 1e-05, not 1e-5.
        QTest::newRow("petit réel") << QVariant(1e-05) << "1e-05";
        QTest::newRow("grand réel") << QVariant(1e16) << "1e+16";
        QTest::newRow("texte") << QVariant(QStringLiteral("Riz 5kg")) << "Riz 5kg";
        // An invalid QVariant stands for "no value given". The save still succeeds, but no row is
        // created.
        QTest::newRow("absent") << QVariant() << "<absent>";
    }
    void formes_texte()
    {
        QFETCH(QVariant, valeur);
        QFETCH(QString, texte);
        BoutiqueController c;
        // A spy records only what is emitted after it is built, so it has to come before the save.
        QSignalSpy charges(&c, &BaseParametreController::parametres_charges);
        QVERIFY(c.sauvegarder({{QStringLiteral("v"), valeur}}));
        QCOMPARE(stocke(QStringLiteral("boutique"), QStringLiteral("v")).value_or(QStringLiteral("<absent>")), texte);
        // The announcement carries the map as given, not its texts.
        QCOMPARE(charges.size(), 1);
        // The signal argument is compared with the original variant: for the first row that is the
        // boolean true, while the table holds "True".
        QCOMPARE(charges.at(0).at(0).toMap().value(QStringLiteral("v")), valeur);
        // charger() emits parametres_charges as well, so it runs only after the count of 1 has
        // been checked. The absent row is left out because a missing key reads back as an empty
        // text, not as the marker.
        if (texte != QLatin1String("<absent>"))
            QCOMPARE(c.charger().value(QStringLiteral("v")).toString(), texte);
    }

    // An absent value never wipes what is stored.
    void absent_garde_la_valeur()
    {
        ecrire(QStringLiteral("boutique"), QStringLiteral("b"), QStringLiteral("ancien"));
        BoutiqueController c;
        // The absent value is skipped rather than treated as a failure: the save answers true, and
        // the other key of the same map is stored.
        QVERIFY(c.sauvegarder({{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), QVariant()}}));
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("b")), QStringLiteral("ancien"));
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("a")), QStringLiteral("x"));
    }

    // Five keys, the third refused: none stored, one French reason.
    void tout_ou_rien()
    {
        // The trigger concerns only "c" and lets a, b, d and e through. A count of 0 afterwards,
        // not 2 or 4, is what shows that one refused key cancels the whole map.
        refuser_cle(QStringLiteral("c"));
        FacturationController c;
        QSignalSpy erreurs(&c, &BaseParametreController::erreur_signal);
        QSignalSpy charges(&c, &BaseParametreController::parametres_charges);
        const Parametres p{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
        QVERIFY(!c.sauvegarder(p));
        QCOMPARE(lignes(QStringLiteral("facturation")), 0);
        QCOMPARE(erreurs.size(), 1);
        QVERIFY(!erreurs.at(0).at(0).toString().isEmpty());
        // The reason is meant to be shown, so it must not carry the text of the failed SQL
        // statement.
        QVERIFY(!erreurs.at(0).at(0).toString().contains(QLatin1String("INSERT")));
        QCOMPARE(charges.size(), 0);

        // The all-categories controller keeps the same rule.
        ParametreController tous;
        // The trigger is still in place, so the same map meets the same refusal, this time with
        // the category passed as an argument.
        QVERIFY(!tous._save_all(QStringLiteral("facturation"), p));
        QCOMPARE(lignes(QStringLiteral("facturation")), 0);
    }

    // Without the table, a read and a write fail differently: a read falls back quietly, to an
    // empty map or to the given default, while a save answers false and tells why.
    void base_injoignable()
    {
        ecrire(QStringLiteral("boutique"), QStringLiteral("a"), QStringLiteral("x"));
        sql(QStringLiteral("DROP TABLE parametres"));
        BoutiqueController c;
        QSignalSpy charges(&c, &BaseParametreController::parametres_charges);
        QSignalSpy erreurs(&c, &BaseParametreController::erreur_signal);
        QVERIFY(c.charger().isEmpty());
        // The empty result is still announced, so a page waiting for the signal is answered even
        // when the read fails.
        QCOMPARE(charges.size(), 1);
        QCOMPARE(c._get(QStringLiteral("a"), QStringLiteral("défaut")), QStringLiteral("défaut"));
        QVERIFY(!c.sauvegarder({{QStringLiteral("a"), QStringLiteral("y")}}));
        // The count covers the three calls above. Only the refused save adds an error; charger()
        // and _get() add none.
        QCOMPARE(erreurs.size(), 1);
    }

    // ---- the yes/no reading -----------------------------------------------

    void verite_data()
    {
        QTest::addColumn<QVariant>("valeur");
        QTest::addColumn<bool>("vrai");
        QTest::newRow("oui") << QVariant(QStringLiteral("oui")) << true;
        QTest::newRow("YES") << QVariant(QStringLiteral("YES")) << true;
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("True") << QVariant(QStringLiteral("True")) << true;
        // The text is not trimmed: one leading blank is enough to turn a yes into a no.
        QTest::newRow("blanc devant") << QVariant(QStringLiteral(" true")) << false;
        QTest::newRow("non") << QVariant(QStringLiteral("non")) << false;
        QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("vide") << QVariant(QString()) << false;
        QTest::newRow("0") << QVariant(0) << false;
        // A number is a yes as soon as it is not zero, so 2 counts as true although it is not 1.
        QTest::newRow("2") << QVariant(2) << true;
        QTest::newRow("booléen") << QVariant(true) << true;
        QTest::newRow("nul") << QVariant() << false;
    }
    // One reading for the printer's auto_print, the all-categories yes/no
    // keys and the stock settings.
    void verite()
    {
        QFETCH(QVariant, valeur);
        QFETCH(bool, vrai);
        QCOMPARE(parametres::est_vrai(valeur), vrai);
        const QString oui_non = vrai ? QStringLiteral("oui") : QStringLiteral("non");

        ImprimanteController imprimante;
        // The row "nul" is the telling one. Elsewhere an absent value is skipped, and auto_print
        // reads as true when nothing is stored; yet false is expected here. The controller must
        // therefore settle the yes/no before storing, or the default would come back as a yes.
        QVERIFY(imprimante.sauvegarder({{QStringLiteral("auto_print"), valeur}}));
        QCOMPARE(imprimante.charger().value(QStringLiteral("auto_print")).toBool(), vrai);

        ParametreController tous;
        Parametres p{{QStringLiteral("impression_auto"), valeur}};
        QVERIFY(tous.sauvegarder_parametres_boutique(p));
        // The dereference needs a row for each value, the absent one included: it is stored as
        // "non", not skipped. The stored word is oui or non here, not the True or False of the
        // plain text form.
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("impression_auto")), oui_non);

        parametres::StockController stock;
        QVERIFY(stock.sauvegarder({{QStringLiteral("gestion_lot"), valeur}}));
        // The stock settings follow the same rule, under their own category: 2 gives "oui", and an
        // absent value gives "non".
        QCOMPARE(*stocke(QStringLiteral("stock"), QStringLiteral("gestion_lot")), oui_non);
    }

    // ---- printer settings and the sale's decision -----------------------------

    void imprimante_defauts()
    {
        ImprimanteController c;
        QSignalSpy charges(&c, &BaseParametreController::parametres_charges);
        const Parametres p = c.charger();
        QCOMPARE(p, (Parametres{{"type_impression", "thermal"}, {"imprimante", ""}, {"auto_print", true}}));
        // The signal carries only what was stored, here nothing, while the returned map has the
        // defaults filled in. A listener therefore cannot count on finding the three keys.
        QCOMPARE(charges.at(0).at(0).toMap(), QVariantMap());
        QCOMPARE(c.get_type_impression(), QStringLiteral("thermal"));
        QVERIFY(c.is_thermique());
        QVERIFY(!c.is_pdf());
        QVERIFY(c.is_auto_print());

        ecrire(QStringLiteral("impression"), QStringLiteral("impression_auto"), QStringLiteral("non"));
        // The table is renamed, not emptied, so that the read itself fails. An empty table would
        // only repeat the first case.
        sql(QStringLiteral("ALTER TABLE parametres RENAME TO parametres_cache"));
        // Unreachable: the same three defaults, never a failure.
        QCOMPARE(c.charger(), (Parametres{{"type_impression", "thermal"}, {"imprimante", ""}, {"auto_print", true}}));
    }

    void type_impression_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<bool>("a4");
        QTest::newRow("thermal") << "thermal" << false;
        QTest::newRow("ancien thermique") << "thermique" << false;
        QTest::newRow("Thermal") << "Thermal" << false;
        QTest::newRow("classic") << "classic" << true;
        QTest::newRow("pdf") << "pdf" << true;
        // A word that is not recognised falls on the thermal side; only "classic" and "pdf" lead
        // to A4.
        QTest::newRow("inconnu") << "58 mm" << false;
    }
    // The sale and the printer take the same decision from the same word.
    void type_impression()
    {
        QFETCH(QString, stocke);
        QFETCH(bool, a4);
        ImprimanteController c;
        QVERIFY(c.sauvegarder({{QStringLiteral("type_impression"), stocke}}));
        QCOMPARE(c.is_pdf(), a4);
        // The stored word is now read by two other classes, and each must land on the same side as
        // is_pdf(). For "classic", the sale answers TYPE_CLASSIQUE and the printer answers PDF.
        VenteController vente(1);
        QCOMPARE(vente.get_parametres_impression().type == VenteController::TYPE_CLASSIQUE, a4);
        PrinterController imprimante;
        // The options are read straight after construction, with no call to load them, so the
        // setting has to be stored before the PrinterController is built.
        QCOMPARE(imprimante.options->type_impression == TypeImpression::PDF, a4);
    }

    // ---- company and logo -------------------------------------------------------

    void logo()
    {
        EntrepriseController c;
        QSignalSpy erreurs(&c, &BaseParametreController::erreur_signal);
        ecrire(QStringLiteral("entreprise"), QStringLiteral("logo_path"), QStringLiteral("assets/images/logo/ancien.png"));
        // A missing picked file: the reason, the stored path kept.
        auto [ok, raison] = c.sauvegarder_logo(QDir(m_db->folder()).filePath(QStringLiteral("absent.png")));
        // The second half of the pair changes meaning with the first: the reason when the save
        // fails, the new stored path when it succeeds.
        QVERIFY(!ok);
        QVERIFY(raison.contains(QLatin1String("introuvable")));
        // get_chemin_logo() gives back the stored text without asking whether the file exists; the
        // absolute form does ask, and answers an empty string when it does not.
        QCOMPARE(c.get_chemin_logo(), QStringLiteral("assets/images/logo/ancien.png"));
        QCOMPARE(c.get_chemin_logo_absolu(), QString());   // its file is gone

        const QString jpeg = QDir(m_db->folder()).filePath(QStringLiteral("logo.jpg"));
        QFile f(jpeg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The two leading bytes are the start marker of a JPEG. The blank after \xd8 also ends the
        // hex escape, which would otherwise take in any hex digit that followed.
        f.write("\xff\xd8 octets d'un jpeg");
        f.close();
        // ok and raison are names bound to a local copy of the first pair, so std::tie can assign
        // the new result into them.
        std::tie(ok, raison) = c.sauvegarder_logo(jpeg);
        QVERIFY(ok);
        QVERIFY(raison.startsWith(QStringLiteral("assets/images/logo/logo_")) && raison.endsWith(QStringLiteral(".png")));
        QCOMPARE(c.get_chemin_logo(), raison);
        const QString absolu = c.get_chemin_logo_absolu();
        // The stored path is relative to the application's base folder, so it must be joined to
        // that folder before the file can be opened.
        QCOMPARE(absolu, QDir(get_app_base_dir()).filePath(raison));
        QFile copie(absolu);
        QVERIFY(copie.open(QIODevice::ReadOnly));
        // The copy is named .png, but its bytes are those of the picked JPEG: the file is copied
        // as it is, not converted, so the extension says nothing about the format.
        QCOMPARE(copie.readAll(), QByteArray("\xff\xd8 octets d'un jpeg"));

        // A refused store answers false, whatever the copy did.
        refuser_cle(QStringLiteral("logo_path"));
        QVERIFY(!c.sauvegarder_logo(jpeg).first);
        // The count spans the whole test. The missing file at the start was told through the
        // returned pair only; the refused store is what raises the signal.
        QCOMPARE(erreurs.size(), 1);
        QCOMPARE(c.get_chemin_logo(), raison);
    }

    // The company name alone decides whether the shop is consulted. With a name, nothing is
    // borrowed, so an empty telephone stays empty and no address appears. Without one, the shop
    // fills only the keys that are missing or empty: name "" and telephone "0708" become "Boutique
    // Awa", "0708" and the shop's "Cocody".
    void entreprise_repli_data()
    {
        QTest::addColumn<Parametres>("entreprise");
        QTest::addColumn<Parametres>("attendu");
        const Parametres boutique{{"nom_boutique", "Boutique Awa"}, {"telephone", "0102"}, {"adresse", "Cocody"}};
        QTest::newRow("vide: tout de la boutique")
            << Parametres{} << Parametres{{"nom_entreprise", "Boutique Awa"}, {"telephone", "0102"}, {"adresse", "Cocody"}};
        QTest::newRow("nom rempli: rien de la boutique")
            << Parametres{{"nom_entreprise", "SARL"}, {"telephone", ""}}
            << Parametres{{"nom_entreprise", "SARL"}, {"telephone", ""}};
        QTest::newRow("nom vide: le téléphone gardé")
            << Parametres{{"nom_entreprise", ""}, {"telephone", "0708"}}
            << Parametres{{"nom_entreprise", "Boutique Awa"}, {"telephone", "0708"}, {"adresse", "Cocody"}};
    }
    void entreprise_repli()
    {
        QFETCH(Parametres, entreprise);
        QFETCH(Parametres, attendu);
        // Both categories are written in one session before the controller reads. The first row
        // passes an empty company map, which adds no row, while an empty text such as telephone ""
        // is a stored row and counts in the check below.
        session_scope([&](Session& s) {
            parametres::stockage::ecrire_tout(s, QStringLiteral("boutique"),
                                              {{"nom_boutique", "Boutique Awa"}, {"telephone", "0102"}, {"adresse", "Cocody"}});
            parametres::stockage::ecrire_tout(s, QStringLiteral("entreprise"), entreprise);
        });
        ParametreController c;
        QCOMPARE(c.charger_parametres_entreprise(), attendu);
        QCOMPARE(lignes(QStringLiteral("entreprise")), int(entreprise.size()));   // the fall-back is not written
    }

    void entreprise_sauvegarde()
    {
        ParametreController c;
        QSignalSpy charges(&c, &ParametreController::entreprise_charges);
        QVERIFY(c.sauvegarder_parametres_entreprise({{"nom_entreprise", "Chez Fatou"}, {"email", "a@b.ci"}}));
        // Saving the company also copies the keys it shares with the shop, under the shop's own
        // names: nom_entreprise goes to nom_boutique. The e-mail is not shared, so the shop gets
        // no such row.
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("nom_boutique")), QStringLiteral("Chez Fatou"));
        QVERIFY(!stocke(QStringLiteral("boutique"), QStringLiteral("email")));
        QCOMPARE(charges.size(), 1);
        QSignalSpy erreurs(&c, &ParametreController::erreur_signal);

        // A refused copy to the shop fails the save: the company keys stay as
        // they were, the reason is told, nothing is announced.
        refuser_cle(QStringLiteral("nom_boutique"));
        QVERIFY(!c.sauvegarder_parametres_entreprise({{"nom_entreprise", "Autre"}, {"email", "c@d.ci"}}));
        // The company keys were not refused themselves; they keep their old values because the
        // copy to the shop belongs to the same all-or-nothing save.
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise")), QStringLiteral("Chez Fatou"));
        QCOMPARE(*stocke(QStringLiteral("entreprise"), QStringLiteral("email")), QStringLiteral("a@b.ci"));
        QCOMPARE(charges.size(), 1);
        QCOMPARE(erreurs.size(), 1);
        QVERIFY(!erreurs.at(0).at(0).toString().isEmpty());
        // A key the shop does not share is no copy: that save passes.
        QVERIFY(c.sauvegarder_parametres_entreprise({{"email", "c@d.ci"}}));
        QCOMPARE(charges.size(), 2);

        // A refused company store: nothing copied, nothing announced.
        refuser_cle(QStringLiteral("nom_entreprise"));
        QVERIFY(!c.sauvegarder_parametres_entreprise({{"nom_entreprise", "Autre"}}));
        QCOMPARE(*stocke(QStringLiteral("boutique"), QStringLiteral("nom_boutique")), QStringLiteral("Chez Fatou"));
        QCOMPARE(charges.size(), 2);
        // One failed save gives one error: the refused copy, then the refused company store.
        QCOMPARE(erreurs.size(), 2);
    }

    // ---- invoice numbers ----------------------------------------------------------

    void numeros_data()
    {
        QTest::addColumn<QString>("prefixe");    // "<absent>": none stored
        QTest::addColumn<QString>("compteur");
        QTest::addColumn<QStringList>("attendus");
        QTest::addColumn<QString>("apres");
        // With nothing stored, the prefix is "FACT-" and the count starts at 1. The counter holds
        // the next number to give, so it stands at 2 after one draw.
        QTest::newRow("vide") << "<absent>" << "<absent>" << QStringList{"FACT-000001"} << "2";
        // Six digits is a minimum width, not a limit: 999999 is followed by 1000000, which is
        // neither cut nor wrapped.
        QTest::newRow("sept chiffres") << "<absent>" << "999999" << QStringList{"FACT-999999", "FACT-1000000"}
                                       << "1000001";
        // The minus sign takes one of the six places, so -5 is written -00005 after "FACT-". The
        // counter still goes up by one, to -4.
        QTest::newRow("négatif") << "<absent>" << "-5" << QStringList{"FACT--00005"} << "-4";
        // An empty prefix that is stored is a choice and is obeyed; only a missing one brings
        // "FACT-" back.
        QTest::newRow("préfixe vide") << "" << "<absent>" << QStringList{"000001"} << "2";
        // A counter that is not a whole number gives an empty result and stays as stored, so a
        // wrong text is neither restarted at 1 nor, for 2.5, rounded.
        QTest::newRow("lettres") << "<absent>" << "abc" << QStringList{""} << "abc";
        QTest::newRow("décimal") << "<absent>" << "2.5" << QStringList{""} << "2.5";
    }
    void numeros()
    {
        QFETCH(QString, prefixe);
        QFETCH(QString, compteur);
        QFETCH(QStringList, attendus);
        QFETCH(QString, apres);
        if (prefixe != QLatin1String("<absent>"))
            ecrire(QStringLiteral("facturation"), QStringLiteral("prefixe_facture"), prefixe);
        if (compteur != QLatin1String("<absent>"))
            ecrire(QStringLiteral("facturation"), QStringLiteral("prochain_numero"), compteur);
        FacturationController c;
        QSignalSpy erreurs(&c, &BaseParametreController::erreur_signal);
        QStringList obtenus;
        // One draw for each expected number, from the same controller, so a row with two numbers
        // also checks that the second draw sees the counter left by the first.
        for (int i = 0; i < attendus.size(); ++i)
            obtenus << c.generer_numero_facture();
        QCOMPARE(obtenus, attendus);
        // Each expected list has at least one entry, so first() is valid; an empty entry marks the
        // rows where the draw must fail with one error.
        QCOMPARE(erreurs.size(), attendus.first().isEmpty() ? 1 : 0);
        QCOMPARE(*stocke(QStringLiteral("facturation"), QStringLiteral("prochain_numero")), apres);
    }

    // A refused counter write gives no number, never the same one twice.
    void numero_ecriture_refusee()
    {
        // The number is handed out only once the raised counter is stored. Giving it despite the
        // refusal would let the next draw read the same counter again.
        refuser_cle(QStringLiteral("prochain_numero"));
        ParametreController c;
        QSignalSpy erreurs(&c, &ParametreController::erreur_signal);
        QCOMPARE(c.generer_numero_facture(), QString());
        QCOMPARE(erreurs.size(), 1);
    }

    // Reading the counter and raising it must be one step for both connections; otherwise two
    // threads could read the same value and give one number twice. From an empty table, 2 times
    // 200 draws use 1 to 400, so the counter ends at 401.
    void numeros_deux_connexions()
    {
        Tireur a, b;
        a.start();
        b.start();
        QVERIFY(a.wait(60000) && b.wait(60000));
        const QStringList tous = a.numeros + b.numeros;
        QCOMPARE(tous.size(), 400);
        // A failed draw gives an empty string, so this catches a thread that was turned away while
        // the other was writing.
        QVERIFY(!tous.contains(QString()));
        QCOMPARE(QSet<QString>(tous.begin(), tous.end()).size(), 400);
        QCOMPARE(*stocke(QStringLiteral("facturation"), QStringLiteral("prochain_numero")), QStringLiteral("401"));
    }

    // ---- defaults and installation --------------------------------------------------

    void defauts_systeme()
    {
        ecrire(QStringLiteral("facturation"), QStringLiteral("modele_facture"), QStringLiteral("moderne"));
        ParametreController c;
        QVERIFY(c.initialiser_parametres_systeme());
        // The second run must change nothing: the defaults are not inserted twice, and the
        // modele_facture stored beforehand keeps its value.
        QVERIFY(c.initialiser_parametres_systeme());
        int total = 0;
        for (const auto& [categorie, cles] : ParametreController::PARAMETRES_DEFAUT())
            total += int(cles.size());
        QCOMPARE(total, 29);
        // Counts the rows of the whole table, where lignes() is limited to one category.
        QCOMPARE(session_scope([](Session& s) {
                     QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM parametres"));
                     q.next();
                     return q.value(0).toInt();
                 }),
                 30);
        QCOMPARE(*stocke(QStringLiteral("facturation"), QStringLiteral("modele_facture")), QStringLiteral("moderne"));
        // One refused category: the others written, the answer false.
        sql(QStringLiteral("DELETE FROM parametres"));
        // The table was emptied first so that the defaults have to be written again and meet the
        // trigger. All-or-nothing holds within a category here: one refused key leaves stock with
        // no row, while sauvegarde still gets its four.
        refuser_cle(QStringLiteral("gestion_lot"));
        QVERIFY(!c.initialiser_parametres_systeme());
        QCOMPARE(lignes(QStringLiteral("stock")), 0);
        QCOMPARE(lignes(QStringLiteral("sauvegarde")), 4);
    }

    void installation()
    {
        ParametreController tous;
        // Loading creates the record when there is none. The keys come back in sorted order, which
        // the comparison relies on.
        const Parametres cree = tous.charger_parametres_installation();
        QCOMPARE(cree.keys(), (QStringList{"date_installation", "premiere_connexion", "systeme", "utilisateur", "version"}));
        QCOMPARE(cree.value(QStringLiteral("version")).toString(), QStringLiteral("2.0.0"));
        // Changing the date by hand shows that the second load reads the record: if it were made
        // anew, this date would be replaced.
        ecrire(QStringLiteral("installation"), QStringLiteral("date_installation"), QStringLiteral("2020-01-01"));
        QCOMPARE(tous.charger_parametres_installation().value(QStringLiteral("date_installation")).toString(),
                 QStringLiteral("2020-01-01"));
        QCOMPARE(lignes(QStringLiteral("installation")), 5);

        // The page controller writes six keys, once.
        sql(QStringLiteral("DELETE FROM parametres"));
        InstallationController c;
        // Both controllers use the category "installation" but not the same set of keys, five for
        // one and six for the other, so the table is emptied before this controller creates its
        // own record.
        QCOMPARE(c.charger().size(), 6);
        QVERIFY(c.is_initialise());
        QCOMPARE(c.charger().size(), 6);
        QCOMPARE(lignes(QStringLiteral("installation")), 6);
    }

    // A record that cannot be read is not a missing one: nothing is written
    // over it.
    void installation_illisible()
    {
        ecrire(QStringLiteral("installation"), QStringLiteral("date_installation"), QStringLiteral("2020-01-01"));
        // Renaming makes the read fail but keeps the row, so the test can put the table back and
        // look at it.
        sql(QStringLiteral("ALTER TABLE parametres RENAME TO parametres_cache"));
        InstallationController c;
        QSignalSpy erreurs(&c, &BaseParametreController::erreur_signal);
        QVERIFY(c.charger().isEmpty());
        QCOMPARE(erreurs.size(), 0);   // no write was even tried
        ParametreController tous;
        QVERIFY(tous.charger_parametres_installation().isEmpty());
        // The name must be restored before the checks below, since both query parametres.
        sql(QStringLiteral("ALTER TABLE parametres_cache RENAME TO parametres"));
        QCOMPARE(lignes(QStringLiteral("installation")), 1);
        QCOMPARE(*stocke(QStringLiteral("installation"), QStringLiteral("date_installation")), QStringLiteral("2020-01-01"));
    }

    // ---- typed product and stock readings -------------------------------------------

    void produits_defauts()
    {
        ProduitParamController c;
        const Parametres p = c.get_all_with_defaults();
        QCOMPARE(p.size(), 13);
        for (const auto& [cle, defaut] : ProduitParamController::DEFAUTS()) {
            QCOMPARE(p.value(cle), defaut);
            // The type is checked apart because two numeric variants of different types can
            // compare equal, as 10 and 10.0 do.
            QCOMPARE(p.value(cle).typeId(), defaut.typeId());
        }
        QCOMPARE(c.get_tva_defaut(), 18.0);
        QCOMPARE(c.get_prefixe_code_barre(), QStringLiteral("PROD-"));
        QVERIFY(c.charger().isEmpty());   // the defaults belong to the typed readings
    }

    void produits_lus_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QVariant>("lu");
        QTest::newRow("seuil") << "seuil_alerte_stock" << "25" << QVariant(25);
        QTest::newRow("tva") << "tva_par_defaut" << "12.5" << QVariant(12.5);
        // A text that cannot be read as the key's type gives the default, without an error: an
        // empty text is no integer, so the answer is 0.
        QTest::newRow("ordre vide: défaut") << "ordre_affichage" << "" << QVariant(0);
        QTest::newRow("entier décimal: défaut") << "seuil_alerte_stock" << "10.0" << QVariant(10);
        QTest::newRow("False") << "email_alerte_stock" << "False" << QVariant(false);
        // A stored False is a value, not a missing one, so it must not bring the default back.
        QTest::newRow("False sur un oui") << "gestion_stock_global" << "False" << QVariant(false);
        QTest::newRow("True") << "gestion_lots_par_defaut" << "True" << QVariant(true);
    }
    void produits_lus()
    {
        QFETCH(QString, cle);
        QFETCH(QString, stocke);
        QFETCH(QVariant, lu);
        ecrire(QStringLiteral("produits"), cle, stocke);
        ProduitParamController c;
        QCOMPARE(c.get_all_with_defaults().value(cle), lu);
        // Each key can be read through the full map or through its own getter, and both must
        // agree. The getters all run on each row, with only one key stored, so the others are
        // answering from their defaults.
        const std::map<QString, QVariant> getters = {
            {"seuil_alerte_stock", c.get_seuil_alerte()},      {"tva_par_defaut", c.get_tva_defaut()},
            {"ordre_affichage", c.get_ordre_affichage()},      {"email_alerte_stock", c.is_email_alerte()},
            {"gestion_stock_global", c.is_gestion_stock_activee()}, {"gestion_lots_par_defaut", c.is_gestion_lots_defaut()},
        };
        // at() throws for an unknown key, so a key added to the data rows needs its getter in this
        // map.
        QCOMPARE(getters.at(cle), lu);
    }

    void stock_charger_et_sauver()
    {
        parametres::StockController c;
        // The defaults come back as texts, "10" and not 10, and reading them does not store them.
        QCOMPARE(c.charger(), (Parametres{{"alerte_stock", "10"}, {"gestion_lot", "non"}, {"date_expiration", "non"},
                                          {"stock_negatif", "non"}, {"unite_defaut", "Pièce"}}));
        // Three kinds of value in one save: the boolean true becomes "oui", the word "non" stays
        // "non" and the number 15 becomes "15".
        QVERIFY(c.sauvegarder({{"gestion_lot", true}, {"stock_negatif", "non"}, {"alerte_stock", 15}}));
        QCOMPARE(*stocke(QStringLiteral("stock"), QStringLiteral("gestion_lot")), QStringLiteral("oui"));
        QCOMPARE(*stocke(QStringLiteral("stock"), QStringLiteral("stock_negatif")), QStringLiteral("non"));
        QCOMPARE(*stocke(QStringLiteral("stock"), QStringLiteral("alerte_stock")), QStringLiteral("15"));
        // Only the keys given are written; date_expiration was shown by charger() as a default and
        // still has no row.
        QVERIFY(!stocke(QStringLiteral("stock"), QStringLiteral("date_expiration")));
    }
};

// Supplies main() with an application object. The .moc file is included below because the Q_OBJECT
// class is declared in this source file, not in a header.
QTEST_MAIN(TestParametresControllers)
#include "tst_parametres_controllers.moc"
