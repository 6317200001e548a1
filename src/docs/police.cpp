/*
 * Registers the Liberation Sans faces and builds, measures and filters text with them. The style
 * setters of police() go through enregistrer_polices(), which does its folder search a single time
 * for the process and remembers the outcome in g_enregistrees. Measuring uses a writer kept per
 * thread, so threads share no paint device. texte_imprimable() checks characters against the face
 * of the font it is given, so callers pass the same font they will lay the text out with.
 */
#include "docs/police.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QRawFont>
#include <QStringList>

#include <memory>
#include <mutex>

namespace docs {

namespace {

const QStringList& faces()
{
    static const QStringList noms{QStringLiteral("LiberationSans-Regular.ttf"),
                                  QStringLiteral("LiberationSans-Bold.ttf"),
                                  QStringLiteral("LiberationSans-Italic.ttf"),
                                  QStringLiteral("LiberationSans-BoldItalic.ttf")};
    return noms;
}

QStringList dossiers_candidats()
{
    // Order matters: registration stops at the first folder that yields a face, so the environment
    // variable overrides the program's folder, which overrides the system's.
    QStringList dossiers;
    const QString env = qEnvironmentVariable("PELVOR_ASSETS");
    if (!env.isEmpty())
        dossiers << QDir(env).filePath(QStringLiteral("fonts"));
    // applicationDirPath() needs an application object. A first call made before one exists skips
    // this folder, and the search is not repeated later.
    if (QCoreApplication::instance())
        dossiers << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/fonts"));
    dossiers << QStringLiteral("/usr/share/fonts/truetype/liberation2")
             << QStringLiteral("/usr/share/fonts/truetype/liberation");
    return dossiers;
}

// Written only inside the call_once of enregistrer_polices() and read after it, which orders the
// two across threads without a lock or an atomic.
bool g_enregistrees = false;

} // namespace

QString famille_police()
{
    return QStringLiteral("Liberation Sans");
}

bool enregistrer_polices()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString& dossier : dossiers_candidats()) {
            int ok = 0;
            for (const QString& face : faces()) {
                const QString chemin = QDir(dossier).filePath(face);
                // addApplicationFont() returns -1 on failure. A folder holding only some of the
                // faces is still accepted, and the missing ones are not looked for in the next
                // folder.
                if (QFileInfo(chemin).isFile() && QFontDatabase::addApplicationFont(chemin) >= 0)
                    ++ok;
            }
            if (ok > 0) {
                g_enregistrees = true;
                return;
            }
        }
        qWarning("Police Liberation Sans introuvable : les documents prennent la police du système.");
    });
    return g_enregistrees;
}

QFont police(double taille, bool gras, bool italique)
{
    enregistrer_polices();
    QFont f(famille_police());
    // Qt wants a point size above zero, so 0 or a negative size becomes 10.
    f.setPointSizeF(taille > 0 ? taille : 10.0);
    f.setBold(gras);
    f.setItalic(italique);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferOutline));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPaintDevice* appareil_en_points()
{
    // One writer a thread: documents are also built off the main thread.
    thread_local QBuffer tampon;
    // Built after the buffer it writes to, hence destroyed before it when the thread ends.
    thread_local const std::unique_ptr<QPdfWriter> appareil = [] {
        tampon.open(QIODevice::WriteOnly);
        auto w = std::make_unique<QPdfWriter>(&tampon);
        w->setResolution(72);
        return w;
    }();
    return appareil.get();
}

double largeur_en_points(const QString& texte, const QFont& font)
{
    return QFontMetricsF(font, appareil_en_points()).horizontalAdvance(texte);
}

namespace {

// The marks that set a text's direction: the face has no glyph for them,
// yet Qt's layout reads them and draws nothing, so an isolated name turns
// only itself on paper as on screen.
bool marque_de_direction(char32_t code)
{
    return code == 0x200E || code == 0x200F || code == 0x061C || (code >= 0x202A && code <= 0x202E)
           || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

QString texte_imprimable(const QString& texte, const QFont& font)
{
    // Latin text (what nearly every record holds) is all in the face.
    bool latin = true;
    // Characters below U+0250 skip the face lookup and return unchanged, except the three controls
    // rewritten below. Surrogates start at U+D800, so an emoji takes the slow path.
    for (const QChar c : texte)
        if (c.unicode() >= 0x0250 || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
            latin = false;
            break;
        }
    if (latin)
        return texte;
    // The face itself, not Qt's fallback chain: a glyph found only in
    // another font is what must go.
    const QRawFont brute = QRawFont::fromFont(font);
    QString sortie;
    sortie.reserve(texte.size());
    for (auto it = texte.cbegin(); it != texte.cend(); ++it) {
        char32_t code = it->unicode();
        // The end test comes before the look at the next unit. A lone surrogate is no pair and is
        // tested under its own code.
        const bool paire = it->isHighSurrogate() && (it + 1) != texte.cend() && (it + 1)->isLowSurrogate();
        if (paire)
            code = QChar::surrogateToUcs4(*it, *(it + 1));
        if (code == U'\n' || code == 0x2028) {
            // A line separator breaks the line inside the same paragraph: "a\r\nb" becomes a,
            // U+2028, b.
            sortie += QChar(QChar::LineSeparator);
        } else if (code == U'\t') {
            sortie += QLatin1Char(' ');
        } else if (code == U'\r') {
            // dropped: "\r\n" is one break
        } else if (code == U' ' || code == 0xA0 || code == 0x202F || marque_de_direction(code)
                   || brute.supportsCharacter(code)) {
            if (paire) {
                sortie += *it;
                sortie += *(it + 1);
            } else {
                sortie += *it;
            }
        }
        // The low half goes with its pair, whether that was kept or dropped.
        if (paire)
            ++it;
    }
    return sortie;
}

} // namespace docs
