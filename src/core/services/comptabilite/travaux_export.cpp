/*
 * Builds each accounting export as a function to run later, possibly on another thread. Each
 * builder settles the period on the calling thread, then hands sur_livres a writer, and sur_livres
 * decides whether the job works on a snapshot of the loaded books or on an engine read from the
 * store when it runs. The workbook adds a count of lines ahead of a store read, to refuse early
 * what would not fit. The jobs capture their arguments by value and the integration by address,
 * never the TravauxExport, so they may outlive the builder but not the integration.
 */
#include "core/services/comptabilite/travaux_export.h"

#include "comptabilite_pelvor/export/banana.h"
#include "comptabilite_pelvor/export/excel.h"
#include "comptabilite_pelvor/export/export_sql.h"
#include "comptabilite_pelvor/export/json_export.h"
#include "comptabilite_pelvor/export/pdf.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/services/comptabilite/lectures.h"
#include "core/services/logger_service.h"

#include <QHash>
#include <QSet>

#include <spdlog/spdlog.h>

namespace comptabilite {

namespace ex = comptabilite_pelvor::exports;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite.export"));
}

// A job that only says why it cannot run.
TravailExport refus(const QString& genre, const QString& message)
{
    // The reason comes out as a failed result when the job runs, not as an exception while it is
    // built, so the caller handles it like any other export failure.
    return [genre, message](const ex::Progression&) { return ex::echec(genre, message); };
}

// The workbook's refusal for a period partly in the store, from counts: the
// store's lines from `debut` to `fin_exclue` and the loaded books' part
// (`en_memoire`, per account). Per account only when the line count alone
// leaves the ledger's length open: that count reads the period's lines.
std::optional<docs::Resultat> refus_du_magasin(comptabilite_pelvor::stockage::StockageSQLAlchemy& sql,
                                               const QDate& debut, const QDate& fin_exclue,
                                               const QHash<QString, qint64>& en_memoire,
                                               const QSet<QString>& comptes_livre)
{
    // Holds the journal's line count, the ledger's line count and the number of accounts the
    // ledger shows; the last two stay at zero until the per-account count below.
    ex::ExportExcel::Taille taille;
    taille.lignes = sql.compter_lignes_periode(debut, fin_exclue);
    for (qint64 n : en_memoire)
        taille.lignes += n;
    // The number of movement accounts is the most the ledger can show, so a period that fits even
    // with all of them needs no count per account.
    if (ex::ExportExcel::tient_forcement(taille.lignes, qint64(comptes_livre.size())))
        return std::nullopt;
    // A journal past the limit is refused on the count alone.
    if (auto refus = ex::ExportExcel::refus_avant_lecture({taille.lignes, 0, 0}))
        return refus;
    // Merges both parts by account. With 3 lines on 411 in the store, and 2 on 411 and 4 on 701 in
    // memory, the result is 5 and 4: `operator[]` starts an account missing from the store at
    // zero. If both are movement accounts, the ledger has 9 lines over 2 accounts.
    QHash<QString, qint64> par_compte = sql.compter_lignes_par_compte(debut, fin_exclue);
    for (auto it = en_memoire.cbegin(); it != en_memoire.cend(); ++it)
        par_compte[it.key()] += it.value();
    // Lines on an account outside `comptes_livre` count for the journal but not for the ledger, so
    // `lignes_livre` can be smaller than `lignes`.
    for (auto it = par_compte.cbegin(); it != par_compte.cend(); ++it)
        if (it.value() > 0 && comptes_livre.contains(it.key())) {
            taille.lignes_livre += it.value();
            ++taille.comptes_livre;
        }
    return ex::ExportExcel::refus_avant_lecture(taille);
}

} // namespace

