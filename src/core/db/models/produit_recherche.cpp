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
// begin with it. Above DENSE products holding them (summed over the
// trigrams) it is held by so many names that the caller's ordered walk over
// the first names likely fills its page: at least PREMIERS_NOMS of them, or
// four times the page. Only a page it leaves short lists every such trigram
// (up to DENSE_MAX products: longer lists cost more than the walk); never
// more than TERMES_MAX trigrams, looked up together.
constexpr qint64 DENSE = 5000;
constexpr qint64 DENSE_MAX = 400000;
constexpr int PREMIERS_NOMS = 256;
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
// (Each run counts its products, so that start-up sees a run grown far above
// its share without counting them all.)
QString suppression(const QString& ligne)
{
    return QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT cle FROM %3 WHERE id = %4.id);"
                          " DELETE FROM %2 WHERE rowid = (SELECT cle FROM %3 WHERE id = %4.id);"
                          " UPDATE %5 SET nombre = nombre - 1 WHERE tranche = (SELECT cle >> 32 FROM %3 WHERE id = %4.id);"
                          " DELETE FROM %3 WHERE id = %4.id;")
        .arg(FTS, FTS_AUTRES, CLES, ligne, TRANCHES);
}

QString insertion(const QString& ligne)
{
    return QStringLiteral("INSERT INTO %1 (id, cle) SELECT %4.id, (%5 << 32) + %4.id WHERE %4.id BETWEEN 1 AND %7;"
                          " INSERT INTO %2 (rowid, nom) SELECT cle, %4.nom || %6 FROM %1 WHERE id = %4.id;"
                          " INSERT INTO %3 (rowid, categorie, code_barre)"
                          " SELECT cle, %8 || %6, %4.code_barre || %6 FROM %1 WHERE id = %4.id;"
                          " UPDATE %9 SET nombre = nombre + 1 WHERE tranche = (SELECT cle >> 32 FROM %1 WHERE id = %4.id);")
        .arg(CLES, FTS, FTS_AUTRES, ligne, tranche_de(ligne + QStringLiteral(".nom")), FIN, MASQUE,
             libelle_categorie(ligne), TRANCHES);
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
                     QStringLiteral("CREATE TABLE %1 (tranche INTEGER PRIMARY KEY, borne TEXT NOT NULL UNIQUE,"
                                    " nombre INTEGER NOT NULL DEFAULT 0)")
                         .arg(TRANCHES)});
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

// Whether the index folds a letter's two forms to one character: the
// accented letters of Latin-1 and Latin Extended-A, paired one to one (the
// trigram tokenizer folds them as Unicode does). A pair with a form in ASCII
// ("ı" and "I", "ſ" and "S") is left out: the index folds that form to
// another letter.
bool pliees_ensemble(QChar bas, QChar haut)
{
    const auto accentuee = [](QChar x) { return x.unicode() >= 0xC0 && x.unicode() <= 0x17F; };
    return accentuee(bas) && accentuee(haut) && bas.toUpper() == haut && haut.toLower() == bas;
}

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
                // Two forms the index might fold apart: no trigram through
                // it (an accented letter's two forms fold to one).
                c.sur = pliees_ensemble(q.toLower(), q.toUpper());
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
    // Dense: a short text many names hold, its trigrams not listed yet.
    enum Verdict { Index, Tout, Rien, Dense } verdict = Tout;
    std::vector<Source> sources;
    QStringList debuts;   // Dense: the starts of its trigrams
    int champs = 0;
};

QString filtre_colonnes(const Partie& p)
{
    return QLatin1Char('{') + p.colonnes.join(QLatin1Char(' ')) + QStringLiteral("} : ");
}

