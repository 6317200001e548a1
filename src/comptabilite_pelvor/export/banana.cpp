/*
 * Builds the four XML documents of the archive from the engine's accounts and entries, zips them
 * in memory and puts the result in place of the target file. The general data is built as a small
 * tree and then serialised, while the two tables go through a buffer that takes one row at a time.
 * The year is settled by one shared rule, so the line count that sizes the progress bar and the
 * rows written agree. Writing goes from temporary file to documents, archive and replacement, with
 * checks for a stop in between; the simple export does the same on a snapshot of the engine.
 */
#include "comptabilite_pelvor/export/banana.h"

#include "comptabilite_pelvor/etats/tri.h"
#include "comptabilite_pelvor/utils/json_ordonne.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <zip.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::exports {

namespace {

using modeles::Ecriture;
using modeles::Exercice;
using modeles::LigneEcriture;

// An element of the tree-built documents. Attributes keep the order in
// which they are set.
struct Noeud {
    QString nom;
    std::vector<std::pair<QString, QString>> attributs;
    // Written before the children when an element has both.
    QString texte;
    std::vector<Noeud> enfants;

    // The reference returned points into the children's vector, so the next ajouter on the same
    // parent may leave it dangling. Finish filling a child before adding its sibling.
    Noeud &ajouter(Noeud n) {
        enfants.push_back(std::move(n));
        return enfants.back();
    }
};

Noeud noeud(const QString &nom, std::vector<std::pair<QString, QString>> attributs = {}, const QString &texte = {}) {
    return Noeud{nom, std::move(attributs), texte, {}};
}

// Whether XML 1.0 holds the character at all: the C0 controls but tab and
// the line breaks, U+FFFE, U+FFFF and a surrogate without its pair make a
// document no parser reads, so a label that holds one is written without it.
bool hors_xml(const QString &t, qsizetype i) {
    // Works on one UTF-16 unit at a time, so each half of a pair looks at its neighbour. U+1F4D3
    // is stored as D83D DCD3: the first half finds a low surrogate after it, the second a high one
    // before it, and both are kept. A high half at the very end of the text has no partner and is
    // dropped.
    const char16_t c = t.at(i).unicode();
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
    if (c == 0xFFFE || c == 0xFFFF) return true;
    if (QChar::isHighSurrogate(c)) return i + 1 >= t.size() || !t.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(c)) return i == 0 || !t.at(i - 1).isHighSurrogate();
    return false;
}

// The escapes of element text, and the further ones of attribute values.
void echapper(QByteArray &sortie, const QString &t, bool attribut) {
    // The whole text is gathered before it becomes UTF-8, because the two halves of a surrogate
    // pair only encode properly together.
    QString e;
    e.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (hors_xml(t, i)) continue;
        switch (c.unicode()) {
        case '&': e += QStringLiteral("&amp;"); break;
        case '<': e += QStringLiteral("&lt;"); break;
        case '>': e += QStringLiteral("&gt;"); break;
        // Values stand between double quotes, so a quote inside one would end it early; in element
        // text it is harmless. Line breaks and tabs are written as references in attributes
        // because an XML parser turns raw ones into spaces there.
        case '"': e += attribut ? QStringLiteral("&quot;") : QStringLiteral("\""); break;
        case '\r': e += attribut ? QStringLiteral("&#13;") : QStringLiteral("\r"); break;
        case '\n': e += attribut ? QStringLiteral("&#10;") : QStringLiteral("\n"); break;
        case '\t': e += attribut ? QStringLiteral("&#09;") : QStringLiteral("\t"); break;
        default: e += c;
        }
    }
    sortie += e.toUtf8();
}

