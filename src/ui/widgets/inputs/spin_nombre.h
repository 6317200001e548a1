#pragma once
// The spin box of every amount and quantity: it reads its text through
// lire_montant() under every system locale ("12,5" is 12.5, "10,000" and
// "1 500" are grouped thousands), and shows what it read once left
// ("10,000" becomes "10 000"). A text it cannot take (letters, an exponent,
// a sign below a minimum of 0, a fraction of a franc in a whole-FCFA box, a
// value out of range) is kept as typed, marked (property invalide, the
// reason as tooltip) and never turned into another number: value() keeps
// the last number read, and the dialog asks lu() or champs_lisibles()
// before it acts. The figures computed from a box (a rest, a gap, a line's
// total) show FIGURE_ILLISIBLE while it does not read (`nombre_lu()` is
// none), refreshed at each change of its text (`saisie_changee`):
// valueChanged does not fire when a text stops reading, nor when Qt writes
// the last value back over a text it could not take (an emptied box the
// keyboard leaves, a step or the wheel over an unreadable text), which is
// announced all the same. A box that is hidden, shown or closed keeps an
// unreadable or empty text as it stands, and announces nothing then (a hide
// may come from its owner's destructor).
#include "core/utils/devise_utils.h"

#include <QDoubleSpinBox>
#include <initializer_list>
#include <optional>

class QWidget;

namespace inputs {

// What a figure computed from a box shows while the box does not read.
inline const QString FIGURE_ILLISIBLE = QStringLiteral("—");

class SpinNombre : public QDoubleSpinBox {
    Q_OBJECT
public:
    enum class Genre {
        Montant,   // whole FCFA: a fraction of a franc is refused
        Quantite,  // as many decimals as decimals() allows
        Prix,      // an amount that keeps its decimals (a unit price), two by default
    };
    explicit SpinNombre(Genre genre, QWidget* parent = nullptr);

    Genre genre() const { return m_genre; }
    // The current text read with the box's rule: its range, its decimals,
    // a sign only when the minimum is below 0.
    MontantLu lu() const;
    // The number its text reads now; none for a text it cannot take or an
    // empty box.
    std::optional<double> nombre_lu() const { return lu().valeur; }
    // Qt's step, announced where it wrote the text (over one it could not read).
    void stepBy(int steps) override;

signals:
    // At each change of the text, whether it reads or not (the box's own
    // textChanged, like valueChanged, fires only for a number it takes),
    // and of the value set by the program.
    void saisie_changee();

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString corps(const QString& texte) const;
    MontantLu lire(const QString& texte) const;
    void marquer();
    // `saisie_changee`, once per text.
    void annoncer();
    // A text written, by the user or by Qt: marked and announced.
    void suivre_le_texte();
    // The box, or its window, is being hidden or closed.
    bool se_cache() const;
    // Qt's own handling of a hide, a show or a close (`base`), which writes
    // the last value over a text the box cannot read: such a text is put
    // back, and nothing is announced.
    template <typename Base>
    void garder_le_texte(Base base);

    Genre m_genre;
    QString m_annonce;   // the text last announced
};

// False, with the first unreadable box focused and its reason shown in a
// warning over `parent`, when one of the boxes holds a text it cannot take.
bool champs_lisibles(QWidget* parent, std::initializer_list<const SpinNombre*> champs);

} // namespace inputs
