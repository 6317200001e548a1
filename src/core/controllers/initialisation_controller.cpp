/*
 * Turns the balances a shop starts with into one balanced opening entry and stores it in the
 * books. The balances are checked first, then made into debit and credit lines, totalled again
 * from those lines and stored through the accounting integration, with signals reporting each
 * stage. Openings are numbered pieces: a new one takes the next number and, when another is in
 * force, is stored together with the entry reversing it. A failure inside the run ends in
 * `echouer` and a false result. The chart of accounts is loaded at construction, because
 * validation looks codes up in it.
 */
#include "core/controllers/initialisation_controller.h"

#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/stockage/base.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/models/formats.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "core/utils/texte_saisi.h"

#include <spdlog/logger.h>

#include <algorithm>
#include <cstdlib>

namespace ea = comptabilite_pelvor::modeles;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.controllers.initialisation_controller"));
}

// The fixed accounts of the opening, in booking order. Cash, bank, customers
// and suppliers stand on the accounts the daily postings take (571, 5211,
// 411, 401), so each kind of money and of third party reads on one account.
struct CompteFixe {
    // A pointer to member: the table names which balance to read, and `soldes.*fixe.montant` reads
    // it from whichever `SoldesOuverture` is at hand. Totals, validation and line building thus
    // walk the same table, and an account added to it enters all three.
    qint64 SoldesOuverture::*montant;
    const char* code;
    const char* libelle;
    bool au_debit;
};

// The last column gives the side on which a positive balance is booked: 200,000 in cash is a debit
// on 571, 200,000 owed to suppliers a credit on 401.
const CompteFixe COMPTES_FIXES[] = {
    // 1011 is "capital souscrit, non appelé": a shop's paid-up capital is 1013.
    {&SoldesOuverture::capital, "1013", "Capital social", false},
    {&SoldesOuverture::caisse, "571", "Caisse", true},
    {&SoldesOuverture::banque, "5211", "Banque", true},
    {&SoldesOuverture::clients, "411", "Clients", true},
    {&SoldesOuverture::fournisseurs, "401", "Fournisseurs", false},
    {&SoldesOuverture::stocks, "3111", "Stocks", true},
};

// Only the exact text "DEBIT" counts as a debit; any other value, a lower-case one included, puts
// the line on the credit side.
bool au_debit(const CompteOuverture& ligne) { return ligne.sens == QStringLiteral("DEBIT"); }

QString montant(qint64 valeur) { return grouped_comma(double(valeur)); }

