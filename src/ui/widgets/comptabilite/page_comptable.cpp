/*
 * Runs a page's reads on worker threads and shows the newest result alone. refresh() builds the
 * read on the GUI thread, gives it a generation number and launches it; arrivee() receives the
 * result back on the GUI thread and either runs its display step or, when a newer read has
 * replaced it, discards it. Failures go through echec(), which ends with actualisee(false). The
 * flags that say whether figures are still due are changed on the GUI thread, so they need no
 * lock.
 */
#include "ui/widgets/comptabilite/page_comptable.h"

#include "core/db/erreurs_db.h"
#include "core/services/comptabilite_integration.h"
#include "ui/theme/colors.h"
#include "ui/widgets/apres_les_tours.h"
#include "ui/widgets/comptabilite/suivi_des_livres.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

PageComptable::PageComptable(QWidget* parent) : BaseWidget(parent)
{
    // Over the page, outside its layout, so the frame keeps its place.
    chargement_label = new QLabel(TEXTE_CHARGEMENT, this);
    chargement_label->setAlignment(Qt::AlignCenter);
    chargement_label->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %3; "
                                                   "border-radius: 12px; padding: 12px 28px; font-size: 15px; }")
                                        .arg(QLatin1String(theme::SURFACE_WHITE), QLatin1String(theme::TEXT_SECONDARY),
                                             QLatin1String(theme::BORDER_LIGHT)));
    chargement_label->hide();
    m_delai = new QTimer(this);
    m_delai->setSingleShot(true);
    m_delai->setInterval(DELAI_CHARGEMENT_MS);
    connect(m_delai, &QTimer::timeout, this, [this] {
        if (m_attendue != 0)
            montrer_chargement(TEXTE_CHARGEMENT);
    });
    // Waiting for the books counts as a read under way, so a reread asked for meanwhile is put off
    // rather than started beside it.
    m_suivi = new SuiviDesLivres(
        this, [this] { return m_demandee; }, [this] { return m_attendue != 0 || m_attente_livres; },
        [this] { refresh(); });
}

PageComptable::~PageComptable()
{
    // Superseded reads are waited for too: m_en_cours lets go of a future only once it has
    // finished.
    for (auto& f : m_en_cours)
        f.waitForFinished();
}

bool PageComptable::en_chargement() const
{
    return m_attendue != 0 || m_attente_livres || m_prevue || m_suivi->relecture_prevue();
}

void PageComptable::autoriser_export(bool autorise)
{
    m_export_autorise = autorise;
    montrer_export(autorise);
}

bool PageComptable::attendre_livres()
{
    ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
    // Without an integration instance there is nothing to wait for, and the read goes ahead.
    if (!livres || livres->est_charge())
        return false;
    // Reading now would wait for the books on the GUI thread.
    montrer_chargement(ComptabiliteIntegration::MESSAGE_CHARGEMENT);
    // The flag keeps one connection however often refresh() is called during the wait. The slot
    // disconnects itself, so later loads do not trigger it again.
    if (!m_attente_livres) {
        m_attente_livres = true;
        m_livres = connect(livres, &ComptabiliteIntegration::chargement_termine, this, [this] {
            disconnect(m_livres);
            m_attente_livres = false;
            refresh();
        }, Qt::QueuedConnection);
    }
    return true;
}

