#include "core/db/models/produit_recherche.h"

#include "core/db/base.h"
#include "core/platform/console.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace recherche_produit {

namespace {

// The names apart from the other texts: a search of the names never reads
// through the trigrams of the categories, which many products share.
const QString FTS = QStringLiteral("produit_recherche");
const QString TERMES = QStringLiteral("produit_recherche_termes");
const QString FTS_AUTRES = QStringLiteral("produit_recherche_autres");
const QString TERMES_AUTRES = QStringLiteral("produit_recherche_autres_termes");
const QString TRIGGER_AJOUT = QStringLiteral("produit_recherche_ajout");
const QString TRIGGER_MODIF = QStringLiteral("produit_recherche_modif");
const QString TRIGGER_SUPPR = QStringLiteral("produit_recherche_suppr");

// Each indexed text ends with two characters no one types: every character
// of the text then begins a trigram, so the index's list of trigrams finds
// the texts holding a substring of one or two characters (the trigrams that
// begin with it).
const QString FIN = QStringLiteral("char(1, 1)");

// The category as the lists show and search it.
QString libelle_categorie(const QString& ligne)
{
    return QStringLiteral("COALESCE(NULLIF(%1.categorie, ''), 'Non classé')").arg(ligne);
}

QString insertion(const QString& ligne)
{
    // OR REPLACE: a product row replaced by a program that uses REPLACE
    // (its delete fires no trigger) never makes that write fail.
    return QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, nom) VALUES (%3.id, %3.nom || %5);"
                          " INSERT OR REPLACE INTO %2 (rowid, categorie, code_barre)"
                          " VALUES (%3.id, %4 || %5, %3.code_barre || %5)")
        .arg(FTS, FTS_AUTRES, ligne, libelle_categorie(ligne), FIN);
}

QString suppression(const QString& ligne)
{
    return QStringLiteral("DELETE FROM %1 WHERE rowid = %3.id; DELETE FROM %2 WHERE rowid = %3.id;")
        .arg(FTS, FTS_AUTRES, ligne);
}

struct Objet {
    QString type;
    QString nom;
    QString sql;
};

