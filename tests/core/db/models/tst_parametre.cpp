// Settings: typed values through the table, reading rules per type word,
// the catalogue and its initialiser.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/test_support.h"

#include <QtTest>

#include <stdexcept>

// Values go in through Parametre::set, or through raw rows that bypass it, and come back through
// get, trouver or lire_valeur. The table-driven slots pin down the stored text and its type word;
// the others cover defaults, units of work and the catalogue. Slots that need exact counts or an
// empty table first call nouvelle_base, which swaps the shared manager for one on a new file.
class TestParametre : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;
    // Raised before use, so the files are p1.db, p2.db and so on. No name comes twice, which
    // matters because the new manager is built while the old one is still held.
    int m_n = 0;

    // A fresh file per test that writes rows, so counts stay exact.
    void nouvelle_base() { m = test_support::base_commerce(m_folder.path(), QStringLiteral("p%1.db").arg(++m_n)); }

    // Writes a row without Parametre::set, so the test picks the text and the type word freely,
    // even a pair that does not fit, such as "abc" with "int". A null valeur is stored as NULL,
    // and leaving out the type leaves it null in the record.
    void ligne_directe(const QString& cat, const QString& cle, const QString& valeur, const QString& type = QString())
    {
        m->session_scope([&](Session& s) {
            Parametre p;
            p.categorie = cat;
            p.cle = cle;
            p.valeur = valeur;
            p.type_donnee = type;
            Parametre::enregistrer(s, p);
        });
    }

