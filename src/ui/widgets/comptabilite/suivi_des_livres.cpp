#include "ui/widgets/comptabilite/suivi_des_livres.h"

#include "core/services/comptabilite_integration.h"
#include "ui/widgets/apres_les_tours.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

SuiviDesLivres::SuiviDesLivres(QWidget* page, std::function<bool()> lue, std::function<bool()> en_cours,
                               std::function<void()> relire)
    : QObject(page), m_page(page), m_lue(std::move(lue)), m_en_cours(std::move(en_cours)), m_relire(std::move(relire))
{
    m_delai = new QTimer(this);
    m_delai->setSingleShot(true);
    connect(m_delai, &QTimer::timeout, this, [this] { relire_si_montree(); });
    m_page->installEventFilter(this);
    // Emitted on the thread that posted: a worker's posting comes queued.
    if (ComptabiliteIntegration* livres = ComptabiliteIntegration::instance()) {
        connect(livres, &ComptabiliteIntegration::ecriture_enregistree, this, [this] { ecriture_arrivee(); });
        connect(livres, &ComptabiliteIntegration::ecritures_rejointes, this, [this] { ecriture_arrivee(); });
        // Another file's books: a page read before reads them once loaded.
        connect(livres, &ComptabiliteIntegration::rechargement_commence, this, [this] { ecriture_arrivee(); });
    }
}

bool SuiviDesLivres::relecture_prevue() const
{
    return m_perimee && (m_delai->isActive() || m_montree_prevue);
}

void SuiviDesLivres::a_jour()
{
    m_perimee = false;
    m_delai->stop();
    m_derniere.start();
}

void SuiviDesLivres::ecriture_arrivee()
{
    m_perimee = true;
    // Hidden, or never read: its next show reads.
    if (!m_page->isVisible() || !m_lue() || m_delai->isActive() || m_montree_prevue)
        return;
    const qint64 depuis = m_derniere.isValid() ? m_derniere.elapsed() : qint64(INTERVALLE_MS);
    m_delai->start(int(std::max<qint64>(0, INTERVALLE_MS - depuis)));
}

void SuiviDesLivres::relire_si_montree()
{
    if (!m_perimee || !m_page->isVisible() || !m_lue())
        return;
    // The read under way copied the books before this entry: a new one now
    // would only run beside it and drop its figures. Once it ends.
    if (m_en_cours()) {
        m_delai->start(INTERVALLE_MS);
        return;
    }
    m_relire();
}

bool SuiviDesLivres::eventFilter(QObject* objet, QEvent* event)
{
    // Before the page's own show: a page that never read reads there anyway.
    // What another program stored since is looked for first: it makes the
    // figures stale as a posting of this program does.
    if (objet == m_page && event->type() == QEvent::Show && m_lue() && !m_perimee)
        if (ComptabiliteIntegration* livres = ComptabiliteIntegration::instance())
            livres->suivre_le_fichier();
    if (objet == m_page && event->type() == QEvent::Show && m_perimee && m_lue() && !m_montree_prevue) {
        m_delai->stop();
        m_montree_prevue = true;
        // Once the page is painted, in a turn of its own: the read's start
        // copies the books; and no box opens from inside a show.
        apres_les_tours(this, 2, [this] {
            m_montree_prevue = false;
            relire_si_montree();
        });
    }
    return QObject::eventFilter(objet, event);
}
