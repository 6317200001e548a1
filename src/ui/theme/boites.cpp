/*
 * Puts the box rules on QMessageBox objects through an event filter on the application object,
 * which sees an event before the object it is meant for. installer_style_des_boites() adds the
 * filter, and the filter takes its text from style_des_boites(). A box that already has its own
 * sheet is left as it is.
 */
#include "ui/theme/boites.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

namespace theme {

namespace {

class FiltreBoites : public QObject {
    Q_OBJECT  // without it, findChild<FiltreBoites*> takes any child of the application for this filter

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        // Polish normally comes before the first Show. Once the sheet is set it is no longer
        // empty, so later events change nothing.
        if (evenement->type() == QEvent::Polish || evenement->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(objet); box && box->styleSheet().isEmpty())
                box->setStyleSheet(QString::fromLatin1(style_des_boites()));
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

const char* style_des_boites()
{
    return "QMessageBox { background-color: white; }"
           "QMessageBox QLabel { color: #1e293b; background: transparent; }"
           "QMessageBox QPushButton { background-color: #f8fafc; color: #1e293b; border: 1px solid #cbd5e1;"
           " border-radius: 6px; padding: 6px 18px; min-width: 72px; }"
           "QMessageBox QPushButton:hover { background-color: #e2e8f0; border-color: #94a3b8; }"
           "QMessageBox QPushButton:default { background-color: #004a8d; color: white; border-color: #004a8d; }";
}

void installer_style_des_boites(QApplication& app)
{
    if (app.findChild<FiltreBoites*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The application is the filter's parent, which frees it at the end and lets the findChild()
    // above detect it.
    app.installEventFilter(new FiltreBoites(&app));
}

} // namespace theme

#include "boites.moc"
