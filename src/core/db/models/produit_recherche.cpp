#include "core/db/models/produit_recherche.h"

#include "core/db/base.h"
#include "core/platform/console.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace recherche_produit {

namespace {

const QString FTS = QStringLiteral("produit_recherche");
const QString TERMES = QStringLiteral("produit_recherche_termes");
const QString FTS_AUTRES = QStringLiteral("produit_recherche_autres");
const QString TERMES_AUTRES = QStringLiteral("produit_recherche_autres_termes");
const QString TRANCHES = QStringLiteral("produit_recherche_tranches");
const QString CLES = QStringLiteral("produit_recherche_cles");
const QString TRIGGER_AJOUT = QStringLiteral("produit_recherche_ajout");
const QString TRIGGER_MODIF = QStringLiteral("produit_recherche_modif");
const QString TRIGGER_SUPPR = QStringLiteral("produit_recherche_suppr");

// A row of the index is numbered (run << 32) + product id: the ids an index
// row can carry, the others are left out (and the index then unused).
constexpr qint64 ID_MAX = 4294967295LL;
const QString MASQUE = QStringLiteral("4294967295");
// Distinct names per run when the names are cut, and how far above that a
// run may grow before the next start-up cuts them again.
constexpr int TAILLE_TRANCHE = 32;
constexpr int TRANCHE_MAX = 8 * TAILLE_TRANCHE;
// Runs are numbered apart, so that one could later be split in place.
constexpr int ECART_TRANCHES = 1024;
// The first group of runs a page reads holds at least this many candidates;
// a run with more than CANDIDATS_PAR_TRANCHE is read by the caller's walk.
constexpr int LOT_MIN = 64;
constexpr int CANDIDATS_PAR_TRANCHE = 1000;
// A text of one or two characters is looked up through the trigrams that
// begin with it; above this many products holding them (summed over the
// trigrams), or this many trigrams, it is held by so many names that the
// caller's ordered walk fills its page at once.
constexpr qint64 DENSE = 20000;
constexpr int TERMES_MAX = 200;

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

// The run of a name: the last whose first name is not above it (none for a
// name that is not text and sorts before every text: the first).
QString tranche_de(const QString& nom)
{
    return QStringLiteral("COALESCE((SELECT tranche FROM %1 WHERE borne <= %2 ORDER BY borne DESC LIMIT 1), 0)")
        .arg(TRANCHES, nom);
}

// The index rows of product `ligne.id`, whatever its name was when they were
// written: the key table keeps their number.
QString suppression(const QString& ligne)
{
    return QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT cle FROM %3 WHERE id = %4.id);"
                          " DELETE FROM %2 WHERE rowid = (SELECT cle FROM %3 WHERE id = %4.id);"
                          " DELETE FROM %3 WHERE id = %4.id;")
        .arg(FTS, FTS_AUTRES, CLES, ligne);
}

