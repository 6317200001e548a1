/*
 * Runs an export job on a pool thread while the GUI thread shows its progress, then reports the
 * outcome. exporter_page() asks for the file, builds the job, connects the answer boxes and starts
 * a LanceurExport. Worker and runner share only an Etat of atomics: the worker writes its counts
 * there and reads the stop flag, and a timer carries the counts to the dialog. When the future
 * finishes, finir() closes the dialog for good before it emits termine, so a box opened by the
 * receiver is not covered.
 */
#include "ui/widgets/comptabilite/lanceur_export.h"

#include "core/db/erreurs_db.h"
#include "core/platform/app_data.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/dialogs/enregistrer_sous.h"

#include <QDate>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QtConcurrent>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.lanceur_export");

// The runner's progress dialog, which refuses to show once the job has
// ended. QProgressDialog keeps a show timer of its own (four seconds from
// its making, restarted by a value at the minimum), and a caller's answer
// box runs a modal loop that keeps the hidden dialog alive past its
// deferred deletion: without this the timer brings it back over that box,
// window-modal, and the box takes no click.
class DialogueProgression final : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

    void clore()
    {
        m_clos = true;
        hide();
    }

    void setVisible(bool visible) override
    {
        // show() and the dialog's own timer both come through this virtual method, so one test
        // here stops them all. Hiding still passes, which clore() relies on after setting the
        // flag.
        if (visible && m_clos)
            return;
        QProgressDialog::setVisible(visible);
    }

private:
    bool m_clos = false;
};

} // namespace

LanceurExport::LanceurExport(comptabilite::TravailExport travail, QWidget* parent)
    : QObject(parent), m_travail(std::move(travail)), m_parent(parent)
{
    // Connected before demarrer() sets a future, so even a job that ends at once reaches finir().
    connect(&m_veilleur, &QFutureWatcher<docs::Resultat>::finished, this, &LanceurExport::finir);
    m_minuterie.setInterval(100);
    connect(&m_minuterie, &QTimer::timeout, this, &LanceurExport::actualiser);
}

LanceurExport::~LanceurExport()
{
    // The flag goes first, otherwise the wait would last for the whole export. The job sees it at
    // its next progress report. The dialog may already be gone with its parent; the QPointer is
    // then null and the delete does nothing.
    m_etat->arret = true;
    m_veilleur.waitForFinished();
    delete m_dialogue;
}

void LanceurExport::demarrer()
{
    if (m_veilleur.isRunning() || !m_travail)
        return;
    // A range of 0 to 0 shows a busy bar until the job announces a total.
    m_dialogue = new DialogueProgression(TEXTE, QStringLiteral("Annuler"), 0, 0, m_parent);
    m_dialogue->setWindowTitle(QStringLiteral("Export"));
    m_dialogue->setWindowModality(Qt::WindowModal);
    // With the automatic close and reset, reaching the maximum would hide the dialog while the job
    // is still running.
    m_dialogue->setAutoClose(false);
    m_dialogue->setAutoReset(false);
    m_dialogue->setMinimumDuration(DELAI_MS);
    m_dialogue->setMinimumWidth(360);
    connect(m_dialogue, &QProgressDialog::canceled, this, &LanceurExport::annuler);
    // Shows the dialog even if the job has not reported any progress yet. With `this` as context
    // the call is dropped if the runner is destroyed first.
    QTimer::singleShot(DELAI_MS, this, [this] {
        if (m_veilleur.isRunning() && m_dialogue)
            m_dialogue->show();
    });

    // The worker gets its own copies of the state and the job, never `this`, so it does not touch
    // the runner's members.
    std::shared_ptr<Etat> etat = m_etat;
    comptabilite::TravailExport travail = std::move(m_travail);
    m_veilleur.setFuture(QtConcurrent::run([etat, travail]() -> docs::Resultat {
        // An exception left to escape would be kept in the future and thrown again by result() in
        // finir(), on the GUI thread.
        try {
            return travail([etat](qint64 fait, qint64 total) {
                etat->fait = fait;
                etat->total = total;
                // False asks the job to stop.
                return !etat->arret.load();
            });
        } catch (...) {
            // A job reports its failures itself; this is the last guard.
            docs::Resultat r;
            r.message = QStringLiteral("L'export a échoué de façon inattendue.");
            return r;
        }
    }));
    m_minuterie.start();
}

