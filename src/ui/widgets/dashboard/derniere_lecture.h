#pragma once
// A widget's reads on a worker, of which only the latest is shown: a read
// started again (a refresh, another period) makes the results of the
// earlier ones ignored when they arrive, so an old figure never replaces a
// newer one.

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

class DerniereLecture {
public:
    // Runs `lire` on a worker; `afficher` takes its result on `proprietaire`'s
    // thread when it is still the latest read.
    template <class Lire, class Afficher>
    void lancer(QObject* proprietaire, Lire lire, Afficher afficher)
    {
        using Resultat = std::invoke_result_t<Lire>;
        const int generation = ++m_generation;
        m_attendue = generation;
        auto* suivi = new QFutureWatcher<Resultat>(proprietaire);
        QObject::connect(suivi, &QFutureWatcherBase::finished, proprietaire,
                         [this, suivi, generation, afficher = std::move(afficher)] {
                             suivi->deleteLater();
                             if (generation != m_attendue)
                                 return;
                             m_attendue = 0;
                             afficher(suivi->result());
                         });
        suivi->setFuture(QtConcurrent::run(std::move(lire)));
    }
    // A read started and not shown yet.
    bool en_cours() const { return m_attendue != 0; }
    // A read was ever started.
    bool commencee() const { return m_generation != 0; }

private:
    int m_generation = 0;
    int m_attendue = 0;   // the read whose result is awaited, 0: none
};