// The source is chosen when the job is built, not when it runs. Books without a `debut_memoire`
// are taken to hold any period. Otherwise the start decides: with books loaded from 1 January
// 2024, a start on that day uses memory and one on 31 December 2023 uses the store. No start at
// all also means the store, since an open period reaches back before the loaded entries.
TravailExport TravauxExport::sur_livres(const std::optional<QDate>& debut, const std::optional<QDate>& fin,
                                        const QString& genre, Ecrire ecrire)
{
    MoteurComptable& livres = integration.moteur();
    if (!livres.debut_memoire || (debut && *debut >= *livres.debut_memoire)) {
        // Taken now, on the thread that posts, so that the job never reads an engine being
        // changed. The job shares ownership of the snapshot, which lives as long as any copy of
        // the job.
        std::shared_ptr<const MoteurComptable> copie = ex::instantane(livres);
        return [copie, ecrire](const Progression& p) { return ecrire(*copie, p); };
    }
    ComptabiliteIntegration* source = &integration;
    return [source, debut, fin, genre, ecrire](const Progression& p) {
        // Declared outside the try block so that success and failure both reach the single release
        // of the connection below. By then the engine read from the store, local to the block, is
        // already destroyed.
        docs::Resultat r;
        try {
            const std::unique_ptr<MoteurComptable> anciens = source->moteur_depuis(debut, fin);
            r = ecrire(*anciens, p);
        } catch (const std::exception& e) {
            // The log gets the technical cause; the user gets the general sentence in the result.
            journal()->error("❌ Lecture des écritures pour l'export {} : {}", genre.toStdString(), e.what());
            r = ex::echec(genre, QStringLiteral("les écritures de la période n'ont pas pu être lues"));
        }
        // Has to run on the job's own thread, since the connection belongs to the thread that
        // opened it.
        liberer_connexion(*source);
        return r;
    };
}

TravailExport TravauxExport::classeur(const QString& fichier, const std::optional<QDate>& date_debut,
                                      const std::optional<QDate>& date_fin, bool inclure_soldes_nuls)
{
    const auto exercice = integration.moteur().exercice;
    // The fiscal year is needed only to fill a missing bound; with both dates given, the export
    // works without one. This test is also what allows `exercice` to be dereferenced for a missing
    // bound just below.
    if ((!date_debut || !date_fin) && !exercice)
        return refus(QStringLiteral("Excel"), ex::MESSAGE_SANS_EXERCICE);
    const std::optional<QDate> debut = date_debut ? date_debut : std::optional<QDate>(exercice->date_debut);
    const std::optional<QDate> fin = date_fin ? date_fin : std::optional<QDate>(exercice->date_fin);
    // Built first because every path below ends with it, either returned as it is or run after the
    // count.
    TravailExport ecrire = sur_livres(debut, fin, QStringLiteral("Excel"), [=](const MoteurComptable& m, const Progression& p) {
        return ex::ExportExcel(m).ecrire(fichier, debut, fin, inclure_soldes_nuls, p);
    });

    // A period read from the store: a workbook too long for a sheet is
    // refused on a count of its lines, never after reading years of entries
    // only to refuse them. The store counts the period's stored lines over
    // its indexes; the loaded books give the part they hold.
    const MoteurComptable& livres = integration.moteur();
    // The counting queries belong to this store class; with any other store the cast gives null
    // and the job goes out without the early check.
    auto* sql = dynamic_cast<comptabilite_pelvor::stockage::StockageSQLAlchemy*>(&integration.stockage());
    // Mirrors the choice made in sur_livres, so that the count is added only when the job will
    // read the store.
    if (!sql || !livres.debut_memoire || !debut || *debut >= *livres.debut_memoire)
        return ecrire;
    const QDate charge = *livres.debut_memoire;
    const bool jusqu_aux_livres = !fin || *fin >= charge;
    // Counted now, while no posting can change the entries, and captured by value. Entries dated
    // before `charge` are skipped because the store's count covers those days; otherwise their
    // lines would count twice.
    QHash<QString, qint64> en_memoire;
    if (jusqu_aux_livres)
        for (const auto& e : livres.ecritures)
            if (e->date >= charge && (!fin || e->date <= *fin))
                for (const auto& l : e->lignes)
                    ++en_memoire[l.compte];
    // The store's range excludes its end. With books loaded from 1 January 2025, a period from 1
    // November 2024 to 31 January 2025 counts the store up to 1 January and takes January from
    // memory. A period ending on 30 November 2024 counts the store up to 1 December and nothing
    // from memory.
    const QDate borne_fin = jusqu_aux_livres ? charge : fin->addDays(1);
    QSet<QString> comptes_livre;
    for (const auto& c : livres.comptes_index)
        if (c->est_mouvement)
            comptes_livre.insert(c->code);
    ComptabiliteIntegration* source = &integration;
    return [=](const Progression& p) {
        try {
            if (auto refus = refus_du_magasin(*sql, *debut, borne_fin, en_memoire, comptes_livre)) {
                // `ecrire` will not run after a refusal, so the connection opened for the count is
                // closed here. When the export goes on, the store job inside `ecrire` closes it.
                liberer_connexion(*source);
                return *refus;
            }
        } catch (const std::exception& e) {
            // The read below decides.
            journal()->warn("⚠️ Lignes de la période non comptées : {}", e.what());
        }
        return ecrire(p);
    };
}

