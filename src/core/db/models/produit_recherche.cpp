#include "core/db/models/produit_recherche.h"

#include "core/db/base.h"
#include "core/platform/console.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <set>
#include <vector>

namespace recherche_produit {

namespace {

const QString FTS = QStringLiteral("produit_recherche");
const QString COURT = QStringLiteral("produit_recherche_court");
const QString RANG = QStringLiteral("produit_recherche_rang");
const QString TRIGGER_AJOUT = QStringLiteral("produit_recherche_ajout");
const QString TRIGGER_MODIF = QStringLiteral("produit_recherche_modif");
const QString TRIGGER_SUPPR = QStringLiteral("produit_recherche_suppr");

// Texts longer than this many characters are not cut into substrings past it:
// such a product stands in the short table under the empty text, a candidate
// of every short search.
constexpr int RANG_MAX = 1000;

// The category as the lists show and search it.
QString libelle_categorie(const QString& ligne)
{
    return QStringLiteral("COALESCE(NULLIF(%1.categorie, ''), 'Non classé')").arg(ligne);
}

// The three searched texts of the row `ligne` (NEW, OLD or a table alias),
// ASCII letters lowered as LIKE folds them, each with its flag.
QString textes(const QString& ligne)
{
    return QStringLiteral("SELECT lower(%1.nom) AS t, 1 AS b UNION ALL SELECT lower(%2), 2"
                          " UNION ALL SELECT lower(%1.code_barre), 4")
        .arg(ligne, libelle_categorie(ligne));
}

// The distinct substrings of one and two characters of the row's texts, with
// the flags of the texts holding each; the empty text for a text too long.
QString courts(const QString& ligne)
{
    return QStringLiteral(
               "SELECT g, sum(b) AS champs FROM ("
               "SELECT DISTINCT substr(x.t, r.n, k.k) AS g, x.b AS b FROM (%1) AS x"
               " JOIN (SELECT 1 AS k UNION ALL SELECT 2) AS k"
               " JOIN %2 AS r ON r.n <= length(x.t) + 1 - k.k"
               " UNION SELECT '', x.b FROM (%1) AS x WHERE length(x.t) > %3"
               ") GROUP BY g")
        .arg(textes(ligne), RANG)
        .arg(RANG_MAX);
}

QString insertion_fts(const QString& ligne)
{
    // OR REPLACE: a product row replaced by a program that uses REPLACE
    // (its delete fires no trigger) never makes that write fail.
    return QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, nom, categorie, code_barre)"
                          " VALUES (%2.id, %2.nom, %3, %2.code_barre)")
        .arg(FTS, ligne, libelle_categorie(ligne));
}

QString insertion_court(const QString& ligne)
{
    return QStringLiteral("INSERT INTO %1 (gram, produit_id, champs) SELECT g, %2.id, champs FROM (%3) WHERE true"
                          " ON CONFLICT (gram, produit_id) DO UPDATE SET champs = excluded.champs")
        .arg(COURT, ligne, courts(ligne));
}

QString suppression(const QString& ligne)
{
    // The old row's substrings are computed again: each is found by the key.
    return QStringLiteral("DELETE FROM %1 WHERE rowid = %3.id;"
                          " DELETE FROM %2 WHERE produit_id = %3.id AND gram IN (SELECT g FROM (%4));")
        .arg(FTS, COURT, ligne, courts(ligne));
}

struct Objet {
    QString type;
    QString nom;
    QString sql;
};

// Every object of the index with its creating statement. The triggers'
// statements are compared with those stored in the file: a file whose
// triggers differ (another version) gets them again, and a full rebuild.
const std::vector<Objet>& objets()
{
    static const std::vector<Objet> liste = [] {
        std::vector<Objet> o;
        o.push_back({QStringLiteral("table"), FTS,
                     QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(nom, categorie, code_barre, tokenize='trigram')")
                         .arg(FTS)});
        o.push_back({QStringLiteral("table"), COURT,
                     QStringLiteral("CREATE TABLE %1 (gram TEXT NOT NULL, produit_id INTEGER NOT NULL,"
                                    " champs INTEGER NOT NULL, PRIMARY KEY (gram, produit_id)) WITHOUT ROWID")
                         .arg(COURT)});
        o.push_back({QStringLiteral("table"), RANG, QStringLiteral("CREATE TABLE %1 (n INTEGER PRIMARY KEY)").arg(RANG)});
        o.push_back({QStringLiteral("trigger"), TRIGGER_AJOUT,
                     QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON produit BEGIN %2; %3; END")
                         .arg(TRIGGER_AJOUT, insertion_fts(QStringLiteral("NEW")), insertion_court(QStringLiteral("NEW")))});
        o.push_back({QStringLiteral("trigger"), TRIGGER_MODIF,
                     QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF id, nom, categorie, code_barre ON produit BEGIN"
                                    " %2 %3; %4; END")
                         .arg(TRIGGER_MODIF, suppression(QStringLiteral("OLD")), insertion_fts(QStringLiteral("NEW")),
                              insertion_court(QStringLiteral("NEW")))});
        o.push_back({QStringLiteral("trigger"), TRIGGER_SUPPR,
                     QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON produit BEGIN %2 END")
                         .arg(TRIGGER_SUPPR, suppression(QStringLiteral("OLD")))});
        return o;
    }();
    return liste;
}

