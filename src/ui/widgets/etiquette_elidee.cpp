#include "ui/widgets/etiquette_elidee.h"

#include <QPainter>
#include <QStyle>

namespace {

// What a label of this kind asks for at least: a few characters.
constexpr int CARACTERES_MINIMUM = 8;

} // namespace

EtiquetteElidee::EtiquetteElidee(const QString& texte, QWidget* parent) : QLabel(texte, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize EtiquetteElidee::minimumSizeHint() const
{
    const QSize entier = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    const int largeur = fontMetrics().averageCharWidth() * CARACTERES_MINIMUM + m.left() + m.right();
    return {std::min(entier.width(), largeur), entier.height()};
}

void EtiquetteElidee::set_caracteres_voulus(int caracteres)
{
    m_caracteres_voulus = caracteres;
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    updateGeometry();
}

QSize EtiquetteElidee::sizeHint() const
{
    const QSize entier = QLabel::sizeHint();
    if (m_caracteres_voulus <= 0)
        return {minimumSizeHint().width(), entier.height()};
    const QMargins m = contentsMargins();
    const int voulue = fontMetrics().averageCharWidth() * m_caracteres_voulus + m.left() + m.right();
    return {std::max(minimumSizeHint().width(), std::min(entier.width(), voulue)), entier.height()};
}

void EtiquetteElidee::paintEvent(QPaintEvent* event)
{
    const QRect place = contentsRect();
    const QString dessin = fontMetrics().elidedText(text(), Qt::ElideRight, place.width());
    const QString bulle = dessin == text() ? QString() : text();
    if (toolTip() != bulle)
        setToolTip(bulle);
    QFrame::paintEvent(event);
    QPainter p(this);
    style()->drawItemText(&p, place, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          dessin, foregroundRole());
}
