// The GUI thread as the user feels it, for screens that read on workers: a
// zero-delay timer fires whenever the event loop is free, so each gap
// between two of its ticks is a turn the thread spent elsewhere (building,
// painting, showing figures). QtCore only.
#pragma once

#include "support/mesure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

class Guet {
public:
    // Called at each tick, after the gap is noted.
    std::function<void()> a_chaque_tour;

    Guet()
    {
        m_tic.setInterval(0);
        QObject::connect(&m_tic, &QTimer::timeout, [this] {
            m_ecarts.push_back(double(m_tour.nsecsElapsed()) / 1e6);
            m_tour.restart();
            if (a_chaque_tour)
                a_chaque_tour();
        });
    }
    void demarrer()
    {
        m_ecarts.clear();
        m_tour.start();
        m_tic.start();
    }
    void arreter() { m_tic.stop(); }
    // The turn that was under way when the watch started (up to the first tick).
    double premier() const { return m_ecarts.empty() ? 0 : m_ecarts.front(); }
    // The turn that just ended (read from a_chaque_tour).
    double dernier() const { return m_ecarts.empty() ? 0 : m_ecarts.back(); }
    // The longest turn after the first.
    double pire_ensuite() const
    {
        return m_ecarts.size() < 2 ? 0 : *std::max_element(m_ecarts.begin() + 1, m_ecarts.end());
    }
    double pire() const { return std::max(premier(), pire_ensuite()); }

private:
    QTimer m_tic;
    QElapsedTimer m_tour;
    std::vector<double> m_ecarts;
};

// One wait for a screen's figures: until they were in, and the longest turn
// of the GUI thread meanwhile (the starting call's own included).
struct Attente {
    double duree = 0;
    double pire_tour = 0;
};

// Runs `declencher()` and then the event loop until `fini()`.
template <class Declencher, class Fini>
Attente attendre(Declencher&& declencher, Fini&& fini, int limite_ms = 120000)
{
    Attente a;
    Guet guet;
    QElapsedTimer t;
    guet.demarrer();
    t.start();
    declencher();
    while (!fini()) {
        if (t.elapsed() > limite_ms)
            throw std::runtime_error("les chiffres ne sont jamais arrivés");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    a.duree = double(t.nsecsElapsed()) / 1e6;
    // The tick of the turn that showed the figures may still be due.
    QCoreApplication::processEvents();
    a.pire_tour = guet.pire();
    guet.arreter();
    return a;
}

// `fois` waits (plus one untimed first), their durations and longest turns.
// `declencher` takes the round's index, `fois` for the untimed one (so that
// rounds alternating two filters change them at every round).
// `preparer`, untimed, runs before each of them (what a round needs set up
// that is not what is measured).
template <class Declencher, class Fini>
std::pair<Mesure, Mesure> mesurer_attentes(int fois, Declencher&& declencher, Fini&& fini,
                                           const std::function<void()>& preparer = {})
{
    if (preparer)
        preparer();
    (void)attendre([&] { declencher(fois); }, fini);
    std::vector<double> durees, tours;
    for (int i = 0; i < fois; ++i) {
        if (preparer)
            preparer();
        const Attente a = attendre([&] { declencher(i); }, fini);
        durees.push_back(a.duree);
        tours.push_back(a.pire_tour);
    }
    return {resumer(durees), resumer(tours)};
}

} // namespace bench