// ---- reading -----------------------------------------------------------------

// One character of the search text and the stored characters it matches
// (ASCII letters lowered, as the short table stores them).
struct Caractere {
    QString texte;             // the character as typed (one or two UTF-16 units)
    QStringList formes;        // what it matches in the short table
    bool sur = true;           // the trigram index's folding cannot lose a match of it
    bool exact = true;         // `formes` are exactly the stored characters it matches
};

QString ascii_bas(QString t)
{
    for (QChar& c : t)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return t;
}

bool lettre_ascii(const QString& t)
{
    return t.size() == 1 && t[0].unicode() < 0x80 && t[0].isLetter();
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
        if (!unicode || paire) {
            // LIKE folds A to Z and takes any other character as it is; the
            // GLOB pattern takes a character outside the BMP as it is.
            c.formes = {ascii_bas(c.texte)};
        } else {
            // The GLOB pattern's set of the letter's two forms.
            const QChar q = c.texte[0];
            const QChar bas = q.toLower(), haut = q.toUpper();
            if (bas == haut) {
                c.formes = {c.texte};
            } else {
                c.sur = q.unicode() < 0x80;
                QSet<QString> formes{ascii_bas(QString(bas)), ascii_bas(QString(haut))};
                // A form that is an ASCII letter stands for both of its cases
                // in the short table: more candidates, no exact count.
                for (const QString& f : {QString(bas), QString(haut)})
                    if (lettre_ascii(f) && !(lettre_ascii(QString(bas)) && lettre_ascii(QString(haut))))
                        c.exact = false;
                c.formes = QStringList(formes.begin(), formes.end());
                c.formes.sort();
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

QString colonnes_fts(int champs)
{
    QStringList c;
    if (champs & NOM)
        c << QStringLiteral("nom");
    if (champs & CATEGORIE)
        c << QStringLiteral("categorie");
    if (champs & CODE_BARRE)
        c << QStringLiteral("code_barre");
    return QLatin1Char('{') + c.join(QLatin1Char(' ')) + QLatin1Char('}');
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

// Through the trigrams: the longest run of characters whose matches the
// index's folding keeps.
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
    const QString requete = colonnes_fts(champs) + QStringLiteral(" : \"")
                            + QString(phrase).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const qint64 n = compter(s,
                             QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT ?)").arg(FTS),
                             {requete, CANDIDATS_MAX + 1});
    Restriction r;
    if (n > CANDIDATS_MAX)
        return r;
    r.condition = QStringLiteral("%1.id IN (SELECT rowid FROM %2 WHERE %2 MATCH ?)").arg(alias, FTS);
    r.binds << requete;
    return r;
}

// Through the short table: the substrings of one or two characters, one
// of which every match holds (the text itself when it is that short).
Restriction par_courts(Session& s, const QString& alias, const std::vector<Caractere>& cars, int champs)
{
    // The window of the text with the fewest forms to look up.
    size_t debut = 0, taille = std::min<size_t>(2, cars.size());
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
    QStringList grams{QString()};
    bool exact = taille == cars.size();
    for (size_t k = debut; k < debut + taille; ++k) {
        QStringList suite;
        for (const QString& g : grams)
            for (const QString& f : cars[k].formes)
                suite << g + f;
        grams = suite;
        exact = exact && cars[k].exact;
    }
    QStringList marques;
    QVariantList valeurs;
    for (const QString& g : grams) {
        marques << QStringLiteral("?");
        valeurs << g;
    }
    const QString ou = QStringLiteral("gram IN (%1) AND champs & ?").arg(marques.join(QLatin1Char(',')));
    const QString liste = grams.size() == 1 ? QStringLiteral("produit_id") : QStringLiteral("DISTINCT produit_id");

    // Products whose text was too long to be cut stand under the empty text.
    const bool longs = compter(s, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE gram = '' AND champs & ?)").arg(COURT),
                               {champs}) != 0;
    QVariantList binds = valeurs;
    binds << champs;
    QVariantList avec_longs = binds;
    QString ou_longs = ou;
    if (longs) {
        ou_longs = QStringLiteral("(%1 OR (gram = '' AND champs & ?))").arg(ou);
        avec_longs << champs;
    }
    QVariantList sonde = avec_longs;
    sonde << CANDIDATS_MAX + 1;
    const qint64 n = compter(
        s, QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2 WHERE %3 LIMIT ?)").arg(liste, COURT, ou_longs), sonde);
    Restriction r;
    if (exact && !longs)
        r.nombre = n <= CANDIDATS_MAX
                       ? n
                       : compter(s, QStringLiteral("SELECT count(%1) FROM %2 WHERE %3").arg(liste, COURT, ou), binds);
    if (n > CANDIDATS_MAX)
        return r;
    r.condition = QStringLiteral("%1.id IN (SELECT produit_id FROM %2 WHERE %3)").arg(alias, COURT, ou_longs);
    r.binds = avec_longs;
    return r;
}

bool index_complet(Session& s)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name IN (?, ?, ?, ?, ?, ?)"),
                         {FTS, COURT, RANG, TRIGGER_AJOUT, TRIGGER_MODIF, TRIGGER_SUPPR});
    QHash<QString, QString> presents;
    while (q.next())
        presents.insert(q.value(1).toString(), q.value(2).toString());
    for (const Objet& o : objets()) {
        if (!presents.contains(o.nom))
            return false;
        if (o.type == QLatin1String("trigger") && presents.value(o.nom) != o.sql)
            return false;
    }
    // Written by a program that kept no index (the triggers missing then),
    // the index counts other products than the table.
    const qint64 produits = compter(s, QStringLiteral("SELECT count(*) FROM produit"), {});
    const qint64 indexes = compter(s, QStringLiteral("SELECT count(*) FROM %1").arg(FTS), {});
    const qint64 rangs = compter(s, QStringLiteral("SELECT count(*) FROM %1").arg(RANG), {});
    return produits == indexes && rangs == RANG_MAX;
}

