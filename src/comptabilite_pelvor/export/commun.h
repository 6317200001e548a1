#pragma once
// What the accounting exports share: the copy of the books a job writes
// from, the progress callback that may stop it, the file-name suffix rule,
// the period line and the one way a job ends (a docs::Resultat and its
// "✅ Export …" or "❌ Erreur lors de l'export …" console line).
//
// A job only reads its engine. It may run on any thread as long as nobody
// changes that engine meanwhile: the books of the program keep growing, so
// the calling thread takes an `instantane` first and the job writes from it.

#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "docs/document.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace comptabilite_pelvor::exports {

using noyau::MoteurComptable;

// Told how far a job has gone (`fait` of about `total` steps); answering
// false stops the job, which then writes nothing.
using Progression = std::function<bool(qint64 fait, qint64 total)>;

inline const QString MESSAGE_ANNULE = QStringLiteral("Export annulé");
// The reason of an export that takes its period from the engine's fiscal
// year when the engine has none.
inline const QString MESSAGE_SANS_EXERCICE =
    QStringLiteral("aucun exercice comptable n'est ouvert : l'export n'a pas de période");

// Thrown inside a job when its progress callback asked it to stop.
class ExportAnnule : public ErreurValeur {
public:
    ExportAnnule() : ErreurValeur(MESSAGE_ANNULE) {}
};

// A new engine over the same chart, the same entry records and the same
// carried totals, with a copy of the fiscal year: cheap (the entries are
// shared, never copied), and later postings to `moteur` do not reach it.
std::shared_ptr<MoteurComptable> instantane(const MoteurComptable &moteur);

// The fiscal years an export lists: `connues` (the years the store holds)
// or, when none are given, the chart loader's; then the engine's current
// year when it is not among them (`courant_ajoute` tells).
std::vector<modeles::Exercice> exercices_des_livres(const MoteurComptable &moteur,
                                                     const std::vector<modeles::Exercice> &connues,
                                                     bool *courant_ajoute = nullptr);

// `fichier` with `suffixe` appended unless it already ends with it; the
// test is case-sensitive, so "x.XLSX" becomes "x.XLSX.xlsx".
QString avec_suffixe(const QString &fichier, const QString &suffixe);

// "Période: 2026-01-01 au fin" style texts: `debut` and `fin` in `format`,
// "début" and "fin" for a missing bound.
QString texte_bornes(const std::optional<QDate> &debut, const std::optional<QDate> &fin, const QString &format);

// Counts the steps of a job and calls the progress callback every few
// hundred of them; throws ExportAnnule when the callback says stop.
class Avancement {
public:
    Avancement(const Progression &progression, qint64 total);
    void avancer(qint64 pas = 1);
    // Always asks the callback (the boundaries of a job's stages).
    void verifier();
    qint64 total() const { return total_; }

private:
    const Progression &progression_;
    qint64 total_;
    qint64 fait_ = 0;
    qint64 prochain_ = 0;
};

// The end of a job: the success line "✅ Export <genre> réussi: <chemin>",
// or the failure line "❌ Erreur lors de l'export <genre>: <message>", on
// the library's console, and the result for the caller.
docs::Resultat reussite(const QString &genre, const QString &chemin);
docs::Resultat echec(const QString &genre, const QString &message);

// Runs `ecrire` (which returns the path written) and turns an error of the
// library, a refusal of the books or a stop into the failure result. The
// message is the error's own French text; an unexpected error is named as
// such, never shown in the words of a driver.
docs::Resultat garder(const QString &genre, const std::function<QString()> &ecrire);

// The file a workbook or an archive is written to before it replaces its
// target: ".<name>.<16 hex digits>.part" beside the target (one disk, so the
// rename is atomic), held for as long as the export runs by the lock file
// "<that name>.lock". Each export draws its own name, so two programs
// exporting at once never share one. Building one first removes what killed
// exports of the same target left under those names (nettoyer).
class FichierProvisoire {
public:
    // Throws ErreurFichier when the folder takes no file.
    explicit FichierProvisoire(const QString &cible);
    // Removes the part file unless it replaced the target, then the lock.
    ~FichierProvisoire();
    FichierProvisoire(const FichierProvisoire &) = delete;
    FichierProvisoire &operator=(const FichierProvisoire &) = delete;

    const QString &chemin() const { return chemin_; }
    // Renames the part file over the target; throws ErreurFichier.
    void remplacer();

    // Removes the part files and locks of `cible` whose export is gone (its
    // lock's process ended, or no lock at all), never a running export's
    // file nor any file of another name. The number of files removed.
    static int nettoyer(const QString &cible);

private:
    QString cible_;
    QString chemin_;
    std::unique_ptr<QLockFile> verrou_;
    bool remplace_ = false;
};

}  // namespace comptabilite_pelvor::exports
