/*
 * Finds labels and buttons too small for their text, and saves pictures and files for a person to
 * look at when PELVOR_CAPTURES names a folder. A capture first lets the layouts settle, since
 * sizes read earlier could report cuts that the next layout pass removes. The text check runs
 * whether or not anything is saved.
 */
#include "support/captures.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace test_support {

namespace {

QString decrire(const QWidget& w, const QString& texte, QSize faut)
{
    return QStringLiteral("%1 « %2 » (faut %3x%4, a %5x%6)")
        .arg(QString::fromLatin1(w.metaObject()->className()), texte.simplified())
        .arg(faut.width())
        .arg(faut.height())
        .arg(w.width())
        .arg(w.height());
}

} // namespace

QStringList textes_coupes(const QWidget& racine)
{
    QStringList coupes;
    const auto examiner = [&](const QWidget& w, const QString& texte, QSize faut) {
        if (texte.trimmed().isEmpty() || !w.isVisibleTo(&racine) || w.width() <= 0)
            return;
        // One pixel of shortfall is tolerated: a text needing 120 px passes at 119 and is reported
        // at 118.
        if (faut.width() > w.width() + 1 || faut.height() > w.height() + 1)
            coupes << decrire(w, texte, faut);
    };
    QList<const QWidget*> tous{&racine};
    for (const QWidget* w : racine.findChildren<QWidget*>())
        tous << w;
    for (const QWidget* w : tous) {
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            // A wrapping label grows downwards: only its height can be short.
            if (l->pixmap().isNull() && !l->text().isEmpty()) {
                QSize faut = l->minimumSizeHint();
                // The needed width is set to 0 so that it cannot fail, and a negative
                // `heightForWidth` becomes 0 for the same reason.
                if (l->wordWrap())
                    faut = QSize(0, l->heightForWidth(l->width()) > 0 ? l->heightForWidth(l->width()) : 0);
                examiner(*l, l->text(), faut);
            }
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            examiner(*b, b->text(), b->sizeHint());
        }
    }
    return coupes;
}

void attendre_les_mises_en_page(QWidget& fenetre)
{
    constexpr int ATTENTE_MAX_MS = 5000;
    QElapsedTimer attente;
    attente.start();
    for (;;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        bool refaite = false;
        QList<QWidget*> tous{&fenetre};
        tous += fenetre.findChildren<QWidget*>();
        // `activate` returns true when it redid a layout, which can upset others, so the loop ends
        // only after a pass in which none changed, or once the time limit is exceeded.
        for (QWidget* w : tous)
            if (w->isVisible() && w->layout() && w->layout()->activate())
                refaite = true;
        if (!refaite || attente.elapsed() > ATTENTE_MAX_MS)
            return;
        // The geometries the layouts set are delivered before the next look.
        QCoreApplication::processEvents();
    }
}

QStringList capturer(QWidget& fenetre, const QString& nom)
{
    attendre_les_mises_en_page(fenetre);
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty()) {
        QDir().mkpath(dossier);
        fenetre.grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
    }
    return textes_coupes(fenetre);
}

void garder_fichier(const QString& chemin)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (dossier.isEmpty())
        return;
    QDir().mkpath(dossier);
    const QString cible = QDir(dossier).filePath(QFileInfo(chemin).fileName());
    // `QFile::copy` does not overwrite an existing file, so a copy left by an earlier run has to
    // go first.
    QFile::remove(cible);
    QFile::copy(chemin, cible);
}

} // namespace test_support
