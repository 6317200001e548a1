// What the google-benchmark programs over a shop file share: their fixture
// built once for every benchmark, the event loop's work after a change, the
// worst iteration timed by hand, a reporter that keeps the means, and the run
// of the registered benchmarks under a Qt application.
#pragma once

#include "support/mesure.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// One `T` for the whole run, built on first use and never destroyed (the
// benchmarks come and go; their file stays until the process ends).
template <class T>
T& fixture()
{
    static T* t = new T;
    return *t;
}

// What the event loop does after each change: the events, and the deletion
// of the widgets let go (a bare processEvents() outside a running loop never
// deletes them, and the benchmark would measure a growing heap).
inline void evenements()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every iteration of `state` timed by hand: the worst, in milliseconds.
template <class F>
double pire_des_iterations(benchmark::State& state, F&& f)
{
    double pire = 0;
    for (auto _ : state)
        pire = std::max(pire, chrono_ms(f));
    return pire;
}

// Prints as the console reporter does, and keeps each benchmark's mean time
// per iteration (real time, in its unit) under its full name.
class Rapporteur : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> temps;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration)
                temps[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// One line per benchmark: its mean (from the reporter) and its worst.
inline void imprimer(const Rapporteur& rapport, const std::map<std::string, double>& pires)
{
    for (const auto& [nom, moyenne] : rapport.temps) {
        const auto p = pires.find(nom);
        std::printf("%-22s moyenne %8.1f ms, pire %8.1f ms\n", nom.c_str(), moyenne, p == pires.end() ? 0.0 : p->second);
    }
}

// Runs the registered benchmarks under an `Application` (offscreen), then
// `apres()` while it still lives.
template <class Application, class Apres>
int executer(int argc, char** argv, Apres&& apres)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    apres();
    return 0;
}

template <class Application>
int executer(int argc, char** argv)
{
    return executer<Application>(argc, argv, [] {});
}

} // namespace bench
