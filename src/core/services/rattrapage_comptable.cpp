// The start-up catch-up: the shop's events that have no entry, found on the
// loading worker before the current year is read, and posted with their own
// day's figures. It writes in short transactions that give way to a waiting
// sale. The shop file's checkpoint thread takes its checkpoints; where none
// runs (the books on a file of their own), it holds off its automatic
// checkpoints and runs its own between two transactions.
//
// The catch-up reads no more than a start can have to post. Per kind of
// event it keeps a mark (`rattrapage_marques`): every event up to it was
// checked once, and has its entry or is recorded in `rattrapage_reprises`
// as still to post (a posting refused or failed, recorded in the event's
// own transaction; an event written while the books could not take it).
// A start reads the recorded events and those above the mark only; a whole
// catch-up raises the marks to its bounds, and each event posted in its own
// transaction raises its kind's mark over itself when every event below is
// accounted for. A mark stands only on a table whose ids SQLite never gives
// again (AUTOINCREMENT), so no event can appear below it later, whoever
// writes; an entry deleted, or its piece changed, drops every mark (a
// trigger), so the next start checks every event again. Marks and records
// travel with the file they describe (a restored backup brings its own; one
// without them is walked whole).
#include "core/services/rattrapage_comptable.h"

#include "comptabilite_pelvor/noyau/exceptions.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/config/paiement_config.h"
#include "core/db/models/trace_comptable.h"
#include "core/db/session.h"
#include "core/services/comptabilisation.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_integration_interne.h"
#include "core/services/ecritures_automatiques.h"
#include "core/services/repartition_paiements_globaux.h"
#include "core/utils/devise_utils.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>
#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

using namespace comptabilite_pelvor;
using namespace comptabilite_integration_interne;
namespace ea = ecritures_automatiques;
namespace rpg = repartition_paiements_globaux;

namespace {

// Whether an event of the kind (alias t) is accounted for: an entry carries
// its piece, or it is recorded as still to post.
QString sql_compte(const SorteSuivie& sorte)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = %1) OR EXISTS (SELECT 1 FROM "
                          "rattrapage_reprises r WHERE r.sorte = '%2' AND r.evenement_id = t.%3))")
        .arg(sorte.piece, sorte.nom, sorte.id);
}

// Any deletion of an entry that carries a piece, or a change of its piece,
// whoever writes the file, drops every mark: an event below one could have
// lost its entry. (REPLACE removes a row without firing a delete trigger:
// an insert over a stored id is looked at before it.)
const char* const DECLENCHEURS_MARQUES[][2] = {
    {"rattrapage_ecriture_supprimee",
     "CREATE TRIGGER IF NOT EXISTS rattrapage_ecriture_supprimee AFTER DELETE ON ecritures WHEN OLD.piece IS NOT "
     "NULL AND EXISTS (SELECT 1 FROM rattrapage_marques) BEGIN DELETE FROM rattrapage_marques; END"},
    {"rattrapage_piece_modifiee",
     "CREATE TRIGGER IF NOT EXISTS rattrapage_piece_modifiee AFTER UPDATE OF piece ON ecritures WHEN OLD.piece IS "
     "NOT NULL AND OLD.piece IS NOT NEW.piece AND EXISTS (SELECT 1 FROM rattrapage_marques) BEGIN DELETE FROM "
     "rattrapage_marques; END"},
    {"rattrapage_ecriture_remplacee",
     "CREATE TRIGGER IF NOT EXISTS rattrapage_ecriture_remplacee BEFORE INSERT ON ecritures WHEN EXISTS (SELECT 1 "
     "FROM rattrapage_marques) AND EXISTS (SELECT 1 FROM ecritures e WHERE e.id = NEW.id AND e.piece IS NOT NULL "
     "AND e.piece IS NOT NEW.piece) BEGIN DELETE FROM rattrapage_marques; END"},
};

// Raises the stored mark of a kind to `valeur`, never lowers it.
void elever_marque(Session& s, const QString& sorte, qint64 valeur)
{
    QSqlQuery& m = s.preparee(QStringLiteral("INSERT INTO rattrapage_marques (sorte, dernier_id) VALUES (?, ?) "
                                             "ON CONFLICT(sorte) DO UPDATE SET dernier_id = "
                                             "MAX(dernier_id, excluded.dernier_id)"));
    m.bindValue(0, sorte);
    m.bindValue(1, valeur);
    Session::exec(m);
}

} // namespace

namespace comptabilite_integration_interne {

const std::vector<SorteSuivie>& sortes_suivies()
{
    static const std::vector<SorteSuivie> sortes = [] {
        const auto sorte = [](const QString& nom, const QString& table, const QString& id, const QString& de_la_sorte,
                              const QString& prefixe, const QString& colonne_piece, const QString& suffixe = {}) {
            QString piece = QStringLiteral("'%1' || t.%2").arg(prefixe, colonne_piece);
            if (!suffixe.isEmpty())
                piece += QStringLiteral(" || '%1'").arg(suffixe);
            return SorteSuivie{nom, table, id, de_la_sorte, prefixe, piece};
        };
        const QString facture = QStringLiteral("ID_Facture");
        const QString id = QStringLiteral("id");
        const QString tous = QStringLiteral("1");
        return std::vector<SorteSuivie>{
            sorte(comptabilisation::SORTE_VENTES, QStringLiteral("Factures"), facture,
                  QStringLiteral("t.Type_Facture = 'VENTE'"), ea::PREFIXE_VENTE, facture),
            sorte(comptabilisation::SORTE_ACHATS, QStringLiteral("Factures"), facture,
                  QStringLiteral("t.Type_Facture = 'ACHAT'"), ea::PREFIXE_ACHAT, facture),
            sorte(comptabilisation::SORTE_DEPENSES, QStringLiteral("depenses"), id, tous, ea::PREFIXE_DEPENSE, id),
            sorte(comptabilisation::SORTE_PAIEMENTS_CLIENTS, QStringLiteral("paiements_clients"), id, tous,
                  ea::PREFIXE_PAIEMENT_CLIENT, id),
            sorte(comptabilisation::SORTE_PAIEMENTS_FOURNISSEURS, QStringLiteral("paiements_fournisseurs"), id, tous,
                  ea::PREFIXE_PAIEMENT_FOURNISSEUR, id),
            sorte(comptabilisation::SORTE_ANNULATIONS_PAIEMENTS_CLIENTS, QStringLiteral("annulations_paiements_clients"),
                  id, tous, ea::PREFIXE_PAIEMENT_CLIENT, QStringLiteral("paiement_id"), ea::SUFFIXE_ANNULATION),
        };
    }();
    return sortes;
}

const SorteSuivie* sorte_suivie(const QString& nom)
{
    for (const SorteSuivie& sorte : sortes_suivies())
        if (sorte.nom == nom)
            return &sorte;
    return nullptr;
}

void avancer_marque(Session& s, const SorteSuivie& sorte, qint64 jusqu_a, qint64 propre, int limite)
{
    QSqlQuery& q = s.preparee(
        QStringLiteral("SELECT t.%1, CASE WHEN %5 THEN %2 ELSE 1 END FROM %3 t WHERE t.%1 > COALESCE((SELECT "
                       "m.dernier_id FROM rattrapage_marques m WHERE m.sorte = '%4'), 0) AND t.%1 <= ? ORDER BY t.%1 "
                       "LIMIT ?")
            .arg(sorte.id, sql_compte(sorte), sorte.table, sorte.nom, sorte.de_la_sorte));
    q.bindValue(0, jusqu_a);
    q.bindValue(1, limite);
    Session::exec(q);
    std::optional<qint64> atteint;
    int vus = 0;
    bool arrete = false;
    while (q.next()) {
        ++vus;
        const qint64 id = q.value(0).toLongLong();
        if (!q.value(1).toBool() && id != propre) {
            arrete = true;
            break;
        }
        atteint = id;
    }
    q.finish();
    // Every event up to `jusqu_a` seen and accounted for: the ids between
    // them are no event's, now or later.
    if (!arrete && vus < limite)
        atteint = jusqu_a;
    if (atteint)
        elever_marque(s, sorte.nom, *atteint);
}

void avancer_marques(Session& s, const std::vector<const SorteSuivie*>& sortes, qint64 propre, int limite)
{
    if (sortes.empty())
        return;
    // A mark with no row of its table between it and the event goes past
    // the event: the walk would meet the event alone, the caller's own.
    // Marks not stored yet, or with rows to look at, are left to the walk
    // (a kind already raised here walks no row).
    QString noms;
    for (const SorteSuivie* sorte : sortes)
        noms += (noms.isEmpty() ? QStringLiteral("'") : QStringLiteral(", '")) + sorte->nom + QLatin1Char('\'');
    const SorteSuivie& premiere = *sortes.front();
    QSqlQuery& q = s.preparee(
        QStringLiteral("UPDATE rattrapage_marques SET dernier_id = MAX(dernier_id, ?) WHERE sorte IN (") + noms
        + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM ") + premiere.table + QStringLiteral(" t WHERE t.")
        + premiere.id + QStringLiteral(" > rattrapage_marques.dernier_id AND t.") + premiere.id
        + QStringLiteral(" < ?)"));
    q.bindValue(0, propre);
    q.bindValue(1, propre);
    Session::exec(q);
    if (q.numRowsAffected() == int(sortes.size()))
        return;
    for (const SorteSuivie* sorte : sortes)
        avancer_marque(s, *sorte, propre, propre, limite);
}

} // namespace comptabilite_integration_interne