TravailExport TravauxExport::bilan_pdf(const QString& fichier, const std::optional<QDate>& date_bilan)
{
    // The balance sheet needs the movements of its calendar year.
    const QDate date = date_bilan.value_or(QDate::currentDate());
    // For 31 March 2024 the books must cover 1 January to 31 March 2024. The writer still receives
    // `date_bilan` as given, while a missing date is resolved here for the range when the job is
    // built.
    return sur_livres(QDate(date.year(), 1, 1), date, QStringLiteral("PDF bilan"),
                      [=](const MoteurComptable& m, const Progression& p) {
                          return ex::ExportPDF(m).ecrire_bilan(fichier, date_bilan, p);
                      });
}

TravailExport TravauxExport::compte_resultat_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin)
{
    // A null start becomes "no bound" and so leads to the store when the books have a first loaded
    // day; the writer receives the raw dates.
    return sur_livres(date_ou_rien(date_debut), date_ou_rien(date_fin), QStringLiteral("PDF compte de résultat"),
                      [=](const MoteurComptable& m, const Progression& p) {
                          return ex::ExportPDF(m).ecrire_compte_resultat(fichier, date_debut, date_fin, p);
                      });
}

TravailExport TravauxExport::banana(const QString& fichier)
{
    const auto exercice = integration.moteur().exercice;
    if (!exercice)
        return refus(QStringLiteral("Banana"), ex::MESSAGE_SANS_EXERCICE);
    // A copy of the year, so the job keeps the dates it was built with whatever the engine's
    // current year becomes.
    const comptabilite_pelvor::modeles::Exercice annee = *exercice;
    return sur_livres(annee.date_debut, annee.date_fin, QStringLiteral("Banana"), [=](const MoteurComptable& m, const Progression& p) {
        return ex::ExportBanana(m).ecrire(fichier, annee, p);
    });
}

TravailExport TravauxExport::balance_pdf(const QString& fichier, const std::optional<QDate>& date_debut,
                                         const std::optional<QDate>& date_fin)
{
    // Missing bounds are passed on as they are, unlike the workbook, which fills them from the
    // fiscal year.
    return sur_livres(date_debut, date_fin, QStringLiteral("PDF balance"),
                      [=](const MoteurComptable& m, const Progression& p) {
                          return ex::ExportPDF(m).ecrire_balance(fichier, date_debut, date_fin, p);
                      });
}

TravailExport TravauxExport::journal_pdf(const QString& fichier, const std::optional<QDate>& date_debut,
                                         const std::optional<QDate>& date_fin)
{
    return sur_livres(date_debut, date_fin, QStringLiteral("PDF journal"),
                      [=](const MoteurComptable& m, const Progression& p) {
                          // The empty optional is the journal filter: the document covers all
                          // journals.
                          return ex::ExportPDF(m).ecrire_journal(fichier, date_debut, date_fin, std::nullopt, p);
                      });
}