void PageComptable::refresh()
{
    m_demandee = true;
    // A first read still due from showEvent() is covered by this one; its turn finds the flag
    // cleared and does nothing.
    m_prevue = false;
    // What other programs stored enters the books first (or the books are
    // loaded anew, and the page waits for them).
    if (ComptabiliteIntegration* livres = ComptabiliteIntegration::instance())
        livres->suivre_le_fichier();
    // What this read copies holds every entry posted so far.
    m_suivi->a_jour();
    // No generation is taken while the books load: the slot set up by attendre_livres() calls
    // refresh() again from the top.
    if (attendre_livres())
        return;
    Lecture lecture;
    try {
        lecture = preparer_lecture();
    } catch (const std::exception& e) {
        // An older read under way is not shown over this failure.
        ++m_generation;
        // Generations start at 1, so 0 matches no result and arrivee() drops whatever is still
        // running.
        m_attendue = 0;
        echec(traduire_erreur_db(e, echec_lecture(), contexte()));
        return;
    }
    const int generation = ++m_generation;
    // An empty read takes the normal path with a blank result: arrivee() runs before refresh()
    // returns, marks the page as loaded and emits actualisee(true).
    if (!lecture) {
        m_attendue = generation;
        arrivee(generation, std::make_shared<Resultat>());
        return;
    }
    m_attendue = generation;
    if (m_chargee)
        m_delai->start();
    else
        montrer_chargement(TEXTE_CHARGEMENT);

    // Both texts are fetched here because they come from virtual calls on the page; the worker's
    // lambda then holds plain copies and does not capture the page.
    const QString phrase = echec_lecture();
    const QString journal = contexte();
    // The result travels by handle: the figures are never copied on the
    // GUI thread.
    QFuture<std::shared_ptr<Resultat>> future =
        QtConcurrent::run([lecture = std::move(lecture), phrase, journal]() -> std::shared_ptr<Resultat> {
            auto r = std::make_shared<Resultat>();
            // Errors travel as text in the result: an exception left in the future would be thrown
            // again by result(), inside the slot on the GUI thread.
            try {
                r->afficher = lecture();
            } catch (const std::exception& e) {
                r->erreur = traduire_erreur_db(e, phrase, journal);
            } catch (...) {
                r->erreur = QStringLiteral("Les chiffres n'ont pas pu être lus : ") + phrase + QLatin1Char('.');
            }
            return r;
        });
    std::erase_if(m_en_cours, [](const auto& f) { return f.isFinished(); });
    m_en_cours.push_back(future);
    auto* suivi = new QFutureWatcher<std::shared_ptr<Resultat>>(this);
    connect(suivi, &QFutureWatcherBase::finished, this, [this, suivi, generation] {
        suivi->deleteLater();
        arrivee(generation, suivi->result());
    });
    // The future is set after the connection, the order Qt asks for so that the finished signal of
    // a quick read is not missed.
    suivi->setFuture(future);
}

void PageComptable::arrivee(int generation, const std::shared_ptr<Resultat>& resultat)
{
    // If reads 4 and 5 are started in turn, m_attendue is 5 and the result of 4 ends here. The
    // delay timer and the label are left as they are, since 5 is still awaited.
    if (generation != m_attendue) {
        // An older read's figures: freed on a worker, never shown.
        if (resultat->afficher)
            compta_ui::liberer_en_fond(std::move(resultat->afficher));
        return;
    }
    m_attendue = 0;
    m_delai->stop();
    if (!resultat->erreur.isEmpty()) {
        echec(resultat->erreur);
        return;
    }
    try {
        // The display step may throw as well; it then counts as a failed read and m_chargee is not
        // set.
        if (resultat->afficher) {
            resultat->afficher();
            compta_ui::liberer_en_fond(std::move(resultat->afficher));
        }
    } catch (const std::exception& e) {
        echec(traduire_erreur_db(e, echec_lecture(), contexte()));
        return;
    }
    m_chargee = true;
    cacher_chargement();
    emit actualisee(true);
}

void PageComptable::echec(const QString& message)
{
    // The timer is stopped before the box opens, so the loading label cannot appear while the user
    // reads the message.
    m_delai->stop();
    cacher_chargement();
    show_error(message);
    emit actualisee(false);
}

void PageComptable::montrer_chargement(const QString& texte)
{
    chargement_label->setText(texte);
    chargement_label->adjustSize();
    placer_chargement();
    chargement_label->show();
    chargement_label->raise();
}

void PageComptable::cacher_chargement()
{
    chargement_label->hide();
}

void PageComptable::placer_chargement()
{
    const QSize taille = chargement_label->sizeHint();
    // Centred across, with a third of the free height above: a 200 by 50 label on a 900 by 600
    // page lands at (350, 183).
    chargement_label->setGeometry(QRect(QPoint((width() - taille.width()) / 2, (height() - taille.height()) / 3), taille));
}

void PageComptable::showEvent(QShowEvent* event)
{
    BaseWidget::showEvent(event);
    if (m_demandee)
        return;
    // Once the frame is painted, in a turn of its own: the read's start
    // copies the books; and no box opens from inside a show.
    m_demandee = true;
    // m_demandee, already set, keeps a second show from scheduling another read, while m_prevue
    // makes en_chargement() true until the turn comes.
    m_prevue = true;
    if (a_lire())
        montrer_chargement(TEXTE_CHARGEMENT);
    apres_les_tours(this, 2, [this] {
        const bool lire = m_prevue;
        m_prevue = false;
        if (lire)
            refresh();
    });
}

void PageComptable::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    // No layout manages the label, so it has to be placed again at every new size.
    placer_chargement();
}
