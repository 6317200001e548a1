#pragma once
// Runs one accounting export job off the GUI thread: the screen stays
// usable, a progress dialog ("Export en cours…") appears when the job takes
// more than 300 ms, and its "Annuler" stops the job, which then writes no
// file. The job was built on the GUI thread (TravauxExport), so it writes
// the books as they stood then. One runner per job; it may be dropped
// early (it then stops the job and waits for it).
#include "core/services/comptabilite/travaux_export.h"
#include "docs/document.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>


class QWidget;

class LanceurExport : public QObject {
    Q_OBJECT
public:
    inline static const QString TEXTE = QStringLiteral("Export en cours…");
    static constexpr int DELAI_MS = 300;

    LanceurExport(comptabilite::TravailExport travail, QWidget* parent);
    ~LanceurExport() override;

    void demarrer();
    bool en_cours() const { return m_veilleur.isRunning(); }
    // Created by demarrer(); shown once the job has run DELAI_MS.
    QProgressDialog* dialogue() const { return m_dialogue; }
    const docs::Resultat& resultat() const { return m_resultat; }
    // Asks the job to stop, as "Annuler" does.
    void annuler();

signals:
    // On the GUI thread once the job has ended, stopped or not.
    void termine(const docs::Resultat& resultat);

private:
    struct Etat {
        std::atomic<bool> arret{false};
        std::atomic<qint64> fait{0};
        std::atomic<qint64> total{0};
    };

    void actualiser();
    void finir();

    comptabilite::TravailExport m_travail;
    QPointer<QWidget> m_parent;
    std::shared_ptr<Etat> m_etat = std::make_shared<Etat>();
    QFutureWatcher<docs::Resultat> m_veilleur;
    // Owned by the parent window too, which may go first.
    QPointer<QProgressDialog> m_dialogue;
    QTimer m_minuterie;
    docs::Resultat m_resultat;
};
