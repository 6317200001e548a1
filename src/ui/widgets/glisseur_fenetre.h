#pragma once
// Moves a frameless window while the left button drags one of its handles
// (its coloured header, the header's labels, the window itself): a left
// press starts, a move with the left button alone follows the pointer, any
// release ends. Other presses and moves go on to the widget as usual.
#include <QObject>
#include <QPoint>

class QWidget;

class GlisseurFenetre : public QObject {
public:
    GlisseurFenetre(QWidget* fenetre, std::initializer_list<QWidget*> poignees);
    void ajouter(QWidget* poignee);
    bool en_cours() const { return m_en_cours; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_fenetre;
    bool m_en_cours = false;
    QPoint m_decalage;
};
