#include "ui/widgets/buttons/garde_entree.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

namespace boutons {

namespace {

class GardeEntree : public QObject {
    Q_OBJECT  // so that installer_garde_entree() finds this filter and no other child of the application

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        // Qt polishes every widget before it is first shown, a window's
        // hidden children at its first show and a row's button added later
        // alike: before any of them can take the keyboard or become the
        // dialog's default. Qt's dialogs only ever set `default` after, and a
        // cleared auto-default does not come back.
        if (evenement->type() == QEvent::Polish)
            if (auto* bouton = qobject_cast<QPushButton*>(objet); bouton && !dans_un_dialogue_de_qt(*bouton))
                bouton->setAutoDefault(false);
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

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

void installer_garde_entree(QApplication& app)
{
    if (app.findChild<GardeEntree*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new GardeEntree(&app));
}

} // namespace boutons

#include "garde_entree.moc"
