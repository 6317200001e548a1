/*
 * Writes the chart of accounts and the entries as SQL, either into a script file or straight into
 * a database through Qt SQL. Both ways share the table definitions, the upsert clause and the
 * choice of entries, and an engine name picks the dialect. The script holds its values as literals
 * made by `Litteraux` and `_litteral`, while the direct way binds them as parameters. The script
 * also carries the fiscal years and the indexes. Rows are upserted by key and an entry's lines are
 * deleted before they are inserted, so running an export again updates the target instead of
 * duplicating it.
 */
#include "comptabilite_pelvor/export/export_sql.h"

#include "comptabilite_pelvor/export/commun.h"
#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "comptabilite_pelvor/utils/textes.h"

#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <exception>

namespace comptabilite_pelvor::exports {

using modeles::Ecriture;
using modeles::Exercice;
using modeles::LigneEcriture;

namespace {

// These names are compared as they are, case included, throughout the generators.
// `dialecte_du_pilote` returns one of them.
const QString POSTGRESQL = QStringLiteral("postgresql");
const QString MYSQL = QStringLiteral("mysql");
const QString SQLITE = QStringLiteral("sqlite");

const QString INDENT = QStringLiteral("    ");

// A text that must stay on its one comment line: control characters (line
// breaks among them) and the Unicode line and paragraph separators go.
QString une_ligne(const QString &texte) {
    // Used for the header's database and engine names, which come from the caller. A line break
    // left in one would end the comment, and the rest of the name would be read as SQL.
    QString out;
    out.reserve(texte.size());
    for (const QChar c : texte) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            continue;
        out += c;
    }
    return out;
}

// Turns values into SQL text for one dialect. Every result is complete with its quotes, ready to
// be joined with commas into a VALUES list.
struct Litteraux {
    QString engine;

