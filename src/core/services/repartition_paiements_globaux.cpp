#include "core/services/repartition_paiements_globaux.h"

#include "core/services/ecritures_automatiques.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace repartition_paiements_globaux {

using comptabilite_pelvor::modeles::Ecriture;
using comptabilite_pelvor::modeles::LigneEcriture;

namespace {

// The search's bounds, whatever the file: the room of two steps' states
// together (their sums, their counts of choices, the purchases of their
// first choice), and the states walked over all steps.
constexpr size_t MEMOIRE_MAX = size_t(6) << 20;
constexpr qint64 TRAVAIL_MAX = qint64(1) << 25;

// The log names at most this many purchases in a list.
constexpr size_t NOMMES_MAX = 20;

// "#3 (7500), #4 (7500)", or "#3, #4" without the totals.
QString liste_achats(const std::vector<const Achat*>& achats, bool avec_total)
{
    QStringList noms;
    for (size_t i = 0; i < std::min(achats.size(), NOMMES_MAX); ++i)
        noms << (avec_total ? QStringLiteral("#%1 (%2)").arg(achats[i]->id).arg(achats[i]->total)
                            : QStringLiteral("#%1").arg(achats[i]->id));
    QString texte = noms.join(QStringLiteral(", "));
    if (achats.size() > NOMMES_MAX)
        texte += QStringLiteral(" et %1 autre(s)").arg(achats.size() - NOMMES_MAX);
    return texte;
}

// The sums a search has reached, in increasing order, each with its count
// of choices (1, or 2 for more) and the purchases of its first choice, one
// bit each.
struct Etats {
    std::vector<qint64> sommes;
    std::vector<quint8> facons;
    std::vector<quint64> pris;   // `mots` words per sum

    size_t taille() const { return sommes.size(); }

    // Keeps `garder` of the sums, spread evenly over them, the largest one
    // among them.
    void eclaircir(size_t garder, size_t mots)
    {
        const size_t n = taille();
        for (size_t j = 0; j < garder; ++j) {
            const size_t k = garder == 1 ? n - 1 : j * (n - 1) / (garder - 1);
            sommes[j] = sommes[k];
            facons[j] = facons[k];
            std::copy_n(pris.begin() + qsizetype(k * mots), mots, pris.begin() + qsizetype(j * mots));
        }
        sommes.resize(garder);
        facons.resize(garder);
        pris.resize(garder * mots);
    }

    // Emptied, with room for `place` sums: a smaller room is given back
    // before the larger one is taken, so the two are never held together.
    void vider(size_t place, size_t mots)
    {
        const auto refaire = [](auto& v, size_t n) {
            v.clear();
            if (v.capacity() < n) {
                std::decay_t<decltype(v)>().swap(v);
                v.reserve(n);
            }
        };
        refaire(sommes, place);
        refaire(facons, place);
        refaire(pris, place * mots);
    }
};

} // namespace

