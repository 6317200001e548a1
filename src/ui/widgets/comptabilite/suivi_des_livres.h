#pragma once
// Keeps a page of the accounting window in step with the books: every entry
// that enters them (a shop event's posting, an entry saved by hand, a
// reversal, entries another program stored, looked for when the page is
// shown, the books loaded anew after another program's restore) makes the
// figures the page shows stale. A page on screen reads
// again at once, a burst of postings (a busy counter) gathered into one read
// every INTERVALLE_MS at most, and never beside a read of its own still
// under way (a long read of five years of books is not piled up); a hidden
// page only remembers it and reads when it is shown next, in a turn of its
// own after its first paint. A page that never read is left alone: its
// first show reads anyway. So a posting costs the window nothing for the
// pages no one looks at.
#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QTimer;
class QWidget;

class SuiviDesLivres : public QObject {
    Q_OBJECT
public:
    // The shortest time between two reads that postings ask for.
    static constexpr int INTERVALLE_MS = 500;

    // `lue`: whether the page has asked for its figures once; `en_cours`:
    // whether a read of its own is under way; `relire` starts its read
    // again. Follows the process's books as they are now; none, nothing.
    SuiviDesLivres(QWidget* page, std::function<bool()> lue, std::function<bool()> en_cours,
                   std::function<void()> relire);

    // A read of a page on screen is due for an entry (in the next turn or
    // at the end of the interval).
    bool relecture_prevue() const;
    // The page starts a read, for whatever reason: it holds every entry
    // now in the books.
    void a_jour();

protected:
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    void ecriture_arrivee();
    void relire_si_montree();

    QWidget* m_page = nullptr;
    std::function<bool()> m_lue;
    std::function<bool()> m_en_cours;
    std::function<void()> m_relire;
    bool m_perimee = false;          // an entry entered the books since the last read
    bool m_montree_prevue = false;   // a read due once the page just shown is painted
    QTimer* m_delai = nullptr;
    QElapsedTimer m_derniere;   // since the page's last read
};
