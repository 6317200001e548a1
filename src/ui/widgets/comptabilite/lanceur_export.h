#pragma once
// Runs one accounting export job off the GUI thread: the screen stays
// usable, a progress dialog ("Export en cours…") appears when the job takes
// more than 300 ms, and never again once the job has ended, whatever the
// caller shows then; its "Annuler" stops the job, which then writes no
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
#include <functional>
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
    // Whether the user (or annuler()) asked the job to stop.
    bool annule() const { return m_etat->arret.load(); }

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

namespace compta_ui {

// The name an export proposes: `sujet`, today's date and the extension
// ("journal_2026-12-27.xlsx").
QString nom_export(const QString& sujet, const QString& extension);

// The file an export writes to: `choisir` when set (tests answer it), else
// the save dialog over `page` with `titre`, starting on `nom_propose` in the
// user's documents folder, and `filtre`. An empty answer is a cancel.
// `extension`: the one the export's writer puts on a name without it
// (compared with case), which the dialog then puts on before Qt looks for
// the file; empty for a writer that adds none (Qt's own dialog).
using ChoixFichier = std::function<QString(QWidget* page)>;
QString choisir_fichier(QWidget* page, const ChoixFichier& choisir, const QString& titre, const QString& filtre,
                        const QString& nom_propose, const QString& extension);

// A statement page's export: asks for the file, builds the job for it (on
// the GUI thread, so the file holds the books as they stand now) and runs
// it in a runner over the page. Success: box "Export", "Exporté vers " and
// the file written (with the suffix the writer added); failure: box
// "Erreur", "Erreur lors de l'export" and the reason; a cancelled file
// choice or a stopped job says nothing. The runner, returned for tests
// (null when nothing started), deletes itself once the answer is shown.
LanceurExport* exporter_page(QWidget* page, const ChoixFichier& choisir, const QString& titre,
                             const QString& filtre, const QString& nom_propose, const QString& extension,
                             const std::function<comptabilite::TravailExport(const QString& fichier)>& travail);

} // namespace compta_ui