// Every object of the index with its creating statement, compared with the
// one stored in the file: a file whose objects differ (another version) gets
// them again, and a full rebuild.
const std::vector<Objet>& objets()
{
    static const std::vector<Objet> liste = [] {
        std::vector<Objet> o;
        o.push_back({QStringLiteral("table"), FTS,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(nom, tokenize='trigram', columnsize=0)").arg(FTS)});
        o.push_back({QStringLiteral("table"), FTS_AUTRES,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(categorie, code_barre, tokenize='trigram',"
                                    " columnsize=0)")
                         .arg(FTS_AUTRES)});
        o.push_back({QStringLiteral("table"), TERMES,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5vocab(%2, 'instance')").arg(TERMES, FTS)});
        o.push_back({QStringLiteral("table"), TERMES_AUTRES,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5vocab(%2, 'instance')").arg(TERMES_AUTRES, FTS_AUTRES)});
        o.push_back({QStringLiteral("trigger"), TRIGGER_AJOUT,
                     QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON produit BEGIN %2; END")
                         .arg(TRIGGER_AJOUT, insertion(QStringLiteral("NEW")))});
        o.push_back({QStringLiteral("trigger"), TRIGGER_MODIF,
                     QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF id, nom, categorie, code_barre ON produit BEGIN"
                                    " %2 %3; END")
                         .arg(TRIGGER_MODIF, suppression(QStringLiteral("OLD")), insertion(QStringLiteral("NEW")))});
        o.push_back({QStringLiteral("trigger"), TRIGGER_SUPPR,
                     QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON produit BEGIN %2 END")
                         .arg(TRIGGER_SUPPR, suppression(QStringLiteral("OLD")))});
        return o;
    }();
    return liste;
}

// The index's tables a search of `champs` reads, with the columns of each.
struct Partie {
    QString table, termes;
    QStringList colonnes;
};

std::vector<Partie> parties(int champs)
{
    std::vector<Partie> out;
    if (champs & NOM)
        out.push_back({FTS, TERMES, {QStringLiteral("nom")}});
    QStringList autres;
    if (champs & CATEGORIE)
        autres << QStringLiteral("categorie");
    if (champs & CODE_BARRE)
        autres << QStringLiteral("code_barre");
    if (!autres.isEmpty())
        out.push_back({FTS_AUTRES, TERMES_AUTRES, autres});
    return out;
}

// ---- reading -----------------------------------------------------------------

// One character of the search text, and the forms under which the index
// may hold the characters that the caller's condition matches with it.
struct Caractere {
    QString texte;          // the character as typed (one or two UTF-16 units)
    QStringList formes;     // prefixes to look up among the index's trigrams
    bool sur = true;        // the trigram index's folding cannot lose a match of it
};

std::vector<Caractere> caracteres(const QString& terme, Casse casse)
{
    const bool tout_ascii = std::all_of(terme.begin(), terme.end(), [](QChar c) { return c.unicode() < 0x80; });
    // condition_contient reads an ASCII text with LIKE.
    const bool unicode = casse == Casse::Unicode && !tout_ascii;
    std::vector<Caractere> out;
    for (qsizetype i = 0; i < terme.size(); ++i) {
        Caractere c;
        const bool paire = terme[i].isHighSurrogate() && i + 1 < terme.size() && terme[i + 1].isLowSurrogate();
        c.texte = terme.mid(i, paire ? 2 : 1);
        if (paire)
            ++i;
        // The characters the condition takes for this one: LIKE folds A to Z
        // and takes any other as it is, the GLOB pattern takes a cased
        // letter's two forms.
        QStringList pris{c.texte};
        if (!paire) {
            const QChar q = c.texte[0];
            if (q.unicode() < 0x80) {
                pris << c.texte.toLower() << c.texte.toUpper();
            } else if (unicode && q.toLower() != q.toUpper()) {
                pris = QStringList{QString(q.toLower()), QString(q.toUpper())};
                // Two forms the index might fold apart: no trigram through it.
                c.sur = false;
            }
        }
        // The index holds each character folded as Unicode's simple case
        // folding does: one of these forms of it.
        QSet<QString> formes;
        for (const QString& x : pris) {
            formes << x.toLower() << x.toCaseFolded();
            if (x.toLower() == x.toUpper())
                formes << x;
        }
        c.formes = QStringList(formes.begin(), formes.end());
        c.formes.sort();
        out.push_back(std::move(c));
    }
    return out;
}

qint64 compter(Session& s, const QString& sql, const QVariantList& binds)
{
    QSqlQuery& q = s.preparee(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    Session::exec(q);
    const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return n;
}

// One query of candidates' ids and its values.
struct Ensemble {
    QString sql;
    QVariantList binds;
};

// The restriction to the union of `ensembles`, unless their candidates are
// more than CANDIDATS_MAX. Each is counted apart, up to the bound: a union
// would be read whole before its count.
Restriction borner(Session& s, const QString& alias, const std::vector<Ensemble>& ensembles)
{
    qint64 total = 0;
    QStringList sql;
    Restriction r;
    for (const Ensemble& e : ensembles) {
        QVariantList sonde = e.binds;
        sonde << CANDIDATS_MAX + 1 - total;
        total += compter(s, QStringLiteral("SELECT count(*) FROM (%1 LIMIT ?)").arg(e.sql), sonde);
        if (total > CANDIDATS_MAX)
            return {};
        sql << e.sql;
        r.binds << e.binds;
    }
    r.condition = QStringLiteral("%1.id IN (%2)").arg(alias, sql.join(QStringLiteral(" UNION ALL ")));
    return r;
}

// Through the trigrams: the longest run of characters whose matches the
// index's folding keeps, as a phrase.
std::optional<Restriction> par_trigrammes(Session& s, const QString& alias, const std::vector<Caractere>& cars,
                                          int champs)
{
    size_t debut = 0, longueur = 0;
    for (size_t i = 0; i < cars.size();) {
        size_t j = i;
        while (j < cars.size() && cars[j].sur)
            ++j;
        if (j - i > longueur) {
            debut = i;
            longueur = j - i;
        }
        i = j + 1;
    }
    if (longueur < 3)
        return std::nullopt;
    QString phrase;
    for (size_t i = debut; i < debut + longueur; ++i)
        phrase += cars[i].texte;
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    std::vector<Ensemble> ensembles;
    for (const Partie& p : parties(champs))
        ensembles.push_back({QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?").arg(p.table),
                             {QStringLiteral("{%1} : \"%2\"").arg(p.colonnes.join(QLatin1Char(' ')), phrase)}});
    return borner(s, alias, ensembles);
}

// Through the index's list of trigrams: those that begin with one or two
// characters of the text (the text itself when it is that short).
Restriction par_debuts(Session& s, const QString& alias, const std::vector<Caractere>& cars, int champs)
{
    // The window of the text with the fewest forms to look up.
    const size_t taille = std::min<size_t>(2, cars.size());
    size_t debut = 0;
    qsizetype moins = -1;
    for (size_t i = 0; i + taille <= cars.size(); ++i) {
        qsizetype n = 1;
        for (size_t k = i; k < i + taille; ++k)
            n *= cars[k].formes.size();
        if (moins < 0 || n < moins) {
            moins = n;
            debut = i;
        }
    }
    QStringList debuts{QString()};
    for (size_t k = debut; k < debut + taille; ++k) {
        QStringList suite;
        for (const QString& d : debuts)
            for (const QString& f : cars[k].formes)
                suite << d + f;
        debuts = suite;
    }
    // Past the greatest character: the bound of the trigrams with that start.
    const QString apres = QString::fromUcs4(U"\U0010FFFF");
    std::vector<Ensemble> ensembles;
    for (const Partie& p : parties(champs)) {
        QStringList colonnes;
        for (const QString& c : p.colonnes)
            colonnes << QLatin1Char('\'') + c + QLatin1Char('\'');
        for (const QString& d : debuts)
            ensembles.push_back({QStringLiteral("SELECT doc FROM %1 WHERE term >= ? AND term < ? AND col IN (%2)")
                                     .arg(p.termes, colonnes.join(QLatin1Char(','))),
                                 {d, d + apres}});
    }
    return borner(s, alias, ensembles);
}

bool index_complet(Session& s)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name IN (?, ?, ?, ?, ?, ?, ?)"),
                         {FTS, FTS_AUTRES, TERMES, TERMES_AUTRES, TRIGGER_AJOUT, TRIGGER_MODIF, TRIGGER_SUPPR});
    QHash<QString, QString> presents;
    while (q.next())
        presents.insert(q.value(1).toString(), q.value(2).toString());
    for (const Objet& o : objets())
        if (presents.value(o.nom) != o.sql)
            return false;
    // Written by a program that kept no index (the triggers missing then),
    // the index counts other products than the table.
    const qint64 produits = compter(s, QStringLiteral("SELECT count(*) FROM produit"), {});
    return produits == compter(s, QStringLiteral("SELECT count(*) FROM %1").arg(FTS), {})
           && produits == compter(s, QStringLiteral("SELECT count(*) FROM %1").arg(FTS_AUTRES), {});
}

void creer_objets(Session& s)
{
    // Made again whole: a table of another definition goes with its triggers.
    const auto& liste = objets();
    for (auto it = liste.rbegin(); it != liste.rend(); ++it)
        s.exec(QStringLiteral("DROP %1 IF EXISTS %2").arg(it->type.toUpper(), it->nom));
    for (const Objet& o : liste)
        s.exec(o.sql);
}

} // namespace

Restriction restreindre(Session& s, const QString& alias, const QString& terme, int champs, Casse casse)
{
    if (terme.isEmpty() || !(champs & (NOM | CATEGORIE | CODE_BARRE)))
        return {};
    try {
        const std::vector<Caractere> cars = caracteres(terme, casse);
        if (cars.size() >= 3)
            if (auto r = par_trigrammes(s, alias, cars, champs))
                return *r;
        return par_debuts(s, alias, cars, champs);
    } catch (const std::exception& e) {
        // Without the index the caller's condition alone reads every name:
        // slower, the same products.
        platform::console(QStringLiteral("⚠️ Index de recherche des produits inutilisable: ")
                          + QString::fromUtf8(e.what()));
        return {};
    }
}

void reconstruire_index(Session& s)
{
    unit_of_work(s, [&] {
        s.exec(QStringLiteral("DELETE FROM %1").arg(FTS));
        s.exec(QStringLiteral("DELETE FROM %1").arg(FTS_AUTRES));
        s.exec(QStringLiteral("INSERT INTO %1 (rowid, nom) SELECT p.id, p.nom || %2 FROM produit p").arg(FTS, FIN));
        s.exec(QStringLiteral("INSERT INTO %1 (rowid, categorie, code_barre)"
                              " SELECT p.id, %2 || %3, p.code_barre || %3 FROM produit p")
                   .arg(FTS_AUTRES, libelle_categorie(QStringLiteral("p")), FIN));
        // One segment each: the lists of trigrams read at once.
        for (const QString& t : {FTS, FTS_AUTRES})
            s.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')").arg(t));
    });
}

bool assurer_index(Session& s)
{
    try {
        if (index_complet(s))
            return false;
    } catch (const std::exception&) {
        // A damaged or foreign index is made again below.
    }
    try {
        QElapsedTimer chrono;
        chrono.start();
        unit_of_work(s, [&] {
            creer_objets(s);
            reconstruire_index(s);
        });
        platform::console(QStringLiteral("✅ Index de recherche des produits construit en %1 ms").arg(chrono.elapsed()));
        return true;
    } catch (const std::exception& e) {
        // Only speed depends on it: the file still opens, searched without it.
        platform::console(QStringLiteral("⚠️ Index de recherche des produits non créé: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void supprimer_index(Session& s)
{
    unit_of_work(s, [&] {
        const auto& liste = objets();
        // Triggers first: they name the tables.
        for (auto it = liste.rbegin(); it != liste.rend(); ++it)
            s.exec(QStringLiteral("DROP %1 IF EXISTS %2").arg(it->type.toUpper(), it->nom));
    });
}

QStringList objets_index()
{
    QStringList noms;
    for (const Objet& o : objets())
        noms << o.nom;
    return noms;
}

} // namespace recherche_produit
