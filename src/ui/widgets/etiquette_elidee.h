#pragma once
// A one-line label whose text may be longer than any window (a product or
// customer name of hundreds of characters): it keeps its whole text
// (`text()`), draws it cut with "…" to the width its layout gives it, and
// shows it whole in its tooltip then. It asks its layout for no more width
// than a few characters, so a long text never widens its window.
#include <QLabel>

class EtiquetteElidee : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetteElidee(const QString& texte, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
