#include "comptabilite_pelvor/export/commun.h"

#include "comptabilite_pelvor/utils/console.h"

#include <new>

namespace comptabilite_pelvor::exports {

std::shared_ptr<MoteurComptable> instantane(const MoteurComptable &moteur) {
    auto copie = std::make_shared<MoteurComptable>(moteur);
    // The year object is shared with the program, which may close it while
    // the job runs; the job keeps the year as it was.
    if (moteur.exercice) copie->exercice = std::make_shared<modeles::Exercice>(*moteur.exercice);
    return copie;
}

QString avec_suffixe(const QString &fichier, const QString &suffixe) {
    return fichier.endsWith(suffixe, Qt::CaseSensitive) ? fichier : fichier + suffixe;
}

QString texte_bornes(const std::optional<QDate> &debut, const std::optional<QDate> &fin, const QString &format) {
    return (debut ? debut->toString(format) : QStringLiteral("début")) + QStringLiteral(" au ") +
           (fin ? fin->toString(format) : QStringLiteral("fin"));
}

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

}  // namespace comptabilite_pelvor::exports