    QString texte(const QString &t) const { return ExportSQL::_litteral(t, engine); }
    QString texte_opt(const std::optional<QString> &t) const {
        // A missing text and an empty one both become NULL, so this is for nullable columns only.
        return !t || t->isEmpty() ? QStringLiteral("NULL") : texte(*t);
    }
    QString booleen(bool b) const {
        // The flag columns are INTEGER in the SQLite tables and BOOLEAN in the others, and the
        // literals follow.
        if (engine == SQLITE) return b ? QStringLiteral("1") : QStringLiteral("0");
        return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    static QString date(const QDate &d) {
        // No escaping is needed: the format yields digits and hyphens. The form is the ISO one,
        // which the three dialects read as a date.
        return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    }
    static QString date_opt(const std::optional<QDate> &d) { return d ? date(*d) : QStringLiteral("NULL"); }
};

// "ON CONFLICT (cle) DO UPDATE SET" with "col = EXCLUDED.col" lines, or
// MySQL's "ON DUPLICATE KEY UPDATE" with "col = VALUES(col)" lines.
QString clause_upsert(const QString &engine, const QString &cle, const QStringList &colonnes) {
    // For the key "code" and the columns "date_debut" and "date_fin", SQLite and PostgreSQL get
    // "ON CONFLICT (code) DO UPDATE SET", then "date_debut = EXCLUDED.date_debut," and "date_fin =
    // EXCLUDED.date_fin;". MySQL names no key, because its clause applies to whichever unique key
    // collides. The closing ";" and line break come with the last column, so the list must not be
    // empty, and the direct export cuts these two characters off.
    QString s;
    if (engine == MYSQL)
        s = QStringLiteral("ON DUPLICATE KEY UPDATE\n");
    else
        s = QStringLiteral("ON CONFLICT (%1) DO UPDATE SET\n").arg(cle);
    for (qsizetype i = 0; i < colonnes.size(); ++i) {
        const QString &c = colonnes.at(i);
        s += INDENT + c + QStringLiteral(" = ") +
             (engine == MYSQL ? QStringLiteral("VALUES(%1)").arg(c) : QStringLiteral("EXCLUDED.") + c) +
             (i + 1 < colonnes.size() ? QStringLiteral(",\n") : QStringLiteral(";\n"));
    }
    return s;
}

// The columns an existing account gets overwritten: all those of the INSERT except the key. A
// column added to the table must be added here as well, or a second export would leave its old
// value in place.
const QStringList &colonnes_comptes() {
    static const QStringList c{QStringLiteral("libelle"), QStringLiteral("nature"), QStringLiteral("sens"),
                               QStringLiteral("parent"),  QStringLiteral("niveau"), QStringLiteral("type"),
                               QStringLiteral("est_mouvement"), QStringLiteral("categorie"), QStringLiteral("actif")};
    return c;
}
// Same rule for the entries: every inserted column but `id`.
const QStringList &colonnes_ecritures() {
    static const QStringList c{QStringLiteral("date_ecriture"), QStringLiteral("libelle"), QStringLiteral("journal"),
                               QStringLiteral("piece"), QStringLiteral("date_creation")};
    return c;
}

// The text must hold no ";" besides the closing one, because the direct export cuts the script
// into statements at that character; this goes for the comment line too. With IF NOT EXISTS a
// table that is already there keeps its columns as they are, so a changed definition reaches new
// databases only.
QString bloc_table(const QString &commentaire, const QString &table, const QStringList &lignes, bool mysql) {
    QString s = commentaire + QStringLiteral("\nCREATE TABLE IF NOT EXISTS ") + table + QStringLiteral(" (\n");
    for (qsizetype i = 0; i < lignes.size(); ++i)
        s += INDENT + lignes.at(i) + (i + 1 < lignes.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
    s += mysql ? QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n") : QStringLiteral(");\n");
    return s;
}

QString fin_de_ligne() {
#ifdef Q_OS_WIN
    // The script file is opened in binary mode, so Qt converts no line ends itself and `ecrire`
    // puts this one in.
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// Named parameters of a statement, bound by name.
bool executer(QSqlQuery &q, const QString &sql, const QVariantMap &valeurs, QString &erreur) {
    // The statement is prepared again on each call, which lets one query object serve statements
    // of different shapes in turn. `erreur` is written only on failure.
    if (!q.prepare(sql)) {
        erreur = q.lastError().text();
        return false;
    }
    // The map's keys come without the colon and must match the placeholders in the SQL exactly.
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        erreur = q.lastError().text();
        return false;
    }
    return true;
}

// PostgreSQL stores no NUL: a bound text goes without it, as in the script.
QString sans_nul(QString t) { return t.remove(QChar(0)); }

// A required text: an empty one is sent as '' (a null QString binds NULL,
// which the NOT NULL columns refuse).
QVariant texte_requis(const QString &t) { return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(sans_nul(t)); }

QVariant texte_ou_null(const std::optional<QString> &t) {
    // A null variant that still has the string type: Qt binds it as NULL while the driver knows
    // the type of the parameter.
    return t ? QVariant(sans_nul(*t)) : QVariant(QMetaType(QMetaType::QString));
}

}  // namespace

QString dialecte_du_pilote(const QString &pilote) {
    if (pilote == QLatin1String("QPSQL")) return POSTGRESQL;
    if (pilote == QLatin1String("QMYSQL") || pilote == QLatin1String("QMARIADB")) return MYSQL;
    // Every other driver name, an empty one included, gets the SQLite dialect.
    return SQLITE;
}

// Returns the inside of a quoted literal, without the quotes. "l'avoir" becomes "l''avoir" in each
// dialect. The backslash is an escape character in MySQL's default mode, so it is doubled there,
// and left alone elsewhere, where doubling would change the stored text.
QString ExportSQL::_echapper(const QString &texte, const QString &engine) {
    if (texte.isEmpty()) return QString();
    QString s;
    s.reserve(texte.size() + 8);
    const bool mysql = engine == MYSQL;
    for (const QChar c : texte) {
        switch (c.unicode()) {
        // NUL is dropped for every dialect, so the same text is stored whichever engine reads the
        // script.
        case 0: break;
        case '\'': s += QStringLiteral("''"); break;
        case '\\': s += mysql ? QStringLiteral("\\\\") : QStringLiteral("\\"); break;
        case '\n': s += mysql ? QStringLiteral("\\n") : QStringLiteral("\n"); break;
        case '\r': s += mysql ? QStringLiteral("\\r") : QStringLiteral("\r"); break;
        case '\t': s += mysql ? QStringLiteral("\\t") : QStringLiteral("\t"); break;
        case 0x08: s += mysql ? QStringLiteral("\\b") : QString(c); break;
        case 0x1A: s += mysql ? QStringLiteral("\\Z") : QString(c); break;
        // The text is walked in UTF-16 units. A character outside the basic plane passes through
        // here as two halves, copied in order, and stays intact.
        default: s += c;
        }
    }
    return s;
}

QString ExportSQL::_litteral(const QString &texte, const QString &engine) {
    const auto quoter = [&](const QString &t) { return QLatin1Char('\'') + _echapper(t, engine) + QLatin1Char('\''); };
    // MySQL needs no splitting: `_echapper` has already turned line breaks and tabs into backslash
    // sequences, so the literal stays on one line.
    if (engine == MYSQL) return quoter(texte);
    // Outside the quotes a control character cannot break the script's
    // lines, nor is it rewritten with them (the line ends of Windows).
    const QString code = engine == SQLITE ? QStringLiteral("char(%1)") : QStringLiteral("chr(%1)");
    // The text is cut at each control character and the parts are joined with "||". An "a", a tab
    // and a "b" give 'a' || char(9) || 'b' for SQLite, and chr(9) in place of char(9) for
    // PostgreSQL. `morceau` collects the run of ordinary characters not yet quoted.
    QString expression;
    QString morceau;
    const auto ajouter = [&](const QString &m) {
        if (!expression.isEmpty()) expression += QStringLiteral(" || ");
        expression += m;
    };
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == 0) continue;
        if (u < 0x20 || u == 0x7F) {
            // The pending run is flushed first to keep the order. Two control characters in a row,
            // or one at the start, add no empty '' between them.
            if (!morceau.isEmpty()) ajouter(quoter(morceau));
            morceau.clear();
            ajouter(code.arg(int(u)));
        } else {
            morceau += c;
        }
    }
    // The second test covers a text that is empty or made only of NULs: it must still give ''
    // because an empty expression would break the VALUES list.
    if (!morceau.isEmpty() || expression.isEmpty()) ajouter(quoter(morceau));
    return expression;
}

