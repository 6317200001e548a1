// A shop event's entry written inside the event's own unit of work, once
// its rows are written and before its commit (`poster_dans_transaction`):
// the year and the engine's checks, then, behind a savepoint on the event's
// connection, the check of the piece and the save, so a refused posting
// rolls back to the savepoint only and the event commits whole. The event's
// slot, after the commit, puts the entry in the books' memory or says the
// refusal (`finaliser`). The record of an entry still to post and the raise
// of its kind's mark ride in the same unit of work, behind a savepoint of
// their own (the marks are the catch-up's: rattrapage_comptable.h).
#include "core/services/comptabilite_integration.h"

#include "comptabilite_pelvor/noyau/exceptions.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/trace_comptable.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration_interne.h"
#include "core/services/rattrapage_comptable.h"

#include <QThread>

using namespace comptabilite_pelvor;
using namespace comptabilite_integration_interne;

void ComptabiliteIntegration::poster_dans_transaction(Session& s, const QString& evenement,
                                                      const Construction& construire, const std::optional<Suivi>& suivi)
{
    if (ComptabiliteIntegration* livres = instance())
        livres->poster_en_transaction(s, evenement, construire, suivi);
}

void ComptabiliteIntegration::poster_en_transaction(Session& s, const QString& evenement,
                                                    const Construction& construire, const std::optional<Suivi>& suivi)
{
    // The books' memory and the waiting postings belong to their thread; an
    // event written elsewhere is posted by its slot, after its commit. So is
    // one made while the worker still reads the chart: the event's
    // transaction, which holds the file's write lock, never waits for it;
    // until its slot stores it, its entry is still to post.
    if (QThread::currentThread() != thread() || !sur_le_fichier_de(s))
        return;
    if (!plan_lu()) {
        if (suivi)
            suivre_en_transaction(s, *suivi, true);
        return;
    }
    EnTransaction t = ecrire_en_transaction(s, evenement, construire);
    if (suivi)
        suivre_en_transaction(s, *suivi, !t.resultat.succes() && t.resultat.etat != Etat::RienAPoster);
    // A rolled-back event leaves its record here until the next posting of
    // the same name replaces it (an id given again after a rollback).
    m_en_transaction.insert(evenement, std::move(t));
}

void ComptabiliteIntegration::suivre_en_transaction(Session& s, const Suivi& suivi, bool a_reprendre)
{
    const SorteSuivie* sorte = m_sortes_marquees.contains(suivi.sorte) ? sorte_suivie(suivi.sorte) : nullptr;
    if (!sorte)
        return;
    try {
        unit_of_work(s, [&] {
            if (a_reprendre)
                RepriseComptable::enregistrer(s, suivi.sorte, suivi.id);
            // A few rows at most: the events of this session since the mark,
            // in the usual case this one alone. The kinds that share its
            // table (sales and purchases) go past it too, or their bound
            // would stay above their mark.
            std::vector<const SorteSuivie*> voisines;
            for (const SorteSuivie& voisine : sortes_suivies())
                if (voisine.table == sorte->table && m_sortes_marquees.contains(voisine.nom))
                    voisines.push_back(&voisine);
            avancer_marques(s, voisines, suivi.id, 64);
        });
    } catch (const std::exception& e) {
        // The event stays above the mark: the next start reads it.
        journal()->warn("⚠️ Suivi du rattrapage comptable ({} #{}) : {}", u8(suivi.sorte), suivi.id, e.what());
    }
}

