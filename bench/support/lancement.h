// What the google-benchmark programs over a shop file share: their fixture
// built once for every benchmark, the event loop's work after a change, and
// the run of the registered benchmarks under a Qt application.
#pragma once

#include "support/mesure.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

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