void ComptabiliteIntegration::preparer_marques()
{
    m_sortes_marquees.clear();
    try {
        QHash<QString, QString> schema;   // name: its SQL
        bool sur_le_fichier = false;
        session_scope(
            [&](Session& s) {
                sur_le_fichier = sur_le_fichier_de(s);
                if (!sur_le_fichier)
                    return;
                QSqlQuery q =
                    s.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('table', 'trigger')"));
                while (q.next())
                    schema.insert(q.value(0).toString(), q.value(1).toString());
            },
            Verrou::Lecture);
        if (!sur_le_fichier || !schema.contains(MarqueRattrapage::mapper().table_name())
            || !schema.contains(RepriseComptable::mapper().table_name()))
            return;
        bool manquant = false;
        for (const auto& [nom, ddl] : DECLENCHEURS_MARQUES)
            manquant = manquant || !schema.contains(QString::fromLatin1(nom));
        if (manquant)
            session_scope([&](Session& s) {
                // Marks kept while a trigger was missing may stand above an
                // event whose entry went meanwhile.
                s.exec(QStringLiteral("DELETE FROM rattrapage_marques"));
                for (const auto& [nom, ddl] : DECLENCHEURS_MARQUES)
                    s.exec(QString::fromLatin1(ddl));
            });
        for (const SorteSuivie& sorte : sortes_suivies())
            if (schema.value(sorte.table).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                m_sortes_marquees.insert(sorte.nom);
    } catch (const std::exception& e) {
        m_sortes_marquees.clear();
        journal()->warn("⚠️ Rattrapage comptable : marques illisibles, tout sera relu ({})", e.what());
    }
}

// The highest id of each kind of event, read before the hub is connected: the
// catch-up takes the events up to them, the slots every later one.
ComptabiliteIntegration::Perimetre ComptabiliteIntegration::perimetre_rattrapage() const
{
    Perimetre p;
    QHash<QString, qint64>& bornes = p.bornes;
    try {
        session_scope(
            [&](Session& s) {
                for (const QString& table : {QStringLiteral("Factures"), QStringLiteral("depenses"),
                                             QStringLiteral("paiements_clients"),
                                             QStringLiteral("paiements_fournisseurs"),
                                             QStringLiteral("annulations_paiements_clients")}) {
                    const QString cle = table == QStringLiteral("Factures") ? QStringLiteral("ID_Facture")
                                                                            : QStringLiteral("id");
                    QSqlQuery q = s.exec(QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\"").arg(cle, table));
                    bornes.insert(table, q.next() ? q.value(0).toLongLong() : 0);
                }
                // The highest id ever given to an expense (a deleted last
                // one included): below it, a missing row is a deletion.
                qint64 attribuees = bornes.value(QStringLiteral("depenses"));
                if (s.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"))
                        .next()) {
                    QSqlQuery q = s.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'depenses'"));
                    if (q.next())
                        attribuees = std::max(attribuees, q.value(0).toLongLong());
                }
                bornes.insert(QStringLiteral("depenses_attribuees"), attribuees);
                if (m_sortes_marquees.isEmpty())
                    return;
                QSqlQuery m = s.exec(QStringLiteral("SELECT sorte, dernier_id FROM rattrapage_marques"));
                while (m.next())
                    if (m_sortes_marquees.contains(m.value(0).toString()))
                        p.marques.insert(m.value(0).toString(), m.value(1).toLongLong());
                QSqlQuery r = s.exec(QStringLiteral("SELECT sorte, COUNT(*) FROM rattrapage_reprises GROUP BY sorte"));
                while (r.next())
                    p.reprises.insert(r.value(0).toString(), r.value(1).toLongLong());
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("❌ Rattrapage comptable impossible : {}", e.what());
        p = Perimetre{};
    }
    return p;
}

namespace {

// An event's day as the builders take it (they read its date only): held in
// UTC, so that making it looks up no local time zone, a file check per date.
QDateTime jour_seul(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// What an invoice's entry needs that its row does not say: its mode and the
// part paid when it was recorded, from the best source the file holds.
struct ReglementLu {
    QString mode;
    qint64 paye = 0;
    bool sans_trace = false;   // neither recorded nor in the till: read from its paid part
    bool incertain = false;    // a purchase whose part raised by payments the file cannot tell
    qint64 part_incertaine = 0;   // of its debt, what those payments' guessed split puts there
};

// An invoice's row as reglement_lu reads it, from `f` on: id, total, paid,
// date, the figures recorded with it, its first till movement and what
// later payments raised on it (the payments naming it and its shares in
// payments on the whole debt), then the columns `en_plus`; `suite` says
// which rows, in which order.
QString sql_facture_lue(bool vente, const QString& suite, const QString& en_plus = QString())
{
    return QStringLiteral("SELECT f.ID_Facture, f.Total_Montant, f.Montant_Paye, f.Date_Facture, "
                          "r.mode_paiement, r.montant_paye, m.mode_paiement, m.montant, "
                          "COALESCE((SELECT SUM(p.montant) FROM %1 p WHERE p.facture_id = f.ID_Facture), 0) + "
                          "COALESCE((SELECT SUM(q.montant) FROM %2 q WHERE q.facture_id = f.ID_Facture), 0)%4 "
                          "FROM Factures f LEFT JOIN reglements_factures r ON r.facture_id = f.ID_Facture "
                          "LEFT JOIN mouvements_caisse m ON m.id = (SELECT MIN(c.id) FROM mouvements_caisse c "
                          "WHERE c.reference = '%3' || f.ID_Facture) ")
               .arg(vente ? QStringLiteral("paiements_clients") : QStringLiteral("paiements_fournisseurs"),
                    vente ? QStringLiteral("parts_paiements_clients") : QStringLiteral("parts_paiements_fournisseurs"),
                    vente ? ea::PREFIXE_VENTE : ea::PREFIXE_ACHAT, en_plus) +
           suite;
}

// Payments on a supplier's whole debt that an earlier version recorded
// without their shares: what they raised on each purchase, read from the
// file once, when a purchase first needs it (repartition_paiements_globaux
// says how). A purchase received what its paid part shows beyond what it
// was paid when recorded and the payments naming it. Its own figures tell
// what it was paid when recorded: recorded with it, else its entry (one the
// earlier version posted: what it credits to 401 was left owing, what it
// credits elsewhere was paid at once), else its till movement. Without them,
// a purchase paid in full with no payment naming it was paid when recorded
// (by bank or mobile money) or paid in full by these payments; any other
// was left owing and received all its paid part.
class PaiementsGlobauxSansParts {
public:
    // `ailleurs`: the books' store when it is not in the shop's file (its
    // entries are read from it); null when it is.
    explicit PaiementsGlobauxSansParts(stockage::StockageInterface* ailleurs) : m_ailleurs(ailleurs) {}

    struct Part {
        qint64 montant = 0;       // what those payments raised on the purchase
        qint64 incertaine = 0;    // of which the file does not tell it took
        bool douteuse = false;    // its part paid when recorded is a guess
    };
    // Nothing for a purchase they did not raise, or one with its figures.
    Part part(qint64 facture_id)
    {
        lire();
        return m_parts.value(facture_id);
    }

private:
    void lire();

    stockage::StockageInterface* m_ailleurs;
    bool m_lu = false;
    QHash<qint64, Part> m_parts;
};

// `paiements_ulterieurs`: what later payments raised on the invoice as the
// file keeps it; `anciens`, for a purchase, the payments that kept no share.
ReglementLu reglement_lu(qint64 facture_id, qint64 total, qint64 paye_actuel, const QVariant& mode_enregistre,
                         const QVariant& paye_enregistre, const QVariant& mode_caisse, const QVariant& montant_caisse,
                         const QVariant& paiements_ulterieurs, PaiementsGlobauxSansParts* anciens)
{
    ReglementLu r;
    if (!mode_enregistre.isNull()) {
        r.mode = mode_enregistre.toString();
        r.paye = arrondir_montant(paye_enregistre.toDouble());
        return r;
    }
    if (!mode_caisse.isNull()) {
        // Written for the drawer modes only, with what entered (or left) it.
        r.mode = mode_caisse.toString();
        r.paye = std::min(total, arrondir_montant(montant_caisse.toDouble()));
        return r;
    }
    // The paid part less what later payments on the invoice added. Every
    // file a restore takes has the till, and the till took every sale and
    // purchase paid in a drawer mode: a part paid at once without a till
    // movement went by bank or mobile money (or was a credit's down payment
    // the drawer never saw), and the file does not say which.
    qint64 ulterieurs = arrondir_montant(paiements_ulterieurs.toDouble());
    if (anciens) {
        const PaiementsGlobauxSansParts::Part part = anciens->part(facture_id);
        ulterieurs += part.montant;
        r.incertain = part.douteuse;
        r.part_incertaine = part.incertaine;
    }
    r.paye = std::clamp(paye_actuel - ulterieurs, qint64(0), total);
    r.mode = r.paye > 0 ? ea::MODE_INCONNU : ModesPaiement::CREDIT;
    r.sans_trace = true;
    return r;
}

void PaiementsGlobauxSansParts::lire()
{
    if (m_lu)
        return;
    m_lu = true;
    const QString sans_parts =
        QStringLiteral("SELECT p.id, p.fournisseur_id, p.montant, p.date_paiement, (SELECT t.Nom_Fournisseur FROM "
                       "Fournisseurs t WHERE t.ID_Fournisseur = p.fournisseur_id) FROM paiements_fournisseurs p "
                       "WHERE p.facture_id IS NULL AND NOT EXISTS (SELECT 1 FROM parts_paiements_fournisseurs q "
                       "WHERE q.paiement_id = p.id)");
    // A purchase's entry as the spread reads it: what it credits to 401 (left
    // owing), what it credits elsewhere (paid at once); none without entry.
    const QString son_ecriture =
        QStringLiteral(", (SELECT SUM(CASE WHEN l.compte = '%2' THEN COALESCE(l.credit, 0) ELSE 0 END) FROM "
                       "ecritures e JOIN lignes_ecriture l ON l.ecriture_id = e.id WHERE e.piece = '%1' || "
                       "f.ID_Facture), (SELECT SUM(CASE WHEN l.compte = '%2' THEN 0 ELSE COALESCE(l.credit, 0) END) "
                       "FROM ecritures e JOIN lignes_ecriture l ON l.ecriture_id = e.id WHERE e.piece = '%1' || "
                       "f.ID_Facture)")
            .arg(ea::PREFIXE_ACHAT, rpg::COMPTE_FOURNISSEURS);
    struct Fournisseur {
        QString nom;
        std::vector<rpg::Paiement> paiements;
        std::vector<rpg::Achat> achats;
    };
    std::map<qint64, Fournisseur> fournisseurs;   // by id: the log's lines in one order
    // Judged by its own figures: `paye_alors` paid when recorded, `du` left owing.
    const auto juger = [](rpg::Achat& a, qint64 paye_alors, qint64 du) {
        a.connu = true;
        a.solde_sans_trace = false;
        a.capacite = std::clamp(a.paye - paye_alors, qint64(0), std::max(qint64(0), du));
    };
    std::vector<std::pair<qint64, size_t>> a_lire_ailleurs;   // supplier, rank among its purchases
    session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(sans_parts + QStringLiteral(" ORDER BY p.id"));
            while (q.next()) {
                Fournisseur& f = fournisseurs[q.value(1).toLongLong()];
                f.nom = q.value(4).toString();
                f.paiements.push_back({arrondir_montant(q.value(2).toDouble()), date_texte(q.value(3))});
            }
            if (fournisseurs.empty())
                return;
            // The suppliers' purchases in the order the payments took them;
            // the supplier and the entry after the columns reglement_lu reads.
            QSqlQuery a = s.exec(sql_facture_lue(false,
                                                 QStringLiteral("WHERE f.Type_Facture = 'ACHAT' AND f.ID_Fournisseur "
                                                                "IN (SELECT fournisseur_id FROM (%1)) "
                                                                "ORDER BY f.Date_Facture, f.ID_Facture")
                                                     .arg(sans_parts),
                                                 QStringLiteral(", f.ID_Fournisseur")
                                                     + (m_ailleurs ? QStringLiteral(", NULL, NULL") : son_ecriture)));
            while (a.next()) {
                const qint64 id = a.value(0).toLongLong();
                const qint64 total = arrondir_montant(a.value(1).toDouble());
                const qint64 paye = arrondir_montant(a.value(2).toDouble());
                const qint64 ulterieurs = arrondir_montant(a.value(8).toDouble());
                rpg::Achat achat;
                achat.id = id;
                achat.jour = date_texte(a.value(3));
                achat.total = total;
                achat.paye = std::clamp(paye - ulterieurs, qint64(0), total);
                achat.solde_sans_trace = total > 0 && ulterieurs == 0 && achat.paye >= total;
                const ReglementLu propre = reglement_lu(id, total, paye, a.value(4), a.value(5), a.value(6),
                                                        a.value(7), a.value(8), nullptr);
                if (!a.value(4).isNull())
                    juger(achat, propre.paye, total - propre.paye);
                else if (!a.value(10).isNull())
                    juger(achat, arrondir_montant(a.value(11).toDouble()), arrondir_montant(a.value(10).toDouble()));
                else if (!propre.sans_trace)
                    juger(achat, propre.paye, total - propre.paye);
                const qint64 fournisseur = a.value(9).toLongLong();
                std::vector<rpg::Achat>& achats = fournisseurs[fournisseur].achats;
                if (m_ailleurs && a.value(4).isNull())
                    a_lire_ailleurs.emplace_back(fournisseur, achats.size());
                achats.push_back(achat);
            }
        },
        Verrou::Lecture);
    // The books elsewhere: the entries of the purchases recorded without
    // their figures, one by one through the store.
    for (const auto& [fournisseur, rang] : a_lire_ailleurs) {
        rpg::Achat& achat = fournisseurs[fournisseur].achats[rang];
        const std::vector<modeles::Ecriture> lues =
            m_ailleurs->obtenir_ecritures_par_piece(ea::PREFIXE_ACHAT + QString::number(achat.id));
        if (lues.empty())
            continue;
        qint64 du = 0, paye_alors = 0;
        for (const modeles::LigneEcriture& l : lues.front().lignes)
            (l.compte == rpg::COMPTE_FOURNISSEURS ? du : paye_alors) += l.credit;
        juger(achat, paye_alors, du);
    }

    for (auto& [id, f] : fournisseurs) {
        const QString nom = f.nom.isEmpty() ? QStringLiteral("#%1").arg(id)
                                            : QStringLiteral("#%1 (%2)").arg(QString::number(id), f.nom);
        const QString dit = rpg::repartir(nom, f.paiements, f.achats);
        if (!dit.isEmpty())
            journal()->warn("⚠️ {}", u8(dit));
        for (const rpg::Achat& achat : f.achats)
            if (!achat.connu && (achat.part > 0 || achat.incertain))
                m_parts.insert(achat.id, {achat.part, achat.part_incertaine, achat.incertain});
    }
}

// The batches of the catch-up built ahead of their writing: reading and
// building the next ones runs while the last ones are written, which is
// most of its time. At most `capacite` wait; once closed, a batch handed in
// is dropped and the writer takes what is left, then stops.
class FileDeLots {
public:
    explicit FileDeLots(size_t capacite) : m_capacite(capacite) {}

    void deposer(std::vector<modeles::Ecriture>&& lot)
    {
        std::unique_lock verrou(m_mutex);
        // The batches written meanwhile are freed here, on the thread that
        // made them, out of the writer's way.
        std::vector<std::vector<modeles::Ecriture>> ecrits;
        ecrits.swap(m_rendus);
        verrou.unlock();
        ecrits.clear();
        verrou.lock();
        m_place.wait(verrou, [&] { return m_fermee || m_lots.size() < m_capacite; });
        if (m_fermee)
            return;
        m_lots.push_back(std::move(lot));
        m_pret.notify_one();
    }

    // The next batch; false once closed and emptied.
    bool prendre(std::vector<modeles::Ecriture>& lot)
    {
        std::unique_lock verrou(m_mutex);
        m_pret.wait(verrou, [&] { return m_fermee || !m_lots.empty(); });
        if (m_lots.empty())
            return false;
        lot = std::move(m_lots.front());
        m_lots.pop_front();
        m_place.notify_one();
        return true;
    }

    // A batch written, handed back to be freed by the next `deposer`.
    void rendre(std::vector<modeles::Ecriture>&& lot)
    {
        std::lock_guard verrou(m_mutex);
        m_rendus.push_back(std::move(lot));
    }

    void fermer()
    {
        std::lock_guard verrou(m_mutex);
        m_fermee = true;
        m_pret.notify_all();
        m_place.notify_all();
    }

private:
    const size_t m_capacite;
    std::mutex m_mutex;
    std::condition_variable m_pret, m_place;
    std::deque<std::vector<modeles::Ecriture>> m_lots;
    std::vector<std::vector<modeles::Ecriture>> m_rendus;
    bool m_fermee = false;
};

// One kind of event the catch-up walks: its rows in pages of ids, those
// without an entry only, each turned into its entry.
struct SorteEvenement {
    QString table;           // the key of `bornes`
    QString prefixe;         // piece prefix
    QString (*nom)(qint64);  // the event's name ("la vente #12")
    // Columns first the id; `?` for the last id seen, the bound, the page.
    // %4 stands for the conditions on the rows (no entry yet, ...).
    QString sql;
    QString colonne_id;
    std::function<std::optional<modeles::Ecriture>(const QVariantList&, QStringList*)> construire;
};

// Whether the event's name (comptabilisation::nom_vente and its likes, the
// catch-up's own) is a feminine noun, for the words that agree with it:
// "la vente", "la dépense", "la suppression", "l'annulation" are; "l'achat",
// "le paiement" are not.
bool feminin(const QString& nom)
{
    return nom.startsWith(QLatin1String("la ")) || nom.startsWith(QLatin1String("l'annulation"));
}

const char* non_comptabilise(const QString& nom)
{
    return feminin(nom) ? "non comptabilisée" : "non comptabilisé";
}

// The kind's mark and records, when it keeps them.
const SorteSuivie* suivie_de(const QString& table, const QString& prefixe)
{
    for (const SorteSuivie& sorte : sortes_suivies())
        if (sorte.table == table && sorte.prefixe == prefixe)
            return &sorte;
    return nullptr;
}

} // namespace


// The catch-up's steps and what they share. Reading and building run on a
// thread of their own beside the writer when the books are in SQL: the
// builder's counts are `bilan`, the writer's `ecrit`.
struct ComptabiliteIntegration::Rattrapage {
    ComptabiliteIntegration& livres;
    const Perimetre& perimetre;
    stockage::StockageSQLAlchemy* sql = nullptr;
    // The books in the shop's own file: the events without an entry are
    // found by an indexed anti-join, never by holding every piece.
    bool anti_jointure = false;
    std::vector<ExerciceRef> exercices;
    std::map<QString, std::unique_ptr<MoteurComptable>> verificateurs;
    std::vector<Ecriture> lot;
    FileDeLots* file = nullptr;
    BilanRattrapage bilan;
    BilanRattrapage ecrit;
    std::vector<Suivi> a_reprendre;     // events it could not post, recorded at its end
    // No thread takes the file's checkpoints: the catch-up runs its own.
    bool ses_points_de_controle = false;
    QElapsedTimer depuis_point_de_controle;
    // Without the anti-join (a store elsewhere): the pieces of one prefix.
    QHash<QString, QSet<QString>> pieces_lues;
    // Progress: the ids walked over the ids to walk, every kind together.
    qint64 a_parcourir = 0;
    qint64 parcourus = 0;
    int pourcent = -1;
    bool premiere_page = true;   // none read yet

    Rattrapage(ComptabiliteIntegration& l, const Perimetre& p)
        : livres(l), perimetre(p), sql(dynamic_cast<stockage::StockageSQLAlchemy*>(l.m_stockage.get()))
    {
    }

    void preparer();
    void ecrire_lot(const std::vector<Ecriture>& a_ecrire);
    void livrer();
    void traiter(const std::function<QString()>& quoi, std::optional<Ecriture>&& e, const std::optional<Suivi>& suivi);
    std::vector<QVariantList> lire(const QString& requete, const QVariantList& valeurs);
    const QSet<QString>& pieces(const QString& prefixe);
    // The walks of one kind: its recorded events up to its mark, then every
    // event above it (every event up to the bound when it keeps no mark).
    struct Parcours {
        qint64 apres = 0;
        qint64 borne = 0;
        QString condition;   // beside "no entry yet"
        bool avance = true;  // counts for the progress
    };
    std::vector<Parcours> parcours(const QString& table, const QString& prefixe, const QString& colonne_id) const;
    std::optional<Suivi> suivi(const QString& table, const QString& prefixe, qint64 id) const;
    void avancer(qint64 pas);
    void parcourir(const SorteEvenement& sorte);
    void parcourir_toutes(const std::vector<SorteEvenement>& sortes);
    void contre_passer_depenses_supprimees();
    void contre_passer_annulations();
};

void ComptabiliteIntegration::Rattrapage::preparer()
{
    exercices = en_references(livres.m_stockage->obtenir_tous_exercices());
    if (!sql)
        return;
    try {
        anti_jointure = session_scope(
            [&](Session& s) {
                return QFileInfo(s.engine()->file_path()).canonicalFilePath() ==
                       QFileInfo(sql->chemin_base).canonicalFilePath();
            },
            Verrou::Lecture);
    } catch (const std::exception&) {
        anti_jointure = false;
    }
    ses_points_de_controle = !livres.m_points_de_controle;
    if (!ses_points_de_controle)
        return;
    // Hold off the WAL's automatic checkpoints during the batches.
    try {
        sql->differer_points_de_controle(true);
    } catch (const std::exception& e) {
        journal()->warn("⚠️ {}", e.what());
    }
    depuis_point_de_controle.start();
}

// A batch in write transactions of at most `duree_lot_ms` each: one ends at
// once, after the entry being written, when a unit of work of this process
// waits for the write lock (a sale at the counter), which then goes first.
// The check of each piece and its save stay in one transaction: another
// program posting meanwhile is seen.
void ComptabiliteIntegration::Rattrapage::ecrire_lot(const std::vector<Ecriture>& a_ecrire)
{
    const Options& o = livres.m_options;
    size_t ecrites = 0;   // entries gone through
    while (ecrites < a_ecrire.size()) {
        if (ses_points_de_controle && depuis_point_de_controle.elapsed() >= o.intervalle_point_de_controle_ms) {
            try {
                sql->point_de_controle();
            } catch (const std::exception& e) {
                journal()->warn("⚠️ {}", e.what());
            }
            depuis_point_de_controle.restart();
        }
        ceder_le_pas(ecrivains_en_attente, 100);
        try {
            reessayer_si_verrouillee(o, [&] {
                if (!sql) {
                    ecrit.postees += livres.m_stockage->sauvegarder_ecriture_si_piece_absente(a_ecrire[ecrites]) ? 1 : 0;
                    ++ecrites;
                    return;
                }
                const auto avancee = sql->sauvegarder_ecritures_si_pieces_absentes(
                    a_ecrire, ecrites, [&o](qint64 ms) { return ms >= o.duree_lot_ms || ecrivains_en_attente() > 0; });
                ecrites = avancee.suivante;
                ecrit.postees += avancee.sauvees;
                ++ecrit.transactions;
            });
        } catch (const stockage::ErreurBaseVerrouillee& e) {
            journal()->error("❌ Rattrapage comptable interrompu : {}", e.what());
            ecrit.refusees += int(a_ecrire.size() - ecrites);
            break;
        } catch (const std::exception& e) {
            journal()->error("❌ Rattrapage comptable : lot non enregistré : {}", e.what());
            ecrit.refusees += int(a_ecrire.size() - ecrites);
            break;
        }
    }
}

// The builder's batch goes to the writer: through the file when they run
// side by side, else written at once.
void ComptabiliteIntegration::Rattrapage::livrer()
{
    if (lot.empty())
        return;
    if (file)
        file->deposer(std::move(lot));
    else
        ecrire_lot(lot);
    lot.clear();
}

// An event's entry checked against its year and handed to the batch; a
// refusal is counted, said, and (`suivi`) recorded for the next start.
void ComptabiliteIntegration::Rattrapage::traiter(const std::function<QString()>& quoi, std::optional<Ecriture>&& e,
                                                   const std::optional<Suivi>& suivi)
{
    if (!e)
        return;
    try {
        ExerciceChoisi choix = choisir(exercices, e->date);
        if (choix.a_creer) {
            {
                // The writer beside holds the lock between its transactions
                // but for a writer that says it waits, as a sale does.
                const EcrivainEnAttente tour;
                livres.m_stockage->sauvegarder_exercice(*choix.exercice);
            }
            exercices.push_back(choix.exercice);
            journal()->info("✅ Nouvel exercice {} créé", u8(choix.exercice->code));
        }
        auto& verif = verificateurs[choix.exercice->code];
        if (!verif)
            verif = std::make_unique<MoteurComptable>(livres.m_chargeur, choix.exercice);
        verif->verifier_ecriture(*e);
        if (std::any_of(e->lignes.begin(), e->lignes.end(),
                        [](const auto& l) { return l.compte == ea::COMPTE_MODE_INCONNU; }))
            ++bilan.en_attente;
        lot.push_back(std::move(*e));
        if (int(lot.size()) >= livres.m_options.taille_lot)
            livrer();
        return;
    } catch (const noyau::ErreurExerciceCloture&) {
        ++bilan.annee_close;
        const QString nom = quoi();
        journal()->warn("⚠️ Rattrapage comptable : {} tombe dans un exercice clôturé, {} n'y sera pas {}", u8(nom),
                        feminin(nom) ? "elle" : "il", feminin(nom) ? "passée" : "passé");
    } catch (const std::exception& ex) {
        ++bilan.refusees;
        const QString nom = quoi();
        journal()->error("❌ Rattrapage comptable : {} {} : {}", u8(nom), non_comptabilise(nom), ex.what());
    }
    if (suivi)
        a_reprendre.push_back(*suivi);
}

// Rows of the shop's file, read in one unit of work closed before the
// store is written.
std::vector<QVariantList> ComptabiliteIntegration::Rattrapage::lire(const QString& requete, const QVariantList& valeurs)
{
    std::vector<QVariantList> lignes;
    session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(requete, valeurs);
            const int n = q.record().count();
            while (q.next()) {
                QVariantList l;
                l.reserve(n);
                for (int i = 0; i < n; ++i)
                    l << q.value(i);
                lignes.push_back(std::move(l));
            }
        },
        Verrou::Lecture);
    return lignes;
}

