#include "support/pilote_modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

namespace test_support {

namespace {
void echouer(QWidget* w, const QString& attendu);

// The pilots alive, the last made last: only that one answers, a pilot
// made for the next action taking over from the one before it.
QList<PiloteModal*>& pilotes()
{
    static QList<PiloteModal*> tous;
    return tous;
}
}

PiloteModal::PiloteModal(QList<Etape> etapes) : m_etapes(std::move(etapes))
{
    // What is open already (the window or the dialog under test) is no
    // window the action opens: never taken for one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->setProperty("vu", true);
    pilotes().append(this);
    QTimer::singleShot(10, this, [this] { sonder(); });
}

PiloteModal::~PiloteModal()
{
    pilotes().removeAll(this);
}

void PiloteModal::sonder()
{
    // Polls while it lives: a window opened once the steps are spent fails
    // the row at once, and is closed, rather than wait for an answer.
    QTimer::singleShot(10, this, [this] { sonder(); });
    if (pilotes().value(pilotes().size() - 1) != this)
        return;
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible() || m->property("vu").toBool())
        return;
    m->setProperty("vu", true);
    // A busy window shows only when its work outlasts its delay, that is on
    // a loaded machine: it asks nothing and closes itself, so it takes no
    // step (it would take the step of the box that follows it).
    if (qobject_cast<QProgressDialog*>(m) || (laisser_passer && laisser_passer(m)))
        return;
    auto* box = qobject_cast<QMessageBox*>(m);
    vus << (box ? box->windowTitle() + QLatin1Char('|') + box->text() : m->windowTitle());
    if (fini()) {
        QMetaObject::invokeMethod(
            this, [fenetre = QPointer<QWidget>(m)] {
                if (fenetre)
                    echouer(fenetre, QStringLiteral("No further window"));
            },
            Qt::QueuedConnection);
        return;
    }
    const int etape = m_courante++;
    QMetaObject::invokeMethod(
        this, [this, etape, fenetre = QPointer<QWidget>(m)] {
            if (fenetre)
                m_etapes[etape](fenetre);
        },
        Qt::QueuedConnection);
}

namespace {

// A step handed a window it cannot answer fails the test, naming what was
// shown, and puts the window away so that the modal loop waiting on it ends:
// a failure the log explains, never a crash or a hang.
void echouer(QWidget* w, const QString& attendu)
{
    QString vu = QStringLiteral("« %1 » (%2)").arg(w->windowTitle(), QString::fromLatin1(w->metaObject()->className()));
    if (auto* box = qobject_cast<QMessageBox*>(w))
        vu += QStringLiteral(" : ") + box->text();
    QTest::qFail(qPrintable(attendu + QStringLiteral(" expected, shown: ") + vu), __FILE__, __LINE__);
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

void cliquer(QWidget* w, QMessageBox::StandardButton bouton, const QString& attendu)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    QAbstractButton* b = !box ? nullptr
                         : bouton == QMessageBox::NoButton ? box->buttons().value(0)
                                                           : box->button(bouton);
    if (b)
        b->click();
    else
        echouer(w, attendu);
}

} // namespace

void ok(QWidget* w)
{
    cliquer(w, QMessageBox::NoButton, QStringLiteral("A message box"));
}

void oui(QWidget* w)
{
    cliquer(w, QMessageBox::Yes, QStringLiteral("A message box with a Yes button"));
}

void non(QWidget* w)
{
    cliquer(w, QMessageBox::No, QStringLiteral("A message box with a No button"));
}

void fermer(QWidget* w)
{
    if (qobject_cast<QMessageBox*>(w))
        ok(w);
    else if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        echouer(w, QStringLiteral("A dialog"));
}

Reaction apres_la_touche(QWidget& fenetre, int touche)
{
    Reaction r;
    QList<QMetaObject::Connection> suivis;
    for (QAbstractButton* b : fenetre.findChildren<QAbstractButton*>())
        suivis << QObject::connect(b, &QAbstractButton::pressed, &fenetre,
                                   [&r, b] { r.presses << b->objectName() + b->text(); });
    QTimer veilleur;
    QObject::connect(&veilleur, &QTimer::timeout, &fenetre, [&fenetre, &r] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != &fenetre && m->isVisible()) {
            r.ouvertes << m->windowTitle();
            fermer(m);
        }
    });
    veilleur.start(10);
    QWidget* clavier = QApplication::focusWidget();
    QTest::keyClick(clavier && clavier->window() == &fenetre ? clavier : &fenetre, Qt::Key(touche));
    QTest::qWait(50);
    for (const QMetaObject::Connection& c : suivis)
        QObject::disconnect(c);
    return r;
}

} // namespace test_support
