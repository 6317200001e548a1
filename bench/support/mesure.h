// Timing shared by the hand-written benchmarks: a number of timed rounds of
// one call, their mean and worst in milliseconds, and the lines that print
// them beside a baseline. Needs QtCore only, so that the accounting benches,
// which link no widgets, use it as well.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace bench {

// The resident memory of this process in MB (Linux; 0 elsewhere).
inline double rss_mo()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Mean and worst of a series of rounds, in milliseconds.
struct Mesure {
    double moyenne = 0;
    double pire = 0;
};

// The mean and the worst of the rounds given, in milliseconds.
inline Mesure resumer(const std::vector<double>& ms)
{
    Mesure m;
    if (ms.empty())
        return m;
    for (double v : ms)
        m.moyenne += v;
    m.moyenne /= double(ms.size());
    m.pire = *std::max_element(ms.begin(), ms.end());
    return m;
}

// The largest value of a series; also a google-benchmark statistic
// (`ComputeStatistics("max", bench::pire)`).
inline double pire(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

inline double moyenne(const std::vector<double>& v)
{
    return resumer(v).moyenne;
}

// Milliseconds taken by one call of `f`.
template <class F>
double chrono_ms(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Options {
    // One untimed call before the rounds, to warm the caches.
    bool echauffement = false;
    // Untimed, before every call (the warm-up included): what a round needs
    // set up that is not what is measured.
    std::function<void()> preparer;
};

// The usual options: one warm-up call, nothing to prepare.
inline const Options a_chaud{.echauffement = true, .preparer = {}};

// `fois` timed calls of `f`. `f` takes the round's index (0 to fois - 1) or
// nothing; the warm-up, when asked for, is given index 0.
template <class F>
Mesure mesurer(int fois, F&& f, const Options& o = {})
{
    const auto appel = [&](int i) {
        if constexpr (std::is_invocable_v<F&, int>)
            f(i);
        else
            f();
    };
    if (o.echauffement) {
        if (o.preparer)
            o.preparer();
        appel(0);
    }
    std::vector<double> ms;
    ms.reserve(std::size_t(std::max(fois, 0)));
    for (int i = 0; i < fois; ++i) {
        if (o.preparer)
            o.preparer();
        ms.push_back(chrono_ms([&] { appel(i); }));
    }
    return resumer(ms);
}

// A label padded to `largeur` characters, not bytes: labels hold accented letters.
inline std::string libelle(const char* nom, int largeur)
{
    return QString::fromUtf8(nom).leftJustified(largeur).toStdString();
}

// Ratio of the means, 0 when the baseline took no time.
inline double ratio(const Mesure& m, const Mesure& base)
{
    return base.moyenne > 0 ? m.moyenne / base.moyenne : 0.0;
}

// How a figure is written: field width and decimals; `micro` writes
// microseconds instead of milliseconds.
struct Chiffres {
    int largeur = 8;
    int decimales = 2;
    bool micro = false;
};

// "   12.34 ms (pire    15.60)": a measure inside a line of one's own.
inline std::string texte(const Mesure& m, const Chiffres& c = {})
{
    const double k = c.micro ? 1000.0 : 1.0;
    char tampon[96];
    std::snprintf(tampon, sizeof tampon, "%*.*f %s (pire %*.*f)", c.largeur, c.decimales, m.moyenne * k,
                  c.micro ? "us" : "ms", c.largeur, c.decimales, m.pire * k);
    return tampon;
}

// "  label   12.34 ms (pire 15.60) /    10.00 ms (pire 11.00) = 1.23   objectif : < 1.5":
// a measure, its baseline, the ratio of their means and the goal on one line.
inline void ligne_objectif(const char* nom, int largeur_nom, const Mesure& m, const Mesure& base, const char* objectif,
                           const Chiffres& c = {})
{
    std::printf("  %s %s / %s = %.2f   objectif : %s\n", libelle(nom, largeur_nom).c_str(), texte(m, c).c_str(),
                texte(base, c).c_str(), ratio(m, base), objectif);
}

// Widths of the two-line form: the label's column and the figures'.
struct Colonnes {
    int nom = 34;
    int chiffres = 8;
};

// "label      moyenne    12.34 ms  pire    15.60 ms"
inline void ligne(const char* nom, const Mesure& m, const Colonnes& c = {})
{
    std::printf("%s moyenne %*.2f ms  pire %*.2f ms\n", libelle(nom, c.nom).c_str(), c.chiffres, m.moyenne, c.chiffres,
                m.pire);
}

// "label      rapport : 1.23"
inline void ligne_rapport(const char* nom, double r, const Colonnes& c = {})
{
    std::printf("%s rapport : %.2f\n", libelle(nom, c.nom).c_str(), r);
}

// The measure, its baseline and the ratio of their means, then a blank line.
inline void rapport(const char* nom, const Mesure& m, const char* base_nom, const Mesure& base, const Colonnes& c = {})
{
    ligne(nom, m, c);
    ligne(base_nom, base, c);
    ligne_rapport(nom, ratio(m, base), c);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace bench