const QSet<QString>& ComptabiliteIntegration::Rattrapage::pieces(const QString& prefixe)
{
    auto it = pieces_lues.find(prefixe);
    if (it == pieces_lues.end()) {
        const QStringList liste = livres.m_stockage->obtenir_pieces_commencant_par(prefixe);
        it = pieces_lues.insert(prefixe, QSet<QString>(liste.begin(), liste.end()));
    }
    return *it;
}

std::vector<ComptabiliteIntegration::Rattrapage::Parcours>
ComptabiliteIntegration::Rattrapage::parcours(const QString& table, const QString& prefixe,
                                              const QString& colonne_id) const
{
    const qint64 borne = perimetre.bornes.value(table);
    if (borne <= 0)
        return {};
    const SorteSuivie* suivie = anti_jointure ? suivie_de(table, prefixe) : nullptr;
    if (!suivie || !perimetre.marques.contains(suivie->nom))
        return {{0, borne, QString(), true}};
    const qint64 marque = perimetre.marques.value(suivie->nom);
    std::vector<Parcours> p;
    if (perimetre.reprises.value(suivie->nom) > 0)
        p.push_back({0, std::min(marque, borne),
                     QStringLiteral("AND %1 IN (SELECT reprise.evenement_id FROM rattrapage_reprises reprise WHERE "
                                    "reprise.sorte = '%2')")
                         .arg(colonne_id, suivie->nom),
                     false});
    if (marque < borne)
        p.push_back({marque, borne, QString(), true});
    return p;
}