void creer_objets(Session& s)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name IN (?, ?, ?)"), {FTS, COURT, RANG});
    QSet<QString> tables;
    while (q.next())
        tables.insert(q.value(0).toString());
    for (const Objet& o : objets()) {
        if (o.type == QLatin1String("trigger")) {
            s.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(o.nom));
            s.exec(o.sql);
        } else if (!tables.contains(o.nom)) {
            s.exec(o.sql);
        }
    }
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
        return par_courts(s, alias, cars, champs);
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
        s.exec(QStringLiteral("DELETE FROM %1").arg(RANG));
        s.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
                              " INSERT INTO %1 (n) SELECT i FROM n")
                   .arg(RANG)
                   .arg(RANG_MAX));
        s.exec(QStringLiteral("DELETE FROM %1").arg(FTS));
        s.exec(QStringLiteral("INSERT INTO %1 (rowid, nom, categorie, code_barre) SELECT p.id, p.nom, %2, p.code_barre"
                              " FROM produit p")
                   .arg(FTS, libelle_categorie(QStringLiteral("p"))));
        s.exec(QStringLiteral("DELETE FROM %1").arg(COURT));
        s.exec(QStringLiteral("INSERT INTO %1 (gram, produit_id, champs)"
                              " SELECT g, id, sum(b) FROM ("
                              "SELECT DISTINCT substr(x.t, r.n, k.k) AS g, x.id AS id, x.b AS b FROM ("
                              "SELECT p.id AS id, lower(p.nom) AS t, 1 AS b FROM produit p"
                              " UNION ALL SELECT p.id, lower(%3), 2 FROM produit p"
                              " UNION ALL SELECT p.id, lower(p.code_barre), 4 FROM produit p) AS x"
                              " JOIN (SELECT 1 AS k UNION ALL SELECT 2) AS k"
                              " JOIN %2 AS r ON r.n <= length(x.t) + 1 - k.k"
                              " UNION SELECT '', x.id, x.b FROM ("
                              "SELECT p.id AS id, p.nom AS t, 1 AS b FROM produit p"
                              " UNION ALL SELECT p.id, %3, 2 FROM produit p"
                              " UNION ALL SELECT p.id, p.code_barre, 4 FROM produit p) AS x WHERE length(x.t) > %4"
                              ") GROUP BY g, id ORDER BY g, id")
                   .arg(COURT, RANG, libelle_categorie(QStringLiteral("p")))
                   .arg(RANG_MAX));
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
