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

namespace comptabilite_pelvor::exports {

using noyau::MoteurComptable;

// Told how far a job has gone (`fait` of about `total` steps); answering
// false stops the job, which then writes nothing.
using Progression = std::function<bool(qint64 fait, qint64 total)>;

inline const QString MESSAGE_ANNULE = QStringLiteral("Export annulé");

// Thrown inside a job when its progress callback asked it to stop.
class ExportAnnule : public ErreurValeur {
public:
    ExportAnnule() : ErreurValeur(MESSAGE_ANNULE) {}
};

// A new engine over the same chart, the same entry records and the same
// carried totals, with a copy of the fiscal year: cheap (the entries are
// shared, never copied), and later postings to `moteur` do not reach it.
std::shared_ptr<MoteurComptable> instantane(const MoteurComptable &moteur);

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

}  // namespace comptabilite_pelvor::exports