// Straight into UTF-8: a year of entry lines is tens of megabytes of text.
void serialiser(QByteArray &sortie, const Noeud &n) {
    // Element and attribute names are written without escaping, so they must already be valid XML
    // names; only values and text go through echapper.
    const QByteArray nom = n.nom.toUtf8();
    sortie += '<' + nom;
    for (const auto &[cle, valeur] : n.attributs) {
        sortie += ' ' + cle.toUtf8() + "=\"";
        echapper(sortie, valeur, true);
        sortie += '"';
    }
    // Attributes do not count here: an empty cell still carries its column number, then closes
    // itself. The test looks at the raw text, so one made only of characters that echapper drops
    // gets an opening and a closing tag with nothing between.
    if (n.enfants.empty() && n.texte.isEmpty()) {
        sortie += " />";
        return;
    }
    sortie += '>';
    echapper(sortie, n.texte, false);
    for (const Noeud &e : n.enfants) serialiser(sortie, e);
    sortie += "</" + nom + '>';
}

const QByteArray DECLARATION = "<?xml version='1.0' encoding='UTF-8'?>\n";

QByteArray document(const Noeud &racine) {
    QByteArray s = DECLARATION;
    serialiser(s, racine);
    return s;
}

// A table document whose rows are serialised as they come into one buffer,
// so a book of a million lines never stands as a tree nor as two copies of
// its text: `racine` holds the columns, the rows follow as its last child.
class Table {
public:
    // The root must be an element named table with at least one child, as its columns give it.
    // Without a child, serialiser would close it in the short form and the chop below would cut
    // into the wrong bytes.
    Table(const Noeud &racine, qint64 lignes_prevues) {
        // An estimate of 220 bytes a row, to avoid copying the buffer again and again as it grows:
        // 1000 lines reserve 224,096 bytes. The cap bounds the reservation, not the number of
        // rows.
        texte_.reserve(qsizetype(std::min<qint64>(lignes_prevues, 20'000'000) * 220 + 4096));
        texte_.append(DECLARATION);
        serialiser(texte_, racine);
        // Takes off the closing tag that serialiser has just written, leaving the table open for
        // its rows; document() puts it back.
        texte_.chop(qsizetype(qstrlen("</table>")));
    }
    void ajouter(const Noeud &ligne) {
        // The opening tag waits for the first row, so that a table without rows can still be given
        // the short empty form at the end.
        if (vide_) texte_ += "<rows>";
        vide_ = false;
        serialiser(texte_, ligne);
    }
    // Callable only on an rvalue, since it closes the table and moves the buffer out: no row may
    // be added afterwards.
    QByteArray document() && {
        texte_ += vide_ ? "<rows /></table>" : "</rows></table>";
        return std::move(texte_);
    }

private:
    QByteArray texte_;
    bool vide_ = true;
};

// Numbers the columns from 0 in the order listed. ligne numbers its cells the same way, so a row's
// values must follow the order of its table's columns, and an empty value must be passed rather
// than left out or the later cells would slip one column to the left.
Noeud colonnes(std::initializer_list<std::pair<const char *, const char *>> noms_types) {
    Noeud c = noeud(QStringLiteral("columns"));
    int id = 0;
    for (const auto &[nom, type] : noms_types)
        c.ajouter(noeud(QStringLiteral("column"), {{QStringLiteral("id"), QString::number(id++)},
                                                   {QStringLiteral("name"), QString::fromLatin1(nom)},
                                                   {QStringLiteral("type"), QString::fromLatin1(type)}}));
    return c;
}

Noeud ligne(const QStringList &valeurs) {
    Noeud r = noeud(QStringLiteral("row"));
    for (int i = 0; i < valeurs.size(); ++i)
        r.ajouter(noeud(QStringLiteral("data"), {{QStringLiteral("column"), QString::number(i)}}, valeurs[i]));
    return r;
}

// The unused side of a line, zero, gives an empty cell rather than a written 0. The conversion to
// double is exact up to 2^53, about 9.007 million billion.
QString montant(qint64 m) { return m > 0 ? QString::fromLatin1(utils::texte_double(double(m))) : QString(); }

// Exact, case-sensitive comparison: a nature outside these four names is neither debit nor credit.
bool debit(const QString &nature) { return nature == QLatin1String("ACTIF") || nature == QLatin1String("CHARGE"); }
bool credit(const QString &nature) { return nature == QLatin1String("PASSIF") || nature == QLatin1String("PRODUIT"); }