// Through the trigrams: every run of characters whose matches the index's
// folding keeps, three long or more, each a phrase the name must hold.
std::optional<Plan> par_phrases(const std::vector<Caractere>& cars, int champs)
{
    QStringList phrases;
    for (size_t i = 0; i < cars.size();) {
        size_t j = i;
        QString phrase;
        while (j < cars.size() && cars[j].sur)
            phrase += cars[j++].texte;
        if (j - i >= 3)
            phrases << chaine_fts(phrase);
        i = j + 1;
    }
    if (phrases.isEmpty())
        return std::nullopt;
    Plan plan;
    plan.verdict = Plan::Index;
    for (const Partie& p : parties(champs))
        plan.sources.push_back({p.table, filtre_colonnes(p) + QLatin1Char('(') + phrases.join(QStringLiteral(" AND "))
                                             + QLatin1Char(')')});
    return plan;
}

// The index's trigrams of `champs` that begin with one of `debuts`, as one
// lookup per table; none when they are held by more than `produits_max`
// products (summed over the trigrams) or number more than TERMES_MAX.
std::optional<std::vector<Source>> termes(Session& s, const QStringList& debuts, int champs, qint64 produits_max)
{
    // Past the greatest character: the bound of the trigrams with that start.
    const QString apres = QString::fromUcs4(U"\U0010FFFF");
    std::vector<Source> sources;
    qint64 produits = 0;
    for (const Partie& p : parties(champs)) {
        QStringList colonnes;
        for (const QString& c : p.colonnes)
            colonnes << QLatin1Char('\'') + c + QLatin1Char('\'');
        QSqlQuery& q = s.preparee(QStringLiteral("SELECT term, doc FROM %1 WHERE term >= ? AND term < ? AND col IN (%2)")
                                      .arg(p.termes, colonnes.join(QLatin1Char(','))));
        QStringList trouves;
        for (const QString& d : debuts) {
            q.bindValue(0, d);
            q.bindValue(1, d + apres);
            Session::exec(q);
            while (q.next()) {
                produits += q.value(1).toLongLong();
                const QString t = q.value(0).toString();
                if (!trouves.contains(t))
                    trouves << t;
                if (produits > produits_max || trouves.size() > TERMES_MAX) {
                    q.finish();
                    return std::nullopt;
                }
            }
            q.finish();
        }
        if (trouves.isEmpty())
            continue;
        QStringList chaines;
        for (const QString& t : trouves)
            chaines << chaine_fts(t);
        sources.push_back({p.table, filtre_colonnes(p) + QLatin1Char('(') + chaines.join(QStringLiteral(" OR "))
                                        + QLatin1Char(')')});
    }
    return sources;
}

// Through the index's list of trigrams: those that begin with one or two
// characters of the text (the text itself when it is that short).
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
    Plan plan;
    plan.debuts = QStringList{QString()};
    for (size_t k = debut; k < debut + taille; ++k) {
        QStringList suite;
        for (const QString& d : plan.debuts)
            for (const QString& f : cars[k].formes)
                suite << d + f;
        plan.debuts = suite;
    }
    plan.champs = champs;
    auto sources = termes(s, plan.debuts, champs, DENSE);
    if (!sources)
        plan.verdict = Plan::Dense;
    else if (sources->empty())
        plan.verdict = Plan::Rien;
    else {
        plan.verdict = Plan::Index;
        plan.sources = std::move(*sources);
    }
    return plan;
}

// The last plans made on this thread: a keystroke's count and page, and the
// next pages, plan their text once.
struct PlanGarde {
    // The file as the plan saw it: the same state, the same plan.
    EtatFichier etat;
    QString terme;
    int champs;
    Casse casse;
    Plan plan;
};
thread_local std::vector<PlanGarde> t_plans;
constexpr size_t PLANS_GARDES = 8;

Plan planifier_sans_garde(Session& s, const QString& terme, int champs, Casse casse);

Plan planifier(Session& s, const QString& terme, int champs, Casse casse)
{
    if (terme.isEmpty() || !(champs & (NOM | CATEGORIE | CODE_BARRE)))
        return {};
    const EtatFichier e = s.etat_fichier();
    for (const PlanGarde& g : t_plans)
        if (g.etat == e && g.terme == terme && g.champs == champs && g.casse == casse)
            return g.plan;
    Plan plan = planifier_sans_garde(s, terme, champs, casse);
    if (t_plans.size() >= PLANS_GARDES)
        t_plans.erase(t_plans.begin());
    t_plans.push_back({e, terme, champs, casse, plan});
    return plan;
}

