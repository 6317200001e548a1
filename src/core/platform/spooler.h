#pragma once
// The print spooler as the program sees it: the printers with the default,
// and raw jobs sent step by step in the order of the Windows spooler calls
// (open, start document, start page, write, end page, end document, close).
// Linux goes through CUPS, Windows through its spooler, tests through a
// folder-backed spooler that records every call and job.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

// A refused spooler step; what() and texte() carry a French sentence.
class SpoolerError : public std::runtime_error {
public:
    explicit SpoolerError(const QString& texte);
    const QString& texte() const { return m_texte; }

private:
    QString m_texte;
};

struct PrinterInfo {
    QString name;
    QString comment;            // the spooler's description of the printer
    bool is_default = false;
};

class Spooler {
public:
    using Handle = quint64;

    virtual ~Spooler();

    // Printers in the spooler's order; throws SpoolerError when they cannot be read.
    virtual std::vector<PrinterInfo> list_printers() = 0;
    // Name of the default printer; throws SpoolerError when there is none.
    virtual QString default_printer() = 0;

    // Each step throws SpoolerError when it is refused.
    virtual Handle open_printer(const QString& name) = 0;
    virtual void start_doc(Handle h, const QString& document, const QString& data_type) = 0;
    virtual void start_page(Handle h) = 0;
    // Returns the count of bytes the spooler took.
    virtual qint64 write(Handle h, const QByteArray& data) = 0;
    virtual void end_page(Handle h) = 0;
    virtual void end_doc(Handle h) = 0;
    // Frees the handle; a document started and not ended is dropped.
    virtual void close_printer(Handle h) = 0;
};

// One RAW job of one page holding `data`. After a failed step the job is not
// ended; the handle is closed in every case once it was opened. A write the
// spooler takes only in part fails. Throws SpoolerError.
void send_raw_job(Spooler& spooler, const QString& printer, const QString& document, const QByteArray& data);

// The process's spooler: CUPS on Linux, the Windows spooler on Windows,
// unless a test installed another one.
std::shared_ptr<Spooler> spooler();
// Installs `s` for the process (null puts back the platform's own).
void set_spooler(std::shared_ptr<Spooler> s);

// The platform's own spooler, built anew.
std::unique_ptr<Spooler> make_system_spooler();

// What the print system says of a job before and after it is sent, for the
// roads that hand a job over themselves (Qt's print engine) as for ours. A
// paused queue takes a job and holds it, a queue that refuses jobs answers
// the job's creation with a refusal Qt's engine does not pass on: neither
// may be announced as printed.
//
// Why the queue `nom` would not print a job now, in French ("l'imprimante
// refuse les travaux", "l'imprimante est arrêtée", "l'imprimante est
// introuvable"); empty when it takes and prints jobs, or where the platform
// does not tell (Windows: its spooler's own answers serve).
QString refus_de_la_file(const QString& nom);
// The refusal of the last request another library made of the print system
// on this thread (the job Qt's engine created as its painter ended), read
// before any other call to it: empty when the job was taken.
QString refus_du_dernier_envoi();

// A spooler over a folder, for tests and trials: each finished job is one
// file "<seq>-<printer>-<document>.prn" holding its bytes exactly; the
// printers are the ones added. Any step can be made to fail once or always,
// and a write can be cut short.
class FileSpooler : public Spooler {
public:
    struct Job {
        QString printer;
        QString document;
        QString data_type;
        QByteArray data;
        QString file;           // where the bytes were written
    };

    explicit FileSpooler(const QString& folder);
    ~FileSpooler() override;

    void add_printer(const QString& name, bool is_default = false, const QString& comment = QString());
    // Steps named as the Windows calls: "EnumPrinters", "GetDefaultPrinter",
    // "OpenPrinter", "StartDocPrinter", "StartPagePrinter", "WritePrinter",
    // "EndPagePrinter", "EndDocPrinter", "ClosePrinter". An empty message
    // clears the failure.
    void fail_step(const QString& step, const QString& message);
    // The next writes take only `count` bytes (negative: all of them).
    void set_short_write(qint64 count) { m_short_write = count; }

    const QString& folder() const { return m_folder; }
    // Finished jobs, in order.
    const std::vector<Job>& jobs() const { return m_jobs; }
    // Every call made, with its printer ("OpenPrinter Ticket80"), in order.
    const QStringList& calls() const { return m_calls; }
    void clear();

    std::vector<PrinterInfo> list_printers() override;
    QString default_printer() override;
    Handle open_printer(const QString& name) override;
    void start_doc(Handle h, const QString& document, const QString& data_type) override;
    void start_page(Handle h) override;
    qint64 write(Handle h, const QByteArray& data) override;
    void end_page(Handle h) override;
    void end_doc(Handle h) override;
    void close_printer(Handle h) override;

private:
    struct Open;
    void step(const QString& name, const QString& printer = QString());
    Open& open(Handle h);

    QString m_folder;
    std::vector<PrinterInfo> m_printers;
    std::vector<std::pair<QString, QString>> m_failures;
    qint64 m_short_write = -1;
    std::vector<Job> m_jobs;
    QStringList m_calls;
    std::vector<std::unique_ptr<Open>> m_open;
    Handle m_next = 1;
};

} // namespace platform