// libzip's texts are English: the user gets a French sentence.
[[noreturn]] void refuser_archive() {
    throw ErreurFichier(QStringLiteral("l'archive n'a pas pu être écrite (dossier absent, protégé en écriture ou "
                                       "disque plein)"));
}

// The ZIP of `entrees`, built in memory: libzip writing a file would write
// it under a temporary name of its own beside the target, which a killed
// export leaves and no later export may tell from a user's file.
QByteArray archive_zip(const std::vector<std::pair<const char *, QByteArray>> &entrees) {
    zip_error_t erreur;
    zip_error_init(&erreur);
    // An empty source that grows as libzip writes to it. The archive takes it over once opened, so
    // it is freed by hand only when opening fails.
    zip_source_t *memoire = zip_source_buffer_create(nullptr, 0, 0, &erreur);
    zip_error_fini(&erreur);
    if (!memoire) throw std::bad_alloc();
    zip_error_init(&erreur);
    zip_t *archive = zip_open_from_source(memoire, ZIP_TRUNCATE, &erreur);
    zip_error_fini(&erreur);
    if (!archive) {
        zip_source_free(memoire);
        refuser_archive();
    }
    // Kept past zip_close, which writes the archive into it and drops the
    // archive's own reference.
    zip_source_keep(memoire);
    // Releases the reference kept above on every way out from here, the refusals included.
    const auto liberer = qScopeGuard([&] { zip_source_free(memoire); });
    for (const auto &[nom, contenu] : entrees) {
        // The last argument, 0, tells libzip not to free the bytes, and it does not copy them
        // either. They are read as late as zip_close, so the arrays in entrees must live until
        // then, which is also why the loop binds them by reference.
        zip_source_t *source = zip_source_buffer(archive, contenu.constData(), zip_uint64_t(contenu.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, nom, source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0) {
            // Once added, the source belongs to the archive and goes with zip_discard. Freeing it
            // here is right only when the add itself failed.
            if (source && index < 0) zip_source_free(source);
            zip_discard(archive);
            refuser_archive();
        }
    }
    // A failed zip_close leaves the archive open and still owned here, hence the discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        refuser_archive();
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(memoire, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(memoire) != 0)
        refuser_archive();
    // Left uninitialised because the read fills it whole: a short read, or -1 for an error, is
    // refused before the bytes are returned.
    QByteArray octets(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t lus = zip_source_read(memoire, octets.data(), stat.size);
    zip_source_close(memoire);
    if (lus != zip_int64_t(stat.size)) refuser_archive();
    return octets;
}

}  // namespace

std::optional<Exercice> ExportBanana::exercice_retenu(const std::optional<Exercice> &exercice) const {
    if (exercice) return exercice;
    if (moteur.exercice) return *moteur.exercice;
    return std::nullopt;
}

// Takes the year as given and does not fall back on the engine's, so callers pass the result of
// exercice_retenu. Two entries of 2 and 3 lines inside the year count 5.
qint64 ExportBanana::lignes_ecrites(const std::optional<Exercice> &exercice) const {
    qint64 lignes = 0;
    for (const modeles::EcritureRef &e : moteur.ecritures)
        if (!exercice || exercice->contient_date(e->date)) lignes += qint64(e->lignes.size());
    return lignes;
}

QByteArray ExportBanana::generer_accounting_xml(const std::optional<Exercice> &exercice) const {
    const std::optional<Exercice> ex = exercice_retenu(exercice);
    // Without any year the file is dated by the year of the export.
    const int annee = QDate::currentDate().year();
    const QDate debut = ex ? ex->date_debut : QDate(annee, 1, 1);
    const QDate fin = ex ? ex->date_fin : QDate(annee, 12, 31);
    Noeud racine = noeud(QStringLiteral("accounting"));
    Noeud &general = racine.ajouter(noeud(QStringLiteral("general")));
    general.ajouter(noeud(QStringLiteral("description"), {}, QStringLiteral("Export SYSCOHADA")));
    general.ajouter(noeud(QStringLiteral("startdate"), {}, debut.toString(Qt::ISODate)));
    general.ajouter(noeud(QStringLiteral("enddate"), {}, fin.toString(Qt::ISODate)));
    general.ajouter(noeud(QStringLiteral("currency"), {}, QStringLiteral("XOF")));
    general.ajouter(noeud(QStringLiteral("country"), {}, QStringLiteral("ML")));
    // general must be complete by this point: adding a second child to racine may move the first
    // and leave that reference dangling.
    Noeud &tables = racine.ajouter(noeud(QStringLiteral("tables")));
    // The name and type of both tables are repeated on the roots of table0.xml and table1.xml, so
    // change them in both places.
    tables.ajouter(noeud(QStringLiteral("table"), {{QStringLiteral("id"), QStringLiteral("0")},
                                                   {QStringLiteral("name"), QStringLiteral("Conti")},
                                                   {QStringLiteral("type"), QStringLiteral("0")}}));
    tables.ajouter(noeud(QStringLiteral("table"), {{QStringLiteral("id"), QStringLiteral("1")},
                                                   {QStringLiteral("name"), QStringLiteral("Giornale")},
                                                   {QStringLiteral("type"), QStringLiteral("1")}}));
    Noeud &proprietes = racine.ajouter(noeud(QStringLiteral("properties")));
    const auto propriete = [&](const char *nom, const char *valeur) {
        proprietes.ajouter(noeud(QStringLiteral("property"), {{QStringLiteral("name"), QString::fromLatin1(nom)}},
                                 QString::fromLatin1(valeur)));
    };
    propriete("AccountingStandard", "SYSCOHADA");
    propriete("Version", "2014");
    propriete("BaseCurrency", "XOF");
    return document(racine);
}

// One row per account in the order of the engine's index, whatever the year. An account of nature
// CHARGE gets "ACTIF" under Debit, nothing under Credit and "D" under Rac.
QByteArray ExportBanana::generer_table0_xml() const {
    Noeud racine = noeud(QStringLiteral("table"), {{QStringLiteral("name"), QStringLiteral("Conti")},
                                                   {QStringLiteral("type"), QStringLiteral("0")}});
    racine.ajouter(colonnes({{"AccountId", "integer"},
                             {"Account", "string"},
                             {"Description", "string"},
                             {"Debit", "string"},
                             {"Credit", "string"},
                             {"Group_", "string"},
                             {"AccountType", "string"},
                             {"VatCode", "string"},
                             {"Rac", "string"}}));
    Table table(racine, moteur.comptes_index.size());
    int position = 0;
    for (const modeles::CompteRef &c : moteur.comptes_index) {
        table.ajouter(ligne({QString::number(++position), c->code, c->libelle,
                            debit(c->nature) ? QStringLiteral("ACTIF") : QString(),
                            credit(c->nature) ? QStringLiteral("PASSIF") : QString(), c->parent.value_or(QString()),
                            c->categorie == QLatin1String("bilan") ? QStringLiteral("BILAN") : QStringLiteral("GESTION"),
                            QString(), debit(c->nature) ? QStringLiteral("D") : QStringLiteral("C")}));
    }
    return std::move(table).document();
}

QByteArray ExportBanana::generer_table1_xml(const std::optional<Exercice> &exercice, Avancement *avancement) const {
    const std::optional<Exercice> ex = exercice_retenu(exercice);
    Noeud racine = noeud(QStringLiteral("table"), {{QStringLiteral("name"), QStringLiteral("Giornale")},
                                                   {QStringLiteral("type"), QStringLiteral("1")}});
    racine.ajouter(colonnes({{"Date", "date"},
                             {"Doc", "string"},
                             {"Description", "string"},
                             {"Account", "string"},
                             {"Debit", "float"},
                             {"Credit", "float"}}));
    Table table(racine, lignes_ecrites(ex));
    for (const Ecriture *e : etats::ecritures_par_date(moteur)) {
        if (ex && !ex->contient_date(e->date)) continue;
        const QString date = e->date.toString(Qt::ISODate);
        // An entry with no document number, absent or empty, shows its journal code in its place.
        const QString doc = e->piece && !e->piece->isEmpty() ? *e->piece : e->journal;
        for (const LigneEcriture &l : e->lignes) {
            table.ajouter(ligne({date, doc, e->libelle, l.compte, montant(l.debit), montant(l.credit)}));
            // Counted once per row, the unit lignes_ecrites uses for the total. It may throw to
            // stop the export in the middle of the table.
            if (avancement) avancement->avancer();
        }
    }
    return std::move(table).document();
}

QByteArray ExportBanana::generer_databaseproperties_xml(std::optional<Instant> cree) {
    const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(
                          cree.value_or(std::chrono::system_clock::now()).time_since_epoch())
                          .count();
    // Rounds down for times before 1970 too, so that the second shown matches the fraction below.
    // One microsecond before the epoch gives ms = -1 and micro = 999999, that is 23:59:59.999999;
    // plain division would give ms = 0 and put that fraction on the following second.
    const qint64 ms = us >= 0 ? us / 1000 : -((-us + 999) / 1000);
    const qint64 micro = ((us % 1000000) + 1000000) % 1000000;
    QString quand = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Padded to six digits, without which 1500 microseconds would read as .1500 instead of
    // .001500.
    if (micro != 0) quand += QStringLiteral(".%1").arg(micro, 6, 10, QLatin1Char('0'));
    const QString texte = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<databaseproperties>\n"
                                         "    <version>2</version>\n"
                                         "    <created>%1</created>\n"
                                         "    <software>Pelvor Accounting</software>\n"
                                         "    <softwareversion>1.0.0</softwareversion>\n"
                                         "</databaseproperties>")
                              .arg(quand);
    return texte.toUtf8();
}