std::vector<const Ecriture *> ExportSQL::ecritures_choisies(const std::optional<QDate> &date_debut,
                                                            const std::optional<QDate> &date_fin) const {
    // Both bounds are included and a missing one leaves that side open. The entries keep the
    // engine's order. The pointers stay owned by the engine, so they are good only while its
    // entries are left alone.
    std::vector<const Ecriture *> out;
    for (const auto &e : moteur.ecritures) {
        if (date_debut && e->date < *date_debut) continue;
        if (date_fin && e->date > *date_fin) continue;
        out.push_back(e.get());
    }
    return out;
}

QString ExportSQL::_generer_create_tables(const QString &engine) const {
    const bool pg = engine == POSTGRESQL;
    const bool my = engine == MYSQL;
    // Anything that is neither PostgreSQL nor MySQL takes the SQLite forms.
    const bool lite = !pg && !my;
    // Codes typed before their sizes were held still load: the columns
    // widen to the longest one the books hold.
    qsizetype journal = modeles::LONGUEUR_JOURNAL;
    qsizetype piece = 0;
    // All entries are measured, not just those of the exported period, so the tables do not depend
    // on the dates asked for.
    for (const auto &e : moteur.ecritures) {
        // Starting from the standard length means the column is never narrower than that. A
        // 14-character code over a shorter standard gives VARCHAR(14).
        journal = std::max(journal, longueur_texte(e->journal));
        if (e->piece) piece = std::max(piece, longueur_texte(*e->piece));
    }
    const QString booleen_vrai = lite ? QStringLiteral("INTEGER DEFAULT 1") : QStringLiteral("BOOLEAN DEFAULT TRUE");
    QString s = QStringLiteral("\n");
    // `comptes` comes before `lignes_ecriture`, which refers to it in PostgreSQL and MySQL.
    // `parent` is a plain column without a foreign key, so an account can be inserted before its
    // parent.
    s += bloc_table(QStringLiteral("-- Table des comptes"), QStringLiteral("comptes"),
                    {QStringLiteral("code VARCHAR(10) PRIMARY KEY"), QStringLiteral("libelle TEXT NOT NULL"),
                     QStringLiteral("nature VARCHAR(20) NOT NULL"), QStringLiteral("sens VARCHAR(10) NOT NULL"),
                     QStringLiteral("parent VARCHAR(10)"),
                     my ? QStringLiteral("niveau INT DEFAULT 1") : QStringLiteral("niveau INTEGER DEFAULT 1"),
                     QStringLiteral("type VARCHAR(20) DEFAULT 'compte'"), QStringLiteral("est_mouvement ") + booleen_vrai,
                     QStringLiteral("categorie VARCHAR(20) DEFAULT 'bilan'"), QStringLiteral("actif ") + booleen_vrai},
                    my);
    s += QLatin1Char('\n');
    s += bloc_table(QStringLiteral("-- Table des exercices"), QStringLiteral("exercices"),
                    {QStringLiteral("code VARCHAR(10) PRIMARY KEY"), QStringLiteral("date_debut DATE NOT NULL"),
                     QStringLiteral("date_fin DATE NOT NULL"),
                     lite ? QStringLiteral("cloture INTEGER DEFAULT 0") : QStringLiteral("cloture BOOLEAN DEFAULT FALSE"),
                     QStringLiteral("date_cloture DATE")},
                    my);
    s += QLatin1Char('\n');
    s += bloc_table(QStringLiteral("-- Table des tiers"), QStringLiteral("tiers"),
                    {QStringLiteral("code VARCHAR(50) PRIMARY KEY"), QStringLiteral("nom VARCHAR(255) NOT NULL"),
                     QStringLiteral("type VARCHAR(20) NOT NULL"), QStringLiteral("compte VARCHAR(10) NOT NULL"),
                     QStringLiteral("adresse TEXT"), QStringLiteral("telephone VARCHAR(50)"),
                     QStringLiteral("email VARCHAR(100)"), QStringLiteral("identifiant_fiscal VARCHAR(100)"),
                     QStringLiteral("actif ") + booleen_vrai},
                    my);
    s += QLatin1Char('\n');
    // PostgreSQL stores the id as a UUID and refuses an entry whose id does not have that form;
    // the two others keep it as text of up to 36 characters. This table must also precede the
    // lines that refer to it.
    s += bloc_table(QStringLiteral("-- Table des écritures"), QStringLiteral("ecritures"),
                    {pg   ? QStringLiteral("id UUID PRIMARY KEY DEFAULT gen_random_uuid()")
                     : my ? QStringLiteral("id CHAR(36) PRIMARY KEY")
                          : QStringLiteral("id VARCHAR(36) PRIMARY KEY"),
                     QStringLiteral("date_ecriture DATE NOT NULL"), QStringLiteral("libelle TEXT NOT NULL"),
                     QStringLiteral("journal VARCHAR(%1) NOT NULL").arg(journal),
                     piece > modeles::LONGUEUR_PIECE ? QStringLiteral("piece TEXT") : QStringLiteral("piece VARCHAR(50)"),
                     QStringLiteral("date_creation DATE NOT NULL")},
                    my);
    s += QLatin1Char('\n');
    QStringList lignes;
    // The line ids are numbered by the database in each dialect, and the INSERTs leave them out.
    // Lines therefore have no key of their own to upsert by, which is why they are deleted and
    // inserted anew. Amounts are whole numbers of at most 15 digits.
    if (pg) {
        lignes = {QStringLiteral("id SERIAL PRIMARY KEY"),
                  QStringLiteral("ecriture_id UUID NOT NULL REFERENCES ecritures(id) ON DELETE CASCADE"),
                  QStringLiteral("compte VARCHAR(10) NOT NULL REFERENCES comptes(code)"),
                  QStringLiteral("debit NUMERIC(15,0) DEFAULT 0"), QStringLiteral("credit NUMERIC(15,0) DEFAULT 0"),
                  QStringLiteral("libelle TEXT")};
    } else if (my) {
        lignes = {QStringLiteral("id INT AUTO_INCREMENT PRIMARY KEY"), QStringLiteral("ecriture_id CHAR(36) NOT NULL"),
                  QStringLiteral("compte VARCHAR(10) NOT NULL"), QStringLiteral("debit DECIMAL(15,0) DEFAULT 0"),
                  QStringLiteral("credit DECIMAL(15,0) DEFAULT 0"), QStringLiteral("libelle TEXT"),
                  QStringLiteral("FOREIGN KEY (ecriture_id) REFERENCES ecritures(id) ON DELETE CASCADE"),
                  QStringLiteral("FOREIGN KEY (compte) REFERENCES comptes(code)")};
    } else {
        lignes = {QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
                  QStringLiteral("ecriture_id VARCHAR(36) NOT NULL"), QStringLiteral("compte VARCHAR(10) NOT NULL"),
                  QStringLiteral("debit NUMERIC(15,0) DEFAULT 0"), QStringLiteral("credit NUMERIC(15,0) DEFAULT 0"),
                  QStringLiteral("libelle TEXT"),
                  QStringLiteral("FOREIGN KEY (ecriture_id) REFERENCES ecritures(id) ON DELETE CASCADE")};
    }
    s += bloc_table(QStringLiteral("-- Table des lignes d'écriture"), QStringLiteral("lignes_ecriture"), lignes, my);
    return s;
}