// Every trigram of a dense plan, kept as the plans are.
struct TermesGardes {
    EtatFichier etat;
    QStringList debuts;
    int champs;
    std::optional<std::vector<Source>> sources;
};
thread_local std::vector<TermesGardes> t_termes;

std::optional<std::vector<Source>> tous_les_termes(Session& s, const Plan& plan)
{
    const EtatFichier e = s.etat_fichier();
    for (const TermesGardes& g : t_termes)
        if (g.etat == e && g.debuts == plan.debuts && g.champs == plan.champs)
            return g.sources;
    auto sources = termes(s, plan.debuts, plan.champs, DENSE_MAX);
    if (t_termes.size() >= PLANS_GARDES)
        t_termes.erase(t_termes.begin());
    t_termes.push_back({e, plan.debuts, plan.champs, sources});
    return sources;
}

Plan planifier_sans_garde(Session& s, const QString& terme, int champs, Casse casse)
{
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
        if (auto p = par_phrases(cars, champs))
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

// The first name of run `numero`.
QVariant borne(Session& s, qint64 numero)
{
    QSqlQuery& q = s.preparee(QStringLiteral("SELECT borne FROM %1 WHERE tranche = ?").arg(TRANCHES));
    q.bindValue(0, numero);
    Session::exec(q);
    // The rows around it are read already, or about to be: no guess.
    if (!q.next()) {
        q.finish();
        throw DbError(QStringLiteral("Index de recherche des produits incohérent."));
    }
    const QVariant b = q.value(0);
    q.finish();
    return b;
}

// Every product of the runs from `de` up to `a` (excluded; none: to the last),
// as a condition on `alias.nom`: the first run also holds the names that are
// not text, which sort before every text, so it has no lower bound.
Restriction entre_tranches(Session& s, const QString& alias, qint64 de, std::optional<qint64> a)
{
    Restriction r;
    QStringList ou;
    if (de != 0) {
        ou << QStringLiteral("%1.nom >= ?").arg(alias);
        r.binds << borne(s, de);
    }
    if (a) {
        ou << QStringLiteral("%1.nom < ?").arg(alias);
        r.binds << borne(s, *a);
    }
    r.condition = ou.join(QStringLiteral(" AND "));
    return r;
}

// The run `nombre` runs after `numero`; none when there are fewer.
std::optional<qint64> tranche_apres(Session& s, qint64 numero, qint64 nombre)
{
    QSqlQuery& q =
        s.preparee(QStringLiteral("SELECT tranche FROM %1 WHERE tranche > ? ORDER BY tranche LIMIT 1 OFFSET ?").arg(TRANCHES));
    q.bindValue(0, numero);
    q.bindValue(1, nombre - 1);
    Session::exec(q);
    std::optional<qint64> t;
    if (q.next())
        t = q.value(0).toLongLong();
    q.finish();
    return t;
}

// Reads up to `reste` rows of the candidates of `sources` that `flux` meets
// from where it stands, whole runs at a time (at least as many candidates as rows
// wanted): the caller's rows of these runs come before those of any later
// run. A group whose candidates the caller's condition turns away is followed
// by one twice as large. Returns the rows read.
int lire_par_lots(Session& s, const QString& alias, const std::vector<Source>& sources, Flux& flux, int reste,
                  const Lecture& lire)
{
    const int voulus = reste;
    qint64 cible = std::max(reste, LOT_MIN);
    while (reste > 0 && flux.tete()) {
        const qint64 de = *flux.tete();
        qint64 lus = 0, dans_tranche = 0, derniere = de;
        std::optional<qint64> a;
        while (const auto t = flux.tete()) {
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
                    reste -= lire(parmi(alias, sources, de, grosse), reste);
                if (reste > 0)
                    reste -= lire(entre_tranches(s, alias, tranche(*t), std::nullopt), reste);
                return voulus - reste;
            }
            derniere = *t;
            ++lus;
            flux.suivant();
        }
        reste -= lire(parmi(alias, sources, de, a), reste);
        cible = std::min<qint64>(cible * 2, std::numeric_limits<int>::max());
    }
    return voulus - reste;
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
    // The FTS tables counted by their own rows' table: a count through the
    // virtual table reads every row.
    for (const QString& t : {CLES, FTS + QStringLiteral("_content"), FTS_AUTRES + QStringLiteral("_content")})
        if (nombre_de(s, QStringLiteral("SELECT count(*) FROM %1").arg(t), {}) != produits)
            return false;
    // Names added since the cut, all between the same two runs' first names,
    // make one run hold many: a page would read them all.
    return nombre_de(s, QStringLiteral("SELECT COALESCE(max(nombre), 0) FROM %1").arg(TRANCHES), {}) <= TRANCHE_MAX;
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
    s.exec(QStringLiteral("UPDATE %1 SET nombre = c.n FROM (SELECT cle >> 32 AS t, count(*) AS n FROM %2 GROUP BY 1) AS c"
                          " WHERE c.t = %1.tranche")
               .arg(TRANCHES, CLES));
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

Restriction restreindre(Session& s, const QString& alias, const QString& terme, int champs, Casse casse,
                        int candidats_max)
{
    try {
        const Plan plan = planifier(s, terme, champs, casse);
        if (plan.verdict == Plan::Rien)
            return {QStringLiteral("0"), {}};
        if (plan.verdict != Plan::Index)
            return {};
        // Each table counted apart, up to the bound: a union would be read
        // whole before its count.
        qint64 total = 0;
        for (const Source& src : plan.sources) {
            total += nombre_de(s, QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT ?)")
                                      .arg(src.table),
                               {src.expression, candidats_max + 1 - total});
            if (total > candidats_max)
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
    // Everything that may fail on a missing or damaged index comes before
    // the first reading: the caller's condition alone reads then.
    Plan plan;
    qint64 depuis = 0;
    std::optional<qint64> fin_marche;
    std::unique_ptr<Flux> flux;
    try {
        plan = planifier(s, terme, champs, casse);
        if (plan.verdict == Plan::Index || plan.verdict == Plan::Dense) {
            if (apres_nom)
                depuis = nombre_de(s, QStringLiteral("SELECT %1").arg(tranche_de(QStringLiteral("?"))), {*apres_nom});
            if (plan.verdict == Plan::Index)
                flux = std::make_unique<Flux>(s, plan.sources, depuis << 32);
            else
                fin_marche = tranche_apres(s, depuis, std::max<qint64>(PREMIERS_NOMS, 4LL * nombre) / TAILLE_TRANCHE);
        }
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("⚠️ Index de recherche des produits inutilisable: ")
                          + QString::fromUtf8(e.what()));
        plan = Plan{};
    }
    switch (plan.verdict) {
    case Plan::Rien:
        return;
    case Plan::Tout:
        lire({}, nombre);
        return;
    case Plan::Index:
        lire_par_lots(s, alias, plan.sources, *flux, nombre, lire);
        return;
    case Plan::Dense:
        break;
    }
    // Held by many names: the first ones in order likely fill the page.
    int reste = nombre - lire(entre_tranches(s, alias, depuis, fin_marche), nombre);
    if (reste <= 0 || !fin_marche)
        return;
    // Those held by names that sort late: found through every trigram that
    // begins with the text, or, when these are too many, by the walk on.
    if (const auto sources = tous_les_termes(s, plan)) {
        if (!sources->empty()) {
            Flux suite(s, *sources, *fin_marche << 32);
            lire_par_lots(s, alias, *sources, suite, reste, lire);
        }
        return;
    }
    lire(entre_tranches(s, alias, *fin_marche, std::nullopt), reste);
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