// Reads the engine directly, so it must not change during the call; run it on the result of
// instantane otherwise. Standard exceptions thrown inside become a failed result through garder.
docs::Resultat ExportBanana::ecrire(const QString &fichier, const std::optional<Exercice> &exercice,
                                    const Progression &progression) const {
    const QString chemin = avec_suffixe(fichier, QStringLiteral(".ac2"));
    return garder(QStringLiteral("Banana"), [&] {
        // The lines the entries table writes, so the bar ends full.
        Avancement avancement(progression, lignes_ecrites(exercice_retenu(exercice)));
        // Gives a first chance to stop before any file has been created.
        avancement.verifier();
        // Declared before sortie so that it is destroyed after it: on a failure the part file is
        // closed first, then removed.
        FichierProvisoire provisoire(chemin);
        QFile sortie(provisoire.chemin());
        if (!sortie.open(QIODevice::WriteOnly)) refuser_archive();
        const QByteArray zip = archive_zip({{"accounting.xml", generer_accounting_xml(exercice)},
                                            {"table0.xml", generer_table0_xml()},
                                            {"table1.xml", generer_table1_xml(exercice, &avancement)},
                                            {"databaseproperties.xml", generer_databaseproperties_xml()}});
        avancement.verifier();
        // A full disk can show only when the buffered bytes reach the system, so the flush is
        // checked as well as the count.
        if (sortie.write(zip) != zip.size() || !sortie.flush()) refuser_archive();
        // Closed before the replacement because Windows does not normally let an open file be
        // renamed.
        sortie.close();
        // The last chance to stop: after it the old file is replaced.
        avancement.verifier();
        provisoire.remplacer();
        return chemin;
    });
}

bool ExportBanana::exporter(const QString &fichier, const std::optional<Exercice> &exercice) const {
    // The generator keeps only a reference to the engine. The snapshot is a temporary that lives
    // to the end of this whole expression, hence past the write; storing the generator in a
    // variable would leave it without its engine.
    return ExportBanana(*instantane(moteur)).ecrire(fichier, exercice).ok;
}

}  // namespace comptabilite_pelvor::exports