Choix achats_soldes(const std::vector<qint64>& totaux, qint64 cible)
{
    const size_t n = totaux.size();
    Choix choix;
    choix.pris.assign(n, false);
    const auto dans_l_ordre = [&](Choix::Issue issue) {
        qint64 reste = cible;
        for (size_t i = 0; i < n; ++i)
            if (totaux[i] > 0 && totaux[i] <= reste) {
                choix.pris[i] = true;
                reste -= totaux[i];
            }
        choix.issue = issue;
        return choix;
    };
    if (cible == 0)
        return choix;
    if (cible < 0) {
        choix.issue = Choix::Issue::Aucun;
        return choix;
    }
    // What the totals from each one on can still add (held at `cible`): a
    // sum that cannot reach `cible` with them is no longer followed, so the
    // search keeps only the sums on the way to it.
    std::vector<qint64> suite(n + 1, 0);
    for (size_t i = n; i-- > 0;)
        suite[i] = totaux[i] > 0 && totaux[i] <= cible ? std::min(cible, suite[i + 1] + totaux[i]) : suite[i + 1];
    if (suite[0] < cible)
        return dans_l_ordre(Choix::Issue::Aucun);

    const size_t mots = (n + 63) / 64;
    // A step keeps at most `garder` sums and makes at most twice as many:
    // each of the two steps' rooms takes twice `garder`.
    const size_t garder = std::max<size_t>(
        1, MEMOIRE_MAX / (4 * (sizeof(qint64) + sizeof(quint8) + mots * sizeof(quint64))));
    // Past `garder` sums every sum can no longer be followed: those kept
    // are spread over the range, so an exact choice may still be found,
    // though no longer told apart from the others.
    bool eclaircie = false;
    Etats etats, suivants;
    etats.sommes = {0};
    etats.facons = {1};
    etats.pris.assign(mots, 0);
    qint64 travail = 0;
    constexpr qint64 AU_DELA = std::numeric_limits<qint64>::max();
    for (size_t i = 0; i < n; ++i) {
        const qint64 t = totaux[i];
        if (t <= 0 || t > cible)
            continue;
        const size_t m = etats.sommes.size();
        travail += qint64(m * (mots + 1));
        if (travail > TRAVAIL_MAX)
            return dans_l_ordre(Choix::Issue::Abandon);
        suivants.vider(2 * m, mots);
        const qint64 plancher = cible - suite[i + 1];
        // Two sorted walks merged: the sums without this purchase, and with it.
        size_t sans = 0, avec = 0;
        for (;;) {
            const qint64 s_sans = sans < m ? etats.sommes[sans] : AU_DELA;
            const qint64 s_avec = avec < m && etats.sommes[avec] + t <= cible ? etats.sommes[avec] + t : AU_DELA;
            if (s_sans == AU_DELA && s_avec == AU_DELA)
                break;
            qint64 somme = 0;
            quint8 facons = 0;
            size_t origine = 0;
            bool prise = false;
            if (s_sans <= s_avec) {
                // Reached without this purchase too: its first choice stays
                // the one of the older purchases.
                somme = s_sans;
                origine = sans;
                facons = etats.facons[sans];
                if (s_sans == s_avec)
                    facons = quint8(std::min(2, facons + etats.facons[avec++]));
                ++sans;
            } else {
                somme = s_avec;
                origine = avec++;
                facons = etats.facons[origine];
                prise = true;
            }
            if (somme < plancher)
                continue;
            suivants.sommes.push_back(somme);
            suivants.facons.push_back(facons);
            suivants.pris.insert(suivants.pris.end(), etats.pris.begin() + qsizetype(origine * mots),
                                 etats.pris.begin() + qsizetype((origine + 1) * mots));
            if (prise)
                suivants.pris[(suivants.sommes.size() - 1) * mots + i / 64] |= quint64(1) << (i % 64);
        }
        if (suivants.taille() > garder) {
            suivants.eclaircir(garder, mots);
            eclaircie = true;
        }
        std::swap(etats, suivants);
    }
    // Past the last amount only `cible` itself can be left.
    if (etats.sommes.empty() || etats.sommes.back() != cible)
        return dans_l_ordre(eclaircie ? Choix::Issue::Abandon : Choix::Issue::Aucun);
    const size_t k = etats.sommes.size() - 1;
    for (size_t i = 0; i < n; ++i)
        choix.pris[i] = (etats.pris[k * mots + i / 64] >> (i % 64)) & 1;
    choix.issue = eclaircie              ? Choix::Issue::Abandon
                  : etats.facons[k] > 1 ? Choix::Issue::Plusieurs
                                        : Choix::Issue::Seul;
    return choix;
}

