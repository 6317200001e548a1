/*
 * Shells out to chattr, then to mount, to lock one path, and keeps in two flags what the
 * destructor has to undo.
 */
#include "support/fichier_intouchable.h"

#include <QProcess>

namespace test_support {

FichierIntouchable::FichierIntouchable(const QString& chemin) : m_chemin(chemin)
{
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), chemin}) == 0) {
        m_immuable = true;
        return;
    }
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), chemin, chemin}) == 0) {
        // Set before the remount, so a bind mount that cannot be turned read-only is still
        // unmounted by the destructor, even though raison() then gives a reason.
        m_monte = true;
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), chemin})
            == 0)
            return;
    }
    m_raison = QStringLiteral("ni « chattr +i » ni un montage en lecture seule ne sont possibles ici : "
                              "aucun fichier que root ne peut écrire");
}

FichierIntouchable::~FichierIntouchable()
{
    if (m_immuable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_chemin});
    if (m_monte)
        QProcess::execute(QStringLiteral("umount"), {m_chemin});
}

} // namespace test_support
