/*
 * Polls the top-level windows every 10 ms, notes each new visible message box and clicks its first
 * button.
 */
#include "support/repondeur.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace test_support {

Repondeur::Repondeur()
{
    m_minuterie.setInterval(10);
    connect(&m_minuterie, &QTimer::timeout, this, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("vu").toBool())
                continue;
            box->setProperty("vu", true);
            vus << box->windowTitle() + QLatin1Char('|') + box->text();
            // Queued on the box itself, so the click runs outside the timer's handler and is
            // dropped if the box is destroyed first.
            QMetaObject::invokeMethod(box, [box] { box->buttons().first()->click(); }, Qt::QueuedConnection);
        }
    });
    m_minuterie.start();
}

} // namespace test_support
