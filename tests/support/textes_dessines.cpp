/*
 * Renders a widget onto a fake paint device whose engine records text items and discards the other
 * drawing. textes_dessines sizes the device like the widget, lets Qt paint into it, then reads
 * back the list gathered by the engine.
 */
#include "support/textes_dessines.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>

namespace test_support {

namespace {

class MoteurQuiLit : public QPaintEngine {
public:
    QStringList textes;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { textes << item.text(); }
    // Qt's own versions of these two call each other.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // Empty overrides of both this and drawPolygon are needed: leaving the two base versions in
    // place would recurse without end.
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return QPaintEngine::User; }
};

class PageQuiLit : public QPaintDevice {
public:
    explicit PageQuiLit(QSize taille) : m_taille(taille) {}
    QPaintEngine* paintEngine() const override { return &m_moteur; }
    QStringList textes() const { return m_moteur.textes; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_taille.width();
        case PdmHeight:
            return m_taille.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // Logical and physical resolutions agree.
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 1 << 24;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_taille;
    // Mutable because paintEngine() is const yet must hand out a pointer through which painting
    // changes the engine.
    mutable MoteurQuiLit m_moteur;
};

} // namespace

QStringList textes_dessines(QWidget& w)
{
    PageQuiLit page(w.size());
    // An empty region means the whole widget. Passing DrawChildren alone replaces the default
    // flags, so the window background is not asked for.
    w.render(&page, QPoint(), QRegion(), QWidget::DrawChildren);
    return page.textes();
}

} // namespace test_support
