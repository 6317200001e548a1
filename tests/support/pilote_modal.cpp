#include "support/pilote_modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace test_support {

PiloteModal::PiloteModal(QList<Etape> etapes) : m_etapes(std::move(etapes))
{
    QTimer::singleShot(10, this, [this] { sonder(); });
}

void PiloteModal::sonder()
{
    if (fini())
        return;
    QTimer::singleShot(10, this, [this] { sonder(); });
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible() || m->property("vu").toBool())
        return;
    m->setProperty("vu", true);
    auto* box = qobject_cast<QMessageBox*>(m);
    vus << (box ? box->windowTitle() + QLatin1Char('|') + box->text() : m->windowTitle());
    const int etape = m_courante++;
    QMetaObject::invokeMethod(
        this, [this, etape, fenetre = QPointer<QWidget>(m)] {
            if (fenetre)
                m_etapes[etape](fenetre);
        },
        Qt::QueuedConnection);
}

void ok(QWidget* w)
{
    static_cast<QMessageBox*>(w)->buttons().first()->click();
}

void oui(QWidget* w)
{
    static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
}

void non(QWidget* w)
{
    static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
}

void fermer(QWidget* w)
{
    if (auto* box = qobject_cast<QMessageBox*>(w))
        box->buttons().first()->click();
    else
        static_cast<QDialog*>(w)->reject();
}

} // namespace test_support