QString ExportSQL::_generer_insert_comptes(const QString &engine) const {
    const Litteraux v{engine};
    QString s = QStringLiteral("-- Insertion des comptes\n");
    // The whole chart is written whatever the period, title accounts and inactive ones included,
    // so that every chart account an entry line may refer to is there. The values below must stay
    // in the order of the column list.
    for (const auto &ref : moteur.comptes_index) {
        const modeles::Compte &c = *ref;
        s += QStringLiteral("\nINSERT INTO comptes (code, libelle, nature, sens, parent, niveau, type, est_mouvement, "
                            "categorie, actif)\nVALUES (") +
             QStringList{v.texte(c.code), v.texte(c.libelle), v.texte(c.nature), v.texte(c.sens),
                         v.texte_opt(c.parent), QString::number(c.niveau), v.texte(c.type),
                         v.booleen(c.est_mouvement), v.texte(c.categorie), v.booleen(c.actif)}
                 .join(QStringLiteral(", ")) +
             QStringLiteral(")\n") + clause_upsert(engine, QStringLiteral("code"), colonnes_comptes());
    }
    return s;
}

QString ExportSQL::_generer_insert_exercices(const QString &engine) const {
    // Checked even when a list of years was supplied. During a file export the exception is caught
    // by `exporter_fichier_sql`, which leaves the target file untouched.
    if (!moteur.exercice) throw ErreurValeur(QStringLiteral("Aucun exercice courant"));
    const Litteraux v{engine};
    auto valeurs = [&](const Exercice &ex) {
        return QStringLiteral("\nINSERT INTO exercices (code, date_debut, date_fin, cloture, date_cloture)\nVALUES (") +
               QStringList{v.texte(ex.code), Litteraux::date(ex.date_debut), Litteraux::date(ex.date_fin),
                           v.booleen(ex.cloture), Litteraux::date_opt(ex.date_cloture)}
                   .join(QStringLiteral(", ")) +
               QStringLiteral(")\n");
    };
    QString s = QStringLiteral("-- Insertion des exercices\n");
    bool courant_ajoute = false;
    // The engine's current year comes last when it had to be added, and `courant_ajoute` says so;
    // the loop relies on that position.
    const std::vector<Exercice> annees = exercices_des_livres(moteur, exercices, &courant_ajoute);
    for (size_t i = 0; i < annees.size(); ++i) {
        s += valeurs(annees[i]);
        // With 2024 and 2025 listed and 2026 current but unlisted, the first two overwrite the
        // target's rows, while 2026 is inserted only if absent. MySQL has no DO NOTHING, so
        // assigning the key to itself plays that part.
        if (courant_ajoute && i + 1 == annees.size()) {
            // A year the books did not list keeps the target's record.
            s += engine == MYSQL ? QStringLiteral("ON DUPLICATE KEY UPDATE code = code;\n")
                                 : QStringLiteral("ON CONFLICT (code) DO NOTHING;\n");
        } else {
            s += clause_upsert(engine, QStringLiteral("code"),
                               {QStringLiteral("date_debut"), QStringLiteral("date_fin"), QStringLiteral("cloture"),
                                QStringLiteral("date_cloture")});
        }
    }
    return s;
}

