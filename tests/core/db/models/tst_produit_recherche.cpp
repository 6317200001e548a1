// The products' substring index: a search narrowed by it finds the same
// products, in the same order, as the plain LIKE / GLOB condition it stands
// beside, whether it reads every match or a page at a time; the index follows
// every write to the products, a plain SQL connection's too; start-up builds
// it on a file that lacks it, and cuts the names again when they have grown
// unevenly.
#include "core/db/base.h"
#include "core/db/models/produit.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/session.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

using recherche_produit::Casse;

struct Fiche {
    QString nom;
    QVariant categorie;
    QVariant code_barre;
    int prix = 100;
};

// Names chosen for what LIKE and the case-pairs GLOB do and do not fold.
const QList<Fiche>& catalogue()
{
    static const QList<Fiche> fiches = [] {
        QList<Fiche> f{
            {QStringLiteral("Riz parfumé 5 kg"), QStringLiteral("Épicerie"), QStringLiteral("6130000000017")},
            {QStringLiteral("RIZ BLANC"), QStringLiteral("Épicerie"), QVariant()},
            {QStringLiteral("Éponge"), QStringLiteral(""), QVariant()},
            {QStringLiteral("éponge verte"), QVariant(), QVariant()},
            {QStringLiteral("ÉPONGE JAUNE"), QStringLiteral("Ménage"), QVariant()},
            {QStringLiteral("Crème 100%"), QStringLiteral("Laitiers"), QStringLiteral("9%9")},
            {QStringLiteral("Sel_fin"), QStringLiteral("Épicerie"), QStringLiteral("a_b")},
            {QStringLiteral("Sel fin"), QStringLiteral("Épicerie"), QVariant()},
            {QStringLiteral("Café moulu"), QStringLiteral("Boissons"), QVariant()},
            {QStringLiteral("CAFÉ EN GRAINS"), QStringLiteral("Boissons"), QVariant()},
            {QStringLiteral("Thé vert \"Sahel\""), QStringLiteral("Boissons"), QVariant()},
            {QStringLiteral("Lait 1L"), QStringLiteral("Laitiers"), QStringLiteral("1234567")},
            {QStringLiteral("İzmir figues"), QVariant(), QVariant()},
            {QStringLiteral("ıspanak"), QVariant(), QVariant()},
            {QStringLiteral("Kelvin \u212A"), QVariant(), QVariant()},
            {QStringLiteral("\u017Fel ancien"), QVariant(), QVariant()},
            {QStringLiteral("Bonbon 😀 fraise"), QStringLiteral("Confiserie"), QVariant()},
            {QStringLiteral("Ǆemal"), QVariant(), QVariant()},
            {QStringLiteral("back\\slash"), QVariant(), QVariant()},
            {QStringLiteral(""), QStringLiteral("Épicerie"), QVariant()},
        };
        // Enough names that hold "a" and "rt" for the index to leave a count
        // to the condition alone; every fifth without a price, which a page of
        // the seller's grid turns away after the index found it.
        for (int i = 0; i < recherche_produit::CANDIDATS_MAX + 100; ++i)
            f.append({QStringLiteral("Article %1").arg(i * 7919 % 10007, 5, 10, QLatin1Char('0')),
                      i % 3 ? QStringLiteral("Divers") : QStringLiteral(""), QVariant(), i % 5 ? 100 : 0});
        // Texts that thousands of names hold, all but ten sorting after the
        // articles: the first names in order hold few of them. "ze" begins
        // one trigram, "z" hundreds.
        for (int i = 0; i < 10; ++i)
            f.append({QStringLiteral("Aaze %1").arg(i), QVariant(), QVariant()});
        for (int i = 0; i < 5100; ++i)
            f.append({QStringLiteral("Zeste %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Agrumes"), QVariant()});
        for (int i = 0; i < 300; ++i)
            f.append({QStringLiteral("Z") + QChar(0x4E00 + i) + QStringLiteral(" lot"), QVariant(), QVariant()});
        // One name many products share: a page may end among them.
        for (int i = 0; i < 150; ++i)
            f.append({QStringLiteral("Savon de ménage"), QStringLiteral("Ménage"), QVariant(), i % 2 ? 100 : 0});
        return f;
    }();
    return fiches;
}

