/*
 * Builds the pilot step that types a name into the save dialog, and keeps a witness file to show
 * whether a save wrote over it.
 */
#include "support/dialogue_enregistrement.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace test_support {

PiloteModal::Etape taper_le_nom(const QString& nom, std::function<void()> apres_non)
{
    return [nom, apres_non](QWidget* w) {
        QPointer<QFileDialog> dialogue = qobject_cast<QFileDialog*>(w);
        // A failed QVERIFY returns from the lambda at once, so the closing is tied to the end of
        // the scope and runs on every way out; it does nothing when the test has not failed.
        const auto fermer_sur_echec = qScopeGuard([&] {
            if (!QTest::currentTestFailed())
                return;
            if (dialogue && dialogue->isVisible())
                dialogue->reject();
            else if (!dialogue && w)
                w->close();
        });
        QVERIFY2(dialogue, qPrintable(QStringLiteral("Un dialogue d'enregistrement attendu, vu : %1 (%2)")
                                          .arg(w->windowTitle(), QString::fromLatin1(w->metaObject()->className()))));
        auto* champ = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(champ);
        champ->setFocus();
        champ->clear();
        QTest::keyClicks(champ, nom);
        QTest::keyClick(champ, Qt::Key_Return);
        if (!apres_non)
            return;
        // If the Return above raised Qt's question, keyClick comes back only once it was answered.
        // The dialog may be gone by then, which the QPointer shows as null.
        QVERIFY2(dialogue && dialogue->isVisible(), "le dialogue s'est fermé sans que la question dise « Oui »");
        apres_non();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(champ, Qt::Key_Return);
    };
}

namespace {
const QByteArray A_L_UTILISATEUR(32, 'u');
}

FichierDeLUtilisateur::FichierDeLUtilisateur(const QString& chemin) : m_chemin(chemin)
{
    QFile f(chemin);
    // Opening for writing empties a file already at chemin.
    m_ecrit = f.open(QIODevice::WriteOnly) && f.write(A_L_UTILISATEUR) == A_L_UTILISATEUR.size();
}

bool FichierDeLUtilisateur::intact() const
{
    QFile f(m_chemin);
    return f.open(QIODevice::ReadOnly) && f.readAll() == A_L_UTILISATEUR;
}

} // namespace test_support