std::optional<ComptabiliteIntegration::Suivi>
ComptabiliteIntegration::Rattrapage::suivi(const QString& table, const QString& prefixe, qint64 id) const
{
    const SorteSuivie* suivie = anti_jointure ? suivie_de(table, prefixe) : nullptr;
    if (!suivie || !livres.m_sortes_marquees.contains(suivie->nom))
        return std::nullopt;
    return Suivi{suivie->nom, id};
}

void ComptabiliteIntegration::Rattrapage::avancer(qint64 pas)
{
    parcourus += pas;
    const int p = a_parcourir > 0 ? int(std::min<qint64>(100, parcourus * 100 / a_parcourir)) : 100;
    if (p != pourcent) {
        pourcent = p;
        emit livres.progression_rattrapage(p);
    }
}

void ComptabiliteIntegration::Rattrapage::parcourir(const SorteEvenement& sorte)
{
    // With a suffix for the piece: the prefix and the id, as the builders
    // write it ("VTE-12").
    const QString sans_ecriture =
        anti_jointure ? QStringLiteral("AND NOT EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = '%1' || %2)")
                            .arg(sorte.prefixe, sorte.colonne_id)
                      : QString();
    const Options& o = livres.m_options;
    for (const Parcours& p : parcours(sorte.table, sorte.prefixe, sorte.colonne_id)) {
        const QString requete =
            QString(sorte.sql).replace(QStringLiteral("%4"), sans_ecriture + QLatin1Char(' ') + p.condition);
        qint64 apres = p.apres;
        qint64 fait = p.apres;
        for (;;) {
            // The writer waits for the first batch: the first page read holds no more.
            const int page_max = premiere_page ? std::min(o.taille_page, std::max(1, o.taille_lot)) : o.taille_page;
            const std::vector<QVariantList> page = lire(requete, {apres, p.borne, page_max});
            premiere_page = premiere_page && page.empty();
            bilan.evenements_lus += int(page.size());
            for (const QVariantList& l : page) {
                const qint64 id = l[0].toLongLong();
                apres = id;
                if (!anti_jointure && pieces(sorte.prefixe).contains(sorte.prefixe + QString::number(id)))
                    continue;
                // Its name only when a line of the log needs it.
                const auto quoi = [&sorte, id] { return sorte.nom(id); };
                const std::optional<Suivi> suivi_evenement = suivi(sorte.table, sorte.prefixe, id);
                QStringList remarques;
                std::optional<Ecriture> e;
                try {
                    e = sorte.construire(l, &remarques);
                } catch (const std::exception& ex) {
                    ++bilan.refusees;
                    const QString nom = quoi();
                    journal()->error("❌ Rattrapage comptable : {} {} : {}", u8(nom), non_comptabilise(nom), ex.what());
                    if (suivi_evenement)
                        a_reprendre.push_back(*suivi_evenement);
                }
                for (const QString& r : remarques)
                    journal()->warn("⚠️ {}", u8(r));
                traiter(quoi, std::move(e), suivi_evenement);
            }
            const bool fin = int(page.size()) < page_max;
            const qint64 atteint = fin ? p.borne : apres;
            if (p.avance)
                avancer(atteint - fait);
            fait = atteint;
            if (fin)
                break;
        }
    }
}

