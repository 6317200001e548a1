#include "ui/widgets/buttons/garde_entree.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

namespace boutons {

namespace {

// `bouton` belongs to one of Qt's own dialogs, as this rule knows them.
bool dans_un_dialogue_de_qt(const QPushButton& bouton)
{
    // By class name: the print dialog lives in a module the filter does not
    // need, and the program's subclasses answer as their base.
    static constexpr const char* DIALOGUES_DE_QT[] = {"QMessageBox",  "QInputDialog",    "QFileDialog", "QColorDialog",
                                                       "QPrintDialog", "QProgressDialog", "QWizard"};
    const QWidget* fenetre = bouton.window();
    for (const char* dialogue : DIALOGUES_DE_QT)
        if (fenetre->inherits(dialogue))
            return true;
    for (const QWidget* w = bouton.parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QDialogButtonBox*>(w))
            return true;
    return false;
}

// Where it stands now: in a dialog of the program's, its auto-default goes.
void regler(QPushButton& bouton)
{
    if (bouton.autoDefault() && qobject_cast<const QDialog*>(bouton.window()) && !dans_un_dialogue_de_qt(bouton))
        bouton.setAutoDefault(false);
}

class GardeEntree : public QObject {
    Q_OBJECT  // so that installer_garde_entree() finds this filter and no other child of the application

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        // A dialog's show event comes before it picks its default among its
        // buttons; a button's, before it can take the keyboard.
        if (evenement->type() == QEvent::Show && objet->isWidgetType()) {
            if (auto* bouton = qobject_cast<QPushButton*>(objet))
                regler(*bouton);
            else if (auto* dialogue = qobject_cast<QDialog*>(objet); dialogue && dialogue->isWindow())
                for (QPushButton* b : dialogue->findChildren<QPushButton*>())
                    regler(*b);
        }
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

void installer_garde_entree(QApplication& app)
{
    if (app.findChild<GardeEntree*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new GardeEntree(&app));
}

} // namespace boutons

#include "garde_entree.moc"