QString insertion(const QString& ligne)
{
    return QStringLiteral("INSERT INTO %1 (id, cle) SELECT %4.id, (%5 << 32) + %4.id WHERE %4.id BETWEEN 1 AND %7;"
                          " INSERT INTO %2 (rowid, nom) SELECT cle, %4.nom || %6 FROM %1 WHERE id = %4.id;"
                          " INSERT INTO %3 (rowid, categorie, code_barre)"
                          " SELECT cle, %8 || %6, %4.code_barre || %6 FROM %1 WHERE id = %4.id;")
        .arg(CLES, FTS, FTS_AUTRES, ligne, tranche_de(ligne + QStringLiteral(".nom")), FIN, MASQUE,
             libelle_categorie(ligne));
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
        o.push_back({QStringLiteral("table"), TRANCHES,
                     QStringLiteral("CREATE TABLE %1 (tranche INTEGER PRIMARY KEY, borne TEXT NOT NULL UNIQUE)").arg(TRANCHES)});
        o.push_back({QStringLiteral("table"), CLES,
                     QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, cle INTEGER NOT NULL)").arg(CLES)});
        o.push_back({QStringLiteral("table"), FTS,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(nom, tokenize='trigram', columnsize=0)").arg(FTS)});
        o.push_back({QStringLiteral("table"), FTS_AUTRES,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(categorie, code_barre, tokenize='trigram',"
                                    " columnsize=0)")
                         .arg(FTS_AUTRES)});
        o.push_back({QStringLiteral("table"), TERMES,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5vocab(%2, 'col')").arg(TERMES, FTS)});
        o.push_back({QStringLiteral("table"), TERMES_AUTRES,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5vocab(%2, 'col')").arg(TERMES_AUTRES, FTS_AUTRES)});
        // A row replaced (REPLACE deletes without firing the delete trigger)
        // leaves no rows of its old name behind.
        o.push_back({QStringLiteral("trigger"), TRIGGER_AJOUT,
                     QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON produit BEGIN %2 %3 END")
                         .arg(TRIGGER_AJOUT, suppression(QStringLiteral("NEW")), insertion(QStringLiteral("NEW")))});
        o.push_back({QStringLiteral("trigger"), TRIGGER_MODIF,
                     QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF id, nom, categorie, code_barre ON produit BEGIN"
                                    " %2 %3 %4 END")
                         .arg(TRIGGER_MODIF, suppression(QStringLiteral("OLD")), suppression(QStringLiteral("NEW")),
                              insertion(QStringLiteral("NEW")))});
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

qint64 nombre_de(Session& s, const QString& sql, const QVariantList& binds)
{
    QSqlQuery& q = s.preparee(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    Session::exec(q);
    const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return n;
}

// A quoted FTS5 string: the text taken as it is.
QString chaine_fts(const QString& texte)
{
    QString t = texte;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// What the index gives for one text: the candidates of each table, as a
// MATCH expression; or `Tout` when it cannot narrow (the caller's condition
// alone reads), or `Rien` when no product can match.
struct Source {
    QString table;
    QString expression;
};
struct Plan {
    enum Verdict { Index, Tout, Rien } verdict = Tout;
    std::vector<Source> sources;
};

QString filtre_colonnes(const Partie& p)
{
    return QLatin1Char('{') + p.colonnes.join(QLatin1Char(' ')) + QStringLiteral("} : ");
}

// Through the trigrams: the longest run of characters whose matches the
// index's folding keeps, as a phrase; none shorter than three.
std::optional<Plan> par_phrase(const std::vector<Caractere>& cars, int champs)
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
    Plan plan;
    plan.verdict = Plan::Index;
    for (const Partie& p : parties(champs))
        plan.sources.push_back({p.table, filtre_colonnes(p) + chaine_fts(phrase)});
    return plan;
}

// Through the index's list of trigrams: those that begin with one or two
// characters of the text (the text itself when it is that short), found in
// the list and then looked up together.
Plan par_debuts(Session& s, const std::vector<Caractere>& cars, int champs)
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
    Plan plan;
    plan.verdict = Plan::Rien;
    qint64 produits = 0;
    for (const Partie& p : parties(champs)) {
        QStringList colonnes;
        for (const QString& c : p.colonnes)
            colonnes << QLatin1Char('\'') + c + QLatin1Char('\'');
        QSqlQuery& q = s.preparee(QStringLiteral("SELECT term, doc FROM %1 WHERE term >= ? AND term < ? AND col IN (%2)")
                                      .arg(p.termes, colonnes.join(QLatin1Char(','))));
        QStringList termes;
        for (const QString& d : debuts) {
            q.bindValue(0, d);
            q.bindValue(1, d + apres);
            Session::exec(q);
            while (q.next()) {
                produits += q.value(1).toLongLong();
                const QString terme = q.value(0).toString();
                if (!termes.contains(terme))
                    termes << terme;
                if (produits > DENSE || termes.size() > TERMES_MAX) {
                    q.finish();
                    return Plan{};
                }
            }
            q.finish();
        }
        if (termes.isEmpty())
            continue;
        QStringList chaines;
        for (const QString& t : termes)
            chaines << chaine_fts(t);
        plan.verdict = Plan::Index;
        plan.sources.push_back({p.table, filtre_colonnes(p) + QLatin1Char('(') + chaines.join(QStringLiteral(" OR "))
                                             + QLatin1Char(')')});
    }
    return plan;
}

Plan planifier(Session& s, const QString& terme, int champs, Casse casse)
{
    if (terme.isEmpty() || !(champs & (NOM | CATEGORIE | CODE_BARRE)))
        return {};
    // A product whose id no index row can carry is not in the index.
    QSqlQuery& bornes = s.preparee(QStringLiteral("SELECT (SELECT min(id) FROM produit), (SELECT max(id) FROM produit)"));
    Session::exec(bornes);
    const bool hors = bornes.next() && !bornes.value(0).isNull()
                      && (bornes.value(0).toLongLong() < 1 || bornes.value(1).toLongLong() > ID_MAX);
    bornes.finish();
    if (hors)
        return {};
    const std::vector<Caractere> cars = caracteres(terme, casse);
    if (cars.size() >= 3)
        if (auto p = par_phrase(cars, champs))
            return *p;
    return par_debuts(s, cars, champs);
}

// The candidates' ids among the index rows numbered from `de` (included) to
// `a` (excluded), as a condition on `alias.id`.
Restriction parmi(const QString& alias, const std::vector<Source>& sources, std::optional<qint64> de,
                  std::optional<qint64> a)
{
    Restriction r;
    QStringList parts;
    for (const Source& src : sources) {
        QString sql = QStringLiteral("SELECT rowid & %2 FROM %1 WHERE %1 MATCH ?").arg(src.table, MASQUE);
        r.binds << src.expression;
        if (de) {
            sql += QStringLiteral(" AND rowid >= ?");
            r.binds << *de;
        }
        if (a) {
            sql += QStringLiteral(" AND rowid < ?");
            r.binds << *a;
        }
        parts << sql;
    }
    r.condition = QStringLiteral("%1.id IN (%2)").arg(alias, parts.join(QStringLiteral(" UNION ALL ")));
    return r;
}

// The index rows of a plan's sources from a number on, in their order, each
// once (a product found in both tables is met once).
class Flux {
public:
    Flux(Session& s, const std::vector<Source>& sources, qint64 depuis)
    {
        for (const Source& src : sources) {
            QSqlQuery& q = s.preparee(
                QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? AND rowid >= ? ORDER BY rowid").arg(src.table));
            q.bindValue(0, src.expression);
            q.bindValue(1, depuis);
            Session::exec(q);
            m_curseurs.push_back({&q, std::nullopt});
            avancer(m_curseurs.back());
        }
    }
    ~Flux()
    {
        for (Curseur& c : m_curseurs)
            c.q->finish();
    }
    Flux(const Flux&) = delete;
    Flux& operator=(const Flux&) = delete;

    std::optional<qint64> tete() const
    {
        std::optional<qint64> m;
        for (const Curseur& c : m_curseurs)
            if (c.tete && (!m || *c.tete < *m))
                m = c.tete;
        return m;
    }
    void suivant()
    {
        const auto m = tete();
        for (Curseur& c : m_curseurs)
            if (c.tete && c.tete == m)
                avancer(c);
    }

private:
    struct Curseur {
        QSqlQuery* q;
        std::optional<qint64> tete;
    };
    static void avancer(Curseur& c)
    {
        if (c.q->next())
            c.tete = c.q->value(0).toLongLong();
        else
            c.tete.reset();
    }
    std::vector<Curseur> m_curseurs;
};

qint64 tranche(qint64 cle)
{
    return cle >> 32;
}

// Every product of run `numero` and of the runs after it, as a condition on
// `alias.nom` (none for the first run: it also holds the names that are not
// text, which sort before every text).
Restriction depuis_tranche(Session& s, const QString& alias, qint64 numero)
{
    if (numero == 0)
        return {};
    QSqlQuery q = s.exec(QStringLiteral("SELECT borne FROM %1 WHERE tranche = ?").arg(TRANCHES), {numero});
    // Rows of the runs before it are read already: no walk from further back.
    if (!q.next())
        throw DbError(QStringLiteral("Index de recherche des produits incohérent."));
    return {QStringLiteral("%1.nom >= ?").arg(alias), {q.value(0)}};
}

bool index_complet(Session& s)
{
    QStringList marques;
    QVariantList noms;
    for (const Objet& o : objets()) {
        marques << QStringLiteral("?");
        noms << o.nom;
    }
    QSqlQuery q = s.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN (%1)").arg(marques.join(QLatin1Char(','))),
                         noms);
    QHash<QString, QString> presents;
    while (q.next())
        presents.insert(q.value(0).toString(), q.value(1).toString());
    for (const Objet& o : objets())
        if (presents.value(o.nom) != o.sql)
            return false;
    // Written by a program that kept no index (the triggers missing then),
    // the index counts other products than the table.
    const qint64 produits =
        nombre_de(s, QStringLiteral("SELECT count(*) FROM produit WHERE id BETWEEN 1 AND %1").arg(MASQUE), {});
    for (const QString& t : {CLES, FTS, FTS_AUTRES})
        if (nombre_de(s, QStringLiteral("SELECT count(*) FROM %1").arg(t), {}) != produits)
            return false;
    // Names added since the cut, all between the same two runs' first names,
    // make one run hold many: a page would read them all.
    return nombre_de(s, QStringLiteral("SELECT COALESCE(max(n), 0) FROM (SELECT count(*) AS n FROM %1 GROUP BY cle >> 32)")
                            .arg(CLES),
                     {})
           <= TRANCHE_MAX;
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

// Fills the empty index from the products: the names cut into runs, each
// product's number, then the texts in the order of the numbers (the index
// is written fastest so).
void remplir(Session& s)
{
    s.exec(QStringLiteral("INSERT INTO %1 (tranche, borne) VALUES (0, '')").arg(TRANCHES));
    s.exec(QStringLiteral("INSERT INTO %1 (tranche, borne) SELECT (r / %2) * %3, nom FROM"
                          " (SELECT nom, row_number() OVER (ORDER BY nom) - 1 AS r FROM"
                          "  (SELECT DISTINCT nom FROM produit WHERE typeof(nom) = 'text' AND nom > ''))"
                          " WHERE r > 0 AND r % %2 = 0")
               .arg(TRANCHES)
               .arg(TAILLE_TRANCHE)
               .arg(ECART_TRANCHES));
    s.exec(QStringLiteral("INSERT INTO %1 (id, cle) SELECT p.id, (%2 << 32) + p.id FROM produit p"
                          " WHERE p.id BETWEEN 1 AND %3")
               .arg(CLES, tranche_de(QStringLiteral("p.nom")), MASQUE));
    s.exec(QStringLiteral("INSERT INTO %1 (rowid, nom) SELECT k.cle, p.nom || %3 FROM %2 k JOIN produit p ON p.id = k.id"
                          " ORDER BY k.cle")
               .arg(FTS, CLES, FIN));
    s.exec(QStringLiteral("INSERT INTO %1 (rowid, categorie, code_barre) SELECT k.cle, %3 || %4, p.code_barre || %4"
                          " FROM %2 k JOIN produit p ON p.id = k.id ORDER BY k.cle")
               .arg(FTS_AUTRES, CLES, libelle_categorie(QStringLiteral("p")), FIN));
    // One segment each: the lists of trigrams read at once.
    for (const QString& t : {FTS, FTS_AUTRES})
        s.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')").arg(t));
}

} // namespace

Restriction restreindre(Session& s, const QString& alias, const QString& terme, int champs, Casse casse)
{
    try {
        const Plan plan = planifier(s, terme, champs, casse);
        if (plan.verdict == Plan::Rien)
            return {QStringLiteral("0"), {}};
        if (plan.verdict == Plan::Tout)
            return {};
        // Each table counted apart, up to the bound: a union would be read
        // whole before its count.
        qint64 total = 0;
        for (const Source& src : plan.sources) {
            total += nombre_de(s, QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT ?)")
                                      .arg(src.table),
                               {src.expression, CANDIDATS_MAX + 1 - total});
            if (total > CANDIDATS_MAX)
                return {};
        }
        return parmi(alias, plan.sources, std::nullopt, std::nullopt);
    } catch (const std::exception& e) {
        // Without the index the caller's condition alone reads every name:
        // slower, the same products.
        platform::console(QStringLiteral("⚠️ Index de recherche des produits inutilisable: ")
                          + QString::fromUtf8(e.what()));
        return {};
    }
}

void lire_dans_l_ordre(Session& s, const QString& alias, const QString& terme, int champs, Casse casse, int nombre,
                       const Lecture& lire, const std::optional<QString>& apres_nom)
{
    if (nombre < 0) {
        lire(restreindre(s, alias, terme, champs, casse), nombre);
        return;
    }
    if (nombre == 0)
        return;
    Plan plan;
    std::unique_ptr<Flux> flux;
    try {
        plan = planifier(s, terme, champs, casse);
        if (plan.verdict == Plan::Index) {
            qint64 depuis = 0;
            if (apres_nom)
                depuis = nombre_de(s, QStringLiteral("SELECT %1").arg(tranche_de(QStringLiteral("?"))), {*apres_nom}) << 32;
            flux = std::make_unique<Flux>(s, plan.sources, depuis);
        }
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("⚠️ Index de recherche des produits inutilisable: ")
                          + QString::fromUtf8(e.what()));
        plan = Plan{};
    }
    if (plan.verdict == Plan::Rien)
        return;
    if (plan.verdict == Plan::Tout) {
        lire({}, nombre);
        return;
    }
    // Whole runs at a time, at least as many candidates as rows wanted: the
    // caller's rows of these runs come before those of any later run. A
    // group whose candidates the caller's condition turns away is followed by
    // one twice as large.
    int reste = nombre;
    qint64 cible = std::max(nombre, LOT_MIN);
    while (reste > 0 && flux->tete()) {
        const qint64 de = *flux->tete();
        qint64 lus = 0, dans_tranche = 0, derniere = de;
        std::optional<qint64> a;
        while (const auto t = flux->tete()) {
            if (tranche(*t) != tranche(derniere)) {
                if (lus >= cible) {
                    a = *t;
                    break;
                }
                dans_tranche = 0;
            }
            if (++dans_tranche > CANDIDATS_PAR_TRANCHE) {
                // A run far above its share (names added since the cut, all
                // between the same two first names): its candidates are many,
                // so the ordered walk from its first name fills the page soon.
                const qint64 grosse = tranche(*t) << 32;
                if (de < grosse)
                    reste -= lire(parmi(alias, plan.sources, de, grosse), reste);
                if (reste > 0)
                    lire(depuis_tranche(s, alias, tranche(*t)), reste);
                return;
            }
            derniere = *t;
            ++lus;
            flux->suivant();
        }
        reste -= lire(parmi(alias, plan.sources, de, a), reste);
        cible = std::min<qint64>(cible * 2, std::numeric_limits<int>::max());
    }
}

void reconstruire_index(Session& s)
{
    unit_of_work(s, [&] {
        creer_objets(s);
        remplir(s);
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
        reconstruire_index(s);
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
