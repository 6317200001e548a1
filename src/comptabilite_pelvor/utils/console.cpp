/*
 * Formats amounts with commas between thousands and sends console text through one replaceable
 * writer, kept with its mutex in function-local statics built on first use.
 */
#include "comptabilite_pelvor/utils/console.h"

#include <QMutex>
#include <QTextStream>
#include <cstdio>

namespace comptabilite_pelvor::utils {

namespace {
QMutex &verrou() {
    static QMutex m;
    return m;
}
std::function<void(const QString &)> &sortie_actuelle() {
    static std::function<void(const QString &)> s;
    return s;
}
}  // namespace

QString montant_console(qint64 montant) {
    // Through the unsigned magnitude, so the smallest qint64 prints too.
    const bool negatif = montant < 0;
    const quint64 reste = negatif ? 0 - static_cast<quint64>(montant) : static_cast<quint64>(montant);
    QString chiffres = QString::number(reste);
    // Inserting from the right keeps the positions still to visit valid: 1234567 becomes 1234,567
    // and then 1,234,567, while 999 is untouched.
    for (qsizetype i = chiffres.size(); i > 3; i -= 3) chiffres.insert(i - 3, QLatin1Char(','));
    return negatif ? QLatin1Char('-') + chiffres : chiffres;
}

void ecrire_console(const QString &texte) {
    std::function<void(const QString &)> sortie;
    {
        // The writer is copied under the lock but called after its release, so it may itself print
        // or replace the writer without deadlocking.
        QMutexLocker l(&verrou());
        sortie = sortie_actuelle();
    }
    if (sortie) {
        sortie(texte);
        return;
    }
    const QByteArray utf8 = texte.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fflush(stdout);
}

void definir_sortie_console(std::function<void(const QString &)> sortie) {
    QMutexLocker l(&verrou());
    sortie_actuelle() = std::move(sortie);
}

}  // namespace comptabilite_pelvor::utils