ComptabiliteIntegration::EnTransaction ComptabiliteIntegration::ecrire_en_transaction(Session& s,
                                                                                    const QString& evenement,
                                                                                    const Construction& construire)
{
    EnTransaction t;
    try {
        t.ecriture = construire(&t.remarques);
    } catch (const std::exception& e) {
        t.resultat = {Etat::Refusee, QString::fromUtf8(e.what())};
        return t;
    }
    if (!t.ecriture)
        return t;
    ExerciceChoisi choix;
    const stockage::Requete requete = [&s](const QString& texte) -> QSqlQuery& { return s.preparee(texte); };
    try {
        // The stored years are read on the event's connection, inside its
        // write transaction, as the file holds them at this moment: a year
        // another program stored is taken, and this program's year the file
        // lacks (a backup restored without it) is stored again with the entry.
        choix = verifier(*t.ecriture, [&] { return stockage::StockageSQLAlchemy::lire_exercices(requete); });
    } catch (const noyau::ErreurExerciceCloture& e) {
        t.resultat = {Etat::Refusee, QString::fromUtf8(e.what())};
        t.annee_close = true;
        return t;
    } catch (const std::exception& e) {
        t.resultat = {Etat::Refusee, QString::fromUtf8(e.what())};
        return t;
    }
    try {
        // Behind a savepoint on the event's connection: the event's write
        // transaction already holds the file's one write lock, so no other
        // program can post this piece between the check and the save.
        const bool ecrite = unit_of_work(s, [&] {
            if (choix.a_creer)
                stockage::StockageSQLAlchemy::ecrire_exercice(requete, *choix.exercice);
            return stockage::StockageSQLAlchemy::ecrire_si_piece_absente(requete, *t.ecriture);
        });
        if (ecrite) {
            t.resultat = {Etat::Enregistree, QString()};
            if (choix.a_creer)
                t.exercice_cree = choix.exercice;
        } else {
            t.resultat = {Etat::DejaPresente, QStringLiteral("La pièce %1 est déjà comptabilisée")
                                                  .arg(t.ecriture->piece.value_or(QString()))};
        }
    } catch (const std::exception& e) {
        journal()->error("❌ Erreur écriture comptable ({}): {}", u8(evenement), e.what());
        const auto* db = dynamic_cast<const DbError*>(&e);
        t.resultat = {Etat::NonEnregistree,
                      db ? phrase_erreur_db(nature_erreur_db(db->code_sqlite(), db->message())) : phrase_stockage(e)};
    }
    return t;
}

void ComptabiliteIntegration::finaliser(const QString& evenement, EnTransaction t)
{
    for (const QString& r : t.remarques)
        journal()->warn("⚠️ {}", u8(r));
    switch (t.resultat.etat) {
    case Etat::Enregistree: {
        if (t.exercice_cree) {
            bool connu = false;
            for (const auto& ex : m_exercices)
                connu = connu || ex->code == (*t.exercice_cree)->code;
            if (!connu) {
                m_exercices.push_back(*t.exercice_cree);
                journal()->info("✅ Nouvel exercice {} créé", u8((*t.exercice_cree)->code));
            }
        }
        auto ref = std::make_shared<Ecriture>(*t.ecriture);
        ajouter_en_memoire(ref);
        // Formatted only when the record is kept: it runs after every sale.
        if (journal()->should_log(spdlog::level::info))
            journal()->info("✅ Écriture enregistrée pour {} ({}) : {}", u8(evenement),
                            u8(ref->piece.value_or(QString())), u8(lignes_du_journal(*ref)));
        emit ecriture_enregistree(ref->id);
        break;
    }
    case Etat::DejaPresente:
        journal()->info("ℹ️ {} : {}", u8(evenement), u8(t.resultat.message));
        break;
    case Etat::RienAPoster:
        break;
    case Etat::Refusee:
    case Etat::NonEnregistree:
        if (t.annee_close)
            signaler_echec(QStringLiteral("Écriture comptable non enregistrée pour %1 : %2 "
                                          "Elle ne sera pas comptabilisée.")
                               .arg(evenement, t.resultat.message));
        else
            signaler_echec(QStringLiteral("Écriture comptable non enregistrée pour %1 : %2. "
                                          "Elle sera reprise au prochain démarrage.")
                               .arg(evenement, t.resultat.message));
        break;
    }
}