// "OUV-12" gives 12; a reversal or another piece gives none.
std::optional<int> numero_ouverture(const QString& piece)
{
    if (!piece.startsWith(InitialisationController::PREFIXE_PIECE))
        return std::nullopt;
    // The whole remainder must be a number. For "OUV-12-A" the remainder is "12-A", the conversion
    // fails and the piece is not taken for an opening.
    bool ok = false;
    const int n = piece.mid(InitialisationController::PREFIXE_PIECE.size()).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

InitialisationController::InitialisationController(ComptabiliteIntegration* integration, QObject* parent)
    : QObject(parent),
      m_signaux(std::make_unique<InitialisationSignals>()),
      m_integration(integration)
{
    // Only the chart is prepared here; the books need not be running until an opening is actually
    // recorded.
    charger_plan();
    journal()->info("✅ {} comptes chargés depuis le plan SYSCOHADA", m_comptes.size());
}

InitialisationController::~InitialisationController() = default;

void InitialisationController::charger_plan()
{
    // The books' own chart when they run: the opening is checked against it
    // anyway, and the file is not read a second time.
    ComptabiliteIntegration* livres = m_integration ? m_integration : ComptabiliteIntegration::instance();
    // An integration that runs but has an empty chart is passed over too, and the chart is then
    // loaded separately below.
    if (livres && livres->chargeur() && !livres->chargeur()->comptes.isEmpty()) {
        // The loader is shared with the books, so codes are looked up in the very chart that the
        // postings use.
        m_chargeur = livres->chargeur();
        m_comptes = m_chargeur->comptes.valeurs();
        return;
    }
    auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
    m_chargeur = chargeur;
    m_comptes = chargeur->charger();
}

ComptabiliteIntegration& InitialisationController::integration() const
{
    // Looked up at each call rather than kept, so books started after this controller was built
    // are found. The integration given to the constructor comes before the global one.
    ComptabiliteIntegration* integration = m_integration ? m_integration : ComptabiliteIntegration::instance();
    if (!integration)
        throw std::runtime_error("La comptabilité n'est pas démarrée");
    return *integration;
}

// Sums each side over the fixed accounts and the free lines. Cash 200,000, stocks 300,000 and
// capital 500,000 give {500,000, 500,000}.
std::pair<qint64, qint64> InitialisationController::calculer_totaux_soldes(const SoldesOuverture& soldes)
{
    qint64 debit = 0;
    qint64 credit = 0;
    for (const CompteFixe& fixe : COMPTES_FIXES) {
        const qint64 valeur = soldes.*fixe.montant;
        // Negative balances are left out instead of being moved to the other side;
        // `valider_soldes` reports them separately.
        if (valeur > 0)
            (fixe.au_debit ? debit : credit) += valeur;
    }
    for (const CompteOuverture& ligne : soldes.autres)
        if (ligne.montant > 0)
            (au_debit(ligne) ? debit : credit) += ligne.montant;
    return {debit, credit};
}

InitialisationController::Equilibre InitialisationController::verifier_equilibre(const SoldesOuverture& soldes)
{
    const auto [debit, credit] = calculer_totaux_soldes(soldes);
    // The difference is signed: debit 300,000 against credit 500,000 gives -200,000. Messages show
    // its absolute value.
    return {debit == credit, debit, credit, debit - credit};
}

QStringList InitialisationController::valider_soldes(const SoldesOuverture& soldes) const
{
    // Faults are collected, not stopped at the first, so the user can correct them together. An
    // empty list means the balances are accepted.
    QStringList erreurs;
    if (soldes.capital < 0)
        erreurs << QStringLiteral("Le capital social ne peut pas être négatif");
    // Capital is skipped because it was tested above with a wording of its own.
    for (const CompteFixe& fixe : COMPTES_FIXES)
        if (fixe.montant != &SoldesOuverture::capital && soldes.*fixe.montant < 0)
            erreurs << QStringLiteral("Le solde %1 ne peut pas être négatif").arg(QString::fromUtf8(fixe.libelle));
    for (const CompteOuverture& ligne : soldes.autres) {
        if (ligne.montant < 0) {
            // Named as the user typed it, with its code when the label differs.
            const QString nom = ligne.libelle.isEmpty() || ligne.libelle == ligne.code
                                    ? isole(ligne.code)
                                    : QStringLiteral("%1 (%2)").arg(isole(ligne.libelle), isole(ligne.code));
            erreurs << QStringLiteral("Le solde %1 ne peut pas être négatif").arg(nom);
        }
        // A line without a code raises no error here; it is dropped when the lines are built, and
        // the second comparison of totals catches it if it carried an amount.
        if (!ligne.code.isEmpty() && !verifier_compte_existe(ligne.code))
            erreurs << QStringLiteral("Le compte %1 n'existe pas dans le plan comptable").arg(ligne.code);
    }
    // Must remain the last message added: `initialiser_comptabilite` removes the final entry when
    // the totals differ, to replace it with its own fuller text.
    const Equilibre equilibre = verifier_equilibre(soldes);
    if (!equilibre.est_equilibre)
        erreurs << QStringLiteral("Soldes déséquilibrés: Débit=%1, Crédit=%2, Différence=%3")
                       .arg(montant(equilibre.total_debit), montant(equilibre.total_credit),
                            montant(std::abs(equilibre.difference)));
    return erreurs;
}

// Adds to the two totals passed by reference, so the caller must set them to zero first. They come
// from the lines really built and serve as a second check on the balances entered.
std::vector<ea::LigneEcriture> InitialisationController::construire_lignes(const SoldesOuverture& soldes,
                                                                          qint64& total_debit, qint64& total_credit)
{
    std::vector<ea::LigneEcriture> lignes;
    auto ajouter = [&](const QString& code, const QString& libelle, qint64 valeur, bool debit, const QString& sens) {
        lignes.push_back(debit ? ea::LigneEcriture::au_debit(code, valeur) : ea::LigneEcriture::au_credit(code, valeur));
        (debit ? total_debit : total_credit) += valeur;
        // Sent while the lines are being built, before anything is stored: a listener may show the
        // account but must not take it as booked.
        emit m_signaux->compte_ajoute(CompteOuverture{code, libelle, valeur, sens});
    };
    for (const CompteFixe& fixe : COMPTES_FIXES) {
        const qint64 valeur = soldes.*fixe.montant;
        // Zero balances make no line, so the entry holds only accounts that carry an amount.
        if (valeur > 0)
            ajouter(QString::fromLatin1(fixe.code), QString::fromUtf8(fixe.libelle), valeur, fixe.au_debit,
                    fixe.au_debit ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"));
    }
    for (const CompteOuverture& ligne : soldes.autres)
        if (!ligne.code.isEmpty() && ligne.montant > 0)
            ajouter(ligne.code, ligne.libelle.isEmpty() ? ligne.code : ligne.libelle, ligne.montant, au_debit(ligne),
                    ligne.sens);
    return lignes;
}

bool InitialisationController::initialiser_comptabilite(const QDate& date_debut, const SoldesOuverture& soldes)
{
    // Sent before any check, so a listener sees a start even for an opening that is refused
    // straight afterwards.
    emit m_signaux->initialisation_debutee();
    emit m_signaux->progression(10);
    try {
        // A negative balance or an unknown account first: it is often why the
        // totals differ. The imbalance itself is told in full below.
        const Equilibre equilibre = verifier_equilibre(soldes);
        QStringList refus = valider_soldes(soldes);
        // Drops the short message about the imbalance, which `valider_soldes` adds last under this
        // same condition. What remains are the faults that may explain it; if there are none, the
        // detailed text below is used.
        if (!equilibre.est_equilibre)
            refus.removeLast();
        if (!refus.isEmpty())
            throw std::runtime_error(refus.join(QLatin1Char('\n')).toStdString());
        if (!equilibre.est_equilibre)
            throw ErreurDesequilibre(QStringLiteral("❌ SOLDES DÉSÉQUILIBRÉS !\n   Total Débit: %1 FCFA\n   Total Crédit: "
                                                    "%2 FCFA\n   Différence: %3 FCFA\n\n   📌 Les soldes initiaux "
                                                    "doivent être équilibrés.\n   📌 Vérifiez vos saisies.")
                                         .arg(montant(equilibre.total_debit), montant(equilibre.total_credit),
                                              montant(std::abs(equilibre.difference)))
                                         .toStdString());
        // From here the balances are accepted. The books are first asked for below, so entry
        // mistakes are reported even when accounting is not started.
        emit m_signaux->etape_validee(QStringLiteral("verification_equilibre"));
        emit m_signaux->progression(20);

        // The stored year containing the date, else its calendar year; a
        // closed year refuses here, before anything is built.
        ComptabiliteIntegration& livres = integration();
        const auto choix = livres.exercice_pour_date(date_debut);
        m_exercice = choix.exercice;
        emit m_signaux->etape_validee(QStringLiteral("création_exercice"));
        emit m_signaux->progression(30);
        // No engine is built at this point: the one in use belongs to the integration, and this
        // step only moves the progress on.
        emit m_signaux->etape_validee(QStringLiteral("création_moteur"));
        emit m_signaux->progression(40);

        qint64 total_debit = 0;
        qint64 total_credit = 0;
        std::vector<ea::LigneEcriture> lignes = construire_lignes(soldes, total_debit, total_credit);
        emit m_signaux->etape_validee(QStringLiteral("construction_lignes"));
        emit m_signaux->progression(60);
        // The two comparisons can differ. Take capital 100,000 and a free debit line of 100,000
        // without a code: the first check counts both and finds them equal, but the line is not
        // built, leaving 0 against 100,000 here.
        if (total_debit != total_credit)
            throw ErreurDesequilibre(QStringLiteral("❌ ERREUR INTERNE: Les lignes ne sont pas équilibrées!\n   Débit: "
                                                    "%1\n   Crédit: %2\n   Différence: %3")
                                         .arg(montant(total_debit), montant(total_credit),
                                              montant(std::abs(total_debit - total_credit)))
                                         .toStdString());
        emit m_signaux->etape_validee(QStringLiteral("verification_finale"));
        emit m_signaux->progression(70);

        // The lines are moved into the entry, so `lignes` must not be used after this; the count
        // below is taken from `ouverture.lignes`.
        ea::Ecriture ouverture(date_debut, LIBELLE_OUVERTURE, std::move(lignes), QStringLiteral("OD"));
        // Gives the entry its piece number as well as storing it, and throws if it was not stored.
        // The copy kept on the next line must therefore be made afterwards.
        enregistrer_ouverture(ouverture);
        m_ecriture_ouverture = ouverture;
        const int nb_lignes = int(ouverture.lignes.size());
        emit m_signaux->ecriture_ouverture_creer(
            ResumeEcritureOuverture{date_debut, nb_lignes, total_debit, total_credit, total_debit == total_credit});
        emit m_signaux->etape_validee(QStringLiteral("ecriture_enregistree"));
        emit m_signaux->progression(85);
        // Reached only after storage succeeded; `get_moteur` hands out nothing before this.
        m_est_initialise = true;

        ResultatInitialisation resultat;
        resultat.date = date_debut;
        resultat.soldes = soldes;
        resultat.exercice = m_exercice ? m_exercice->code : QString();
        resultat.nb_lignes = nb_lignes;
        resultat.total_debit = total_debit;
        resultat.total_credit = total_credit;
        // The result goes out twice, on the signals object and on the controller itself; a
        // listener connected to both is called twice.
        emit m_signaux->initialisation_terminee(resultat);
        emit initialisation_terminee(resultat);
        emit success_occurred(QStringLiteral("✅ Comptabilité initialisée au %1\n   Total Débit: %2 FCFA\n   Total Crédit: "
                                             "%3 FCFA\n   ✅ Équilibre parfait !")
                                  .arg(date_debut.toString(QStringLiteral("dd/MM/yyyy")), montant(total_debit),
                                       montant(total_credit)));
        emit m_signaux->progression(100);
        // Clears the message of an earlier refused attempt, so that after a success no old error
        // is left to read.
        m_derniere_erreur.clear();
        return true;
    } catch (const std::exception& e) {
        // Exceptions from the checks, the choice of year and the storage end here alike, and the
        // caller learns the reason through the stored message and the signals.
        echouer(QString::fromUtf8(e.what()));
        return false;
    }
}

void InitialisationController::enregistrer_ouverture(ea::Ecriture& ouverture)
{
    ComptabiliteIntegration& livres = integration();
    comptabilite_pelvor::stockage::StockageInterface& stockage = livres.stockage();
    // The highest number ever used counts, cancelled openings included. With OUV-1, OUV-1-A and
    // OUV-2 stored the next is OUV-3; with none stored it is OUV-1.
    int dernier = 0;
    for (const QString& piece : stockage.obtenir_pieces_commencant_par(PREFIXE_PIECE))
        dernier = std::max(dernier, numero_ouverture(piece).value_or(0));
    // Set before the entry is copied into `a_stocker`, or the stored copy would carry no number.
    ouverture.piece = PREFIXE_PIECE + QString::number(dernier + 1);

    std::vector<ea::Ecriture> a_stocker;
    // Looked up in the storage, not in this object's memory, so an opening recorded in an earlier
    // session is replaced too.
    if (const std::optional<QString> en_place = ouverture_en_place(stockage)) {
        const std::vector<ea::Ecriture> anciennes = stockage.obtenir_ecritures_par_piece(*en_place);
        if (!anciennes.empty()) {
            const ea::Ecriture& ancienne = anciennes.front();
            std::vector<ea::LigneEcriture> inverses;
            for (const ea::LigneEcriture& l : ancienne.lignes)
                inverses.emplace_back(l.compte, l.credit, l.debit, l.libelle);
            // The reversal keeps the date and the journal of the entry it cancels. Its piece, such
            // as "OUV-2-A", is the mark by which `ouverture_en_place` later knows that OUV-2 no
            // longer stands.
            a_stocker.emplace_back(ancienne.date, QStringLiteral("Annulation de l'écriture d'ouverture"),
                                   std::move(inverses), ancienne.journal, *en_place + QStringLiteral("-A"));
        }
    }
    a_stocker.push_back(ouverture);
    // A first opening is stored alone. A replacement hands over reversal and new entry in one
    // call, reversal first, since one without the other would leave the accounts without an
    // opening or with two.
    const ComptabiliteIntegration::Resultat r = a_stocker.size() == 1 ? livres.enregistrer(ouverture)
                                                                      : livres.enregistrer_ensemble(a_stocker);
    // Any state other than recorded is treated as a failure, with the books' own message when
    // there is one.
    if (r.etat != ComptabiliteIntegration::Etat::Enregistree)
        throw std::runtime_error((r.message.isEmpty() ? QStringLiteral("L'écriture d'ouverture n'a pas été enregistrée")
                                                      : r.message)
                                     .toStdString());
}

void InitialisationController::echouer(const QString& message)
{
    // Stored before the signals go out, so a listener that reads the last error finds this one.
    m_derniere_erreur = message;
    journal()->error("❌ Initialisation comptable refusée : {}", message.toStdString());
    emit m_signaux->erreur_initialisation(message);
    emit erreur_occurred(message);
}

comptabilite_pelvor::noyau::MoteurComptable* InitialisationController::get_moteur() const
{
    // Null until an opening has succeeded through this object, even if the books already hold one
    // from before.
    if (!m_est_initialise)
        return nullptr;
    return &integration().moteur();
}

bool InitialisationController::verifier_compte_existe(const QString& code_compte) const
{
    // Without a chart every code is reported as unknown, so validation refuses rather than lets an
    // unchecked account through.
    return m_chargeur && m_chargeur->get_compte(code_compte) != nullptr;
}

QList<InitialisationController::CompteDisponible> InitialisationController::get_comptes_disponibles() const
{
    QList<CompteDisponible> comptes;
    if (!m_chargeur)
        return comptes;
    for (const ea::CompteRef& compte : m_chargeur->comptes)
        if (compte->est_mouvement && compte->niveau >= 3)
            comptes.append({compte->code, compte->libelle, compte->nature, compte->type});
    return comptes;
}

void InitialisationController::reinitialiser()
{
    // Forgets this object's state only; stored entries stay. A later opening still finds the one
    // in force in the storage and reverses it.
    m_exercice.reset();
    m_ecriture_ouverture.reset();
    m_est_initialise = false;
    m_derniere_erreur.clear();
    charger_plan();
    journal()->info("🔄 Controller d'initialisation réinitialisé");
}

// Finds the opening that still stands: the highest number with no "-A" piece beside it. With
// OUV-1, OUV-1-A and OUV-2 it is OUV-2; once OUV-2-A exists and nothing newer does, there is none.
std::optional<QString> InitialisationController::ouverture_en_place(
    comptabilite_pelvor::stockage::StockageInterface& stockage)
{
    const QStringList pieces = stockage.obtenir_pieces_commencant_par(PREFIXE_PIECE);
    std::optional<int> plus_recente;
    for (const QString& piece : pieces) {
        const std::optional<int> n = numero_ouverture(piece);
        // Numbers are compared as integers, because as text "OUV-10" would sort before "OUV-9".
        if (n && !pieces.contains(piece + QStringLiteral("-A")) && (!plus_recente || *n > *plus_recente))
            plus_recente = n;
    }
    if (!plus_recente)
        return std::nullopt;
    return PREFIXE_PIECE + QString::number(*plus_recente);
}
