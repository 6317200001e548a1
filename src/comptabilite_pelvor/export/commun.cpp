/*
 * Gives the exports their common ground: a copy of the engine to work on, the list of years,
 * progress with a way to stop, uniform results and a temporary file that replaces its target only
 * at the end. An export runs its work inside garder, which turns the path returned or a standard
 * exception into a result and a console line. The temporary file is guarded by a lock held for its
 * whole life, which lets a later export tell leftovers from the files of one still running.
 */
#include "comptabilite_pelvor/export/commun.h"

#include "comptabilite_pelvor/utils/console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

namespace comptabilite_pelvor::exports {

std::shared_ptr<MoteurComptable> instantane(const MoteurComptable &moteur) {
    auto copie = std::make_shared<MoteurComptable>(moteur);
    // The year object is shared with the program, which may close it while
    // the job runs; the job keeps the year as it was.
    if (moteur.exercice) copie->exercice = std::make_shared<modeles::Exercice>(*moteur.exercice);
    return copie;
}

// The given years are used as they are when there are any, and the loader is asked only when the
// list is empty. The engine's current year is then added at the end unless its code is already
// there: 2022 and 2023 with a current 2024 give three years and set the flag. courant_ajoute may
// be null.
std::vector<modeles::Exercice> exercices_des_livres(const MoteurComptable &moteur,
                                                     const std::vector<modeles::Exercice> &connues,
                                                     bool *courant_ajoute) {
    std::vector<modeles::Exercice> annees = connues;
    if (annees.empty())
        for (const modeles::Exercice &ex : moteur.chargeur->obtenir_tous_exercices()) annees.push_back(ex);
    const bool ajoute = moteur.exercice && std::none_of(annees.begin(), annees.end(), [&](const modeles::Exercice &ex) {
                            return ex.code == moteur.exercice->code;
                        });
    if (ajoute) annees.push_back(*moteur.exercice);
    if (courant_ajoute) *courant_ajoute = ajoute;
    return annees;
}

QString avec_suffixe(const QString &fichier, const QString &suffixe) {
    return docs::avec_suffixe(fichier, suffixe, Qt::CaseSensitive);
}

QString texte_bornes(const std::optional<QDate> &debut, const std::optional<QDate> &fin, const QString &format) {
    return (debut ? debut->toString(format) : QStringLiteral("début")) + QStringLiteral(" au ") +
           (fin ? fin->toString(format) : QStringLiteral("fin"));
}

// A total of at least 1 means a job without lines never hands the callback a total of zero to
// divide by.
Avancement::Avancement(const Progression &progression, qint64 total)
    : progression_(progression), total_(std::max<qint64>(total, 1)) {}

void Avancement::avancer(qint64 pas) {
    fait_ += pas;
    if (fait_ >= prochain_) verifier();
}

void Avancement::verifier() {
    // About two hundred calls over a whole job, so a stop is felt at once
    // and the callback costs nothing.
    prochain_ = fait_ + std::max<qint64>(total_ / 200, 256);
    // The count is capped at the total, so the callback never sees more than a full bar. Without a
    // callback nothing can stop the job; one that returns false ends it by exception.
    if (progression_ && !progression_(std::min(fait_, total_), total_)) throw ExportAnnule();
}

docs::Resultat reussite(const QString &genre, const QString &chemin) {
    utils::ecrire_console(QStringLiteral("✅ Export ") + genre + QStringLiteral(" réussi: ") + chemin +
                          QLatin1Char('\n'));
    docs::Resultat r;
    r.ok = true;
    r.chemin = chemin;
    return r;
}

docs::Resultat echec(const QString &genre, const QString &message) {
    utils::ecrire_console(QStringLiteral("❌ Erreur lors de l'export ") + genre + QStringLiteral(": ") + message +
                          QLatin1Char('\n'));
    docs::Resultat r;
    r.message = message;
    return r;
}

docs::Resultat garder(const QString &genre, const std::function<QString()> &ecrire) {
    try {
        return reussite(genre, ecrire());
    } catch (const std::bad_alloc &) {
        return echec(genre, QStringLiteral("mémoire insuffisante pour cet export"));
    } catch (const std::exception &e) {
        return echec(genre, message_erreur(e));
    }
}

namespace {

const QString SUFFIXE_VERROU = QStringLiteral(".lock");

// A lock that never grows stale with age: an export may run for minutes;
// only a lock whose process is gone is stale.
std::unique_ptr<QLockFile> verrou(const QString &part) {
    auto v = std::make_unique<QLockFile>(part + SUFFIXE_VERROU);
    v->setStaleLockTime(0);
    return v;
}

ErreurFichier refus_creation() {
    return ErreurFichier(QStringLiteral("le fichier n'a pas pu être créé (dossier absent, protégé en écriture "
                                        "ou disque plein)"));
}

}  // namespace

// Returns the number of files removed, a part file and its lock counting as two. The pattern has
// to follow the names the constructor makes; the target's own name is escaped so that its dots
// match only dots.
int FichierProvisoire::nettoyer(const QString &cible) {
    const QFileInfo info(cible);
    const QDir dossier = info.dir();
    const QRegularExpression nom(QStringLiteral("^\\.%1\\.[0-9a-f]{16}\\.part(\\.lock)?$")
                                     .arg(QRegularExpression::escape(info.fileName())));
    // A part file and its lock come down to one name, so each pair is handled once, and a lock
    // left without its part file is still found.
    QSet<QString> parts;
    for (const QString &f : dossier.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = nom.match(f);
        if (m.hasMatch()) parts.insert(m.captured(1).isEmpty() ? f : f.chopped(SUFFIXE_VERROU.size()));
    }
    int retires = 0;
    for (const QString &p : parts) {
        const QString part = dossier.filePath(p);
        // Looked up before tryLock, which creates the lock file itself and would make the answer
        // always yes.
        const bool avait_verrou = QFileInfo::exists(part + SUFFIXE_VERROU);
        // Taking the lock succeeds only when its export is gone (Qt then
        // removes the stale lock) or never had one.
        const std::unique_ptr<QLockFile> v = verrou(part);
        if (!v->tryLock(0)) continue;
        if (QFile::remove(part)) ++retires;
        v->unlock();
        if (avait_verrou) ++retires;
    }
    return retires;
}

FichierProvisoire::FichierProvisoire(const QString &cible) : cible_(cible) {
    nettoyer(cible);
    const QFileInfo info(cible);
    for (int essai = 0; essai < 8; ++essai) {
        // Always sixteen lowercase hexadecimal digits, as nettoyer expects: 255 becomes
        // 00000000000000ff.
        const QString hasard = QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                          QLatin1Char('0'));
        // Kept in the target's own folder, so the final rename stays on one file system.
        const QString part = info.dir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName(), hasard));
        // Locked before the part file exists, so another export's cleanup never finds that file
        // without a held lock.
        std::unique_ptr<QLockFile> v = verrou(part);
        if (!v->tryLock(0)) {
            if (v->error() == QLockFile::LockFailedError) continue;  // that name is another export's
            throw refus_creation();
        }
        // The part file stands from the start, so whatever stops the export
        // leaves only names the next export knows.
        QFile f(part);
        // NewOnly refuses a file that already exists, so an unlucky name leads to another try
        // instead of overwriting. Leaving the round destroys the lock object, which releases it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(part)) continue;
            throw refus_creation();
        }
        f.close();
        chemin_ = part;
        verrou_ = std::move(v);
        return;
    }
    throw refus_creation();
}

FichierProvisoire::~FichierProvisoire() {
    // Removed while the lock is still held; once replaced, the part file has already taken the
    // target's name.
    if (!remplace_) QFile::remove(chemin_);
    verrou_->unlock();
}

void FichierProvisoire::remplacer() {
    std::error_code erreur;
    // Replaces an existing target, which QFile::rename refuses to do. The error code form keeps
    // the system's own exception out, so the user gets the sentence below.
    std::filesystem::rename(std::filesystem::path(chemin_.toStdU16String()),
                            std::filesystem::path(cible_.toStdU16String()), erreur);
    if (erreur)
        throw ErreurFichier(QStringLiteral("le fichier %1 n'a pas pu être remplacé (ouvert dans un autre "
                                           "programme ou protégé en écriture)")
                                .arg(QDir::toNativeSeparators(cible_)));
    // Set only after the rename has succeeded: when it fails, the destructor removes the part file
    // and the old target stays.
    remplace_ = true;
}

}  // namespace comptabilite_pelvor::exports
