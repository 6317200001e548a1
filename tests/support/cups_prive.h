#pragma once
// A private CUPS scheduler for the tests of the CUPS path: its own folder,
// socket and queues, whose backend writes each job to a file of its own
// ("job-<id>.prn"). The process talks to it (CUPS_SERVER) while the object
// lives. Needs cupsd and lpadmin; pret() is false (with the reason) when it
// cannot run here: CUPS_PRIVE_PRET skips the test then, or fails it where
// the run asks for the scheduler (PELVOR_CUPS_EXIGE set, as CI does).
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

class CupsPrive {
public:
    CupsPrive();
    ~CupsPrive();

    bool pret() const { return m_pret; }
    const QString& raison() const { return m_raison; }

    // A raw queue; `defaut` makes it the default destination.
    bool ajouter_file(const QString& nom, bool defaut = false);
    // A queue with an A4 description (an office printer, not a raw one)
    // that takes PDF as it is, or (`prend_le_pdf` false) PostScript only,
    // as a system without CUPS's filters; its jobs land in the same folder.
    bool ajouter_file_a4(const QString& nom, bool defaut = false, bool prend_le_pdf = true);
    // Bytes of each finished job, oldest first; waits up to `attente_ms`
    // for `au_moins` of them.
    QList<QByteArray> travaux(int au_moins = 1, int attente_ms = 5000) const;
    // Titles of the completed jobs of `file`, as the scheduler holds them.
    QStringList titres_termines(const QString& file) const;
    // Titles of every job of `file` the scheduler holds, whatever its state
    // (pending, held, completed), oldest first.
    QStringList titres_de_tous(const QString& file) const;
    // `file` set to refuse new jobs (cupsreject), or stopped (cupsdisable:
    // it takes jobs and holds them).
    bool refuser(const QString& file);
    bool arreter(const QString& file);
    // Output of `lpstat -W completed -o`.
    QString lpstat_termines() const;

private:
    QString outil(const QString& nom) const;
    bool lancer(const QString& programme, const QStringList& args, QString* sortie = nullptr) const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    bool m_pret = false;
    QString m_raison;
    QByteArray m_ancien_serveur;
};

// Whether the run asks the scheduler to start (PELVOR_CUPS_EXIGE).
bool cups_exige();

} // namespace test_support

// In a test: skips it when the private scheduler `cups` cannot run here, or
// fails it where the run asks for the scheduler.
#define CUPS_PRIVE_PRET(cups)                                                                    \
    do {                                                                                          \
        if (!(cups).pret()) {                                                                     \
            if (test_support::cups_exige())                                                       \
                QFAIL(qPrintable(QStringLiteral("ordonnanceur CUPS privé exigé : ") + (cups).raison())); \
            QSKIP(qPrintable((cups).raison()));                                                   \
        }                                                                                         \
    } while (false)