QString ExportSQL::instruction_ecriture(const Ecriture &e, const QString &engine) const {
    // Gives the complete SQL of one entry: the upserted entry, the removal of its old lines, then
    // one INSERT per line. The order matters, since the foreign key needs the entry to exist
    // before its lines. It is also the unit in which the file export writes, to keep memory use
    // low.
    const Litteraux v{engine};
    QString s = QStringLiteral("\nINSERT INTO ecritures (id, date_ecriture, libelle, journal, piece, date_creation)\nVALUES (") +
                QStringList{v.texte(e.id), Litteraux::date(e.date), v.texte(e.libelle), v.texte(e.journal),
                            v.texte_opt(e.piece), Litteraux::date(e.date_creation)}
                    .join(QStringLiteral(", ")) +
                QStringLiteral(")\n") + clause_upsert(engine, QStringLiteral("id"), colonnes_ecritures());
    // Run again, the script replaces the entry's lines instead of adding them.
    s += QStringLiteral("\nDELETE FROM lignes_ecriture WHERE ecriture_id = ") + v.texte(e.id) + QStringLiteral(";\n");
    for (const LigneEcriture &l : e.lignes) {
        s += QStringLiteral("\nINSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle)\nVALUES (") +
             QStringList{v.texte(e.id), v.texte(l.compte), QString::number(l.debit), QString::number(l.credit),
                         v.texte_opt(l.libelle)}
                 .join(QStringLiteral(", ")) +
             QStringLiteral(");\n");
    }
    return s;
}