void remplir(Session& s, const QList<Fiche>& fiches)
{
    unit_of_work(s, [&] {
        QSqlQuery q = s.prepare(
            QStringLiteral("INSERT INTO produit (nom, categorie, code_barre, prix_unitaire) VALUES (?, ?, ?, ?)"));
        for (const Fiche& f : fiches)
            Session::exec(q, f.nom, f.categorie, f.code_barre, f.prix);
    });
}

QString colonne(int champ)
{
    switch (champ) {
    case recherche_produit::NOM: return QStringLiteral("p.nom");
    case recherche_produit::CATEGORIE: return QStringLiteral("COALESCE(NULLIF(p.categorie, ''), 'Non classé')");
    default: return QStringLiteral("p.code_barre");
    }
}

// The search as it was before the index: the condition alone, every row read.
QString condition_reference(const QString& terme, int champs, Casse casse, QVariantList& binds)
{
    QStringList ou;
    for (int champ : {recherche_produit::NOM, recherche_produit::CATEGORIE, recherche_produit::CODE_BARRE}) {
        if (!(champs & champ))
            continue;
        if (casse == Casse::Unicode) {
            ou << condition_contient(colonne(champ), terme, binds);
        } else {
            ou << colonne(champ) + QStringLiteral(" LIKE ? ESCAPE '\\'");
            binds << motif_contient(terme);
        }
    }
    return QLatin1Char('(') + ou.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QList<qint64> ids(Session& s, const QString& where, const QVariantList& binds)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT p.id FROM produit p WHERE %1 ORDER BY p.nom, p.id").arg(where), binds);
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

qint64 compter(Session& s, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = s.exec(sql, binds);
    return q.next() ? q.value(0).toLongLong() : -1;
}

struct Resultat {
    QList<qint64> reference, indexee;
    recherche_produit::Restriction r;
};

Resultat chercher(Session& s, const QString& terme, int champs, Casse casse)
{
    Resultat out;
    QVariantList binds;
    const QString ref = condition_reference(terme, champs, casse, binds);
    out.reference = ids(s, ref, binds);
    out.r = recherche_produit::restreindre(s, QStringLiteral("p"), terme, champs, casse);
    QVariantList avec = binds;
    avec << out.r.binds;
    out.indexee = ids(s, out.r.condition.isEmpty() ? ref : ref + QStringLiteral(" AND ") + out.r.condition, avec);
    return out;
}

QList<qint64> noms_contenant(Session& s, const QString& terme)
{
    const auto r = recherche_produit::restreindre(s, QStringLiteral("p"), terme, recherche_produit::NOM, Casse::Unicode);
    QVariantList binds;
    QString where = condition_contient(QStringLiteral("p.nom"), terme, binds);
    if (!r.condition.isEmpty()) {
        where += QStringLiteral(" AND ") + r.condition;
        binds << r.binds;
    }
    return ids(s, where, binds);
}

// Every matching product, read `taille` at a time as the lists read their
// pages (each after the last row of the one before) through the index, with
// the caller's own condition `en_plus`. `restreinte`: whether every
// reading had the index's restriction.
QList<qint64> par_pages(Session& s, const QString& terme, int champs, Casse casse, const QString& en_plus, int taille,
                        bool* restreinte = nullptr)
{
    QVariantList binds;
    const QString ref = condition_reference(terme, champs, casse, binds) + en_plus;
    QList<qint64> out;
    std::optional<QPair<QString, qint64>> apres;
    if (restreinte)
        *restreinte = true;
    for (int pages = 0; pages < 100000; ++pages) {
        QList<QPair<QString, qint64>> page;
        recherche_produit::lire_dans_l_ordre(
            s, QStringLiteral("p"), terme, champs, casse, taille,
            [&](const recherche_produit::Restriction& r, int reste) {
                QString where = ref;
                QVariantList valeurs = binds;
                if (apres) {
                    where += QStringLiteral(" AND (p.nom > ? OR (p.nom = ? AND p.id > ?))");
                    valeurs << apres->first << apres->first << apres->second;
                }
                if (!r.condition.isEmpty()) {
                    where += QStringLiteral(" AND ") + r.condition;
                    valeurs << r.binds;
                } else if (restreinte) {
                    *restreinte = false;
                }
                valeurs << reste;
                QSqlQuery q = s.exec(
                    QStringLiteral("SELECT p.id, p.nom FROM produit p WHERE %1 ORDER BY p.nom, p.id LIMIT ?").arg(where),
                    valeurs);
                int lus = 0;
                for (; q.next(); ++lus)
                    page.append({q.value(1).toString(), q.value(0).toLongLong()});
                return lus;
            },
            apres ? std::optional<QString>(apres->first) : std::nullopt);
        for (const auto& p : page)
            out << p.second;
        if (page.size() < taille)
            break;
        apres = page.back();
    }
    return out;
}

// Whether each run's kept count of products is the number of products it
// holds (what start-up reads to see a run grown far above its share).
bool comptes_des_tranches_justes(Session& s)
{
    return compter(s, QStringLiteral("SELECT count(*) FROM produit_recherche_tranches t WHERE t.nombre <>"
                                     " (SELECT count(*) FROM produit_recherche_cles k WHERE k.cle >> 32 = t.tranche)"))
           == 0;
}

qint64 id_de(Session& s, const QString& nom)
{
    return compter(s, QStringLiteral("SELECT id FROM produit WHERE nom = ?"), {nom});
}

} // namespace

