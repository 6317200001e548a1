#pragma once
// The books' starting point: the balances the shop holds on a start date,
// totalled and checked here, then stored as one balanced "Écriture
// d'ouverture" in "OD" through the process's accounting integration (stored
// first, then in the shared engine), so the trial balance and the treasury
// read it like any other entry and it survives a restart.
//
// The opening's piece is "OUV-<n>". Setting the books up again stores, in one
// unit of work, the reversal of the standing opening ("OUV-<n>-A", its lines
// swapped, dated as it) and the new one ("OUV-<n+1>"): the books always hold
// exactly one opening.
//
// Amounts are whole FCFA. A negative balance is refused, never dropped: an
// overdrawn bank left out would make a "balanced" opening of wrong figures.
#include "comptabilite_pelvor/modeles/compte.h"
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/exercice.h"
#include "core/signals/initialisation_signals.h"
#include "core/signals/payloads.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class ComptabiliteIntegration;

namespace comptabilite_pelvor::noyau {
class MoteurComptable;
}
namespace comptabilite_pelvor::stockage {
class StockageInterface;
}
namespace comptabilite_pelvor::syscohada {
class ChargeurPlanComptable;
}

// Opening balances that do not balance.
class ErreurDesequilibre : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InitialisationController : public QObject {
    Q_OBJECT
public:
    inline static const QString PREFIXE_PIECE = QStringLiteral("OUV-");
    inline static const QString LIBELLE_OUVERTURE = QStringLiteral("Écriture d'ouverture");

    struct Equilibre {
        bool est_equilibre = true;
        qint64 total_debit = 0;
        qint64 total_credit = 0;
        qint64 difference = 0;   // debit minus credit
    };

    // One account an opening balance may go to.
    struct CompteDisponible {
        QString code;
        QString libelle;
        QString nature;
        QString type;
    };

    // Reads the chart of accounts (throws the loader's error when it cannot).
    // Without an integration, the process's one (`ComptabiliteIntegration::instance()`).
    explicit InitialisationController(ComptabiliteIntegration* integration = nullptr, QObject* parent = nullptr);
    ~InitialisationController() override;

    // The controller's own notifications, heard only by who connects to them.
    InitialisationSignals* signaux() const { return m_signaux.get(); }

    static std::pair<qint64, qint64> calculer_totaux_soldes(const SoldesOuverture& soldes);
    static Equilibre verifier_equilibre(const SoldesOuverture& soldes);
    // French texts, empty when the balances may be booked.
    QStringList valider_soldes(const SoldesOuverture& soldes) const;

    // Stores the opening dated `date_debut`; false on any refusal, whose
    // sentence is `derniere_erreur()` and goes out on both error signals.
    bool initialiser_comptabilite(const QDate& date_debut, const SoldesOuverture& soldes);

    // The shared engine once an opening was stored by this controller.
    comptabilite_pelvor::noyau::MoteurComptable* get_moteur() const;
    comptabilite_pelvor::modeles::ExerciceRef get_exercice() const { return m_exercice; }
    const std::optional<comptabilite_pelvor::modeles::Ecriture>& get_ecriture_ouverture() const
    {
        return m_ecriture_ouverture;
    }
    bool est_initialise() const { return m_est_initialise; }
    QString derniere_erreur() const { return m_derniere_erreur; }

    bool verifier_compte_existe(const QString& code_compte) const;
    QList<CompteDisponible> get_comptes_disponibles() const;
    // Back to the state after construction, the chart read again.
    void reinitialiser();

    // The piece of the opening the store holds ("OUV-<n>" without its
    // reversal), none when the books have no opening.
    static std::optional<QString> ouverture_en_place(comptabilite_pelvor::stockage::StockageInterface& stockage);

signals:
    void initialisation_terminee(const ResultatInitialisation& resultat);
    void erreur_occurred(const QString& message);
    void success_occurred(const QString& message);

private:
    void charger_plan();
    ComptabiliteIntegration& integration() const;
    std::vector<comptabilite_pelvor::modeles::LigneEcriture> construire_lignes(const SoldesOuverture& soldes,
                                                                             qint64& total_debit,
                                                                             qint64& total_credit);
    // Stores `ouverture`, replacing the standing opening when there is one.
    void enregistrer_ouverture(comptabilite_pelvor::modeles::Ecriture& ouverture);
    void echouer(const QString& message);

    std::unique_ptr<InitialisationSignals> m_signaux;
    ComptabiliteIntegration* m_integration = nullptr;
    std::shared_ptr<comptabilite_pelvor::syscohada::ChargeurPlanComptable> m_chargeur;
    std::vector<comptabilite_pelvor::modeles::CompteRef> m_comptes;
    comptabilite_pelvor::modeles::ExerciceRef m_exercice;
    std::optional<comptabilite_pelvor::modeles::Ecriture> m_ecriture_ouverture;
    bool m_est_initialise = false;
    QString m_derniere_erreur;
};
