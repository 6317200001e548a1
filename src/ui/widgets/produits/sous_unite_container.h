#pragma once
// The product form's list of sub-unit rows: a title bar with an add button
// above a scrolling column of rows. It always holds at least one row and
// hands out the rows that carry a name.
#include <QList>
#include <QVariantList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;
class SousUniteForm;

class SousUniteContainerWidget : public QWidget {
    Q_OBJECT
public:
    explicit SousUniteContainerWidget(QWidget* parent = nullptr);

    SousUniteForm* ajouter_sous_unite();
    // Takes the row out and deletes it later; never the last row.
    void supprimer_sous_unite(SousUniteForm* sous_unite_form);
    // The values of every named row, in order.
    QVariantList get_sous_unites() const;
    // Back to one row, emptied (factor 1).
    void clear();

    QList<SousUniteForm*> sous_unites;
    QPushButton* btn_ajouter = nullptr;
    QWidget* container_widget = nullptr;
    QVBoxLayout* container_layout = nullptr;

private:
    void setup_ui();
};
