#pragma once
// The base of the accounting pages that read the books. A page reads on a
// worker, from a copy of the books taken when the read starts (the store's
// own reads on the worker's connection for the days before the loaded
// year), and shows its figures on the GUI thread when the read ends: the
// window never waits on the books. The first read starts when the page is
// first shown (or asked for by refresh()); the page says "Chargement…" over
// its frame until its first figures are in, and again when a later read
// takes long. A read started after another one wins: the older one's
// figures are never shown. A read that fails keeps what the page showed and
// says why in a box "Erreur".
//
// An entry that enters the books makes the figures stale (SuiviDesLivres):
// the page reads again at once when it is on screen, else when it is shown
// next.
//
// While the program's books are still loading, a page waits for them and
// reads then. The export buttons of a page are hidden, and its exports
// refused, when the user's role may not export.
#include "core/services/comptabilite/lectures.h"
#include "ui/widgets/base_widget.h"

#include <QFuture>
#include <QMetaObject>

#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTimer;
class SuiviDesLivres;

class PageComptable : public BaseWidget {
    Q_OBJECT
public:
    inline static const QString TEXTE_CHARGEMENT = QStringLiteral("Chargement…");
    // A later read says "Chargement…" only when it takes this long: a quick
    // one does not make the page blink.
    static constexpr int DELAI_CHARGEMENT_MS = 250;

    explicit PageComptable(QWidget* parent = nullptr);
    // Waits for the reads under way: they may be reading the store.
    ~PageComptable() override;

    // Starts a read with the page's filters as they stand.
    void refresh() override;
    // A read started (or due: the page just shown, or on screen when an
    // entry entered the books) and not shown yet.
    bool en_chargement() const;
    // Whether a read was started (or is waiting for the books).
    bool demandee() const { return m_demandee; }
    // Whether figures were shown at least once.
    bool chargee() const { return m_chargee; }

    void autoriser_export(bool autorise);
    bool export_autorise() const { return m_export_autorise; }

    // "Chargement…" over the page while it reads.
    QLabel* chargement_label = nullptr;

    // What a worker's read gives back: the step that shows the figures on
    // the GUI thread.
    using Affichage = std::function<void()>;
    // One read, built on the GUI thread from the filters (and a copy of the
    // books), run once on a worker. Building it throws when the books cannot
    // be reached at all: the page then says why at once. An empty read
    // means there is nothing to read: the page shows what it has at once.
    using Lecture = std::function<Affichage()>;

signals:
    // The newest read ended: its figures shown (true), or it failed and the
    // page keeps what it showed (false, after its box).
    void actualisee(bool reussie);

protected:
    virtual Lecture preparer_lecture() = 0;
    // Whether the next read has something to read (its "Chargement…" is
    // then shown at once).
    virtual bool a_lire() const { return true; }
    // What failed, in the box's words: "le journal n'a pas été actualisé".
    virtual QString echec_lecture() const = 0;
    // The page's logger name.
    virtual QString contexte() const = 0;
    // Shows or hides the page's own export buttons.
    virtual void montrer_export(bool visible) = 0;
    // True when the export is allowed; otherwise nothing is exported.
    bool verifier_export() const { return m_export_autorise; }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Resultat {
        Affichage afficher;
        QString erreur;   // French, when the read failed
    };
    void arrivee(int generation, const std::shared_ptr<Resultat>& resultat);
    void echec(const QString& message);
    void montrer_chargement(const QString& texte);
    void cacher_chargement();
    void placer_chargement();
    bool attendre_livres();

    int m_generation = 0;
    int m_attendue = 0;           // the generation whose figures are awaited, 0: none
    bool m_demandee = false;
    bool m_chargee = false;
    bool m_export_autorise = true;
    bool m_attente_livres = false;
    bool m_prevue = false;        // the first read, due in the next turn
    QTimer* m_delai = nullptr;
    SuiviDesLivres* m_suivi = nullptr;
    QMetaObject::Connection m_livres;
    std::vector<QFuture<std::shared_ptr<Resultat>>> m_en_cours;
};

namespace compta_ui {

// Lets go of what a page showed on a worker: a year of lines is freed there,
// not on the GUI thread.
template <class T>
void liberer_en_fond(T ancien)
{
    (void)QtConcurrent::run([a = std::move(ancien)]() mutable { T().swap(a); });
}

// A page's read of the books: `lire(livres)` on the worker, then
// `montrer(result)` on the GUI thread. The worker's store connection is
// given back when its read ends, failed or not.
template <class Lire, class Montrer>
PageComptable::Lecture lire_livres(comptabilite::Livres livres, Lire lire, Montrer montrer)
{
    return [livres = std::move(livres), lire = std::move(lire), montrer = std::move(montrer)]() -> PageComptable::Affichage {
        const auto rendre = qScopeGuard([&livres] { comptabilite::liberer_connexion(livres); });
        auto valeur = lire(livres);
        return [montrer, valeur = std::move(valeur)]() mutable { montrer(std::move(valeur)); };
    };
}

} // namespace compta_ui