TravailExport TravauxExport::grand_livre_pdf(const QString& fichier, const QString& code_compte,
                                             const std::optional<QDate>& date_debut,
                                             const std::optional<QDate>& date_fin)
{
    return sur_livres(date_debut, date_fin, QStringLiteral("PDF grand livre"),
                      [=](const MoteurComptable& m, const Progression& p) {
                          return ex::ExportPDF(m).ecrire_grand_livre(fichier, code_compte, date_debut, date_fin, p);
                      });
}

TravailExport TravauxExport::json(Document document, const QString& fichier, const std::optional<QDate>& date_debut,
                                  const std::optional<QDate>& date_fin, const QString& code_compte)
{
    // The balance sheet needs the movements of its calendar year.
    std::optional<QDate> debut = date_debut;
    // Only the start of the books to load is moved: a balance sheet at 30 June 2023 needs them
    // from 1 January 2023, whatever `date_debut` says. The other documents keep the start asked
    // for.
    if (document == Document::Bilan) {
        const QDate date = date_fin.value_or(QDate::currentDate());
        debut = QDate(date.year(), 1, 1);
    }
    // Each statement's own console line, as its library method prints it.
    QString genre;
    // A new Document value needs a case both here and in the job's switch; without them its label
    // stays empty and its document has no bytes.
    switch (document) {
    case Document::Balance:
        genre = QStringLiteral("JSON balance");
        break;
    case Document::Bilan:
        genre = QStringLiteral("JSON bilan");
        break;
    case Document::CompteResultat:
        genre = QStringLiteral("JSON compte de résultat");
        break;
    case Document::Journal:
        genre = QStringLiteral("JSON journal");
        break;
    case Document::GrandLivre:
        genre = QStringLiteral("JSON grand livre");
        break;
    }
    return sur_livres(debut, date_fin, genre, [=](const MoteurComptable& m, const Progression&) {
        const ex::ExportJSON e(m);
        // The callback captures by reference, so it is only valid during this call, while `e` and
        // the job's own captures are alive.
        return ex::ExportJSON::ecrire(genre, fichier, [&]() -> QByteArray {
            switch (document) {
            case Document::Balance:
                return e.document_balance(date_debut, date_fin);
            case Document::Bilan:
                return e.document_bilan(date_fin);
            case Document::CompteResultat:
                // This document takes plain dates, so a missing bound is passed as a null QDate.
                return e.document_compte_resultat(date_debut.value_or(QDate()), date_fin.value_or(QDate()));
            case Document::Journal:
                return e.document_journal(date_debut, date_fin, std::nullopt);
            case Document::GrandLivre:
                return e.document_grand_livre(code_compte, date_debut, date_fin);
            }
            return {};
        });
    });
}

TravailExport TravauxExport::sql(const QString& fichier, const std::optional<QDate>& date_debut,
                                 const std::optional<QDate>& date_fin)
{
    // Every year the books hold, closed ones included, read now on the
    // calling thread, once the books have what the file holds.
    (void)integration.moteur();
    // The years come from the integration and are captured by value, as the job itself is handed
    // only an engine.
    const std::vector<comptabilite_pelvor::modeles::Exercice> annees = integration.exercices();
    return sur_livres(date_debut, date_fin, QStringLiteral("SQL"), [=](const MoteurComptable& m, const Progression&) {
        ex::ExportSQL e(m);
        e.exercices = annees;
        // The writer prints its own line with the reason; the user reads
        // the sentence.
        docs::Resultat r;
        // The writer answers with a bare bool, turned here into the result the other exports give.
        // The path is set only on success and carries the suffix, so it names the file really
        // written.
        r.ok = e.exporter_fichier_sql(fichier, date_debut, date_fin);
        if (r.ok)
            r.chemin = ex::avec_suffixe(fichier, QStringLiteral(".sql"));
        else
            r.message = QStringLiteral("le script SQL n'a pas pu être écrit (dossier absent, protégé en écriture "
                                       "ou disque plein)");
        return r;
    });
}

} // namespace comptabilite