// Every kind of event, page after page, built and checked; run by a thread
// of its own beside the writer when the books are in SQL. A failure to read
// reaches the caller once the writer has written what was built.
void ComptabiliteIntegration::Rattrapage::parcourir_toutes(const std::vector<SorteEvenement>& sortes)
{
    for (const SorteEvenement& sorte : sortes)
        for (const Parcours& p : parcours(sorte.table, sorte.prefixe, sorte.colonne_id))
            if (p.avance)
                a_parcourir += p.borne - p.apres;
    avancer(0);
    std::exception_ptr panne_lecture;
    const auto parcourir_et_livrer = [&] {
        try {
            for (const SorteEvenement& sorte : sortes)
                parcourir(sorte);
            livrer();
        } catch (...) {
            panne_lecture = std::current_exception();
        }
    };
    if (sql) {
        FileDeLots lots(2);
        file = &lots;
        std::thread constructeur([&] {
            parcourir_et_livrer();
            // What it opened on the books' store (a year created, the pieces
            // of a store elsewhere) closes on its own thread.
            sql->fermer_connexion_du_fil();
            lots.fermer();
        });
        {
            const auto fin = qScopeGuard([&] {
                lots.fermer();
                constructeur.join();
                file = nullptr;
            });
            std::vector<Ecriture> a_ecrire;
            while (lots.prendre(a_ecrire)) {
                ecrire_lot(a_ecrire);
                lots.rendre(std::move(a_ecrire));
                a_ecrire = {};
            }
        }
    } else {
        parcourir_et_livrer();
    }
    if (panne_lecture)
        std::rethrow_exception(panne_lecture);
}