QString ExportSQL::_generer_insert_ecritures(const QString &engine, const std::optional<QDate> &date_debut,
                                             const std::optional<QDate> &date_fin) const {
    // Returns the entries' section as a single string. The file export does not go through here:
    // it writes the same heading and the same entries piece by piece, so a change to this section
    // has to be made in both places.
    QString s = QStringLiteral("-- Insertion des écritures\n");
    for (const Ecriture *e : ecritures_choisies(date_debut, date_fin)) s += instruction_ecriture(*e, engine);
    return s;
}

QString ExportSQL::_generer_insert_tiers(const QString &) const {
    // The chart loader keeps no third parties: the section is its comment.
    return QStringLiteral("-- Insertion des tiers\n");
}

QString ExportSQL::_generer_index(const QString &engine) const {
    QStringList lignes{
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_lignes_ecriture_ecriture_id ON lignes_ecriture(ecriture_id);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_lignes_ecriture_compte ON lignes_ecriture(compte);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_ecritures_date ON ecritures(date_ecriture);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_ecritures_journal ON ecritures(journal);")};
    if (engine != SQLITE)
        lignes << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tiers_compte ON tiers(compte);")
               << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tiers_type ON tiers(type);");
    return QStringLiteral("\n-- Création des index\n") + lignes.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ExportSQL::ecrire(QIODevice &fichier, const QString &texte) const {
    QString t = texte;
    // Only the script's own line breaks are found here. Those inside values were already turned
    // into char(), chr() or backslash sequences by `_litteral`, so the stored texts do not change
    // with the platform.
    if (fin_de_ligne() != QLatin1String("\n")) t.replace(QLatin1Char('\n'), fin_de_ligne());
    const QByteArray octets = t.toUtf8();
    // A short write counts as a failure too, not just the -1 of an error.
    if (fichier.write(octets) != octets.size())
        throw ErreurValeur(QStringLiteral("écriture impossible (%1)").arg(fichier.errorString()));
}

bool ExportSQL::exporter_fichier_sql(const QString &fichier, const std::optional<QDate> &date_debut,
                                     const std::optional<QDate> &date_fin, const QString &nom_base,
                                     const QString &engine) {
    const QString chemin = avec_suffixe(fichier, QStringLiteral(".sql"));
    try {
        // QSaveFile writes to a temporary file and replaces the target on `commit`. When something
        // below throws, it is destroyed uncommitted and the earlier script survives.
        QSaveFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            throw ErreurValeur(QStringLiteral("impossible de créer le fichier (%1)").arg(f.errorString()));
        // The BEGIN here pairs with the COMMIT written after the indexes: a section added to the
        // script belongs between the two.
        ecrire(f, QStringLiteral("-- Export comptabilité SYSCOHADA\n-- Généré le ") +
                      QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\n-- Base: ") +
                      une_ligne(nom_base) + QStringLiteral("\n-- Moteur: ") + une_ligne(engine) +
                      QStringLiteral("\n\nBEGIN;\n"));
        ecrire(f, _generer_create_tables(engine) + QLatin1Char('\n'));
        // Accounts go in before the entries, because the lines refer to them by foreign key in
        // PostgreSQL and MySQL.
        ecrire(f, _generer_insert_comptes(engine) + QLatin1Char('\n'));
        ecrire(f, _generer_insert_exercices(engine) + QLatin1Char('\n'));
        // Entry by entry: a year of entries never sits whole in memory.
        ecrire(f, QStringLiteral("-- Insertion des écritures\n"));
        for (const Ecriture *e : ecritures_choisies(date_debut, date_fin)) ecrire(f, instruction_ecriture(*e, engine));
        ecrire(f, QStringLiteral("\n") + _generer_insert_tiers(engine) + QLatin1Char('\n'));
        ecrire(f, _generer_index(engine) + QStringLiteral("\nCOMMIT;\n"));
        // The target is replaced at this point. An earlier write error also makes the commit fail,
        // so success is printed only for a complete file.
        if (!f.commit())
            throw ErreurValeur(QStringLiteral("le fichier n'a pas pu être enregistré (%1)").arg(f.errorString()));
    } catch (const std::exception &e) {
        utils::ecrire_console(QStringLiteral("❌ Erreur lors de l'export SQL: %1\n").arg(QString::fromUtf8(e.what())));
        return false;
    }
    utils::ecrire_console(QStringLiteral("✅ Export SQL réussi: %1\n").arg(chemin));
    return true;
}

bool ExportSQL::exporter_connexion_directe(QSqlDatabase connexion, const std::optional<QDate> &date_debut,
                                           const std::optional<QDate> &date_fin) {
    // The dialect follows the connection's driver, unlike the file export, where the caller names
    // it. `connexion` is passed by value, but a QSqlDatabase copy is a handle on the same
    // connection.
    const QString engine = dialecte_du_pilote(connexion.driverName());
    QString erreur;
    auto echec = [&](const QString &raison) {
        utils::ecrire_console(QStringLiteral("❌ Erreur lors de l'export SQL direct: %1\n").arg(raison));
        return false;
    };
    if (!connexion.isOpen()) return echec(QStringLiteral("connexion fermée"));
    // Everything below runs in this transaction, so the caller must not have one open already. A
    // driver that cannot start one ends the export here, before any statement is sent.
    if (!connexion.transaction()) return echec(connexion.lastError().text());
    // For failures after the transaction has begun: it rolls back, prints the reason and gives the
    // false to return. The reason is read by the caller before the rollback, which could otherwise
    // replace the connection's last error.
    auto annuler = [&](const QString &raison) {
        connexion.rollback();
        return echec(raison);
    };

    QSqlQuery q(connexion);
    // The statements are sent one at a time, since drivers do not all accept several in one call.
    // The cut leaves a last piece holding only a line break, which the next test skips.
    for (const QString &piece : _generer_create_tables(engine).split(QLatin1Char(';'))) {
        if (piece.trimmed().isEmpty()) continue;
        if (!q.exec(piece)) return annuler(q.lastError().text());
    }

    // The clause ends with ";" and a line break for the script; `chopped(2)` removes them to leave
    // a single bare statement. The placeholders must match the keys bound below.
    const QString sql_compte =
        QStringLiteral("INSERT INTO comptes (code, libelle, nature, sens, parent, niveau, type, est_mouvement, "
                       "categorie, actif)\nVALUES (:code, :libelle, :nature, :sens, :parent, :niveau, :type, "
                       ":est_mouvement, :categorie, :actif)\n") +
        clause_upsert(engine, QStringLiteral("code"), colonnes_comptes()).chopped(2);
    for (const auto &ref : moteur.comptes_index) {
        const modeles::Compte &c = *ref;
        // Values are bound rather than quoted, so no escaping applies here, and flags go as
        // booleans for the driver to convert.
        if (!executer(q, sql_compte,
                      {{QStringLiteral("code"), texte_requis(c.code)},
                       {QStringLiteral("libelle"), texte_requis(c.libelle)},
                       {QStringLiteral("nature"), texte_requis(c.nature)},
                       {QStringLiteral("sens"), texte_requis(c.sens)},
                       {QStringLiteral("parent"), texte_ou_null(c.parent)},
                       {QStringLiteral("niveau"), c.niveau},
                       {QStringLiteral("type"), texte_requis(c.type)},
                       {QStringLiteral("est_mouvement"), c.est_mouvement},
                       {QStringLiteral("categorie"), texte_requis(c.categorie)},
                       {QStringLiteral("actif"), c.actif}},
                      erreur))
            return annuler(erreur);
    }

    const QString sql_ecriture =
        QStringLiteral("INSERT INTO ecritures (id, date_ecriture, libelle, journal, piece, date_creation)\n"
                       "VALUES (:id, :date_ecriture, :libelle, :journal, :piece, :date_creation)\n") +
        clause_upsert(engine, QStringLiteral("id"), colonnes_ecritures()).chopped(2);
    // Same replacement as in the script: without it, a second export of the same period would add
    // every line again.
    const QString sql_effacer = QStringLiteral("DELETE FROM lignes_ecriture WHERE ecriture_id = :ecriture_id");
    const QString sql_ligne = QStringLiteral(
        "INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle)\n"
        "VALUES (:ecriture_id, :compte, :debit, :credit, :libelle)");
    for (const Ecriture *e : ecritures_choisies(date_debut, date_fin)) {
        if (!executer(q, sql_ecriture,
                      {{QStringLiteral("id"), texte_requis(e->id)},
                       {QStringLiteral("date_ecriture"), e->date},
                       {QStringLiteral("libelle"), texte_requis(e->libelle)},
                       {QStringLiteral("journal"), texte_requis(e->journal)},
                       {QStringLiteral("piece"), texte_ou_null(e->piece)},
                       {QStringLiteral("date_creation"), e->date_creation}},
                      erreur))
            return annuler(erreur);
        // Runs after the entry's upsert and before its lines. An entry that now has fewer lines,
        // or none, leaves no old ones behind.
        if (!executer(q, sql_effacer, {{QStringLiteral("ecriture_id"), texte_requis(e->id)}}, erreur)) return annuler(erreur);
        for (const LigneEcriture &l : e->lignes) {
            if (!executer(q, sql_ligne,
                          {{QStringLiteral("ecriture_id"), texte_requis(e->id)},
                           {QStringLiteral("compte"), texte_requis(l.compte)},
                           {QStringLiteral("debit"), double(l.debit)},
                           {QStringLiteral("credit"), double(l.credit)},
                           {QStringLiteral("libelle"), texte_ou_null(l.libelle)}},
                          erreur))
                return annuler(erreur);
        }
    }
    // Releases the last statement so that none is still active on the connection when it commits.
    q.finish();
    // A refused commit is reported like any other failure: the error text is read first, then the
    // transaction is rolled back.
    if (!connexion.commit()) return annuler(connexion.lastError().text());
    utils::ecrire_console(QStringLiteral("✅ Export SQL direct réussi\n"));
    return true;
}

}  // namespace comptabilite_pelvor::exports