class TestProduitRecherche : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

    // Texts chosen for what LIKE and the case-pairs GLOB fold and do not,
    // for the wildcards, and for how many names hold them; each read as
    // LIKE and as GLOB.
    static void cas_de_recherche()
    {
        QTest::addColumn<QString>("terme");
        const int tous = recherche_produit::NOM | recherche_produit::CATEGORIE | recherche_produit::CODE_BARRE;
        QTest::addColumn<int>("champs");
        QTest::addColumn<bool>("unicode");
        struct Cas {
            const char* nom;
            QString terme;
            int champs;
        };
        const Cas cas[] = {
            {"une lettre", QStringLiteral("z"), recherche_produit::NOM},
            {"une lettre, majuscule", QStringLiteral("Z"), recherche_produit::NOM},
            {"deux lettres", QStringLiteral("iz"), recherche_produit::NOM},
            {"trois lettres, casse mêlée", QStringLiteral("rIz"), recherche_produit::NOM},
            {"accent minuscule", QStringLiteral("é"), recherche_produit::NOM},
            {"accent majuscule", QStringLiteral("É"), recherche_produit::NOM},
            {"mot accentué", QStringLiteral("éponge"), recherche_produit::NOM},
            {"mot en capitales accentuées", QStringLiteral("CAFÉ"), recherche_produit::NOM},
            {"accents seuls", QStringLiteral("éé"), recherche_produit::NOM},
            {"trois lettres accentuées", QStringLiteral("ÉPO"), tous},
            {"chiffres", QStringLiteral("100"), tous},
            {"un chiffre", QStringLiteral("7"), tous},
            {"pour cent", QStringLiteral("%"), tous},
            {"pour cent dans un mot", QStringLiteral("0%"), tous},
            {"souligné", QStringLiteral("_"), tous},
            {"souligné dans un mot", QStringLiteral("l_f"), tous},
            {"barre oblique inverse", QStringLiteral("\\s"), recherche_produit::NOM},
            {"guillemets", QStringLiteral("\"Sa"), recherche_produit::NOM},
            {"i turc pointé", QStringLiteral("İzm"), recherche_produit::NOM},
            {"i sans point", QStringLiteral("ısp"), recherche_produit::NOM},
            {"signe kelvin", QStringLiteral("\u212A"), recherche_produit::NOM},
            {"k minuscule", QStringLiteral("vin k"), recherche_produit::NOM},
            {"s long", QStringLiteral("sel"), recherche_produit::NOM},
            {"digramme", QStringLiteral("ǆem"), recherche_produit::NOM},
            {"émoji", QStringLiteral("😀"), recherche_produit::NOM},
            {"émoji et lettre", QStringLiteral("😀 f"), recherche_produit::NOM},
            {"catégorie vide", QStringLiteral("non cl"), tous},
            {"catégorie seule", QStringLiteral("épicerie"), recherche_produit::CATEGORIE},
            {"code-barre", QStringLiteral("0000017"), recherche_produit::CODE_BARRE},
            {"très fréquent, court", QStringLiteral("a"), tous},
            {"très fréquent, long", QStringLiteral("rticle 0"), recherche_produit::NOM},
            {"fréquent, deux lettres", QStringLiteral("rt"), recherche_produit::NOM},
            {"fréquent, tardif", QStringLiteral("zE"), recherche_produit::NOM},
            {"fréquent, tardif, tous les textes", QStringLiteral("ze"), tous},
            {"un nom que beaucoup partagent", QStringLiteral("savon de m"), tous},
            {"rien, court", QStringLiteral("wq"), tous},
            {"rien, long", QStringLiteral("zzz"), tous},
        };
        for (const Cas& c : cas)
            for (bool unicode : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(c.nom),
                                                                       unicode ? QStringLiteral("GLOB") : QStringLiteral("LIKE"))))
                    << c.terme << c.champs << unicode;
    }

