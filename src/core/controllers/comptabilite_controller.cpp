/*
 * Stands between the accounting screens and ComptabiliteService: reads are handed straight to the
 * service, while a typed entry is cleaned, checked and built here before it is booked. Exports
 * come in two kinds: some run at once and return a bool, others return a job for the caller to
 * run, obtained from a TravauxExport made for that one call over the service's integration.
 * Booking an entry and creating a year share a pattern: the service call sits in a try, a failure
 * goes out on error_occurred and returns false, and data_changed follows only a success.
 */
#include "core/controllers/comptabilite_controller.h"

#include "comptabilite_pelvor/utils/erreurs.h"
#include "comptabilite_pelvor/utils/textes.h"
#include "core/services/comptabilite/travaux_export.h"

#include <algorithm>

using namespace comptabilite_pelvor;

namespace {

// Turns a missing form field into an exception that names its key: no lines gives "Champ manquant
// : lignes". It tests presence, not value, so a debit of 0 passes. The result refers into the
// optional it was given, which must outlive its use.
template <class T>
const T& exiger(const std::optional<T>& valeur, const char* cle)
{
    if (!valeur)
        throw ErreurValeur(QStringLiteral("Champ manquant : %1").arg(QString::fromLatin1(cle)));
    return *valeur;
}

// The typed texts of an entry without their control characters (a pasted
// tabulation or line break becomes a space): every file the books are sent
// in can carry them.
FormulaireEcriture nettoyee(FormulaireEcriture data)
{
    // The list holds pointers so that the loop changes the fields themselves: *texte is the
    // optional, **texte its string. The form came in by value, so the caller's own copy stays as
    // typed.
    for (std::optional<QString>* texte : {&data.libelle, &data.piece})
        if (*texte)
            **texte = nettoyer_texte(**texte);
    if (data.lignes)
        for (auto& ligne : *data.lignes)
            if (ligne.libelle)
                *ligne.libelle = nettoyer_texte(*ligne.libelle);
    return data;
}

// Why the typed texts of an entry cannot be kept: each fits the books'
// column and the interchange script's, and the journal code is 1 to 5
// letters or digits. None when all can.
std::optional<QString> refus_textes(const FormulaireEcriture& data)
{
    // The checks run in the order label, voucher number, journal, lines, and the first refusal is
    // returned; a form with several faults shows them one at a time. An absent field is not
    // refused here: exiger catches the required ones later.
    if (data.libelle)
        if (auto r = refus_texte_saisi(QStringLiteral("Le libellé de l'écriture"), *data.libelle,
                                       modeles::LONGUEUR_LIBELLE))
            return r;
    if (data.piece)
        if (auto r = refus_texte_saisi(QStringLiteral("Le numéro de pièce"), *data.piece, modeles::LONGUEUR_PIECE))
            return r;
    if (data.journal) {
        const QString& j = *data.journal;
        // The empty test is needed because all_of is true over no characters. "OD" passes, "O-D"
        // is refused for its hyphen, and accented letters count as letters.
        if (j.isEmpty() || longueur_texte(j) > modeles::LONGUEUR_JOURNAL
            || !std::all_of(j.begin(), j.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            return QStringLiteral("Code journal « %1 » invalide : de 1 à %2 lettres ou chiffres, par exemple OD.")
                .arg(j)
                .arg(modeles::LONGUEUR_JOURNAL);
    }
    // Lines without a label are skipped but still counted, and numbering starts at 1 for the
    // reader: a bad label at index 1 is reported as "Ligne 2".
    if (data.lignes)
        for (size_t i = 0; i < data.lignes->size(); ++i)
            if (const auto& libelle = (*data.lignes)[i].libelle)
                if (auto r = refus_texte_saisi(QStringLiteral("Ligne %1 : le libellé").arg(i + 1), *libelle,
                                               modeles::LONGUEUR_LIBELLE))
                    return r;
    return std::nullopt;
}

} // namespace

ComptabiliteController::ComptabiliteController(QObject* parent)
    : QObject(parent), service(ComptabiliteService::get_instance())
{
}

std::vector<syscohada::NoeudPlan> ComptabiliteController::get_plan_comptable_arborescence() const
{
    return service.chargeur()->get_arborescence();
}

std::vector<LigneEcritureResume> ComptabiliteController::get_ecritures(const std::optional<QDate>& date_debut,
                                                                       const std::optional<QDate>& date_fin,
                                                                       const std::optional<QString>& journal)
{
    return service.get_ecritures(date_debut, date_fin, journal);
}

// Makes the same service call as get_ecritures, argument for argument; a change meant for both has
// to be made in both.
std::vector<LigneEcritureResume> ComptabiliteController::get_journal(const std::optional<QDate>& date_debut,
                                                                     const std::optional<QDate>& date_fin,
                                                                     const std::optional<QString>& journal)
{
    return service.get_ecritures(date_debut, date_fin, journal);
}

std::vector<LigneEcritureResume> ComptabiliteController::get_dernieres_ecritures(int limit)
{
    return service.get_dernieres_ecritures(limit);
}

std::vector<etats::LigneBalanceGenerale> ComptabiliteController::get_balance_generale()
{
    return service.get_balance();
}

etats::Bilan ComptabiliteController::get_bilan(const std::optional<QDate>& date_bilan)
{
    return service.get_bilan(date_bilan);
}

etats::CompteResultat ComptabiliteController::get_compte_resultat(const QDate& date_debut, const QDate& date_fin)
{
    return service.get_compte_resultat(date_debut, date_fin);
}

etats::GrandLivreCompte ComptabiliteController::get_grand_livre(const QString& code_compte,
                                                                const std::optional<QDate>& date_debut,
                                                                const std::optional<QDate>& date_fin)
{
    return service.get_grand_livre(code_compte, date_debut, date_fin);
}

StatistiquesComptables ComptabiliteController::get_statistiques()
{
    return service.get_statistiques();
}

bool ComptabiliteController::exporter_balance_excel(const QString& fichier, const QDate& date_debut,
                                                    const QDate& date_fin, bool include_nuls)
{
    // The service takes optional dates, so the plain QDate values go through date_ou_rien first.
    return service.exporter_excel(fichier, comptabilite::date_ou_rien(date_debut), comptabilite::date_ou_rien(date_fin),
                                  include_nuls);
}

bool ComptabiliteController::exporter_bilan_pdf(const QString& fichier, const QDate& date_bilan)
{
    return service.exporter_pdf(fichier, comptabilite::date_ou_rien(date_bilan));
}

bool ComptabiliteController::exporter_cr_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin)
{
    // Builds the same job as travail_cr_pdf and runs it on the spot with an empty argument,
    // keeping only the ok flag: any other detail of the result is dropped.
    return comptabilite::TravauxExport(service.integration()).compte_resultat_pdf(fichier, date_debut, date_fin)({}).ok;
}

bool ComptabiliteController::exporter_banana(const QString& fichier)
{
    return service.exporter_banana(fichier);
}

namespace {

using comptabilite::date_ou_rien;

// 1 January of the date's year up to the date: what a balance sheet needs.
std::optional<QDate> debut_annee(const QDate& date)
{
    // An invalid QDate has no year to read, so today's is used. 15 March 2026 gives 1 January
    // 2026.
    const QDate d = date.isValid() ? date : QDate::currentDate();
    return QDate(d.year(), 1, 1);
}

} // namespace

ComptabiliteController::TravailExport ComptabiliteController::travail_balance_excel(const QString& fichier,
                                                                                    const QDate& date_debut,
                                                                                    const QDate& date_fin,
                                                                                    bool include_nuls)
{
    // The TravauxExport is a temporary that ends with this statement while the job lives on with
    // the caller, so the job must hold what it needs by itself.
    return comptabilite::TravauxExport(service.integration())
        .classeur(fichier, date_ou_rien(date_debut), date_ou_rien(date_fin), include_nuls);
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_balance_pdf(const QString& fichier,
                                                                                   const QDate& date_debut,
                                                                                   const QDate& date_fin)
{
    return comptabilite::TravauxExport(service.integration())
        .balance_pdf(fichier, date_ou_rien(date_debut), date_ou_rien(date_fin));
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_bilan_excel(const QString& fichier,
                                                                                   const QDate& date_bilan)
{
    // The start is derived from the balance sheet's date, so the workbook covers that year to
    // date: for 15 March 2026, from 1 January to 15 March.
    return comptabilite::TravauxExport(service.integration())
        .classeur(fichier, debut_annee(date_bilan), date_ou_rien(date_bilan));
}

ComptabiliteController::TravailExport ComptabiliteController::travail_bilan_pdf(const QString& fichier,
                                                                                const QDate& date_bilan)
{
    return comptabilite::TravauxExport(service.integration()).bilan_pdf(fichier, date_ou_rien(date_bilan));
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_cr_excel(const QString& fichier,
                                                                                const QDate& date_debut,
                                                                                const QDate& date_fin)
{
    // The income statement, journal and ledger workbooks all go through travail_balance_excel with
    // include_nuls left at its default, so a change there reaches each of them.
    return travail_balance_excel(fichier, date_debut, date_fin);
}

ComptabiliteController::TravailExport ComptabiliteController::travail_cr_pdf(const QString& fichier,
                                                                             const QDate& date_debut,
                                                                             const QDate& date_fin)
{
    // Unlike the neighbouring exports, both dates are passed as plain QDate values, without
    // date_ou_rien.
    return comptabilite::TravauxExport(service.integration()).compte_resultat_pdf(fichier, date_debut, date_fin);
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_journal_excel(const QString& fichier,
                                                                                     const QDate& date_debut,
                                                                                     const QDate& date_fin)
{
    return travail_balance_excel(fichier, date_debut, date_fin);
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_journal_pdf(const QString& fichier,
                                                                                   const QDate& date_debut,
                                                                                   const QDate& date_fin)
{
    return comptabilite::TravauxExport(service.integration())
        .journal_pdf(fichier, date_ou_rien(date_debut), date_ou_rien(date_fin));
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_grand_livre_excel(const QString& fichier,
                                                                                         const QString&,
                                                                                         const QDate& date_debut,
                                                                                         const QDate& date_fin)
{
    // The workbook's ledger sheet holds every account, this one among them.
    return travail_balance_excel(fichier, date_debut, date_fin);
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_grand_livre_pdf(const QString& fichier,
                                                                                       const QString& code_compte,
                                                                                       const QDate& date_debut,
                                                                                       const QDate& date_fin)
{
    return comptabilite::TravauxExport(service.integration())
        .grand_livre_pdf(fichier, code_compte, date_ou_rien(date_debut), date_ou_rien(date_fin));
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_json(DocumentExport document,
                                                                            const QString& fichier,
                                                                            const QDate& date_debut,
                                                                            const QDate& date_fin,
                                                                            const QString& code_compte)
{
    // The document kind selects what is exported; the account code is passed along whatever that
    // kind is.
    return comptabilite::TravauxExport(service.integration())
        .json(document, fichier, date_ou_rien(date_debut), date_ou_rien(date_fin), code_compte);
}

ComptabiliteController::TravailExport ComptabiliteController::exporter_sql(const QString& fichier,
                                                                           const QDate& date_debut,
                                                                           const QDate& date_fin)
{
    return comptabilite::TravauxExport(service.integration())
        .sql(fichier, date_ou_rien(date_debut), date_ou_rien(date_fin));
}

std::vector<LigneCompteRecherche> ComptabiliteController::rechercher_comptes(const QString& texte) const
{
    std::vector<LigneCompteRecherche> lignes;
    // Without this exit an empty text would list the whole chart, since every string contains the
    // empty one.
    if (texte.isEmpty())
        return lignes;
    const QString cherche = texte.toLower();
    for (const auto& ref : service.chargeur()->comptes) {
        const modeles::Compte& c = *ref;
        // Matches anywhere in the code or the label, not only at the start: "60" finds 601 and
        // also 1605. Both sides are lowered, so case does not count, and hits keep the order of
        // the chart.
        if (c.code.toLower().contains(cherche) || c.libelle.toLower().contains(cherche))
            lignes.push_back({c.code, c.libelle, c.nature, c.type});
    }
    return lignes;
}

bool ComptabiliteController::enregistrer_ecriture(const FormulaireEcriture& saisie)
{
    // Cleaning comes before checking, so the limits are measured on the text that will be stored.
    // Everything below must read data, not saisie, or the raw text would reach the books.
    const FormulaireEcriture data = nettoyee(saisie);
    if (const auto refus = refus_textes(data)) {
        emit error_occurred(*refus);
        return false;
    }
    // Declared outside the try so that the signals for a refusal or a success are emitted after
    // it: an exception from a slot is then not mistaken for a booking failure.
    bool reponse = false;
    try {
        std::vector<modeles::LigneEcriture> lignes;
        // The lines are read before the date and label, so a form lacking both lines and date
        // reports the lines. Account, debit and credit are required on each line; its label is
        // passed on as it is, present or not.
        for (const auto& l : exiger(data.lignes, "lignes"))
            lignes.emplace_back(exiger(l.compte, "compte"), exiger(l.debit, "debit"), exiger(l.credit, "credit"),
                                l.libelle);
        // The journal falls back to "OD" only when none was given; an empty code was already
        // refused by refus_textes. The lines are moved into the entry and must not be used
        // afterwards.
        modeles::Ecriture ecriture(exiger(data.date, "date"), exiger(data.libelle, "libelle"), std::move(lignes),
                                   data.journal.value_or(QStringLiteral("OD")), data.piece);
        reponse = service.enregistrer_ecriture(ecriture);
    } catch (const std::exception& e) {
        // The text is decoded as UTF-8, so the accents of a French message survive only if the
        // exception carries it in that encoding.
        emit error_occurred(QString::fromUtf8(e.what()));
        return false;
    }
    // The service can fail in two ways: by throwing, handled above, or by returning false and
    // keeping its reason, which is read here before any other call to it.
    if (!reponse) {
        // The books' reason (unbalanced, closed year, unknown account), for
        // the screen to show: a refusal never passes silently.
        emit error_occurred(service.derniere_erreur());
        return false;
    }
    emit data_changed();
    emit status_message(QStringLiteral("Écriture enregistrée"), 3000);
    return true;
}

// A failure also returns 0, so the error_occurred signal is what tells it from an account whose
// balance really is zero.
qint64 ComptabiliteController::calculer_solde_compte(const QString& code_compte)
{
    try {
        return service.get_solde_compte(code_compte);
    } catch (const std::exception& e) {
        emit error_occurred(QString::fromUtf8(e.what()));
        return 0;
    }
}

std::vector<LigneExercice> ComptabiliteController::get_exercices() const
{
    const auto ex = service.exercice();
    // The list always has one row, the service's current year, with its dates as ISO text such as
    // 2026-01-01.
    return {{ex->code, ex->date_debut.toString(Qt::ISODate), ex->date_fin.toString(Qt::ISODate), ex->cloture}};
}

bool ComptabiliteController::creer_exercice(const QString& code, const QDate& date_debut, const QDate& date_fin)
{
    try {
        // The inner call runs first: if building or creating the year throws, definir_exercice is
        // never reached and the service keeps the year it had.
        service.definir_exercice(service.integration().creer_exercice(modeles::Exercice(code, date_debut, date_fin)));
    } catch (const std::exception& e) {
        emit error_occurred(QString::fromUtf8(e.what()));
        return false;
    }
    // Emitted once the new year is in place, so a screen that reloads on this signal reads the
    // service after the switch.
    emit data_changed();
    return true;
}
