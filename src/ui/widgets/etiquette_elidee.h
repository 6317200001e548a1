#pragma once
// A one-line label whose text may be longer than any window (a product or
// customer name of hundreds of characters): it keeps its whole text
// (`text()`), draws it on one line (the breaks of an address shown as ", ")
// cut with "…" to the width its layout gives it, and shows it whole in its
// tooltip then. It asks its layout for no more width
// than a few characters, so a long text never widens its window; where its
// layout gives it only what it asks (a banner's line aligned to one side),
// it may ask for up to `caracteres` of its text, the whole text when shorter.
// A label given a minimum width (a style sheet's min-width) must ask so: a
// layout gives a label that asks for nothing less than its minimum, and
// lays its neighbours over it. Its text is plain, always: it measures it as
// it draws it, by the width of its letters, so a name that looks like
// mark-up ("<b>Huile</b> 1 L") asks for the room its letters take.
#include <QLabel>

class EtiquetteElidee : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetteElidee(const QString& texte, QWidget* parent = nullptr);

    // What a line that names someone or something asks for: a usual
    // name, with a word or two before it.
    static constexpr int CARACTERES_D_UNE_LIGNE_NOMMEE = 40;
    void set_caracteres_voulus(int caracteres);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The whole text's size, as drawn on one line.
    QSize entiere() const;

    int m_caracteres_voulus = 0;
    QString m_bulle_de;   // the text the tooltip was last written for
    // The letters' size, measured once per text and font: a layout asks
    // for it many times, and a name may hold thousands of letters.
    mutable QString m_mesure_de;
    mutable QFont m_mesure_police;
    mutable QSize m_mesure;
};
