#pragma once
// The fiscal-year dialog: the stored years (🔒 closed, 📂 open), the
// creation of a year from a code and two dates, and the closing of the
// selected year after a confirmation, "Non" being the default since nothing
// reopens a year. The controller decides; its refusals are shown.
#include <QDialog>

class ExerciceController;
class QDateEdit;
class QLineEdit;
class QListWidget;

class ExerciceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExerciceDialog(ExerciceController* controller = nullptr, QWidget* parent = nullptr);

    // Reloads the list; no row is current afterwards.
    void refresh();
    void _creer();
    void _cloturer();

    ExerciceController* controller = nullptr;
    QListWidget* list_widget = nullptr;
    QLineEdit* code_edit = nullptr;
    QDateEdit* date_debut = nullptr;
    QDateEdit* date_fin = nullptr;

private:
    void _setup_ui();
};
