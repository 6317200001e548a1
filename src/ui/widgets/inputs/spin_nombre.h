#pragma once
// The spin box of every amount and quantity: it reads its text through
// lire_montant() under every system locale ("12,5" is 12.5, "10,000" and
// "1 500" are grouped thousands), and shows what it read once left
// ("10,000" becomes "10 000"). A text it cannot take (letters, an exponent,
// a sign below a minimum of 0, a fraction of a franc in a whole-FCFA box, a
// value out of range) is kept as typed, marked (property invalide, the
// reason as tooltip) and never turned into another number: value() keeps
// the last number read, and the dialog asks lu() or champs_lisibles()
// before it acts.
#include "core/utils/devise_utils.h"

#include <QDoubleSpinBox>
#include <initializer_list>

class QWidget;

namespace inputs {

class SpinNombre : public QDoubleSpinBox {
    Q_OBJECT
public:
    enum class Genre {
        Montant,   // whole FCFA: a fraction of a franc is refused
        Quantite,  // as many decimals as decimals() allows
    };
    explicit SpinNombre(Genre genre, QWidget* parent = nullptr);

    Genre genre() const { return m_genre; }
    // The current text read with the box's rule: its range, its decimals,
    // a sign only when the minimum is below 0.
    MontantLu lu() const;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString corps(const QString& texte) const;
    MontantLu lire(const QString& texte) const;
    void marquer();

    Genre m_genre;
};

// False, with the first unreadable box focused and its reason shown in a
// warning over `parent`, when one of the boxes holds a text it cannot take.
bool champs_lisibles(QWidget* parent, std::initializer_list<const SpinNombre*> champs);

} // namespace inputs
