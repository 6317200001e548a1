// The books follow the shop's file: what another program stored there since
// the last look (a sale at its counter, an expense, a payment, a fiscal year)
// enters this program's books before any read of them, each entry once.
//
// The books account for the file up to a mark: every entry of rowid up to
// `m_marque`, and the id stored at that rowid. Entries are never deleted and
// their rowid grows, so what was stored since is what lies past the mark. A
// look reads the file's data version first (one PRAGMA on a connection kept
// for it): unchanged, nobody committed and nothing is read. Changed (another
// program, this one's sales, a checkpoint), one snapshot says the file's
// highest rowid, the ids at the mark and at the top, the entries past the
// mark and the fiscal years. This program's own entries are in the books
// already: those stored since the last look are skipped by key, and one
// that its event committed before its slot ran is taken here and skipped by
// the slot.
//
// The file is no longer the one the books were loaded from (another program
// restored a backup into it) when its highest rowid fell below the mark,
// when another entry stands at the mark, or when an entry of this program
// stored since the last look is not past the mark: the books are loaded
// anew on a worker, as at the start, and the pages say so meanwhile. (A
// backup holds the file's history up to its own time, so one taken after
// the mark holds every entry up to it: what lies past is taken in as usual.)
// The file's count of entries would tell the same, but counting five years
// of entries costs a look tens of milliseconds.
#include "core/services/comptabilite_integration.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/services/comptabilite_integration_interne.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>

using namespace comptabilite_pelvor;
using namespace comptabilite_integration_interne;

qint64 ComptabiliteIntegration::version_du_fichier()
{
    auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get());
    if (!sql)
        return -1;
    try {
        return sql->version_des_donnees();
    } catch (const std::exception& e) {
        journal()->warn("⚠️ Version du fichier comptable illisible : {}", e.what());
        return -1;
    }
}

void ComptabiliteIntegration::suivre_le_fichier()
{
    auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get());
    if (!sql || !m_charge || m_marque < 0 || QThread::currentThread() != thread())
        return;
    // Unreadable (said in the log): the next read looks again.
    const qint64 version = version_du_fichier();
    if (version < 0 || version == m_version)
        return;
    stockage::StockageSQLAlchemy::Releve releve;
    try {
        releve = sql->relever_apres(m_marque);
    } catch (const std::exception& e) {
        // The next read looks again.
        journal()->warn("⚠️ Écritures des autres programmes non relues : {}", e.what());
        return;
    }
    m_version = version;
    if (releve.rang_max < m_marque || releve.id_au_rang != m_id_a_la_marque) {
        recharger(QStringLiteral("Les écritures du fichier comptable ne sont plus celles des livres chargés"));
        return;
    }

    QSet<QString> en_attente_du_slot;
    for (const QString& id : ecritures_en_attente_du_slot())
        en_attente_du_slot.insert(cle_de_l_ecriture(id));
    int prises = 0;
    for (const auto& [rang, ecriture] : releve.ecritures) {
        const QString cle = cle_de_l_ecriture(ecriture->id);
        if (m_propres.remove(cle))
            continue;
        if (en_attente_du_slot.contains(cle))
            m_prises.insert(cle);
        placer(ecriture);
        ++prises;
    }
    for (const auto& illisible : releve.illisibles)
        journal()->error("❌ Écriture comptable illisible ignorée ({}) : {}", u8(illisible.id), u8(illisible.raison));
    // Every entry of ours stored since the last look was committed after its
    // snapshot: past the mark, unless the file lost it.
    const qsizetype perdues = m_propres.size();
    m_propres.clear();
    m_marque = releve.rang_max;
    m_id_a_la_marque = releve.id_au_rang_max;
    prendre_exercices_du_fichier(releve.exercices);
    if (perdues > 0) {
        recharger(QStringLiteral("%1 écriture(s) de ce programme ne sont plus dans le fichier comptable").arg(perdues));
        return;
    }
    if (prises > 0) {
        journal()->info("📥 {} écriture(s) d'un autre programme reprise(s) dans les livres", prises);
        emit ecritures_rejointes(prises);
    }
}

void ComptabiliteIntegration::recharger(const QString& raison)
{
    if (!m_charge || m_rechargement)
        return;
    journal()->warn("⚠️ {} : la comptabilité est rechargée", u8(raison));
    // Read before the load's snapshot: whatever is committed after it
    // changes the version, and the next look reads it.
    m_version = version_du_fichier();
    m_rechargement = true;
    m_charge = false;
    m_marque = -1;
    charger_sur_un_fil(Perimetre{});
    // Now, not once loaded: a page shown meanwhile waits for the new books
    // and reads them, and no page keeps the old file's figures.
    emit rechargement_commence();
}

void ComptabiliteIntegration::charger_sur_un_fil(const Perimetre& perimetre, std::function<void()> avant)
{
    m_chargement = std::async(std::launch::async, [this, perimetre, avant = std::move(avant)] {
        // The worker's connection to the books closes with the worker.
        const auto fermer = qScopeGuard([this] {
            if (auto* s = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get()))
                s->fermer_connexion_du_fil();
        });
        const auto annoncer = qScopeGuard(
            [this] { QMetaObject::invokeMethod(this, [this] { installer(); }, Qt::QueuedConnection); });
        if (avant)
            avant();
        return charger(perimetre);
    });
}

void ComptabiliteIntegration::adopter_exercices(const std::vector<Exercice>& stockes)
{
    for (const Exercice& stocke : stockes) {
        ExerciceRef connu;
        for (const auto& ex : m_exercices)
            if (ex->code == stocke.code)
                connu = ex;
        if (connu)
            *connu = stocke;
        else
            m_exercices.push_back(std::make_shared<Exercice>(stocke));
    }
}

void ComptabiliteIntegration::prendre_exercices_du_fichier(const std::vector<Exercice>& stockes)
{
    adopter_exercices(stockes);
    const auto stocke = [&](const ExerciceRef& ex) {
        return std::any_of(stockes.begin(), stockes.end(), [&](const Exercice& s) { return s.code == ex->code; });
    };
    bool courant_perdu = false;
    std::erase_if(m_exercices, [&](const ExerciceRef& ex) {
        if (stocke(ex))
            return false;
        if (ex != m_exercice_courant)
            return true;
        courant_perdu = true;
        return false;
    });
    if (!courant_perdu)
        return;
    // The year the engine and the postings run on: without its row, the
    // next entry would be stored in a year the file does not hold.
    try {
        m_stockage->sauvegarder_exercice(*m_exercice_courant);
        journal()->info("✅ Exercice {} enregistré à nouveau dans le fichier", u8(m_exercice_courant->code));
    } catch (const std::exception& e) {
        journal()->error("❌ Exercice {} non enregistré à nouveau : {}", u8(m_exercice_courant->code), e.what());
    }
}