void LanceurExport::annuler()
{
    // Only a request: the job still has to return, and termine follows as usual. The flag stays
    // set, so annule() can tell a stop from a failure afterwards.
    m_etat->arret = true;
    if (m_dialogue)
        m_dialogue->setLabelText(QStringLiteral("Annulation…"));
}

void LanceurExport::actualiser()
{
    if (!m_dialogue)
        return;
    const qint64 total = m_etat->total;
    // No total reported yet: the bar stays busy, and the division below is avoided.
    if (total <= 0)
        return;
    // The dialog counts in int: a share of a thousand says enough.
    m_dialogue->setMaximum(1000);
    // Multiplied before dividing, since whole numbers would lose the fraction: 250 of 2000 gives
    // 125. The two counts are read separately and may come from different reports, hence the cap
    // at 1000. On a modal dialog setValue() processes events, so finir() may run inside it;
    // nothing may use the dialog afterwards.
    m_dialogue->setValue(int(std::min<qint64>(1000, m_etat->fait * 1000 / total)));
}

void LanceurExport::finir()
{
    m_minuterie.stop();
    m_resultat = m_veilleur.result();
    if (m_dialogue) {
        // The cast holds because demarrer() creates no other kind of dialog. deleteLater() alone
        // would leave the dialog alive during a receiver's modal box.
        static_cast<DialogueProgression*>(m_dialogue.data())->clore();
        m_dialogue->deleteLater();
        m_dialogue = nullptr;
    }
    // Emitted last, with the result stored and the dialog dropped, because a receiver may run an
    // event loop of its own.
    emit termine(m_resultat);
}

namespace compta_ui {

QString nom_export(const QString& sujet, const QString& extension)
{
    return sujet + QLatin1Char('_') + QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('.') + extension;
}

QString choisir_fichier(QWidget* page, const ChoixFichier& choisir, const QString& titre, const QString& filtre,
                        const QString& nom_propose, const QString& extension)
{
    if (choisir)
        return choisir(page);
    const QString propose = platform::proposed_save_path(nom_propose);
    if (extension.isEmpty())
        return QFileDialog::getSaveFileName(page, titre, propose, filtre);
    return DialogueEnregistrement::demander(page, titre, propose, filtre, extension, Qt::CaseSensitive);
}

LanceurExport* exporter_page(QWidget* page, const ChoixFichier& choisir, const QString& titre,
                             const QString& filtre, const QString& nom_propose, const QString& extension,
                             const std::function<comptabilite::TravailExport(const QString& fichier)>& travail)
{
    const QString fichier = choisir_fichier(page, choisir, titre, filtre, nom_propose, extension);
    if (fichier.isEmpty())
        return nullptr;
    const QString echec = QStringLiteral("Erreur lors de l'export");
    comptabilite::TravailExport job;
    try {
        // Building the job may throw, and that is answered here. Once the job runs, its failures
        // arrive as a docs::Resultat through termine.
        job = travail(fichier);
    } catch (const std::exception& e) {
        // The books could not be read (not loaded, store refused): say why.
        boite::critical(page, QStringLiteral("Erreur"),
                              echec + QStringLiteral(" : ") +
                                  traduire_erreur_db(e, QStringLiteral("le fichier n'a pas été écrit"), kContexte));
        return nullptr;
    }
    auto* lanceur = new LanceurExport(std::move(job), page);
    QObject::connect(lanceur, &LanceurExport::termine, page, [page, lanceur, echec](const docs::Resultat& r) {
        // The deletion waits for control to return to the event loop, so `lanceur` and `r`, which
        // refers to its result, can still be used below.
        lanceur->deleteLater();
        // Success is tested before the stop request: a job that finished in spite of "Annuler"
        // still tells where its file is.
        if (r.ok)
            boite::information(page, QStringLiteral("Export"), QStringLiteral("Exporté vers ") + r.chemin);
        else if (!lanceur->annule())
            boite::critical(page, QStringLiteral("Erreur"),
                                  r.message.isEmpty() ? echec : echec + QStringLiteral(" : ") + r.message);
    });
    lanceur->demarrer();
    return lanceur;
}

} // namespace compta_ui
