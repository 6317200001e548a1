#pragma once
// One row of the seller's cart: name, unit badge, unit price, the quantity
// with "-" and "+", the line total and a delete button. The row changes its
// own quantity by steps of one, keeping a fraction of its unit (12,5 kg
// becomes 13,5 kg), up to its bound, and "-" stays off at 1 or less; it
// reports every change unrounded. The cart panel owns the cart line itself
// and rebuilds the rows after each change. The delete button answers single
// clicks only: a double click removes one line.
#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

class LignePanierWidget : public QFrame {
    Q_OBJECT

public:
    LignePanierWidget(int index, const QString& nom, double quantite, double prix, const QString& unite,
                      double stock_max = 999, QWidget* parent = nullptr);

    int index = 0;
    QString nom;
    double quantite = 0.0;
    double prix = 0.0;
    QString unite;
    double stock_max = 999;
    double total = 0.0;             // the line's amount as the sale records it, whole francs

    QPushButton* btn_moins = nullptr;
    QPushButton* btn_plus = nullptr;
    QLabel* qte_label = nullptr;
    QLabel* total_label = nullptr;
    QPushButton* btn_supprimer = nullptr;

    // What the sale records for a line: quantite x prix rounded once to
    // whole francs (12,5 kg at 333 is 4 163), the row's total and the cart's
    // line alike, so that they never differ from the invoice by a franc.
    static double montant(double quantite, double prix);

public slots:
    void incrementer();
    void decrementer();

signals:
    void quantite_modifiee(int index, double quantite, double total);
    void ligne_supprimee(int index);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void setup_ui();
    void update_ui_values();
    void update_buttons_state();
    QPushButton* _create_qte_btn(const QString& text, const QString& hover_color);
};