// Deleted expenses whose entry remains without its reversal (the deletion's
// posting failed, or the program stopped before it). Only ids given before
// this start count: a later expense is posted, and deleted, by the signals.
// Expenses are few: their pieces are read whole. A reversal reads its
// event's stored entry: the events go first (they are written by now).
void ComptabiliteIntegration::Rattrapage::contre_passer_depenses_supprimees()
{
    const qint64 attribuees = perimetre.bornes.value(QStringLiteral("depenses_attribuees"));
    const QStringList liste =
        attribuees <= 0 ? QStringList{} : livres.m_stockage->obtenir_pieces_commencant_par(ea::PREFIXE_DEPENSE);
    const QSet<QString> faites(liste.begin(), liste.end());
    QSet<qint64> restantes;
    if (!faites.isEmpty())
        for (const auto& l : lire(QStringLiteral("SELECT id FROM depenses WHERE id <= ?"), {attribuees}))
            restantes.insert(l[0].toLongLong());
    for (const QString& piece : faites) {
        bool ok = false;
        const qint64 id = piece.mid(ea::PREFIXE_DEPENSE.size()).toLongLong(&ok);
        if (!ok || id > attribuees || piece != ea::piece_depense(id) || restantes.contains(id) ||
            faites.contains(ea::piece_annulation_depense(id)))
            continue;
        QStringList remarques;
        std::optional<Ecriture> e = livres.annulation_depense(id, livres.date_suppression_depense(id), &remarques);
        for (const QString& r : remarques)
            journal()->warn("⚠️ {}", u8(r));
        traiter([id] { return comptabilisation::nom_suppression_depense(id); }, std::move(e), std::nullopt);
    }
}

