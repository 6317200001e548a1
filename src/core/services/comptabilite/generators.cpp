/*
 * Reshapes the accounting library's statements into plain records of rows and totals. A generator
 * asks the engine or the library for the finished statement, cote() flattens each side into rows,
 * totals them and groups them by level, and the side totals then give the difference or the
 * result. No amount is recomputed from entries here.
 */
#include "core/services/comptabilite/generators.h"

#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"

#include <cstdlib>

namespace comptabilite {

using comptabilite_pelvor::noyau::MoteurComptable;
namespace etats = comptabilite_pelvor::etats;

namespace {

// The column is passed as a pointer to member, so solde and montant share one sum; no rows give 0.
template <class Ligne>
qint64 somme(const std::vector<Ligne>& lignes, qint64 Ligne::*champ)
{
    qint64 total = 0;
    for (const Ligne& l : lignes)
        total += l.*champ;
    return total;
}

CoteBilan cote(const std::vector<const etats::PartieBilan*>& parties)
{
    std::vector<LigneBilan> lignes;
    for (const etats::PartieBilan* p : parties)
        for (const etats::LigneBilan& l : p->sections)
            lignes.push_back({l.code, l.libelle, l.solde, l.niveau});
    CoteBilan c;
    // The sum must come before the move below, which empties lignes; taken after it, the total
    // would be 0.
    c.total = somme(lignes, &LigneBilan::solde);
    c.sections = _organiser_par_niveau(std::move(lignes));
    return c;
}

CoteResultat cote(const MoteurComptable& moteur, const etats::BlocResultat& bloc)
{
    std::vector<LigneResultat> lignes;
    for (const etats::LigneResultat& l : bloc.sections) {
        // The level comes from the engine's index; a code it does not hold falls back to 1 and
        // sorts with the top rows.
        const auto compte = moteur.comptes_index.value(l.code);
        lignes.push_back({l.code, l.libelle, l.montant, compte ? compte->niveau : 1});
    }
    CoteResultat c;
    c.total = somme(lignes, &LigneResultat::montant);
    c.sections = _organiser_par_niveau(std::move(lignes));
    return c;
}

} // namespace

QString nature_resultat(qint64 resultat)
{
    if (resultat > 0)
        return QStringLiteral("BENEFICE");
    if (resultat < 0)
        return QStringLiteral("PERTE");
    return QStringLiteral("EQUILIBRE");
}

std::vector<comptabilite_pelvor::noyau::LigneBalance> BalanceGenerator::generer(const std::optional<QDate>& date_fin) const
{
    return moteur.balance_generale(date_fin);
}

comptabilite_pelvor::noyau::BalanceParClasse BalanceGenerator::generer_par_classe(const std::optional<QDate>& date_fin) const
{
    return moteur.balance_par_classe(date_fin);
}

Bilan BilanGenerator::generer(const std::optional<QDate>& date_bilan) const
{
    const etats::Bilan source = etats::BilanGenerator(moteur).generer(date_bilan);
    Bilan b;
    b.actif = cote({&source.actif.actif_immobilise, &source.actif.actif_circulant});
    b.passif = cote({&source.passif.capitaux_propres, &source.passif.dettes});
    b.totaux = {b.actif.total, b.passif.total, b.actif.total - b.passif.total};
    // Taken from the statement, since date_bilan may be empty.
    b.date = source.date;
    return b;
}

CompteResultat CompteResultatGenerator::generer(const QDate& date_debut, const QDate& date_fin) const
{
    const etats::CompteResultat source = etats::CompteResultatGenerator(moteur).generer(date_debut, date_fin);
    CompteResultat r;
    r.produits = cote(moteur, source.produits);
    r.charges = cote(moteur, source.charges);
    const qint64 resultat = r.produits.total - r.charges.total;
    // Produits of 300 and charges of 450 give -150, "PERTE" and 150.
    r.resultat = {resultat, nature_resultat(resultat), std::llabs(resultat)};
    r.periode = {date_debut.toString(Qt::ISODate), date_fin.toString(Qt::ISODate)};
    return r;
}

} // namespace comptabilite
