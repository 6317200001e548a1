#pragma once
// A private CUPS scheduler for the tests of the CUPS path: its own folder,
// socket and queues, whose backend writes each job to a file of its own
// ("job-<id>.prn"). The process talks to it (CUPS_SERVER) while the object
// lives. Needs cupsd and lpadmin; pret() is false (with the reason) when it
// cannot run here.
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
    // A queue with an A4 PostScript description (an office printer, not a
    // raw one); its jobs land in the same folder.
    bool ajouter_file_a4(const QString& nom, bool defaut = false);
    // Bytes of each finished job, oldest first; waits up to `attente_ms`
    // for `au_moins` of them.
    QList<QByteArray> travaux(int au_moins = 1, int attente_ms = 5000) const;
    // Titles of the completed jobs of `file`, as the scheduler holds them.
    QStringList titres_termines(const QString& file) const;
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

} // namespace test_support