// Cancelled customer payments not yet reversed, written as they come.
void ComptabiliteIntegration::Rattrapage::contre_passer_annulations()
{
    const QString table = QStringLiteral("annulations_paiements_clients");
    QSet<QString> faits;
    if (perimetre.bornes.value(table) > 0 && !anti_jointure) {
        const QStringList liste = livres.m_stockage->obtenir_pieces_commencant_par(ea::PREFIXE_PAIEMENT_CLIENT);
        faits = QSet<QString>(liste.begin(), liste.end());
    }
    for (const Parcours& p : parcours(table, ea::PREFIXE_PAIEMENT_CLIENT, QStringLiteral("a.id"))) {
        const QString requete =
            QStringLiteral("SELECT a.paiement_id, a.date_annulation, a.id FROM annulations_paiements_clients a "
                           "WHERE a.id > ? AND a.id <= ? %1 %2 ORDER BY a.id")
                .arg(anti_jointure ? QStringLiteral("AND NOT EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = "
                                                    "'PCL-' || a.paiement_id || '-A')")
                                   : QString(),
                     p.condition);
        const std::vector<QVariantList> lignes = lire(requete, {p.apres, p.borne});
        bilan.evenements_lus += int(lignes.size());
        for (const auto& l : lignes) {
            const qint64 id = l[0].toLongLong();
            if (faits.contains(ea::piece_annulation_paiement_client(id)))
                continue;
            QStringList remarques;
            std::optional<Ecriture> e = livres.annulation_paiement_client(id, date_texte(l[1]), &remarques);
            for (const QString& r : remarques)
                journal()->info("ℹ️ {}", u8(r));
            traiter([id] { return QStringLiteral("l'annulation du paiement client #%1").arg(id); }, std::move(e),
                    suivi(table, ea::PREFIXE_PAIEMENT_CLIENT, l[2].toLongLong()));
        }
    }
}

