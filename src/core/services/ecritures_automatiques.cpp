/*
 * Turns the shop's sales, purchases, expenses and payments into double-entry bookkeeping entries.
 * Each builder refuses negative amounts, returns nothing when there is nothing to book, finds the
 * payment account through tresorerie or a fallback, and adds lines whose debits equal their
 * credits before giving the entry its date, journal and piece. The two reversals start from an
 * existing entry instead and swap its sides. No state passes from one call to the next except the
 * fixed category table; today's date comes in only when the event has no valid one. Choices worth
 * knowing about are reported through the optional remarques list.
 */
#include "core/services/ecritures_automatiques.h"

#include "comptabilite_pelvor/utils/erreurs.h"
#include "comptabilite_pelvor/utils/textes.h"
#include "core/config/categories_depense.h"
#include "core/config/paiement_config.h"
#include "core/utils/devise_utils.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <vector>

namespace ecritures_automatiques {

using comptabilite_pelvor::ErreurValeur;
using comptabilite_pelvor::modeles::LigneEcriture;

namespace {

// Account and line text travel together so that a fallback can use the same account under another
// label: 571 reads "Paiement espèces" for a real ESPECES payment, but plain "Paiement" when it is
// only the default.
struct ComptePaiement {
    QString compte;
    QString libelle;
};

// The treasury account a mode moves, when it moves one: every automatic
// posting takes it from here. The chart's 581 and 582 are petty-cash
// advances and letters of credit, so a bank payment goes to 5211 and a
// mobile-money one to 552; entries stored on 581/582 earlier stay there and
// the treasury positions still count them.
std::optional<ComptePaiement> tresorerie(const QString& mode)
{
    if (mode == ModesPaiement::ESPECES)
        return ComptePaiement{QStringLiteral("571"), QStringLiteral("Paiement espèces")};
    if (mode == ModesPaiement::BANQUE)
        return ComptePaiement{QStringLiteral("5211"), QStringLiteral("Paiement banque")};
    if (mode == ModesPaiement::MOBILE_MONEY)
        return ComptePaiement{QStringLiteral("552"), QStringLiteral("Paiement Mobile Money")};
    // Not a treasury account: 471 "Débiteurs et créditeurs divers" holds it
    // on either side (a sale's receipt, a purchase's payment) until the
    // shop says where the money went.
    if (mode == MODE_INCONNU)
        return ComptePaiement{COMPTE_MODE_INCONNU, QStringLiteral("Mode de paiement inconnu, à reclasser")};
    // CREDIT, CREDIT_PARTIEL, CHEQUE and unknown texts end here. The empty result leaves the
    // choice to the caller, and callers differ: a sale falls back to the till, a purchase to 511,
    // 571 or 401, an expense on credit to a debt account.
    return std::nullopt;
}

// The payment account of a settlement: the mode's, else the till.
ComptePaiement tresorerie_ou_caisse(const QString& mode)
{
    // MODE_INCONNU is known to tresorerie, so it reaches 471 and not this till default.
    return tresorerie(mode).value_or(ComptePaiement{QStringLiteral("571"), QStringLiteral("Paiement")});
}

// Only negative amounts are refused. Zero is handed back, because each builder decides for itself
// what zero means. The builders call this before making any line, so a refused event leaves no
// partial entry.
qint64 montant_positif(qint64 montant, const QString& quoi)
{
    if (montant < 0)
        throw ErreurValeur(QStringLiteral("Montant négatif refusé pour %1 : %2 FCFA").arg(quoi).arg(montant));
    return montant;
}

// `quoi` only names the event in the remark. The entry is built even without a valid date, so the
// remark is the caller's one sign that today's date was put in its place.
QDate date_ou_aujourdhui(const QDate& date, const QString& quoi, QStringList* remarques)
{
    if (date.isValid())
        return date;
    if (remarques)
        *remarques << QStringLiteral("Date manquante pour %1 : écriture datée d'aujourd'hui").arg(quoi);
    return QDate::currentDate();
}

// The header defaults `remarques` to nullptr, so builders go through here to report without
// testing the pointer each time.
void noter(QStringList* remarques, const QString& texte)
{
    if (remarques)
        *remarques << texte;
}

} // namespace

QString compte_categorie(const QString& categorie)
{
    // The accounts of categories_depense::CATEGORIES(), in its order: the
    // category texts are kept in one place only.
    static const char* const comptes[] = {
        "6611",   // Salaires & Commissions
        "622",    // Loyer & Charges
        "6052",   // Électricité
        "6051",   // Eau
        "628",    // Téléphone & Internet
        "618",    // Transport & Logistique
        "604",    // Fournitures & Stocks
        "624",    // Maintenance & Réparations
        "627",    // Marketing & Publicité
        "641",    // Impôts & Taxes
        "625",    // Assurances
        "631",    // Frais bancaires
        "244",    // Équipement
        "6383",   // Restauration
        "633",    // Formation
        "658",    // Divers
    };
    // Built on the first call and then kept. Accounts and categories are paired by position alone:
    // the first category gets 6611, the second 622. Adding or moving a category without the same
    // change in `comptes` would shift the account of the ones after it.
    static const QHash<QString, QString> table = [] {
        const QStringList& categories = categories_depense::CATEGORIES();
        // The assertion acts only in builds that keep assertions. In the others, the std::min in
        // the loop stops at the shorter list, so `comptes` is never read past its end and a
        // category left over falls to 658.
        Q_ASSERT(categories.size() == qsizetype(std::size(comptes)));
        QHash<QString, QString> t;
        for (qsizetype i = 0; i < std::min(categories.size(), qsizetype(std::size(comptes))); ++i)
            t.insert(categories.at(i), QString::fromLatin1(comptes[i]));
        return t;
    }();
    return table.value(categorie, QStringLiteral("658"));
}

// Gives the credit side of an unpaid expense, where compte_categorie gives the debit side: a
// salary of 50 000 on credit is debited to 6611 and credited to 422. The texts are compared
// exactly, so a renamed category would slip to 401 until it is renamed here too.
QString compte_dette_depense(const QString& categorie)
{
    if (categorie == QStringLiteral("Salaires & Commissions"))
        return QStringLiteral("422");
    if (categorie == QStringLiteral("Impôts & Taxes"))
        return QStringLiteral("442");
    if (categorie == QStringLiteral("Équipement"))
        return QStringLiteral("4812");
    return QStringLiteral("401");
}

// Credits the whole total to 701, then splits the debit between what was paid and what the
// customer owes. A sale of 10 000 with 4 000 paid in CREDIT_PARTIEL debits 571 with 4 000 and 411
// with 6 000. With 12 000 handed over in cash for the same total, 571 gets 10 000 and 411 has no
// line.
std::optional<Ecriture> ecriture_vente(qint64 facture_id, const DonneesVente& vente, QStringList* remarques)
{
    const QString id = QString::number(facture_id);
    // Both amounts are checked before the zero test, so a negative paid part is refused even when
    // the total is 0.
    const qint64 montant = montant_positif(vente.montant, QStringLiteral("la vente #") + id);
    const qint64 paye = montant_positif(vente.montant_paye, QStringLiteral("la vente #") + id);
    // A total of 0 ends here whatever was paid, unlike a purchase, where a payment without a total
    // is still booked as an advance.
    if (montant == 0) {
        noter(remarques, QStringLiteral("Vente #%1 de total 0 : rien à comptabiliser").arg(id));
        return std::nullopt;
    }
    QString mode = vente.mode_paiement;
    // A CREDIT sale counts as wholly unpaid below, so without this switch the money received would
    // stay in the customer's debt. Only the local copy changes: the entry's label still shows the
    // mode as recorded.
    if (mode == ModesPaiement::CREDIT && paye > 0) {
        noter(remarques, QStringLiteral("Vente #%1 à crédit avec %2 FCFA payés : comptabilisée en crédit partiel")
                             .arg(id)
                             .arg(paye));
        mode = ModesPaiement::CREDIT_PARTIEL;
    }
    // The change handed back is not booked: at most the total is paid.
    const qint64 partie_payee = mode == ModesPaiement::CREDIT ? 0 : std::min(paye, montant);

    std::vector<LigneEcriture> lignes;
    lignes.push_back(LigneEcriture::au_credit(QStringLiteral("701"), montant, QStringLiteral("Vente #") + id));
    if (partie_payee > 0) {
        std::optional<ComptePaiement> compte = tresorerie(mode);
        if (!compte) {
            // A down payment moves the till; an unknown mode is booked there too.
            compte = ComptePaiement{QStringLiteral("571"), mode == ModesPaiement::CREDIT_PARTIEL
                                                                ? QStringLiteral("Acompte espèces")
                                                                : QStringLiteral("Paiement")};
            if (mode != ModesPaiement::CREDIT_PARTIEL)
                noter(remarques, QStringLiteral("Vente #%1 : mode de paiement inconnu %2, part payée en caisse (571)")
                                     .arg(id, mode));
        }
        lignes.push_back(LigneEcriture::au_debit(compte->compte, partie_payee, compte->libelle));
    }
    // The remainder goes to 411 whatever the mode, which keeps the entry balanced: a cash sale of
    // 10 000 with 7 000 paid leaves 3 000 owed by the customer.
    if (montant > partie_payee)
        lignes.push_back(LigneEcriture::au_debit(QStringLiteral("411"), montant - partie_payee,
                                                 QStringLiteral("Crédit client")));
    const QDate date = date_ou_aujourdhui(vente.date.date(), QStringLiteral("la vente #") + id, remarques);
    // The two-argument form of arg fills both places in one pass, so a percent sign in the mode
    // text is not taken for a placeholder.
    return Ecriture(date, QStringLiteral("Vente #%1 - %2").arg(id, vente.mode_paiement), std::move(lignes),
                    QStringLiteral("VT"), PREFIXE_VENTE + id);
}

// Debits 601 with the total and credits the paid part, then balances the difference on the
// supplier's side. A total of 10 000 with 4 000 paid in cash credits 571 with 4 000 and 401 with 6
// 000. With 12 000 paid, 571 is credited 12 000 and 4091 debited 2 000.
std::optional<Ecriture> ecriture_achat(qint64 facture_id, const DonneesAchat& achat, QStringList* remarques)
{
    const QString id = QString::number(facture_id);
    // Rounding comes first so that the tests and subtractions below work on whole amounts, and the
    // lines add up exactly.
    const qint64 total = montant_positif(arrondir_montant(achat.total_montant), QStringLiteral("l'achat #") + id);
    const qint64 paye = montant_positif(arrondir_montant(achat.montant_paye), QStringLiteral("l'achat #") + id);
    // Both must be 0 to skip the entry. With a total of 0 and 5 000 paid, the entry credits the
    // payment account and debits 4091 with 5 000, with no 601 line.
    if (total == 0 && paye == 0) {
        noter(remarques, QStringLiteral("Achat #%1 de total 0 : rien à comptabiliser").arg(id));
        return std::nullopt;
    }
    const QString& mode = achat.mode_paiement;
    std::vector<LigneEcriture> lignes;
    if (total > 0)
        lignes.push_back(LigneEcriture::au_debit(QStringLiteral("601"), total, QStringLiteral("Achat #") + id));
    if (paye > 0) {
        ComptePaiement compte;
        // Treasury accounts are tried first; the cheque is a case only purchases know. Any other
        // mode, CREDIT included, moves no money account, so the amount stays on 401 as a debt.
        if (const auto t = tresorerie(mode))
            compte = *t;
        else if (mode == QStringLiteral("CHEQUE"))
            compte = {QStringLiteral("511"), QStringLiteral("Paiement chèque")};
        else if (mode == ModesPaiement::CREDIT_PARTIEL)
            compte = {QStringLiteral("571"), QStringLiteral("Acompte espèces")};
        else
            compte = {QStringLiteral("401"), QStringLiteral("Dette fournisseur")};
        lignes.push_back(LigneEcriture::au_credit(compte.compte, paye, compte.libelle));
    }
    if (paye < total)
        lignes.push_back(LigneEcriture::au_credit(QStringLiteral("401"), total - paye, QStringLiteral("Reste à payer")));
    // Paid beyond the total: a claim on the supplier, not a charge.
    if (paye > total)
        lignes.push_back(LigneEcriture::au_debit(QStringLiteral("4091"), paye - total,
                                                 QStringLiteral("Avance au fournisseur")));
    const QDate date = date_ou_aujourdhui(achat.date_facture.date(), QStringLiteral("l'achat #") + id, remarques);
    return Ecriture(date, QStringLiteral("Achat #%1 - %2").arg(id, mode), std::move(lignes), QStringLiteral("AC"),
                    PREFIXE_ACHAT + id);
}

// Builds one debit and one credit of the same amount, so the entry balances whichever accounts are
// chosen: the category decides the debit, the payment mode the credit.
std::optional<Ecriture> ecriture_depense(qint64 depense_id, const DonneesDepense& depense, QStringList* remarques)
{
    const QString id = QString::number(depense_id);
    const qint64 montant = montant_positif(depense.montant, QStringLiteral("la dépense #") + id);
    if (montant == 0) {
        noter(remarques, QStringLiteral("Dépense #%1 de montant 0 : rien à comptabiliser").arg(id));
        return std::nullopt;
    }
    // The lookup takes the category as stored; the cleaned text further down serves only the
    // label.
    const QString compte = compte_categorie(depense.categorie);
    // "Divers" is one of the form's categories and belongs on 658: only a
    // name the table does not know is worth a line.
    if (!categories_depense::CATEGORIES().contains(depense.categorie))
        noter(remarques, QStringLiteral("Dépense #%1 : catégorie « %2 » passée en charges diverses (658)")
                             .arg(id, depense.categorie));
    // A category an earlier version kept with a line break would carry it
    // into every file the books are sent in.
    const QString libelle = QStringLiteral("Dépense #%1 - %2").arg(id, comptabilite_pelvor::nettoyer_texte(depense.categorie));
    // The order matters: a treasury mode wins, then CREDIT goes to the debt account of the
    // category, and whatever is left, CREDIT_PARTIEL included, is taken as paid from the till.
    ComptePaiement credit;
    if (const auto t = tresorerie(depense.mode_paiement))
        credit = *t;
    else if (depense.mode_paiement == ModesPaiement::CREDIT)
        // Nothing left the till: the expense is owed.
        credit = {compte_dette_depense(depense.categorie), QStringLiteral("Montant dû")};
    else
        credit = {QStringLiteral("571"), QStringLiteral("Paiement")};
    std::vector<LigneEcriture> lignes{LigneEcriture::au_debit(compte, montant, libelle),
                                      LigneEcriture::au_credit(credit.compte, montant, credit.libelle)};
    const QDate date = date_ou_aujourdhui(depense.date, QStringLiteral("la dépense #") + id, remarques);
    // The piece comes from the helper that piece_annulation_depense also builds on, so expense 7
    // and its reversal stay paired as "DEP-7" and "DEP-7-A".
    return Ecriture(date, libelle, std::move(lignes), QStringLiteral("OD"), piece_depense(depense_id));
}

// Clears the debt that a credit sale left on 411: a customer paying 6 000 in cash gives a debit of
// 6 000 on 571 and a credit of 6 000 on 411.
std::optional<Ecriture> ecriture_paiement_client(qint64 paiement_id, const DonneesPaiementClient& paiement,
                                                 QStringList* remarques)
{
    const QString id = QString::number(paiement_id);
    const qint64 montant = montant_positif(arrondir_montant(paiement.montant), QStringLiteral("le paiement client #") + id);
    if (montant == 0) {
        noter(remarques, QStringLiteral("Paiement client #%1 de montant 0 : rien à comptabiliser").arg(id));
        return std::nullopt;
    }
    // The labels carry the customer's number but the piece carries the payment's, so several
    // payments by one customer keep distinct pieces.
    const QString client = QString::number(paiement.client_id);
    const ComptePaiement compte = tresorerie_ou_caisse(paiement.mode_paiement);
    std::vector<LigneEcriture> lignes{
        LigneEcriture::au_debit(compte.compte, montant, QStringLiteral("Paiement client #") + client),
        LigneEcriture::au_credit(QStringLiteral("411"), montant, QStringLiteral("Règlement client #") + client)};
    // A `date_paiement` that is present takes precedence over `date`.
    const QDate date = date_ou_aujourdhui(paiement.date_paiement.value_or(paiement.date.date()),
                                          QStringLiteral("le paiement client #") + id, remarques);
    return Ecriture(date, QStringLiteral("Paiement client #%1 - %2").arg(client, paiement.mode_paiement),
                    std::move(lignes),
                    paiement.mode_paiement == ModesPaiement::ESPECES ? QStringLiteral("CA") : QStringLiteral("BQ"),
                    PREFIXE_PAIEMENT_CLIENT + id);
}

// Mirror of the customer payment: the debt on 401 is debited and the treasury account credited. 5
// 000 paid by bank debits 401, credits 5211 and goes to journal BQ; only ESPECES goes to CA.
std::optional<Ecriture> ecriture_paiement_fournisseur(qint64 paiement_id, const DonneesPaiementFournisseur& paiement,
                                                      QStringList* remarques)
{
    const QString id = QString::number(paiement_id);
    const qint64 montant =
        montant_positif(arrondir_montant(paiement.montant), QStringLiteral("le paiement fournisseur #") + id);
    if (montant == 0) {
        noter(remarques, QStringLiteral("Paiement fournisseur #%1 de montant 0 : rien à comptabiliser").arg(id));
        return std::nullopt;
    }
    const QString fournisseur = QString::number(paiement.fournisseur_id);
    const ComptePaiement compte = tresorerie_ou_caisse(paiement.mode_paiement);
    std::vector<LigneEcriture> lignes{
        LigneEcriture::au_debit(QStringLiteral("401"), montant, QStringLiteral("Règlement fournisseur #") + fournisseur),
        LigneEcriture::au_credit(compte.compte, montant, compte.libelle)};
    const QDate date = date_ou_aujourdhui(paiement.date.date(), QStringLiteral("le paiement fournisseur #") + id,
                                          remarques);
    return Ecriture(date, QStringLiteral("Paiement fournisseur #%1 - %2").arg(fournisseur, paiement.mode_paiement),
                    std::move(lignes),
                    paiement.mode_paiement == ModesPaiement::ESPECES ? QStringLiteral("CA") : QStringLiteral("BQ"),
                    PREFIXE_PAIEMENT_FOURNISSEUR + id);
}

namespace {

// An entry that cancels `origine`: its lines with debit and credit swapped,
// in its journal, so the event's movements cancel out in the books.
Ecriture contre_passation(const Ecriture& origine, const QString& piece, const QDate& date, const QString& quoi,
                          QStringList* remarques)
{
    // The line constructor takes the debit before the credit, so passing `l.credit` first makes
    // the swap. A payment that debited 571 and credited 411 with 6 000 comes back as 571 credited
    // and 411 debited. The original entry is only read.
    std::vector<LigneEcriture> lignes;
    lignes.reserve(origine.lignes.size());
    for (const LigneEcriture& l : origine.lignes)
        lignes.emplace_back(l.compte, l.credit, l.debit, l.libelle);
    const QDate jour = date_ou_aujourdhui(date, quoi, remarques);
    return Ecriture(jour, QStringLiteral("Annulation : ") + origine.libelle, std::move(lignes), origine.journal, piece);
}

} // namespace

// Returns an entry in every case, not an optional: the amounts were already accepted when the
// payment was booked.
Ecriture ecriture_annulation_paiement_client(qint64 paiement_id, const Ecriture& paiement, const QDate& date,
                                             QStringList* remarques)
{
    return contre_passation(paiement, piece_annulation_paiement_client(paiement_id), date,
                            QStringLiteral("l'annulation du paiement client #%1").arg(paiement_id), remarques);
}

// `depense_id` only makes the piece and the remark, and nothing compares it with `depense`, so the
// caller must pass the entry of that same expense.
Ecriture ecriture_annulation_depense(qint64 depense_id, const Ecriture& depense, const QDate& date,
                                     QStringList* remarques)
{
    return contre_passation(depense, piece_annulation_depense(depense_id), date,
                            QStringLiteral("la suppression de la dépense #%1").arg(depense_id), remarques);
}

} // namespace ecritures_automatiques
