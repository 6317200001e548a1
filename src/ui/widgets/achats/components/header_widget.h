#pragma once
// The coloured title bar of the frameless purchase window: truck logo, title,
// the running total badge and the minimise / close buttons. It only announces
// the two clicks; dragging it moves the widget that holds it.
#include <QFrame>
#include <QPointer>

class GlisseurFenetre;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace achats {

class HeaderWidget : public QFrame {
    Q_OBJECT
public:
    explicit HeaderWidget(QWidget* parent = nullptr);

    // "1,250 FCFA": whole francs, half to even.
    void set_total(double total);
    // Fades the bar in once (its own opacity, not the window's).
    void start_animation();

    QLabel* logo_label = nullptr;
    QLabel* title_label = nullptr;
    QLabel* total_label = nullptr;
    QPushButton* btn_minimize = nullptr;
    QPushButton* btn_close = nullptr;
    QPropertyAnimation* anim = nullptr;

    bool en_glissement() const;

signals:
    void minimize_clicked();
    void close_clicked();

protected:
    bool event(QEvent* e) override;

private:
    void setup_ui();
    void setup_animations();
    void setup_dragging();

    QGraphicsOpacityEffect* m_opacite = nullptr;
    QPointer<QObject> m_glisseur;  // a GlisseurFenetre, owned by the held widget
};

} // namespace achats
