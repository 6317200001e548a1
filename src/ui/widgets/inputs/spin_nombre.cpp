#include "ui/widgets/inputs/spin_nombre.h"

#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>

namespace inputs {

SpinNombre::SpinNombre(Genre genre, QWidget* parent) : QDoubleSpinBox(parent), m_genre(genre)
{
    setDecimals(genre == Genre::Montant ? 0 : genre == Genre::Prix ? 2 : 3);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinNombre::suivre_le_texte);
    // A value set by the program writes the text with the editor's signals
    // blocked. A keystroke that reads gives both signals: announced once.
    connect(this, &QDoubleSpinBox::valueChanged, this, &SpinNombre::annoncer);
}

QString SpinNombre::corps(const QString& texte) const
{
    QString t = texte;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    return t.trimmed();
}

MontantLu SpinNombre::lire(const QString& texte) const
{
    RegleSaisie regle;
    regle.signe = minimum() < 0;
    regle.entier = m_genre == Genre::Montant;
    regle.decimales = decimals();
    regle.minimum = minimum();
    regle.maximum = maximum();
    regle.nature = m_genre == Genre::Quantite ? NatureSaisie::Quantite : NatureSaisie::Montant;
    return lire_saisie(corps(texte), regle);
}

MontantLu SpinNombre::lu() const
{
    return lire(text());
}

QValidator::State SpinNombre::validate(QString& text, int& pos) const
{
    Q_UNUSED(pos);
    // Nothing typed is ever dropped: a keystroke refused here would make
    // "1e20" read 120. What cannot be read stays Intermediate and is marked.
    return lire(text).ok() ? QValidator::Acceptable : QValidator::Intermediate;
}

double SpinNombre::valueFromText(const QString& text) const
{
    const MontantLu l = lire(text);
    return l.ok() ? *l.valeur : value();
}

QString SpinNombre::textFromValue(double v) const
{
    return m_genre == Genre::Prix ? texte_prix(v) : texte_saisie(v, decimals());
}

void SpinNombre::fixup(QString& input) const
{
    Q_UNUSED(input);   // a text is shown as typed until it reads
}

void SpinNombre::annoncer()
{
    if (m_annonce == text() && !m_annonce.isNull())
        return;
    m_annonce = text();
    emit saisie_changee();
}

void SpinNombre::suivre_le_texte()
{
    marquer();
    annoncer();
}

void SpinNombre::marquer()
{
    const QString t = corps(text());
    const MontantLu l = lire(text());
    const bool refuse = !t.isEmpty() && !l.ok();
    set_style_flag(this, INVALID, refuse);
    setToolTip(refuse ? texte_en_bulle(l.erreur) : QString());   // it quotes the text typed
}

bool SpinNombre::se_cache() const
{
    // Qt marks a window hidden before its keyboard leaves, and the box
    // itself once a widget holding it is hidden.
    return !isVisible() || window()->isHidden();
}

void SpinNombre::focusOutEvent(QFocusEvent* event)
{
    // Qt would put the last value back without a word; the text stays,
    // marked, so that the user sees what was not taken. A box being hidden
    // (the keyboard leaves it then) keeps an emptied text too.
    if (!lu().ok() && (!corps(text()).isEmpty() || se_cache())) {
        QCoreApplication::sendEvent(lineEdit(), event);
        QWidget::focusOutEvent(event);
        marquer();
        return;
    }
    // An emptied box gets its last value back: what it reads now. Nothing
    // is announced from a hide, which may come from the owner's destructor.
    QDoubleSpinBox::focusOutEvent(event);
    if (!se_cache())
        suivre_le_texte();
}

void SpinNombre::stepBy(int steps)
{
    // Over a text it cannot read, Qt writes the last value back and steps
    // nothing, with no signal: the figures follow what the box reads now.
    QDoubleSpinBox::stepBy(steps);
    suivre_le_texte();
}

template <typename Base>
void SpinNombre::garder_le_texte(Base base)
{
    const QString texte = lineEdit()->text();
    const bool illisible = !lu().ok();
    {
        const QSignalBlocker muet(this);
        base();
    }
    if (illisible && lineEdit()->text() != texte) {
        const QSignalBlocker muet(lineEdit());
        lineEdit()->setText(texte);
    }
}

void SpinNombre::hideEvent(QHideEvent* event)
{
    garder_le_texte([&] { QDoubleSpinBox::hideEvent(event); });
}

void SpinNombre::showEvent(QShowEvent* event)
{
    garder_le_texte([&] { QDoubleSpinBox::showEvent(event); });
}

void SpinNombre::closeEvent(QCloseEvent* event)
{
    garder_le_texte([&] { QDoubleSpinBox::closeEvent(event); });
}

void SpinNombre::keyPressEvent(QKeyEvent* event)
{
    const bool entree = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (entree && !corps(text()).isEmpty() && !lu().ok()) {
        marquer();
        event->ignore();   // the dialog's default button asks champs_lisibles()
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

bool champs_lisibles(QWidget* parent, std::initializer_list<const SpinNombre*> champs)
{
    for (const SpinNombre* champ : champs) {
        if (!champ)
            continue;
        const MontantLu l = champ->lu();
        if (l.ok())
            continue;
        const_cast<SpinNombre*>(champ)->setFocus();
        boite::warning(parent, QStringLiteral("Saisie invalide"), l.erreur);
        return false;
    }
    return true;
}

} // namespace inputs