QString repartir(const QString& fournisseur, const std::vector<Paiement>& paiements, std::vector<Achat>& achats)
{
    qint64 verse = 0;
    QDate dernier_jour;
    bool sans_jour = false;
    for (const Paiement& p : paiements) {
        verse += p.montant;
        sans_jour = sans_jour || !p.jour.isValid();
        dernier_jour = std::max(dernier_jour, p.jour);
    }
    // What the payments gave beyond the shares the file tells went to
    // purchases paid in full by them, among those they could reach.
    qint64 cible = verse;
    std::vector<Achat*> candidats;
    std::vector<qint64> totaux;
    for (Achat& a : achats) {
        a.part = 0;
        a.part_incertaine = 0;
        a.incertain = false;
        if (!a.connu)
            a.capacite = a.solde_sans_trace ? 0 : a.paye;
        if (a.connu || !a.solde_sans_trace)
            cible -= a.capacite;
        else if (sans_jour || !a.jour.isValid() || a.jour <= dernier_jour) {
            candidats.push_back(&a);
            totaux.push_back(a.total);
        }
    }
    const Choix choix = achats_soldes(totaux, cible);
    for (size_t i = 0; i < candidats.size(); ++i)
        if (choix.pris[i])
            candidats[i]->capacite = candidats[i]->total;

    // The spread as that version made it: each payment over the purchases
    // of its day or before, oldest first, up to what each received.
    qint64 place = 0;
    for (const Paiement& p : paiements) {
        qint64 reste = p.montant;
        for (Achat& a : achats) {
            if (reste <= 0)
                break;
            if (p.jour.isValid() && a.jour.isValid() && a.jour > p.jour)
                continue;
            const qint64 prise = std::min(reste, a.capacite - a.part);
            if (prise <= 0)
                continue;
            a.part += prise;
            reste -= prise;
            place += prise;
        }
    }
    const bool suivie = place == verse && std::all_of(achats.begin(), achats.end(),
                                                      [](const Achat& a) { return a.part == a.capacite; });

    // The purchases without figures received what the payments gave beyond
    // the known purchases' shares, as far as their paid parts go: the
    // payments left 401 by that much, so their purchases' entries owe it.
    qint64 connus = 0, recu = 0, prenable = 0;
    for (const Achat& a : achats)
        if (a.connu)
            connus += a.capacite;
        else {
            recu += a.part;
            prenable += a.paye;
        }
    const qint64 du = std::clamp(verse - connus, qint64(0), prenable);
    const qint64 sans_achat = std::max(qint64(0), verse - connus - prenable);
    const qint64 ecart = du - recu;
    std::vector<const Achat*> completes, reduits;
    qint64 reste = ecart;
    if (reste > 0) {
        // Those the spread left short of what they were taken to receive
        // first, oldest first; then the others' parts paid at once.
        for (const bool au_dela_de_la_capacite : {false, true})
            for (Achat& a : achats) {
                if (reste == 0 || a.connu)
                    continue;
                const qint64 ajout = std::min(reste, (au_dela_de_la_capacite ? a.paye : a.capacite) - a.part);
                if (ajout <= 0)
                    continue;
                a.part += ajout;
                a.part_incertaine += ajout;
                a.incertain = true;
                reste -= ajout;
                if (std::find(completes.begin(), completes.end(), &a) == completes.end())
                    completes.push_back(&a);
            }
    } else if (reste < 0) {
        for (auto it = achats.rbegin(); it != achats.rend() && reste < 0; ++it) {
            const qint64 retrait = it->connu ? 0 : std::min(-reste, it->part);
            if (retrait <= 0)
                continue;
            it->part -= retrait;
            it->part_incertaine = std::min(it->part_incertaine, it->part);
            it->incertain = true;
            reste += retrait;
            reduits.push_back(&*it);
        }
    }
    if (choix.issue == Choix::Issue::Seul && suivie && ecart == 0)
        return {};

    // What rests on a guess is said, and its share of the debt is labelled.
    std::vector<const Achat*> possibles, retenus;
    for (size_t i = 0; i < candidats.size(); ++i) {
        Achat& a = *candidats[i];
        possibles.push_back(&a);
        if (choix.pris[i])
            retenus.push_back(&a);
        if (choix.issue != Choix::Issue::Seul) {
            a.incertain = true;
            if (choix.pris[i])
                a.part_incertaine = a.part;
        }
    }
    if (!suivie)
        for (Achat& a : achats)
            if (!a.connu && a.capacite > 0)
                a.incertain = true;

    QStringList dit;
    switch (choix.issue) {
    case Choix::Issue::Plusieurs:
        dit << QStringLiteral("plusieurs choix d'achats conviennent");
        break;
    case Choix::Issue::Abandon:
        dit << QStringLiteral("trop de combinaisons d'achats pour dire lesquels ils ont soldés");
        break;
    case Choix::Issue::Aucun:
        if (cible > 0 && !candidats.empty()) {
            dit << QStringLiteral("aucun choix d'achats ne fait leur montant");
            break;
        }
        [[fallthrough]];
    case Choix::Issue::Seul:
        dit << QStringLiteral("leurs montants et leurs jours ne s'accordent pas avec les achats");
        break;
    }
    if (!candidats.empty() && cible > 0)
        dit << QStringLiteral("achats soldés sans trace qu'ils ont pu payer : %1 ; retenus comme payés par eux : %2, "
                              "les autres comptés payés à l'enregistrement (%3)")
                   .arg(liste_achats(possibles, true),
                        retenus.empty() ? QStringLiteral("aucun") : liste_achats(retenus, false),
                        ecritures_automatiques::COMPTE_MODE_INCONNU);
    if (!completes.empty())
        dit << QStringLiteral("%1 FCFA qu'aucun achat ne prend d'après le fichier portés au %2 (« %3 ») sur %4")
                   .arg(ecart)
                   .arg(COMPTE_FOURNISSEURS, LIBELLE_PART_INCERTAINE,
                        (completes.size() > 1 ? QStringLiteral("les achats ") : QStringLiteral("l'achat "))
                            + liste_achats(completes, false));
    if (!reduits.empty())
        dit << QStringLiteral("%1 FCFA de trop retirés de %2, comptés payés à l'enregistrement")
                   .arg(-ecart)
                   .arg((reduits.size() > 1 ? QStringLiteral("les achats ") : QStringLiteral("l'achat "))
                        + liste_achats(reduits, false));
    if (sans_achat > 0)
        dit << QStringLiteral("%1 FCFA qu'aucun achat ne pouvait prendre").arg(sans_achat);
    return QStringLiteral("Rattrapage comptable : %1 FCFA de paiements globaux sans répartition du fournisseur %2 : %3")
        .arg(verse)
        .arg(fournisseur, dit.join(QStringLiteral(" ; ")));
}

void detacher_part_incertaine(Ecriture& achat, qint64 montant)
{
    if (montant <= 0)
        return;
    for (size_t i = 0; i < achat.lignes.size(); ++i) {
        LigneEcriture& ligne = achat.lignes[i];
        if (ligne.compte != COMPTE_FOURNISSEURS || ligne.credit < montant)
            continue;
        if (ligne.credit == montant) {
            ligne.libelle = LIBELLE_PART_INCERTAINE;
            return;
        }
        ligne.credit -= montant;
        achat.lignes.insert(achat.lignes.begin() + qsizetype(i) + 1,
                            LigneEcriture::au_credit(COMPTE_FOURNISSEURS, montant, LIBELLE_PART_INCERTAINE));
        return;
    }
}

} // namespace repartition_paiements_globaux
