/*
 * Turns the books of an accounting engine into JSON, either as one full dump or as a single
 * statement (balance sheet, ledger and so on). Small helpers build ordered JSON values; the
 * document functions feed them from the engine or from a statement generator, and the exporters
 * pass the resulting bytes to one shared file writer. The full dump is sent piece by piece through
 * a callback, so the same code serves both an in-memory document and a file. The statements are
 * built whole first. In both cases the file is opened at the first piece of output, so errors must
 * be raised before that piece to leave the disk untouched.
 */
#include "comptabilite_pelvor/export/json_export.h"

#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/etats/grand_livre.h"
#include "comptabilite_pelvor/etats/journal_general.h"
#include "comptabilite_pelvor/utils/json_ordonne.h"

#include <QSaveFile>

namespace comptabilite_pelvor::exports {

namespace {

using utils::JsonValue;

// An object built member by member, in the order of the calls.
class Objet {
public:
    // Returns the object itself so that calls chain: Objet()("debut", a)("fin", b) gives a
    // two-member object with debut first. The key goes through Latin-1, so keep keys to that
    // character set.
    Objet &operator()(const char *cle, JsonValue v) {
        o_.set_member(QString::fromLatin1(cle), std::move(v));
        return *this;
    }
    // Left implicit on purpose: it lets a chain of calls be passed directly as the value of
    // another member, which is how the nested objects below are written.
    operator JsonValue() const { return o_; }

private:
    JsonValue o_ = JsonValue::object();
};

JsonValue texte(const QString &t) { return JsonValue::string(t); }
// An absent text becomes a default-constructed JsonValue, which keeps it distinct from a text that
// is present but empty.
JsonValue texte(const std::optional<QString> &t) { return t ? JsonValue::string(*t) : JsonValue(); }
// Qt writes the date as yyyy-MM-dd and gives an empty string for an invalid date, so an invalid
// date and an absent one do not come out the same.
JsonValue date(const QDate &d) { return JsonValue::string(d.toString(Qt::ISODate)); }
JsonValue date(const std::optional<QDate> &d) { return d ? date(*d) : JsonValue(); }
// The amount goes through a double, which holds whole numbers exactly up to 2^53: 9007199254740992
// is kept, while 9007199254740993 would round to its neighbour.
JsonValue montant(qint64 m) { return JsonValue::number(double(m)); }
JsonValue entier(qint64 i) { return JsonValue::integer(i); }

// Keeps the vector's order, and an empty vector gives an empty array rather than an absent value.
// The function f must return something that converts to JsonValue.
template <class T, class F>
JsonValue liste(const std::vector<T> &elements, F f) {
    JsonValue a = JsonValue::array();
    for (const T &e : elements) a.append(f(e));
    return a;
}

// Both members are written even when a bound is absent, so a reader finds the same two keys
// whatever the selection was.
JsonValue periode(const std::optional<QDate> &debut, const std::optional<QDate> &fin) {
    return Objet()("debut", date(debut))("fin", date(fin));
}

// Text files end their lines as the platform does.
QByteArray fins_de_ligne(QByteArray octets) {
#ifdef Q_OS_WIN
    // Apply this once per piece of output: a second pass would turn "\r\n" into "\r\r\n". It can
    // work on the finished bytes because JSON writes a line break inside a string as an escape, so
    // the raw ones are layout.
    octets.replace("\n", "\r\n");
#endif
    return octets;
}

QByteArray texte_document(const JsonValue &doc) { return fins_de_ligne(doc.dump(2)); }

// The first line is left alone because it follows a key or an indent already written. With 2
// spaces, "{\n  \"a\": 1\n}" becomes "{\n    \"a\": 1\n  }".
QByteArray indenter(QByteArray texte, int espaces) {
    return texte.replace("\n", "\n" + QByteArray(espaces, ' '));
}

// Common envelope of the statements: a "metadata" object, then the statement under the key cle.
// The metadata starts with the export date and the type, followed by the caller's members in the
// order given.
QByteArray statement(const QDate &aujourdhui, const char *type, const std::vector<std::pair<const char *, JsonValue>> &membres,
                     const char *cle, JsonValue etat) {
    Objet meta;
    meta("date_export", date(aujourdhui))("type", JsonValue::string(QString::fromLatin1(type)));
    for (const auto &[k, v] : membres) meta(k, v);
    return texte_document(Objet()("metadata", meta)(cle, std::move(etat)));
}

JsonValue bloc_bilan(const etats::PartieBilan &p) {
    return Objet()("titre", texte(p.titre))("sections", liste(p.sections, [](const etats::LigneBilan &l) {
                       return JsonValue(Objet()("code", texte(l.code))("libelle", texte(l.libelle))(
                           "solde", montant(l.solde))("type", texte(l.type))("niveau", entier(l.niveau)));
                   }));
}

// The total is the one carried by the block, not a sum made here, so it agrees with the generator
// even if the sections are a partial breakdown.
JsonValue bloc_resultat(const etats::BlocResultat &b) {
    return Objet()("titre", texte(b.titre))("sections", liste(b.sections, [](const etats::LigneResultat &l) {
                       return JsonValue(Objet()("code", texte(l.code))("libelle", texte(l.libelle))(
                           "montant", montant(l.montant)));
                   }))("total", montant(b.total));
}

// A default-constructed QDate is invalid, so this also catches a date that was never set. The
// order of the two dates is not checked.
void exiger_periode(const QDate &debut, const QDate &fin) {
    if (!debut.isValid() || !fin.isValid())
        throw ErreurValeur(QStringLiteral("la période demande une date de début et une date de fin"));
}

}  // namespace

// Everything that is filtered or gathered from the engine is prepared before the first call to
// sortie; after that, entries are turned into text one at a time, so the whole text of a large set
// of books is not held here.
void ExportJSON::ecrire_document(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                                 const QDate &aujourdhui, const Sortie &sortie) const {
    // Must stay ahead of the first piece: the metadata below dereferences the fiscal year, and a
    // refusal at this point comes before the file writer has opened anything.
    if (!moteur.exercice) throw ErreurValeur(QStringLiteral("le moteur comptable n'a pas d'exercice courant"));
    // Gathered first because the metadata, which precedes the entries, needs their number, and the
    // loop must know which one is last. These are plain pointers into the engine's entries, so the
    // engine must not change until the last piece is sent.
    std::vector<const modeles::Ecriture *> choisies;
    // Both bounds are inclusive and an absent one leaves its side open: from 1 to 31 January,
    // entries dated on either of those days are kept.
    for (const modeles::EcritureRef &e : moteur.ecritures)
        if ((!date_debut || e->date >= *date_debut) && (!date_fin || e->date <= *date_fin)) choisies.push_back(e.get());
    // The chart of accounts goes out whole; the date bounds narrow the entries, not the accounts.
    JsonValue comptes = JsonValue::array();
    for (const modeles::CompteRef &c : moteur.comptes_index)
        comptes.append(Objet()("code", texte(c->code))("libelle", texte(c->libelle))("nature", texte(c->nature))(
            "sens", texte(c->sens))("parent", texte(c->parent))("niveau", entier(c->niveau))("type", texte(c->type))(
            "est_mouvement", JsonValue::boolean(c->est_mouvement))("categorie", texte(c->categorie))(
            "actif", JsonValue::boolean(c->actif)));
    // Written last but built now, so that an error while gathering the fiscal years is raised
    // before any output.
    JsonValue exercices = JsonValue::array();
    for (const modeles::Exercice &ex : exercices_des_livres(moteur, this->exercices))
        exercices.append(Objet()("code", texte(ex.code))("date_debut", date(ex.date_debut))(
            "date_fin", date(ex.date_fin))("cloture", JsonValue::boolean(ex.cloture))(
            "date_cloture", date(ex.date_cloture)));
    Objet meta;
    meta("date_export", date(aujourdhui))("exercice_courant", texte(moteur.exercice->code))(
        "total_ecritures", entier(qint64(choisies.size())))("periode", periode(date_debut, date_fin));

    // The layout of one document dumped whole: a member's value at depth n
    // is its own dump with every line after the first indented by 2n.
    sortie(fins_de_ligne(QByteArray("{\n  \"metadata\": ") + indenter(JsonValue(meta).dump(2), 2) +
                          ",\n  \"comptes\": " + indenter(comptes.dump(2), 2) + ",\n  \"ecritures\": " +
                          (choisies.empty() ? "[]" : "[\n")));
    // With no entry chosen, the header piece has already written "[]" and this loop does nothing.
    // Otherwise the array is still open here and the last turn must close it.
    for (size_t i = 0; i < choisies.size(); ++i) {
        const modeles::Ecriture *e = choisies[i];
        const JsonValue entree = Objet()("id", texte(e->id))("date", date(e->date))("libelle", texte(e->libelle))(
            "journal", texte(e->journal))("piece", texte(e->piece))(
            "lignes", liste(e->lignes, [](const modeles::LigneEcriture &l) {
                return JsonValue(Objet()("compte", texte(l.compte))("debit", montant(l.debit))(
                    "credit", montant(l.credit))("libelle", texte(l.libelle)));
            }))("date_creation", date(e->date_creation));
        // An entry sits at depth two, hence four spaces: the literal ones serve its first line,
        // indenter the rest. With two entries, i = 0 ends with a comma (1 < 2) and i = 1 closes
        // the array.
        sortie(fins_de_ligne("    " + indenter(entree.dump(2), 4) + (i + 1 < choisies.size() ? ",\n" : "\n  ]")));
    }
    // Starts with the comma that follows the entries array, whether that was empty or filled, and
    // closes the root object without a final line break.
    sortie(fins_de_ligne(",\n  \"exercices\": " + indenter(exercices.dump(2), 2) + "\n}"));
}

// Joins the pieces in memory, so for the same dates and the same books the result matches the
// exported file byte for byte.
QByteArray ExportJSON::document(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                                const QDate &aujourdhui) const {
    QByteArray tout;
    ecrire_document(date_debut, date_fin, aujourdhui, [&](const QByteArray &morceau) { tout += morceau; });
    return tout;
}

QByteArray ExportJSON::document_balance(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                                        const QDate &aujourdhui) const {
    const auto lignes = etats::BalanceGenerator(moteur).generer(date_fin, false);
    return statement(aujourdhui, "balance_generale", {{"periode", periode(date_debut, date_fin)}}, "balance",
                     liste(lignes, [](const etats::LigneBalanceGenerale &b) {
                         return JsonValue(Objet()("code", texte(b.code))("libelle", texte(b.libelle))(
                             "total_debit", montant(b.total_debit))("total_credit", montant(b.total_credit))(
                             "solde", montant(b.solde))("solde_debiteur", montant(b.solde_debiteur))(
                             "solde_crediteur", montant(b.solde_crediteur))("nature", texte(b.nature))(
                             "niveau", entier(b.niveau))("classe", texte(b.classe)));
                     }));
}

QByteArray ExportJSON::document_bilan(const std::optional<QDate> &date_bilan, const QDate &aujourdhui) const {
    // Without a requested date the balance sheet is drawn up at aujourdhui, while date_bilan in
    // the metadata stays absent: this shows that the date was a default, and the statement's own
    // "date" comes from the generator.
    const etats::Bilan b = etats::BilanGenerator(moteur).generer(date_bilan.value_or(aujourdhui));
    return statement(aujourdhui, "bilan", {{"date_bilan", date(date_bilan)}}, "bilan",
                     Objet()("date", texte(b.date))(
                         "actif", Objet()("actif_immobilise", bloc_bilan(b.actif.actif_immobilise))(
                                      "actif_circulant", bloc_bilan(b.actif.actif_circulant)))(
                         "passif", Objet()("capitaux_propres", bloc_bilan(b.passif.capitaux_propres))(
                                       "dettes", bloc_bilan(b.passif.dettes)))(
                         "totaux", Objet()("total_actif", montant(b.totaux.total_actif))(
                                       "total_passif", montant(b.totaux.total_passif))(
                                       "difference", montant(b.totaux.difference))));
}

QByteArray ExportJSON::document_compte_resultat(const QDate &date_debut, const QDate &date_fin,
                                                const QDate &aujourdhui) const {
    // Checked before the generator runs, since this statement takes two plain dates and has no
    // notion of an open bound.
    exiger_periode(date_debut, date_fin);
    const etats::CompteResultat cr = etats::CompteResultatGenerator(moteur).generer(date_debut, date_fin);
    return statement(aujourdhui, "compte_resultat", {{"periode", periode(date_debut, date_fin)}}, "compte_resultat",
                     Objet()("periode", Objet()("debut", texte(cr.periode.debut))("fin", texte(cr.periode.fin)))(
                         "produits", bloc_resultat(cr.produits))("charges", bloc_resultat(cr.charges))(
                         "resultat", Objet()("total_produits", montant(cr.resultat.total_produits))(
                                         "total_charges", montant(cr.resultat.total_charges))(
                                         "resultat", montant(cr.resultat.resultat))("nature", texte(cr.resultat.nature))));
}

QByteArray ExportJSON::document_grand_livre(const QString &code_compte, const std::optional<QDate> &date_debut,
                                            const std::optional<QDate> &date_fin, const QDate &aujourdhui) const {
    const etats::GrandLivreCompte g = etats::GrandLivreGenerator(moteur).generer(code_compte, date_debut, date_fin);
    // The metadata repeats the account code as it was asked for; the "compte" object below
    // describes the account as the generator returned it.
    return statement(aujourdhui, "grand_livre", {{"compte", texte(code_compte)}, {"periode", periode(date_debut, date_fin)}},
                     "grand_livre",
                     Objet()("compte", Objet()("code", texte(g.compte.code))("libelle", texte(g.compte.libelle))(
                                           "nature", texte(g.compte.nature))("sens_normal", texte(g.compte.sens_normal)))(
                         "mouvements", liste(g.mouvements, [](const etats::MouvementLivre &m) {
                             return JsonValue(Objet()("date", date(m.date))("journal", texte(m.journal))(
                                 "piece", texte(m.piece))("libelle", texte(m.libelle))("debit", montant(m.debit))(
                                 "credit", montant(m.credit))("solde", montant(m.solde)));
                         }))("solde_final", montant(g.solde_final)));
}

QByteArray ExportJSON::document_journal(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                                        const std::optional<QString> &journal, const QDate &aujourdhui) const {
    const auto lignes = etats::JournalGeneralGenerator(moteur).generer(date_debut, date_fin, journal);
    // The array is flat: each element carries its own date, journal and piece next to a single
    // account, instead of grouping lines under an entry as the full dump does. An absent journal
    // filter is recorded as absent.
    return statement(aujourdhui, "journal", {{"journal", texte(journal)}, {"periode", periode(date_debut, date_fin)}},
                     "ecritures", liste(lignes, [](const etats::LigneJournalGeneral &l) {
                         return JsonValue(Objet()("date", date(l.date))("journal", texte(l.journal))(
                             "piece", texte(l.piece))("libelle", texte(l.libelle))("compte", texte(l.compte))(
                             "debit", montant(l.debit))("credit", montant(l.credit)));
                     }));
}

docs::Resultat ExportJSON::ecrire(const QString &genre, const QString &fichier,
                                  const std::function<QByteArray()> &contenu) {
    // The whole document first: a refused statement leaves the old file.
    return ecrire_flux(genre, fichier, [&](const Sortie &sortie) { sortie(contenu()); });
}

// QSaveFile writes to a temporary file and replaces the target at commit. If an exception leaves
// the lambda earlier, the unique_ptr destroys the uncommitted file and whatever stood at the path
// before remains.
docs::Resultat ExportJSON::ecrire_flux(const QString &genre, const QString &fichier,
                                       const std::function<void(const Sortie &)> &contenu) {
    const QString chemin = avec_suffixe(fichier, QStringLiteral(".json"));
    return garder(genre, [&] {
        // Null means that nothing has been sent yet. It is declared outside the callback so that
        // one file stays open across all the pieces.
        std::unique_ptr<QSaveFile> f;
        const auto ouvrir = [&] {
            f = std::make_unique<QSaveFile>(chemin);
            if (!f->open(QIODevice::WriteOnly))
                throw ErreurFichier(
                    QStringLiteral("le fichier n'a pas pu être créé (dossier absent ou protégé en écriture)"));
        };
        // Builds the error without throwing it, so that a failed write and a failed commit give
        // the same message.
        const auto refus_ecriture = [] {
            return ErreurFichier(QStringLiteral("le fichier n'a pas pu être écrit (disque plein ou protégé en écriture)"));
        };
        // Opened at the first piece, once the document's refusals are past.
        contenu([&](const QByteArray &morceau) {
            if (!f) ouvrir();
            // write returns the number of bytes accepted, or -1 on error; anything other than the
            // full size of the piece stops the export before commit.
            if (f->write(morceau) != morceau.size()) throw refus_ecriture();
        });
        // A content function that sent no piece still produces a file, an empty one, and commit
        // never meets a null pointer.
        if (!f) ouvrir();
        // Needs to come after the last piece: this is the step that makes the new content visible
        // under the final name, and it also fails if an earlier write went wrong.
        if (!f->commit()) throw refus_ecriture();
        return chemin;
    });
}

bool ExportJSON::exporter(const QString &fichier, const std::optional<QDate> &date_debut,
                          const std::optional<QDate> &date_fin) const {
    // Streams its pieces straight to the file, unlike the statement exporters below, which go
    // through ecrire with a finished document.
    return ecrire_flux(QStringLiteral("JSON"), fichier, [&](const Sortie &sortie) {
               ecrire_document(date_debut, date_fin, QDate::currentDate(), sortie);
           }).ok;
}

bool ExportJSON::exporter_balance(const QString &fichier, const std::optional<QDate> &date_debut,
                                  const std::optional<QDate> &date_fin) const {
    // The lambda captures by reference, which holds because ecrire runs it before returning.
    return ecrire(QStringLiteral("JSON balance"), fichier, [&] { return document_balance(date_debut, date_fin); }).ok;
}

bool ExportJSON::exporter_bilan(const QString &fichier, const std::optional<QDate> &date_bilan) const {
    return ecrire(QStringLiteral("JSON bilan"), fichier, [&] { return document_bilan(date_bilan); }).ok;
}

bool ExportJSON::exporter_compte_resultat(const QString &fichier, const QDate &date_debut, const QDate &date_fin) const {
    // An invalid date is refused inside the lambda, while the document is being built, so no file
    // has been opened by then.
    return ecrire(QStringLiteral("JSON compte de résultat"), fichier,
                  [&] { return document_compte_resultat(date_debut, date_fin); })
        .ok;
}

bool ExportJSON::exporter_grand_livre(const QString &fichier, const QString &code_compte,
                                      const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin) const {
    return ecrire(QStringLiteral("JSON grand livre"), fichier,
                  [&] { return document_grand_livre(code_compte, date_debut, date_fin); })
        .ok;
}

bool ExportJSON::exporter_journal(const QString &fichier, const std::optional<QDate> &date_debut,
                                  const std::optional<QDate> &date_fin, const std::optional<QString> &journal) const {
    return ecrire(QStringLiteral("JSON journal"), fichier,
                  [&] { return document_journal(date_debut, date_fin, journal); })
        .ok;
}

}  // namespace comptabilite_pelvor::exports