private slots:
    // This first file serves the slots that do not ask for their own, such as table_definition and
    // aller_retour.
    void initTestCase() { nouvelle_base(); }

    void table_definition()
    {
        Session s = m->get_session();
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("parametres")),
                 (QStringList{"id|INTEGER|1||1", "categorie|VARCHAR(50)|1||0", "cle|VARCHAR(50)|1||0",
                              "valeur|TEXT|0||0", "type_donnee|VARCHAR(20)|0||0", "description|VARCHAR(255)|0||0",
                              "date_modification|DATETIME|0||0"}));
        // A key is unique only within its category, so "nom" can exist under both "app" and
        // "entreprise".
        QVERIFY(Parametre::mapper().table().create_sql().contains(
            QStringLiteral("CONSTRAINT \"unique_categorie_cle\" UNIQUE (\"categorie\", \"cle\")")));
    }

    void aller_retour_data()
    {
        // Columns: the value given to set, the text expected in the row, its type word, and the
        // value expected back. The last is separate because a value does not always return in the
        // form it was given; see the null in the list row.
        QTest::addColumn<QVariant>("valeur");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("relu");

        QTest::newRow("texte accentué") << QVariant(QStringLiteral("Boutique Éléphant – Abidjan"))
                                        << QStringLiteral("Boutique Éléphant – Abidjan") << "str"
                                        << QVariant(QStringLiteral("Boutique Éléphant – Abidjan"));
        // An empty text must be stored as an empty string. Stored as NULL it would read as no
        // value at all.
        QTest::newRow("texte vide") << QVariant(QStringLiteral("")) << QStringLiteral("") << "str"
                                    << QVariant(QStringLiteral(""));
        QTest::newRow("entier") << QVariant(10) << "10" << "int" << QVariant(10);
        QTest::newRow("entier négatif") << QVariant(-5) << "-5" << "int" << QVariant(-5);
        // Too big for 32 bits. The type word is still "int", but the value comes back as a
        // qlonglong, while 10 comes back as a plain int.
        QTest::newRow("grand entier") << QVariant(qlonglong(9000000000LL)) << "9000000000" << "int"
                                      << QVariant(qlonglong(9000000000LL));
        // A whole decimal keeps its ".0", so 24.0 is written "24.0" and not "24".
        QTest::newRow("décimal entier") << QVariant(24.0) << "24.0" << "float" << QVariant(24.0);
        QTest::newRow("décimal") << QVariant(0.1) << "0.1" << "float" << QVariant(0.1);
        QTest::newRow("décimal exposant") << QVariant(1e16) << "1e+16" << "float" << QVariant(1e16);
        QTest::newRow("vrai") << QVariant(true) << "true" << "bool" << QVariant(true);
        QTest::newRow("faux") << QVariant(false) << "false" << "bool" << QVariant(false);
        QVariantMap carte{{QStringLiteral("nom"), QStringLiteral("Café Ébène")}, {QStringLiteral("copies"), 2},
                          {QStringLiteral("taux"), 1.5}, {QStringLiteral("ok"), true}};
        // QVariantMap keeps its keys sorted, so the text runs copies, nom, ok, taux whatever the
        // order above. Accented letters are written as they are, not as escapes.
        QTest::newRow("carte accentuée")
            << QVariant(carte) << QStringLiteral("{\"copies\": 2, \"nom\": \"Café Ébène\", \"ok\": true, \"taux\": 1.5}")
            << "json" << QVariant(carte);
        QVariantList liste{1, QStringLiteral("é\"\\"), QVariant(), QVariantList{}};
        // The quote and the backslash are each escaped in the text. The invalid QVariant is
        // written as null and comes back as a variant holding nullptr, which is a different type,
        // hence the separate expected list.
        QTest::newRow("liste") << QVariant(liste) << QStringLiteral("[1, \"é\\\"\\\\\", null, []]") << "json"
                               << QVariant(QVariantList{1, QStringLiteral("é\"\\"), QVariant::fromValue(nullptr),
                                                        QVariantList{}});
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "2024-03-05" << "date" << QVariant(QDate(2024, 3, 5));
        const QDateTime dt(QDate(2024, 3, 5), QTime(14, 7, 59));
        QTest::newRow("date et heure") << QVariant(dt) << "2024-03-05T14:07:59" << "datetime" << QVariant(dt);
        const QDateTime dtms(QDate(2024, 3, 5), QTime(14, 7, 59, 120));
        // Milliseconds are written with six digits, 120 ms as ".120000", while the row above, with
        // none, has no fraction at all. Both forms must read back exactly.
        QTest::newRow("date et heure ms") << QVariant(dtms) << "2024-03-05T14:07:59.120000" << "datetime"
                                          << QVariant(dtms);
    }

    void aller_retour()
    {
        QFETCH(QVariant, valeur);
        QFETCH(QString, texte);
        QFETCH(QString, type);
        QFETCH(QVariant, relu);

        // Writing and reading are separate units of work, so the second sees what was really
        // stored. Every data row uses the same key: from the second on, set overwrites an existing
        // row and often changes its type word.
        m->session_scope([&](Session& s) { Parametre::set(s, QStringLiteral("essai"), QStringLiteral("cle"), valeur); });
        m->session_scope([&](Session& s) {
            const auto p = Parametre::trouver(s, QStringLiteral("essai"), QStringLiteral("cle"));
            // QVERIFY and QCOMPARE normally return from the enclosing function, which here is the
            // lambda. The checks below are skipped, but session_scope still ends as after a normal
            // return.
            QVERIFY(p);
            QCOMPARE(p->valeur, texte);
            QVERIFY(!p->valeur.isNull());
            QCOMPARE(p->type_donnee, type);
            const QVariant lu = Parametre::get(s, QStringLiteral("essai"), QStringLiteral("cle"));
            // Comparing the values alone is not enough: QVariant treats an int 10 and a qlonglong
            // 10 as equal. The type ids are compared first to catch a change of number type.
            QCOMPARE(lu.typeId(), relu.typeId());
            QCOMPARE(lu, relu);
        });
    }

    void lecture_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QVariant>("attendu");
        // Tells whether the text could be read, which is not the same as getting a value: "null"
        // in json is readable and yet gives an invalid QVariant, like an unreadable int.
        QTest::addColumn<bool>("lisible");

        // A bool text is true for the words in these four rows, whatever their case as "TRUE" and
        // "Yes" show. The bool rows after them read as false and still count as readable, so a
        // bool does not fall back to a default because of an odd word.
        QTest::newRow("bool TRUE") << "bool" << "TRUE" << QVariant(true) << true;
        QTest::newRow("bool Yes") << "bool" << "Yes" << QVariant(true) << true;
        QTest::newRow("bool on") << "bool" << "on" << QVariant(true) << true;
        QTest::newRow("bool 1") << "bool" << "1" << QVariant(true) << true;
        QTest::newRow("bool oui") << "bool" << "oui" << QVariant(false) << true;
        QTest::newRow("bool non") << "bool" << "non" << QVariant(false) << true;
        QTest::newRow("bool 0") << "bool" << "0" << QVariant(false) << true;
        QTest::newRow("bool vide") << "bool" << "" << QVariant(false) << true;
        // Blanks are not trimmed for a bool, so " true" is false. For an int they are: " +7 "
        // gives 7 below.
        QTest::newRow("bool blanc devant") << "bool" << " true" << QVariant(false) << true;
        QTest::newRow("string garde le texte") << "string" << "true" << QVariant(QStringLiteral("true")) << true;
        // Type words are case-sensitive. "Int" is not "int", and an unknown word makes the value
        // plain text instead of an error.
        QTest::newRow("mot inconnu") << "Int" << "10" << QVariant(QStringLiteral("10")) << true;
        QTest::newRow("int blancs") << "int" << " +7 " << QVariant(7) << true;
        QTest::newRow("int vide") << "int" << "" << QVariant() << false;
        QTest::newRow("int décimal") << "int" << "10.5" << QVariant() << false;
        QTest::newRow("float exposant") << "float" << "1e3" << QVariant(1000.0) << true;
        QTest::newRow("float illisible") << "float" << "abc" << QVariant() << false;
        // A null standing alone gives an invalid QVariant, unlike a null inside a list, which
        // comes back as a nullptr variant.
        QTest::newRow("json null") << "json" << "null" << QVariant() << true;
        // A json number comes back as a qlonglong even when it is small, where the type word "int"
        // gives an int.
        QTest::newRow("json nombre") << "json" << "12" << QVariant(qlonglong(12)) << true;
        QTest::newRow("json cassé") << "json" << "{\"a\": " << QVariant() << false;
        // Two values must not pass as one. Putting brackets around this text would balance its
        // own, giving [1],[2], so it checks that the text is judged as it stands.
        QTest::newRow("json deux valeurs") << "json" << "1],[2" << QVariant() << false;
        // A date row may hold a full date and time, and only the day is kept. The next row is the
        // reverse: a day alone in a datetime row reads as midnight.
        QTest::newRow("date ancienne avec heure") << "date" << "2024-03-05T14:07:59.250000"
                                                  << QVariant(QDate(2024, 3, 5)) << true;
        QTest::newRow("datetime sans heure") << "datetime" << "2024-03-05"
                                             << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << true;
        QTest::newRow("date illisible") << "date" << "05/03/2024" << QVariant() << false;
    }

    void lecture()
    {
        QFETCH(QString, type);
        QFETCH(QString, texte);
        QFETCH(QVariant, attendu);
        QFETCH(bool, lisible);

        Parametre p;
        p.type_donnee = type;
        // A null text would mean no value, so the empty cases are forced to an empty string. This
        // slot is about reading text, not about absence.
        p.valeur = texte.isNull() ? QStringLiteral("") : texte;
        // Starts false, so a true result can only have come from lire_valeur. No database is
        // involved: the record is filled in memory.
        bool ok = false;
        const QVariant v = p.lire_valeur(&ok);
        QCOMPARE(ok, lisible);
        QCOMPARE(v.typeId(), attendu.typeId());
        QCOMPARE(v, attendu);
    }

    void valeur_absente_ou_illisible()
    {
        // The category read at the end must hold exactly the two "produits" rows written here.
        nouvelle_base();
        // The null QString becomes NULL in the table, with a valid type word beside it.
        ligne_directe(QStringLiteral("vente"), QStringLiteral("vide"), QString(), QStringLiteral("int"));
        ligne_directe(QStringLiteral("vente"), QStringLiteral("mauvais"), QStringLiteral("10.5"), QStringLiteral("int"));
        ligne_directe(QStringLiteral("produits"), QStringLiteral("stock_min_alerte"), QStringLiteral("abc"),
                      QStringLiteral("int"));
        ligne_directe(QStringLiteral("produits"), QStringLiteral("gestion_lots"), QStringLiteral("true"),
                      QStringLiteral("bool"));

        m->session_scope([&](Session& s) {
            // No row at all: the caller's default is returned, or an invalid QVariant when none is
            // given.
            QCOMPARE(Parametre::get(s, QStringLiteral("vente"), QStringLiteral("absent"), 3), QVariant(3));
            QVERIFY(!Parametre::get(s, QStringLiteral("vente"), QStringLiteral("absent")).isValid());
            // NULL means no value, even when the caller gives a default.
            QVERIFY(!Parametre::get(s, QStringLiteral("vente"), QStringLiteral("vide"), 3).isValid());
            // An unreadable text gives the caller's default instead of failing.
            QCOMPARE(Parametre::get(s, QStringLiteral("vente"), QStringLiteral("mauvais"), 3), QVariant(3));

            // One bad row does not spoil the category: it reads as the catalogue default.
            const QVariantMap tout = Parametre::get_all_by_categorie(s, QStringLiteral("produits"));
            QCOMPARE(tout.size(), 2);
            // The row holds "abc" as an int. Reading a whole category leaves the caller no place
            // to give a default, so the catalogue's 10 stands in and the key is still present in
            // the map.
            QCOMPARE(tout.value(QStringLiteral("stock_min_alerte")), QVariant(10));
            QCOMPARE(tout.value(QStringLiteral("gestion_lots")), QVariant(true));
            // Categories are matched with their case, so "Produits" finds nothing and gives an
            // empty map.
            QVERIFY(Parametre::get_all_by_categorie(s, QStringLiteral("Produits")).isEmpty());
        }, Verrou::Lecture);
    }

    void ecritures_directes_et_set()
    {
        // The count at the end must see this slot's row alone.
        nouvelle_base();
        // A direct writer leaves no type word: the row reads as text.
        ligne_directe(QStringLiteral("impression"), QStringLiteral("auto"), QStringLiteral("true"));
        m->session_scope([&](Session& s) {
            const auto p = Parametre::trouver(s, QStringLiteral("impression"), QStringLiteral("auto"));
            // A missing type word comes back as "string", whereas set marks a text as "str". Both
            // read as plain text, so code that tests the word must expect either.
            QCOMPARE(p->type_donnee, QStringLiteral("string"));
            QCOMPARE(Parametre::get(s, QStringLiteral("impression"), QStringLiteral("auto")),
                     QVariant(QStringLiteral("true")));

            Parametre::set(s, QStringLiteral("impression"), QStringLiteral("auto"), true, QStringLiteral("Auto"));
        });
        // Then a direct writer puts "non" in a bool row.
        m->session_scope([&](Session& s) {
            auto p = *Parametre::trouver(s, QStringLiteral("impression"), QStringLiteral("auto"));
            // Copied before the save, because enregistrer puts the new time into the record it is
            // given.
            const QDateTime avant = p.date_modification;
            QVERIFY(avant.isValid());
            // The comparison below is strict. Without the wait, both writes could fall in the same
            // millisecond and the times would be equal.
            QTest::qWait(5);
            p.valeur = QStringLiteral("non");
            Parametre::enregistrer(s, p);
            QVERIFY(p.date_modification > avant);
        });
        m->session_scope([&](Session& s) {
            // The direct writer changed the text but kept the type word "bool", and "non" is not
            // one of the true words, so the value is false.
            QCOMPARE(Parametre::get(s, QStringLiteral("impression"), QStringLiteral("auto")), QVariant(false));

            // A new kind of value changes the type word; an empty description keeps the old one.
            const Parametre p = Parametre::set(s, QStringLiteral("impression"), QStringLiteral("auto"), 5);
            QCOMPARE(p.type_donnee, QStringLiteral("int"));
            QCOMPARE(p.description, QStringLiteral("Auto"));
            Parametre::set(s, QStringLiteral("impression"), QStringLiteral("auto"), 6, QStringLiteral("Copies auto"));
            QCOMPARE(Parametre::trouver(s, QStringLiteral("impression"), QStringLiteral("auto"))->description,
                     QStringLiteral("Copies auto"));
            // One direct insert, a later direct save and three calls of set have all landed on the
            // same row.
            QCOMPARE(Parametre::mapper().count(s), qint64(1));
        });
    }

    void set_suit_l_unite_de_travail()
    {
        nouvelle_base();
        // set must not commit by itself inside a unit of work. The exception undoes the write and
        // still reaches the caller, and the next block finds no row.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m->session_scope([&](Session& s) {
            Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("nom"), QStringLiteral("Boutique"));
            throw std::runtime_error("panne");
        }));
        m->session_scope([&](Session& s) {
            QVERIFY(!Parametre::trouver(s, QStringLiteral("entreprise"), QStringLiteral("nom")));
        }, Verrou::Lecture);
        // A long-lived session outside any unit of work: set stands alone and is stored.
        Session longue = m->get_session();
        Parametre::set(longue, QStringLiteral("entreprise"), QStringLiteral("nom"), QStringLiteral("Boutique"));
        // A transaction left open here would mean that the write is not finished yet. The block
        // below confirms it through another session.
        QVERIFY(!longue.in_transaction());
        m->session_scope([&](Session& s) {
            QCOMPARE(Parametre::get(s, QStringLiteral("entreprise"), QStringLiteral("nom")),
                     QVariant(QStringLiteral("Boutique")));
            // The row is stored under "entreprise"; the capital letter makes it another category.
            QVERIFY(!Parametre::get(s, QStringLiteral("Entreprise"), QStringLiteral("nom")).isValid());
        }, Verrou::Lecture);
    }

    void supprimer()
    {
        nouvelle_base();
        m->session_scope([&](Session& s) {
            // The result tells whether a row was removed: false while the key is absent, true once
            // set has created it. The removal is visible at once in the same session, before the
            // unit of work ends.
            QVERIFY(!Parametre::supprimer(s, QStringLiteral("app"), QStringLiteral("nom")));
            Parametre::set(s, QStringLiteral("app"), QStringLiteral("nom"), QStringLiteral("X"));
            QVERIFY(Parametre::supprimer(s, QStringLiteral("app"), QStringLiteral("nom")));
            QVERIFY(!Parametre::trouver(s, QStringLiteral("app"), QStringLiteral("nom")));
        });
    }

    void catalogue()
    {
        // The order is part of the check, as QStringList compares position by position.
        QCOMPARE(ParametresPredefinis::get_categories(),
                 (QStringList{"app", "entreprise", "comptabilite", "produits", "vente", "impression", "backup"}));
        // "TOUS" names the whole catalogue in the code but is not a category. It gives an empty
        // list, just like an unknown name, and nothing is thrown.
        QVERIFY(ParametresPredefinis::get_parametres_par_categorie(QStringLiteral("TOUS")).empty());
        QVERIFY(ParametresPredefinis::get_parametres_par_categorie(QStringLiteral("inconnue")).empty());
        const auto& vente = ParametresPredefinis::get_parametres_par_categorie(QStringLiteral("vente"));
        QStringList cles;
        for (const auto& [cle, description] : vente)
            cles << cle;
        QCOMPARE(cles, (QStringList{"ticket_impression", "imprimante", "format_ticket", "message_ticket"}));
        QCOMPARE(vente.front().second, QStringLiteral("Imprimer ticket après vente"));

        int cles_total = 0;
        // Each entry pairs a category with a pointer to its table, hence the arrow. Adding or
        // removing a catalogue key changes the total of 35 below.
        for (const auto& [categorie, table] : ParametresPredefinis::TOUS())
            cles_total += int(table->size());
        QCOMPARE(cles_total, 35);
        // An invalid QVariant means that the catalogue has no default for the key. It differs from
        // a default of false, as for gestion_lots below, which is a real value and gets a row.
        QVERIFY(!ParametresPredefinis::_get_valeur_defaut(QStringLiteral("entreprise"), QStringLiteral("nom")).isValid());
        QVERIFY(!ParametresPredefinis::_get_valeur_defaut(QStringLiteral("vente"), QStringLiteral("imprimante")).isValid());
        QCOMPARE(ParametresPredefinis::_get_valeur_defaut(QStringLiteral("produits"), QStringLiteral("gestion_lots")),
                 QVariant(false));
    }

    void initialiser_data()
    {
        // The expected texts are the stored form, so the bool and int defaults appear as "false"
        // or "10" with their type word.
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("type");

        QTest::newRow("app nom") << "app" << "nom" << "Pelvor POS" << "str";
        QTest::newRow("thème") << "app" << "theme" << "pelvor" << "str";
        QTest::newRow("gestion_stock") << "produits" << "gestion_stock" << "true" << "bool";
        QTest::newRow("gestion_sous_unites") << "produits" << "gestion_sous_unites" << "false" << "bool";
        QTest::newRow("gestion_lots") << "produits" << "gestion_lots" << "false" << "bool";
        QTest::newRow("stock_min_alerte") << "produits" << "stock_min_alerte" << "10" << "int";
        QTest::newRow("unite_defaut") << "produits" << "unite_defaut" << QStringLiteral("pièce") << "str";
        QTest::newRow("message_ticket") << "vente" << "message_ticket" << "Merci de votre visite" << "str";
        QTest::newRow("copies") << "impression" << "copies" << "1" << "int";
        QTest::newRow("intervalle") << "backup" << "intervalle" << "24" << "int";
    }

    void initialiser()
    {
        QFETCH(QString, categorie);
        QFETCH(QString, cle);
        QFETCH(QString, texte);
        QFETCH(QString, type);

        // Each data row starts from an empty file. On a file already filled, initialiser would add
        // nothing and return 0, not 21.
        nouvelle_base();
        m->session_scope([&](Session& s) {
            // The catalogue has 35 keys but only 21 rows are created, so 14 get none.
            // entreprise/nom is one of them: it has no default, and its row is checked as absent
            // below.
            QCOMPARE(ParametresPredefinis::initialiser(s), 21);
            QCOMPARE(Parametre::mapper().count(s), qint64(21));
            QVERIFY(!Parametre::trouver(s, QStringLiteral("entreprise"), QStringLiteral("nom")));
            const auto p = Parametre::trouver(s, categorie, cle);
            QVERIFY(p);
            QCOMPARE(p->valeur, texte);
            QCOMPARE(p->type_donnee, type);
            // The description comes from the catalogue, so a row made by initialiser is never
            // without one here.
            QVERIFY(!p->description.isEmpty());
        });
    }

    void initialiser_ne_remplace_rien()
    {
        nouvelle_base();
        m->session_scope([&](Session& s) {
            // Sets up three cases for the second run: a changed value, a key outside the
            // catalogue, and a deleted key. The row count goes from 21 to 22 with perso/x, then
            // back to 21 without app/langue.
            ParametresPredefinis::initialiser(s);
            Parametre::set(s, QStringLiteral("backup"), QStringLiteral("intervalle"), 48, QStringLiteral("Toutes les 48 h"));
            Parametre::set(s, QStringLiteral("perso"), QStringLiteral("x"), QStringLiteral("y"));
            Parametre::supprimer(s, QStringLiteral("app"), QStringLiteral("langue"));
        });
        m->session_scope([&](Session& s) {
            // A copy taken before the second run, to compare with the row afterwards.
            const auto avant = *Parametre::trouver(s, QStringLiteral("backup"), QStringLiteral("intervalle"));
            QCOMPARE(ParametresPredefinis::initialiser(s), 1); // only the deleted key comes back
            const auto apres = *Parametre::trouver(s, QStringLiteral("backup"), QStringLiteral("intervalle"));
            QCOMPARE(apres.valeur, QStringLiteral("48"));
            QCOMPARE(apres.description, QStringLiteral("Toutes les 48 h"));
            // An unchanged time shows that the row was not written again, not even with the same
            // values.
            QCOMPARE(apres.date_modification, avant.date_modification);
            QCOMPARE(Parametre::get(s, QStringLiteral("app"), QStringLiteral("langue")), QVariant(QStringLiteral("fr")));
            QCOMPARE(Parametre::get(s, QStringLiteral("perso"), QStringLiteral("x")), QVariant(QStringLiteral("y")));
            // The 21 rows left by the first block, plus the restored app/langue. The perso/x row
            // is counted too, as initialiser removes nothing.
            QCOMPARE(Parametre::mapper().count(s), qint64(22));
        });
    }
};

QTEST_GUILESS_MAIN(TestParametre)
#include "tst_parametre.moc"
