#include "ui/widgets/etiquette_elidee.h"

#include "core/utils/texte_saisi.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

// What a label of this kind asks for at least: a few characters.
constexpr int CARACTERES_MINIMUM = 8;

} // namespace

EtiquetteElidee::EtiquetteElidee(const QString& texte, QWidget* parent) : QLabel(texte, parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize EtiquetteElidee::entiere() const
{
    if (m_mesure.isEmpty() || m_mesure_de != text() || m_mesure_police != font()) {
        const QFontMetrics fm = fontMetrics();
        m_mesure_de = text();
        m_mesure_police = font();
        const QString ligne = sur_une_ligne(m_mesure_de);
        // Its letters' width rounded up: the cut compares the exact width,
        // and a text a fraction of a pixel wider than its room is cut. The
        // height of the fonts its letters fall back on (an emoji's) too.
        m_mesure = {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(ligne))),
                    std::max(fm.height(), fm.boundingRect(ligne).height())};
    }
    const QMargins m = contentsMargins();
    const int marge = 2 * margin();
    return m_mesure + QSize(m.left() + m.right() + marge, m.top() + m.bottom() + marge);
}

QSize EtiquetteElidee::minimumSizeHint() const
{
    const QSize entier = entiere();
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
    const QSize entier = entiere();
    if (m_caracteres_voulus <= 0)
        return {minimumSizeHint().width(), entier.height()};
    const QMargins m = contentsMargins();
    const int voulue = fontMetrics().averageCharWidth() * m_caracteres_voulus + m.left() + m.right();
    return {std::max(minimumSizeHint().width(), std::min(entier.width(), voulue)), entier.height()};
}

void EtiquetteElidee::paintEvent(QPaintEvent* event)
{
    const QRect place = contentsRect();
    // One line: a text of several (an address) shows its breaks as ", ".
    const QString ligne = sur_une_ligne(text());
    const QString dessin = fontMetrics().elidedText(ligne, Qt::ElideRight, place.width());
    // Whole in its tooltip when cut; the tooltip written once per text.
    const QString bulle_de = dessin == ligne ? QString() : text();
    if (bulle_de != m_bulle_de) {
        m_bulle_de = bulle_de;
        setToolTip(texte_en_bulle(bulle_de));
    }
    QFrame::paintEvent(event);
    QPainter p(this);
    style()->drawItemText(&p, place, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          dessin, foregroundRole());
}