private slots:
    void initTestCase()
    {
        m = test_support::base_produits(m_folder.path(), QStringLiteral("recherche.db"));
        Session s = m->get_session();
        // Half the names cut into runs as start-up cuts them, the other half
        // written since, filed by the triggers into those runs.
        const qsizetype moitie = catalogue().size() / 2;
        remplir(s, catalogue().mid(0, moitie));
        recherche_produit::reconstruire_index(s);
        remplir(s, catalogue().mid(moitie));
    }

    void memes_produits_que_la_condition_seule_data() { cas_de_recherche(); }

    void memes_produits_que_la_condition_seule()
    {
        QFETCH(QString, terme);
        QFETCH(int, champs);
        QFETCH(bool, unicode);
        Session s = m->get_session();
        const Resultat r = chercher(s, terme, champs, unicode ? Casse::Unicode : Casse::Ascii);
        QCOMPARE(r.indexee, r.reference);
        // Only a text that very many products hold is left to the walk.
        if (r.reference.size() < 100)
            QVERIFY(!r.r.condition.isEmpty());
    }

    // The lists' pages: the same products in the same order as the condition
    // alone, page after page, where a page ends inside a run of the index or
    // inside many equal names, and when the caller's own condition (the
    // seller's grid: a price) turns away products the index found.
    void les_pages_suivent_la_condition_seule_data() { cas_de_recherche(); }

    void les_pages_suivent_la_condition_seule()
    {
        QFETCH(QString, terme);
        QFETCH(int, champs);
        QFETCH(bool, unicode);
        const Casse casse = unicode ? Casse::Unicode : Casse::Ascii;
        Session s = m->get_session();
        for (const QString& en_plus : {QString(), QStringLiteral(" AND p.prix_unitaire > 0")}) {
            QVariantList binds;
            const QList<qint64> reference = ids(s, condition_reference(terme, champs, casse, binds) + en_plus, binds);
            // Small pages end often inside a run; a frequent text's thousands
            // of matches are read in the window's own pages.
            const QList<int> tailles = reference.size() > 1000 ? QList<int>{200} : QList<int>{7, 48};
            for (int taille : tailles) {
                bool restreinte = false;
                QCOMPARE(par_pages(s, terme, champs, casse, en_plus, taille, &restreinte), reference);
                // A text that few products hold is never read through every name.
                if (reference.size() < 100)
                    QVERIFY(restreinte);
            }
        }
    }

    void l_index_suit_chaque_ecriture()
    {
        Session s = m->get_session();
        unit_of_work(s, [&] {
            Produit p;
            p.nom = QStringLiteral("Mangue séchée");
            p.categorie = QStringLiteral("Fruits");
            Produit::mapper().insert(s, p);
        });
        const qint64 mangue = id_de(s, QStringLiteral("Mangue séchée"));
        QCOMPARE(noms_contenant(s, QStringLiteral("mangue")), QList<qint64>{mangue});
        QCOMPARE(noms_contenant(s, QStringLiteral("ch")), QList<qint64>{mangue});

        // Renamed to a name that sorts before every other: a page of a
        // frequent text now starts with it, the run of its old name has it no
        // more.
        s.exec(QStringLiteral("UPDATE produit SET nom = 'Aarticle mangue' WHERE id = ?"), {mangue});
        QCOMPARE(par_pages(s, QStringLiteral("rticle"), recherche_produit::NOM, Casse::Unicode, QString(), 7).value(0),
                 mangue);
        QCOMPARE(par_pages(s, QStringLiteral("ch"), recherche_produit::NOM, Casse::Unicode, QString(), 7),
                 QList<qint64>{});

        // Renamed: found under the new name only.
        s.exec(QStringLiteral("UPDATE produit SET nom = 'Papaye' WHERE id = ?"), {mangue});
        QVERIFY(noms_contenant(s, QStringLiteral("mangue")).isEmpty());
        QVERIFY(noms_contenant(s, QStringLiteral("ch")).isEmpty());
        QCOMPARE(noms_contenant(s, QStringLiteral("papaye")), QList<qint64>{mangue});
        QCOMPARE(noms_contenant(s, QStringLiteral("py")), QList<qint64>{});
        QCOMPARE(noms_contenant(s, QStringLiteral("ay")), QList<qint64>{mangue});

        // A new category is searched as the list shows it.
        const auto categorie = [&](const QString& t) {
            return chercher(s, t, recherche_produit::CATEGORIE, Casse::Unicode);
        };
        s.exec(QStringLiteral("UPDATE produit SET categorie = NULL WHERE id = ?"), {mangue});
        QVERIFY(categorie(QStringLiteral("fruits")).indexee.isEmpty());
        QVERIFY(categorie(QStringLiteral("non classé")).indexee.contains(mangue));

        // A stock change leaves the index as it is; deleted, gone from both
        // roads and from the exact count.
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = 12 WHERE id = ?"), {mangue});
        QCOMPARE(noms_contenant(s, QStringLiteral("papaye")), QList<qint64>{mangue});
        s.exec(QStringLiteral("DELETE FROM produit WHERE id = ?"), {mangue});
        QVERIFY(noms_contenant(s, QStringLiteral("papaye")).isEmpty());
        QVERIFY(noms_contenant(s, QStringLiteral("ay")).isEmpty());
        QCOMPARE(compter(s, QStringLiteral("SELECT count(*) FROM produit_recherche WHERE rowid = ?"), {mangue}), qint64(0));
        QVERIFY(comptes_des_tranches_justes(s));
    }

    // Another program on the file, with the plain driver and no code of
    // ours: the triggers stored in the file keep the index in step.
    void une_connexion_sql_simple_garde_l_index()
    {
        const QString chemin = m_folder.path() + QStringLiteral("/recherche.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre_programme"));
            db.setDatabaseName(chemin);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire) VALUES ('Gombo frais', 50)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire) VALUES ('Karité pur', 50)")));
            QVERIFY(q.exec(QStringLiteral("UPDATE produit SET nom = 'Karité brut' WHERE nom = 'Karité pur'")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM produit WHERE nom = 'Gombo frais'")));
            // REPLACE deletes the row it replaces without its delete trigger.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire) VALUES ('Moringa vert', 50)")));
            QVERIFY(q.exec(QStringLiteral("INSERT OR REPLACE INTO produit (id, nom, prix_unitaire)"
                                          " SELECT id, 'Bissap rouge', 50 FROM produit WHERE nom = 'Moringa vert'")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("autre_programme"));
        Session s = m->get_session();
        QVERIFY(noms_contenant(s, QStringLiteral("gombo")).isEmpty());
        QVERIFY(noms_contenant(s, QStringLiteral("pur")).isEmpty());
        QCOMPARE(noms_contenant(s, QStringLiteral("brut")), QList<qint64>{id_de(s, QStringLiteral("Karité brut"))});
        QCOMPARE(noms_contenant(s, QStringLiteral("ru")), QList<qint64>{id_de(s, QStringLiteral("Karité brut"))});
        QVERIFY(noms_contenant(s, QStringLiteral("moringa")).isEmpty());
        QCOMPARE(par_pages(s, QStringLiteral("bissap"), recherche_produit::NOM, Casse::Unicode, QString(), 7),
                 QList<qint64>{id_de(s, QStringLiteral("Bissap rouge"))});
        QCOMPARE(compter(s, QStringLiteral("SELECT count(*) FROM produit_recherche")),
                 compter(s, QStringLiteral("SELECT count(*) FROM produit")));
        QVERIFY(comptes_des_tranches_justes(s));
    }

    // A product whose id the index cannot number (written by another
    // program) is still found: the search then reads without the index.
    void un_identifiant_hors_index_est_trouve()
    {
        Session s = m->get_session();
        s.exec(QStringLiteral("INSERT INTO produit (id, nom, prix_unitaire) VALUES (8589934592, 'Hors bornes', 10)"));
        QCOMPARE(noms_contenant(s, QStringLiteral("hors born")), QList<qint64>{8589934592LL});
        QCOMPARE(par_pages(s, QStringLiteral("hors born"), recherche_produit::NOM, Casse::Unicode, QString(), 7),
                 QList<qint64>{8589934592LL});
        s.exec(QStringLiteral("DELETE FROM produit WHERE id = 8589934592"));
        QCOMPARE(compter(s, QStringLiteral("SELECT count(*) FROM produit_recherche")),
                 compter(s, QStringLiteral("SELECT count(*) FROM produit")));
    }

    // A file made before the index (or restored from such a backup), and one
    // written by a program that dropped its triggers: the start-up's table
    // check builds the index, or builds it again, from the products.
    void le_demarrage_construit_l_index_manquant_data()
    {
        QTest::addColumn<QString>("degat");
        QTest::newRow("fichier sans index") << QStringLiteral("sans_index");
        QTest::newRow("déclencheurs perdus") << QStringLiteral("sans_declencheurs");
        QTest::newRow("déclencheur d'une autre version") << QStringLiteral("autre_version");
        QTest::newRow("noms ajoutés depuis la coupe") << QStringLiteral("noms_ajoutes");
    }

    void le_demarrage_construit_l_index_manquant()
    {
        QFETCH(QString, degat);
        const QString nom = degat + QStringLiteral(".db");
        auto base = test_support::base_produits(m_folder.path(), nom);
        {
            Session s = base->get_session();
            remplir(s, {{QStringLiteral("Savon noir"), QVariant(), QVariant()}});
            if (degat == QLatin1String("sans_index")) {
                for (const char* t : {"produit_recherche_ajout", "produit_recherche_modif", "produit_recherche_suppr"})
                    s.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(t)));
                for (const char* t : {"produit_recherche_termes", "produit_recherche_autres_termes", "produit_recherche",
                                      "produit_recherche_autres"})
                    s.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
            } else if (degat == QLatin1String("sans_declencheurs")) {
                s.exec(QStringLiteral("DROP TRIGGER produit_recherche_ajout"));
            } else if (degat == QLatin1String("autre_version")) {
                s.exec(QStringLiteral("DROP TRIGGER produit_recherche_ajout"));
                s.exec(QStringLiteral("CREATE TRIGGER produit_recherche_ajout AFTER INSERT ON produit BEGIN SELECT 1; END"));
            } else {
                // Cut over a hundred names, then many more after them: all in
                // the last run.
                QList<Fiche> avant;
                for (int i = 0; i < 100; ++i)
                    avant.append({QStringLiteral("Pain de savon %1").arg(i, 3, 10, QLatin1Char('0')), QVariant(), QVariant()});
                remplir(s, avant);
                recherche_produit::reconstruire_index(s);
                QList<Fiche> beaucoup;
                for (int i = 0; i < 1000; ++i)
                    beaucoup.append({QStringLiteral("Savon %1").arg(i), QVariant(), QVariant()});
                remplir(s, beaucoup);
                // Until then a page reads that run by the ordered walk.
                remplir(s, {{QStringLiteral("Savon de Marseille"), QVariant(), QVariant()}});
                for (const QString& terme : {QStringLiteral("savon"), QStringLiteral("on 9"), QStringLiteral("n")}) {
                    QVariantList binds;
                    const QString ref = condition_reference(terme, recherche_produit::NOM, Casse::Unicode, binds);
                    for (int taille : {48, 200})
                        QCOMPARE(par_pages(s, terme, recherche_produit::NOM, Casse::Unicode, QString(), taille),
                                 ids(s, ref, binds));
                }
                s.exec(QStringLiteral("DELETE FROM produit WHERE nom = 'Savon de Marseille'"));
            }
            remplir(s, {{QStringLiteral("Savon de Marseille"), QVariant(), QVariant()}});
        }
        base.reset();

        auto rouverte = test_support::base_produits(m_folder.path(), nom);
        Session s = rouverte->get_session();
        QCOMPARE(compter(s, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('produit_recherche',"
                                           " 'produit_recherche_termes', 'produit_recherche_ajout')")),
                 qint64(3));
        // Cut again: no run holds many more names than its share.
        QVERIFY(compter(s, QStringLiteral("SELECT max(n) FROM (SELECT count(*) AS n FROM produit_recherche_cles"
                                          " GROUP BY cle >> 32)"))
                <= 64);
        const Resultat r = chercher(s, QStringLiteral("marseille"), recherche_produit::NOM, Casse::Unicode);
        QVERIFY(!r.r.condition.isEmpty());
        QCOMPARE(r.indexee.size(), 1);
        const Resultat court = chercher(s, QStringLiteral("sa"), recherche_produit::NOM, Casse::Unicode);
        QCOMPARE(court.indexee, court.reference);
        QVERIFY(court.reference.size() >= 2);
        // An index in step is not built again at the next start.
        QVERIFY(!recherche_produit::assurer_index(s));
    }

    // An accented letter typed in either form is looked up through the
    // index's trigrams, which hold both forms folded to one: every name
    // holding either form is found, for each cased letter of the accented
    // Latin ranges and the letters around them.
    void chaque_lettre_accentuee_sous_ses_deux_formes()
    {
        auto base = test_support::base_produits(m_folder.path(), QStringLiteral("lettres.db"));
        Session s = base->get_session();
        QList<Fiche> fiches;
        QList<QChar> lettres;
        for (char16_t u = 0xB5; u <= 0x24F; ++u) {
            const QChar c(u);
            if (c.toLower() == c.toUpper() || c != c.toLower())
                continue;
            lettres << c;
            for (const QChar forme : {c.toLower(), c.toUpper()})
                fiches.append({QStringLiteral("Q") + forme + QStringLiteral("w lot"), QVariant(), QVariant()});
        }
        remplir(s, fiches);
        for (const QChar c : lettres) {
            for (const QChar tapee : {c.toLower(), c.toUpper()}) {
                const QString terme = QStringLiteral("q") + tapee + QStringLiteral("W");
                const Resultat r = chercher(s, terme, recherche_produit::NOM, Casse::Unicode);
                QVERIFY2(r.indexee == r.reference && !r.reference.isEmpty(), qPrintable(terme));
                QCOMPARE(par_pages(s, terme, recherche_produit::NOM, Casse::Unicode, QString(), 7), r.reference);
            }
        }
    }

    // A file that cannot take the index is still searched, without it.
    void sans_index_la_recherche_lit_tout()
    {
        auto base = test_support::base_produits(m_folder.path(), QStringLiteral("sans.db"));
        Session s = base->get_session();
        remplir(s, {{QStringLiteral("Savon noir"), QVariant(), QVariant()}});
        s.exec(QStringLiteral("DROP TABLE produit_recherche_termes"));
        s.exec(QStringLiteral("DROP TABLE produit_recherche"));
        const Resultat r = chercher(s, QStringLiteral("noir"), recherche_produit::NOM, Casse::Unicode);
        QVERIFY(r.r.condition.isEmpty());
        QCOMPARE(r.indexee.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestProduitRecherche)
#include "tst_produit_recherche.moc"