ComptabiliteIntegration::BilanRattrapage ComptabiliteIntegration::rattraper(const Perimetre& perimetre)
{
    QElapsedTimer chrono;
    chrono.start();
    Rattrapage rattrapage(*this, perimetre);
    rattrapage.preparer();
    auto* sql = rattrapage.sql;
    const auto reprendre_points_de_controle = [sql, &rattrapage] {
        if (!rattrapage.ses_points_de_controle)
            return;
        try {
            sql->differer_points_de_controle(false);
        } catch (const std::exception& e) {
            journal()->warn("⚠️ {}", e.what());
        }
    };
    auto relacher = qScopeGuard(reprendre_points_de_controle);

    PaiementsGlobauxSansParts paiements_globaux_sans_parts(
        rattrapage.anti_jointure ? nullptr : rattrapage.livres.m_stockage.get());
    auto facture = [&](bool vente) {
        return [&, vente](const QVariantList& l, QStringList* remarques) -> std::optional<Ecriture> {
            const qint64 id = l[0].toLongLong();
            const qint64 total = arrondir_montant(l[1].toDouble());
            const ReglementLu r = reglement_lu(id, total, arrondir_montant(l[2].toDouble()), l[4], l[5], l[6], l[7],
                                               l[8], vente ? nullptr : &paiements_globaux_sans_parts);
            const QDate date = date_texte(l[3]);
            const auto ou = [&r] {
                return r.mode == ea::MODE_INCONNU ? " (mode inconnu, en attente sur " + u8(ea::COMPTE_MODE_INCONNU) + ")"
                                                  : std::string(" (à crédit)");
            };
            if (r.incertain)
                journal()->warn("⚠️ Rattrapage comptable : achat #{} dont la part réglée par des paiements globaux "
                                "sans répartition est incertaine ; part payée à l'enregistrement supposée {}{}",
                                id, r.paye, ou());
            else if (r.sans_trace)
                journal()->info("ℹ️ Rattrapage comptable : {} #{} sans mode enregistré ni mouvement de caisse, "
                                "part payée à l'enregistrement {}{}",
                                vente ? "vente" : "achat", id, r.paye, ou());
            if (vente) {
                DonneesVente v;
                v.facture_id = id;
                v.montant = total;
                v.montant_paye = r.paye;
                v.mode_paiement = r.mode;
                v.date = jour_seul(date);
                return ea::ecriture_vente(id, v, remarques);
            }
            DonneesAchat a;
            a.id = id;
            a.total_montant = double(total);
            a.montant_paye = double(r.paye);
            a.mode_paiement = r.mode;
            a.date_facture = jour_seul(date);
            std::optional<Ecriture> e = ea::ecriture_achat(id, a, remarques);
            if (e)
                rpg::detacher_part_incertaine(*e, r.part_incertaine);
            return e;
        };
    };
    // The invoices by their id (the unary plus keeps SQLite off the type's
    // indexes, which would read every invoice of the type for each page),
    // with the first till movement of each.
    auto sql_facture = [](bool vente) {
        return sql_facture_lue(vente, QStringLiteral("WHERE f.ID_Facture > ? AND f.ID_Facture <= ? AND "
                                                     "+f.Type_Facture = '%1' %4 ORDER BY f.ID_Facture LIMIT ?")
                                          .arg(vente ? QStringLiteral("VENTE") : QStringLiteral("ACHAT")));
    };
    const std::vector<SorteEvenement> sortes = {
        {QStringLiteral("Factures"), ea::PREFIXE_VENTE, comptabilisation::nom_vente, sql_facture(true),
         QStringLiteral("f.ID_Facture"), facture(true)},
        {QStringLiteral("Factures"), ea::PREFIXE_ACHAT, comptabilisation::nom_achat, sql_facture(false),
         QStringLiteral("f.ID_Facture"), facture(false)},
        {QStringLiteral("depenses"), ea::PREFIXE_DEPENSE, comptabilisation::nom_depense,
         QStringLiteral("SELECT d.id, d.montant, d.categorie, d.mode_paiement, d.date_depense FROM depenses d "
                        "WHERE d.id > ? AND d.id <= ? %4 ORDER BY d.id LIMIT ?"),
         QStringLiteral("d.id"),
         [](const QVariantList& l, QStringList* remarques) {
             DonneesDepense d;
             d.depense_id = l[0].toLongLong();
             d.montant = arrondir_montant(l[1].toDouble());
             d.categorie = l[2].toString();
             d.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
             d.date = date_texte(l[4]);
             return ea::ecriture_depense(d.depense_id, d, remarques);
         }},
        {QStringLiteral("paiements_clients"), ea::PREFIXE_PAIEMENT_CLIENT, comptabilisation::nom_paiement_client,
         QStringLiteral("SELECT p.id, p.client_id, p.montant, p.mode_paiement, p.date_paiement FROM paiements_clients p "
                        "WHERE p.id > ? AND p.id <= ? %4 ORDER BY p.id LIMIT ?"),
         QStringLiteral("p.id"),
         [](const QVariantList& l, QStringList* remarques) {
             DonneesPaiementClient p;
             p.paiement_id = l[0].toLongLong();
             p.client_id = l[1].toLongLong();
             p.montant = l[2].toDouble();
             p.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
             p.date_paiement = date_texte(l[4]);
             return ea::ecriture_paiement_client(p.paiement_id, p, remarques);
         }},
        {QStringLiteral("paiements_fournisseurs"), ea::PREFIXE_PAIEMENT_FOURNISSEUR,
         comptabilisation::nom_paiement_fournisseur,
         QStringLiteral("SELECT p.id, p.fournisseur_id, p.montant, p.mode_paiement, p.date_paiement FROM "
                        "paiements_fournisseurs p WHERE p.id > ? AND p.id <= ? %4 ORDER BY p.id LIMIT ?"),
         QStringLiteral("p.id"),
         [](const QVariantList& l, QStringList* remarques) {
             DonneesPaiementFournisseur p;
             p.paiement_id = l[0].toLongLong();
             p.fournisseur_id = l[1].toLongLong();
             p.montant = l[2].toDouble();
             p.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
             p.date = jour_seul(date_texte(l[4]));
             return ea::ecriture_paiement_fournisseur(p.paiement_id, p, remarques);
         }},
    };


    bool complet = true;
    try {
        rattrapage.parcourir_toutes(sortes);
        rattrapage.contre_passer_depenses_supprimees();
        rattrapage.contre_passer_annulations();
        rattrapage.livrer();
    } catch (const std::exception& e) {
        complet = false;
        rattrapage.bilan.refusees += int(rattrapage.lot.size());
        rattrapage.lot.clear();
        journal()->error("❌ Rattrapage comptable interrompu : {}", e.what());
    }
    BilanRattrapage bilan = rattrapage.bilan;
    bilan.postees += rattrapage.ecrit.postees;
    bilan.refusees += rattrapage.ecrit.refusees;
    bilan.transactions += rattrapage.ecrit.transactions;
    // Entries built but not written are no record's: the marks stay.
    tenir_suivi(perimetre, rattrapage.a_reprendre, complet && rattrapage.ecrit.refusees == 0);
    // Its last checkpoint is part of its work.
    relacher.dismiss();
    reprendre_points_de_controle();
    rattrapage.avancer(rattrapage.a_parcourir);
    bilan.duree_ms = chrono.elapsed();
    // Said at every start, so a refused or closed-year event never passes unseen.
    journal()->info("📊 Rattrapage comptable : {} événement(s) lu(s), {} écriture(s) passée(s), {} en échec, {} en "
                    "exercice clôturé (jamais passées), {} écriture(s) en attente sur {} (mode de paiement inconnu, "
                    "à reclasser)",
                    bilan.evenements_lus, bilan.postees, bilan.refusees, bilan.annee_close, bilan.en_attente,
                    u8(ea::COMPTE_MODE_INCONNU));
    return bilan;
}

void ComptabiliteIntegration::tenir_suivi(const Perimetre& perimetre, const std::vector<Suivi>& a_reprendre,
                                          bool complet)
{
    if (m_sortes_marquees.isEmpty())
        return;
    // A start with nothing to post writes nothing: every mark at its bound
    // already, no record to drop.
    bool a_ecrire = !a_reprendre.empty();
    for (const SorteSuivie& sorte : sortes_suivies())
        if (m_sortes_marquees.contains(sorte.nom))
            a_ecrire = a_ecrire || perimetre.reprises.value(sorte.nom) > 0
                       || (complet && perimetre.bornes.contains(sorte.table)
                           && perimetre.marques.value(sorte.nom, -1) < perimetre.bornes.value(sorte.table));
    if (!a_ecrire)
        return;
    try {
        session_scope([&](Session& s) {
            for (const Suivi& suivi : a_reprendre)
                RepriseComptable::enregistrer(s, suivi.sorte, suivi.id);
            for (const SorteSuivie& sorte : sortes_suivies()) {
                if (!m_sortes_marquees.contains(sorte.nom))
                    continue;
                // Records of events posted since (by this walk, a slot, another
                // program) or gone go; the others stay for the next start.
                // Those made meanwhile wait for the next start's look.
                const bool des_reprises =
                    perimetre.reprises.value(sorte.nom) > 0
                    || std::any_of(a_reprendre.begin(), a_reprendre.end(),
                                   [&](const Suivi& r) { return r.sorte == sorte.nom; });
                if (des_reprises)
                    s.exec(QStringLiteral("DELETE FROM rattrapage_reprises WHERE sorte = '%1' AND evenement_id NOT "
                                          "IN (SELECT t.%2 FROM %3 t WHERE t.%2 IN (SELECT r.evenement_id FROM "
                                          "rattrapage_reprises r WHERE r.sorte = '%1') AND +(%4) AND NOT EXISTS "
                                          "(SELECT 1 FROM ecritures e WHERE e.piece = %5))")
                               .arg(sorte.nom, sorte.id, sorte.table, sorte.de_la_sorte, sorte.piece));
                if (!complet || !perimetre.bornes.contains(sorte.table))
                    continue;
                // Every event up to the bound has its entry, is recorded above,
                // or needed none.
                elever_marque(s, sorte.nom, perimetre.bornes.value(sorte.table));
                QSqlQuery q = s.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(sorte.id, sorte.table));
                const qint64 dernier = q.next() ? q.value(0).toLongLong() : 0;
                if (dernier > perimetre.bornes.value(sorte.table))
                    avancer_marque(s, sorte, dernier, 0, std::numeric_limits<int>::max());
            }
        });
    } catch (const std::exception& e) {
        journal()->warn("⚠️ Rattrapage comptable : reprises et marques non enregistrées, tout sera relu ({})", e.what());
    }
}
