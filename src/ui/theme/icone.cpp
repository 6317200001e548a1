/*
 * Turns icon names into QIcon objects drawn from SVG files. icone() looks in a cache keyed by name
 * and colour, then checks the colour, finds the file through icon_path() and assets_dir(), and
 * wraps the parsed renderer in a SvgColourEngine. The engine renders at the size Qt asks for and
 * keeps each pixmap for the next request. Icons of the same name share one renderer, and both
 * caches are freed with the application object.
 */
#include "ui/theme/icone.h"

#include "core/utils/helpers.h"

#include "ui/theme/colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QtDebug>
#include <memory>

namespace theme {

namespace {

const QStringList& prefixes()
{
    static const QStringList p{QStringLiteral("fa5s"), QStringLiteral("fa5r"), QStringLiteral("fa5b"),
                               QStringLiteral("fa6s"), QStringLiteral("fa6r"), QStringLiteral("fa6b"),
                               QStringLiteral("mdi6")};
    return p;
}

// Draws one monochrome SVG in one colour at any size, keeping its aspect
// ratio centred in the square, and reports its name as the icon's name.
class SvgColourEngine final : public QIconEngine {
public:
    SvgColourEngine(QString name, std::shared_ptr<QSvgRenderer> renderer, QColor colour)
        : m_name(std::move(name)), m_renderer(std::move(renderer)), m_colour(colour)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units: at a ratio of 2.0 a 16x16 icon is rendered at 32x32
        // pixels and drawn into the 16x16 rectangle, which keeps it sharp.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = pixmap_at(rect.size() * dpr, mode, state);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap_at(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgColourEngine(m_name, m_renderer, m_colour); }
    QString key() const override { return QStringLiteral("PelvorSvgColour"); }
    QString iconName() override { return m_name; }
    bool isNull() override { return !m_renderer || !m_renderer->isValid(); }

private:
    QPixmap pixmap_at(const QSize& size, QIcon::Mode mode, QIcon::State)
    {
        if (size.isEmpty())
            return {};
        // Width takes the high 32 bits, height starts at bit 2, and the four icon modes (0 to 3)
        // fill the low two bits, so 16x16 Disabled is (16 << 32) | 64 | 1. The state is left out
        // because it does not change the drawing.
        const quint64 key = (quint64(size.width()) << 32) | (quint64(size.height()) << 2) | quint64(mode);
        const auto hit = m_pixmaps.constFind(key);
        if (hit != m_pixmaps.constEnd())
            return hit.value();

        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            QSizeF box = m_renderer->viewBoxF().size();
            if (box.isEmpty())
                box = QSizeF(m_renderer->defaultSize());
            // A 512x448 view box asked for at 24x24 becomes 24x21, with 1.5 pixels left above and
            // below.
            box.scale(QSizeF(size), Qt::KeepAspectRatio);
            const QRectF target((size.width() - box.width()) / 2.0, (size.height() - box.height()) / 2.0,
                                box.width(), box.height());
            m_renderer->render(&p, target);
            // SourceIn keeps only the coverage of what was just rendered, so the fill replaces the
            // SVG's own colours and leaves the smooth edges. It has to follow render(), since on a
            // transparent image this fill leaves nothing.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor c = m_colour;
            if (mode == QIcon::Disabled)
                c.setAlphaF(c.alphaF() * 0.4f);
            p.fillRect(img.rect(), c);
        }
        QPixmap pm = QPixmap::fromImage(img);
        m_pixmaps.insert(key, pm);
        return pm;
    }

    QString m_name;
    std::shared_ptr<QSvgRenderer> m_renderer;
    QColor m_colour;
    QHash<quint64, QPixmap> m_pixmaps;
};

// Heap-held so that its pixmaps and renderers go away with the application
// object, not after it.
struct IconCache {
    QHash<QString, QIcon> icons;
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
};
IconCache* g_cache = nullptr;

IconCache& icon_cache()
{
    if (!g_cache) {
        g_cache = new IconCache;
        // Runs when the application object is destroyed. Resetting the pointer lets a later
        // application object in the same process get a new cache and register the routine again.
        qAddPostRoutine([] {
            delete g_cache;
            g_cache = nullptr;
        });
    }
    return *g_cache;
}

} // namespace

QString assets_dir()
{
    // Tests point at the build's assets; the program finds them beside itself.
    const QString env = qEnvironmentVariable("PELVOR_ASSETS");
    if (!env.isEmpty() && QFileInfo(env).isDir())
        return QDir::cleanPath(env);
    return QDir::cleanPath(get_resource_path(QStringLiteral("assets")));
}

QString icon_path(const QString& name)
{
    // Only "<known prefix>.<plain icon name>": a name never leaves the icons folder.
    static const QRegularExpression form(QStringLiteral("^([a-z0-9]+)\\.([a-z0-9][a-z0-9-]*)$"));
    const auto m = form.match(name);
    // "fa5s.store" becomes icons/fa5s/store.svg under the assets folder; an unlisted prefix stops
    // here, before the disk is touched.
    if (!m.hasMatch() || !prefixes().contains(m.captured(1)))
        return {};
    const QString path = assets_dir() + QStringLiteral("/icons/") + m.captured(1) + QLatin1Char('/')
                         + m.captured(2) + QStringLiteral(".svg");
    return QFileInfo(path).isFile() ? path : QString();
}

QIcon icone(const QString& name, const QString& colour)
{
    const QString colour_text = colour.isEmpty() ? QString::fromLatin1(ICON_DEFAULT_COLOR) : colour;
    const QString key = name + QLatin1Char('|') + colour_text;
    // GUI thread only.
    auto& cache = icon_cache().icons;
    auto& renderers = icon_cache().renderers;
    const auto hit = cache.constFind(key);
    if (hit != cache.constEnd())
        return hit.value();

    const QColor c = to_qcolor(colour_text);
    if (!c.isValid()) {
        qWarning().noquote() << QStringLiteral("⚠️ Couleur d'icône inconnue : %1 (%2)").arg(colour_text, name);
        return {};
    }
    // A second colour of a known name reuses the parsed file. Failures are not stored, so the next
    // request looks for the file again and logs again.
    std::shared_ptr<QSvgRenderer> renderer = renderers.value(name);
    if (!renderer) {
        const QString path = icon_path(name);
        if (path.isEmpty()) {
            qWarning().noquote() << QStringLiteral("⚠️ Icône introuvable : %1").arg(name);
            return {};
        }
        renderer = std::make_shared<QSvgRenderer>(path);
        if (!renderer->isValid()) {
            qWarning().noquote() << QStringLiteral("⚠️ Icône illisible : %1").arg(path);
            return {};
        }
        renderers.insert(name, renderer);
    }
    // QIcon takes ownership of the engine; the cached copy and the returned one share it, and with
    // it the pixmaps already drawn.
    QIcon icon(new SvgColourEngine(name, renderer, c));
    cache.insert(key, icon);
    return icon;
}

} // namespace theme
