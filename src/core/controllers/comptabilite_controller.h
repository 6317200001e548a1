#pragma once
// The accounting screens' controller: forwards to the accounting facade
// (ComptabiliteService), records manual entries and creates fiscal years,
// and reports those three through its signals.
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_service.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

// One line of the manual entry form; an absent key is a failure.
struct LigneFormulaireEcriture {
    std::optional<QString> compte;
    std::optional<qint64> debit;
    std::optional<qint64> credit;
    std::optional<QString> libelle;
};

// The manual entry form: date, label and lines are required; the journal
// defaults to "OD", the piece to none.
struct FormulaireEcriture {
    std::optional<QDate> date;
    std::optional<QString> libelle;
    std::optional<QString> journal;
    std::optional<QString> piece;
    std::optional<std::vector<LigneFormulaireEcriture>> lignes;
};

struct LigneCompteRecherche {
    QString code;
    QString libelle;
    QString nature;
    QString type;
    bool operator==(const LigneCompteRecherche&) const = default;
};

struct LigneExercice {
    QString code;
    QString date_debut;  // ISO
    QString date_fin;    // ISO
    bool cloture = false;
    bool operator==(const LigneExercice&) const = default;
};

class ComptabiliteController : public QObject {
    Q_OBJECT
public:
    using MoteurComptable = comptabilite_pelvor::noyau::MoteurComptable;

    explicit ComptabiliteController(QObject* parent = nullptr);

    ComptabiliteService& service;

    std::vector<comptabilite_pelvor::syscohada::NoeudPlan> get_plan_comptable_arborescence() const;
    std::vector<LigneEcritureResume> get_ecritures(const std::optional<QDate>& date_debut = std::nullopt,
                                                   const std::optional<QDate>& date_fin = std::nullopt,
                                                   const std::optional<QString>& journal = std::nullopt);
    std::vector<LigneEcritureResume> get_journal(const std::optional<QDate>& date_debut = std::nullopt,
                                                 const std::optional<QDate>& date_fin = std::nullopt,
                                                 const std::optional<QString>& journal = std::nullopt);
    std::vector<LigneEcritureResume> get_dernieres_ecritures(int limit = 50);
    std::vector<comptabilite_pelvor::etats::LigneBalanceGenerale> get_balance_generale();
    comptabilite_pelvor::etats::Bilan get_bilan(const std::optional<QDate>& date_bilan = std::nullopt);
    comptabilite_pelvor::etats::CompteResultat get_compte_resultat(const QDate& date_debut, const QDate& date_fin);
    comptabilite_pelvor::etats::GrandLivreCompte get_grand_livre(const QString& code_compte,
                                                                 const std::optional<QDate>& date_debut = std::nullopt,
                                                                 const std::optional<QDate>& date_fin = std::nullopt);
    StatistiquesComptables get_statistiques();

    bool exporter_balance_excel(const QString& fichier, const QDate& date_debut, const QDate& date_fin,
                                bool include_nuls = false);
    bool exporter_bilan_pdf(const QString& fichier, const QDate& date_bilan);
    bool exporter_cr_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    bool exporter_banana(const QString& fichier);

    // ---- The export dialog's operations -------------------------------
    // Each builds a job for the export runner over the books as they stand
    // (see TravauxExport); the job answers docs::Resultat: the file written,
    // or the French reason. A spreadsheet is the period's accounting
    // workbook; the balance sheet is at `date_bilan`, with the movements of
    // its calendar year.
    using TravailExport = comptabilite::TravailExport;
    using DocumentExport = comptabilite::TravauxExport::Document;
    TravailExport travail_balance_excel(const QString& fichier, const QDate& date_debut, const QDate& date_fin,
                                        bool include_nuls = false);
    TravailExport exporter_balance_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    TravailExport exporter_bilan_excel(const QString& fichier, const QDate& date_bilan);
    TravailExport travail_bilan_pdf(const QString& fichier, const QDate& date_bilan);
    TravailExport exporter_cr_excel(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    TravailExport travail_cr_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    TravailExport exporter_journal_excel(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    TravailExport exporter_journal_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    TravailExport exporter_grand_livre_excel(const QString& fichier, const QString& code_compte,
                                             const QDate& date_debut, const QDate& date_fin);
    TravailExport exporter_grand_livre_pdf(const QString& fichier, const QString& code_compte,
                                           const QDate& date_debut, const QDate& date_fin);
    // The document's JSON form; the entries of the period as a SQL script.
    TravailExport exporter_json(DocumentExport document, const QString& fichier, const QDate& date_debut,
                                const QDate& date_fin, const QString& code_compte = {});
    TravailExport exporter_sql(const QString& fichier, const QDate& date_debut, const QDate& date_fin);

    std::vector<LigneCompteRecherche> rechercher_comptes(const QString& texte) const;
    // The label, the piece and the line labels are cleaned first
    // (nettoyer_texte: a run of tabulations or line breaks becomes one space,
    // any other control character is dropped), never refused for it. Refuses
    // (error_occurred, false) a cleaned label or line label over 255
    // characters, a piece over 50 and a journal code that is not 1 to 5
    // letters or digits; then the books' own refusals.
    bool enregistrer_ecriture(const FormulaireEcriture& data);
    qint64 calculer_solde_compte(const QString& code_compte);
    std::vector<LigneExercice> get_exercices() const;
    // Stores the new year (its code must be free) and makes it the screens'
    // year; every entry stays in the books.
    bool creer_exercice(const QString& code, const QDate& date_debut, const QDate& date_fin);

signals:
    void data_changed();
    void error_occurred(const QString& message);
    void status_message(const QString& message, int duree_ms);
};
