/*
 * Sends raw bytes to a printer through an abstract Spooler with three implementations: the Windows
 * spooler, CUPS, and one that writes each job to a folder. send_raw_job drives whichever it is
 * given through a fixed sequence of open, document, page, write and close, and a failing step is
 * reported as a SpoolerError. Handles tie the steps together, so a handle comes from open_printer
 * and is no longer valid after close_printer. One process-wide spooler is kept behind a mutex,
 * created on first use and replaceable by set_spooler. Separate helpers turn the state of a CUPS
 * queue or its last status into a French reason.
 */
#include "core/platform/spooler.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winspool.h>
#else
#include <cups/cups.h>
#endif

namespace platform {

// The text is kept twice: as UTF-8 bytes for what() and as the original QString.
SpoolerError::SpoolerError(const QString& texte) : std::runtime_error(texte.toStdString()), m_texte(texte) {}

Spooler::~Spooler() = default;

// The open call stays outside the try block: when it throws there is no handle to close. Every
// later step runs inside it, so a failure at any of them still closes the printer.
void send_raw_job(Spooler& spooler, const QString& printer, const QString& document, const QByteArray& data)
{
    const Spooler::Handle h = spooler.open_printer(printer);
    try {
        spooler.start_doc(h, document, QStringLiteral("RAW"));
        spooler.start_page(h);
        const qint64 ecrits = spooler.write(h, data);
        // A spooler may accept fewer bytes without throwing. A partial ticket counts as a failure,
        // and throwing before end_doc keeps the document from being completed normally.
        if (ecrits != data.size())
            throw SpoolerError(QStringLiteral("l'imprimante « %1 » n'a reçu que %2 octets sur %3")
                                   .arg(printer, QString::number(ecrits), QString::number(data.size())));
        spooler.end_page(h);
        spooler.end_doc(h);
    } catch (...) {
        // Closing also abandons the unfinished work: CupsSpooler cancels here a job that never
        // reached end_doc.
        try {
            spooler.close_printer(h);
        } catch (const SpoolerError&) {
            // the first failure is the one worth reporting
        }
        throw;
    }
    // On the success path a failed close reaches the caller. Being outside the try block, it does
    // not trigger a second close.
    spooler.close_printer(h);
}

// ---- the platform's spooler --------------------------------------------------

namespace {

#ifdef Q_OS_WIN

QString texte_windows(const QString& etape)
{
    // The code is read before any other system call, since a later one could overwrite it.
    const DWORD code = GetLastError();
    wchar_t* buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    // System messages end with a line break, hence the trim. When no message is found, the outer
    // trim removes the space left at the end, giving for instance "ClosePrinter a échoué (code
    // 6)".
    QString message = buffer ? QString::fromWCharArray(buffer).trimmed() : QString();
    if (buffer)
        LocalFree(buffer);
    return QStringLiteral("%1 a échoué (code %2) %3").arg(etape).arg(code).arg(message).trimmed();
}

// Keeps no state of its own: a Handle is the Windows HANDLE cast to the interface's type, and each
// method wraps one step of the Windows spooler API, turning a failure into a SpoolerError.
class WindowsSpooler : public Spooler {
public:
    std::vector<PrinterInfo> list_printers() override
    {
        const QString defaut = default_or_empty();
        DWORD besoin = 0, nombre = 0;
        const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
        // This first call has no buffer and only fills in the size needed, so its result is
        // ignored. The second call does the real listing and is the one checked.
        EnumPrintersW(flags, nullptr, 1, nullptr, 0, &besoin, &nombre);
        std::vector<BYTE> buffer(besoin ? besoin : 1);
        if (!EnumPrintersW(flags, nullptr, 1, buffer.data(), besoin, &besoin, &nombre))
            throw SpoolerError(texte_windows(QStringLiteral("EnumPrinters")));
        std::vector<PrinterInfo> liste;
        // The name and comment pointers in these records point into the same buffer, which must
        // therefore outlive the loop; fromWCharArray copies the text out.
        const auto* infos = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
        for (DWORD i = 0; i < nombre; ++i) {
            PrinterInfo p;
            p.name = QString::fromWCharArray(infos[i].pName ? infos[i].pName : L"");
            p.comment = QString::fromWCharArray(infos[i].pComment ? infos[i].pComment : L"");
            p.is_default = !defaut.isEmpty() && p.name == defaut;
            liste.push_back(p);
        }
        return liste;
    }

    QString default_printer() override
    {
        const QString nom = default_or_empty();
        if (nom.isEmpty())
            throw SpoolerError(QStringLiteral("aucune imprimante par défaut n'est définie"));
        return nom;
    }

    Handle open_printer(const QString& name) override
    {
        HANDLE h = nullptr;
        // The API takes a non-const pointer, so the name is passed through a local writable copy.
        std::wstring nom = name.toStdWString();
        if (!OpenPrinterW(nom.data(), &h, nullptr))
            throw SpoolerError(texte_windows(QStringLiteral("OpenPrinter « %1 »").arg(name)));
        return reinterpret_cast<Handle>(h);
    }

    void start_doc(Handle h, const QString& document, const QString& data_type) override
    {
        std::wstring doc = document.toStdWString();
        std::wstring type = data_type.toStdWString();
        DOC_INFO_1W info{};
        info.pDocName = doc.data();
        // A null output file sends the document to the printer instead of to a file.
        info.pOutputFile = nullptr;
        info.pDatatype = type.data();
        if (StartDocPrinterW(handle(h), 1, reinterpret_cast<LPBYTE>(&info)) == 0)
            throw SpoolerError(texte_windows(QStringLiteral("StartDocPrinter")));
    }

    void start_page(Handle h) override
    {
        if (!StartPagePrinter(handle(h)))
            throw SpoolerError(texte_windows(QStringLiteral("StartPagePrinter")));
    }

    qint64 write(Handle h, const QByteArray& data) override
    {
        DWORD ecrits = 0;
        if (!WritePrinter(handle(h), const_cast<char*>(data.constData()), static_cast<DWORD>(data.size()), &ecrits))
            throw SpoolerError(texte_windows(QStringLiteral("WritePrinter")));
        return static_cast<qint64>(ecrits);
    }

    void end_page(Handle h) override
    {
        if (!EndPagePrinter(handle(h)))
            throw SpoolerError(texte_windows(QStringLiteral("EndPagePrinter")));
    }

    void end_doc(Handle h) override
    {
        if (!EndDocPrinter(handle(h)))
            throw SpoolerError(texte_windows(QStringLiteral("EndDocPrinter")));
    }

    void close_printer(Handle h) override
    {
        if (!ClosePrinter(handle(h)))
            throw SpoolerError(texte_windows(QStringLiteral("ClosePrinter")));
    }

private:
    static HANDLE handle(Handle h) { return reinterpret_cast<HANDLE>(h); }

    static QString default_or_empty()
    {
        // The first call reports the length needed, terminating null included. A length still at 0
        // is read as having no default printer, which list_printers accepts and default_printer
        // turns into an error.
        DWORD taille = 0;
        GetDefaultPrinterW(nullptr, &taille);
        if (taille == 0)
            return QString();
        std::vector<wchar_t> nom(taille);
        if (!GetDefaultPrinterW(nom.data(), &taille))
            return QString();
        return QString::fromWCharArray(nom.data());
    }
};

#else

// Why a queue as CUPS describes it would not print a job now: the verb of
// the sentence ("refuse les travaux", "est arrêtée"), empty when it would.
QString refus_de_la_destination(const cups_dest_t& dest)
{
    // cupsGetOption returns null for an attribute the queue does not report, which becomes an
    // empty QByteArray. A missing attribute thus matches neither test below, and the queue is
    // taken as usable.
    const auto option = [&](const char* nom) {
        return QByteArray(cupsGetOption(nom, dest.num_options, dest.options));
    };
    if (option("printer-is-accepting-jobs") == "false")
        return QStringLiteral("refuse les travaux");
    // CUPS gives option values as text, so the enum is compared in its decimal form.
    if (option("printer-state") == QByteArray::number(IPP_PSTATE_STOPPED))
        return QStringLiteral("est arrêtée");
    return QString();
}

// CUPS: a document is one job created on the queue, started as raw data,
// streamed, then finished; a job left unfinished is cancelled so nothing
// half-sent prints.
class CupsSpooler : public Spooler {
public:
    std::vector<PrinterInfo> list_printers() override
    {
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        // Zero destinations can mean no printers or a failed query. Only a status above
        // IPP_STATUS_OK_EVENTS_COMPLETE, the last of the success codes, makes it an error;
        // otherwise the result is an empty list.
        if (n == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw SpoolerError(QStringLiteral("la liste des imprimantes est illisible (%1)")
                                   .arg(QString::fromUtf8(cupsLastErrorString())));
        std::vector<PrinterInfo> liste;
        for (int i = 0; i < n; ++i) {
            // An instance is a named set of options saved for a queue, not another printer;
            // skipping it avoids listing the same queue name again.
            if (dests[i].instance)
                continue;
            PrinterInfo p;
            p.name = QString::fromUtf8(dests[i].name);
            p.comment = QString::fromUtf8(cupsGetOption("printer-info", dests[i].num_options, dests[i].options));
            p.is_default = dests[i].is_default != 0;
            liste.push_back(p);
        }
        cupsFreeDests(n, dests);
        return liste;
    }

    QString default_printer() override
    {
        // A null name asks CUPS for the default destination.
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest)
            throw SpoolerError(QStringLiteral("aucune imprimante par défaut n'est définie"));
        const QString nom = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
        return nom;
    }

    Handle open_printer(const QString& name) override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
        if (!dest)
            throw SpoolerError(QStringLiteral("l'imprimante « %1 » est introuvable").arg(name));
        // The reason is held in its own QString, so the destination can be freed before the throw
        // below without leaking or losing the text.
        const QString refus = refus_de_la_destination(*dest);
        cupsFreeDests(1, dest);
        // A paused queue would hold the ticket and print it hours later.
        if (!refus.isEmpty())
            throw SpoolerError(QStringLiteral("l'imprimante « %1 » %2").arg(name, refus));
        auto job = std::make_unique<Job>();
        job->queue = name.toUtf8();
        // Nothing exists on the print server yet: the handle is a local number that leads to the
        // Job record, and start_doc creates the actual job. Numbering starts at 1, so 0 is never
        // handed out.
        const Handle h = m_next++;
        m_jobs.emplace_back(h, std::move(job));
        return h;
    }

    void start_doc(Handle h, const QString& document, const QString& data_type) override
    {
        Job& j = job(h);
        const QByteArray titre = document.toUtf8();
        // The id is stored before the document is started. If cupsStartDocument then fails,
        // close_printer finds a non-zero id on an unfinished job and cancels it.
        j.id = cupsCreateJob(CUPS_HTTP_DEFAULT, j.queue.constData(), titre.constData(), 0, nullptr);
        if (j.id == 0)
            throw refus(QStringLiteral("l'imprimante « %1 » refuse le travail").arg(QString::fromUtf8(j.queue)));
        // Raw format makes CUPS pass the bytes on unconverted, as printer commands need. The final
        // argument 1 marks this as the last document of the job.
        const char* format = data_type == QLatin1String("RAW") ? CUPS_FORMAT_RAW : CUPS_FORMAT_AUTO;
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, j.queue.constData(), j.id, titre.constData(), format, 1)
            != HTTP_STATUS_CONTINUE)
            throw refus(QStringLiteral("l'imprimante « %1 » refuse le document").arg(QString::fromUtf8(j.queue)));
        j.streaming = true;
    }

    // Raw CUPS jobs have no page step; the lookup only rejects an unknown handle, and end_page
    // does the same.
    void start_page(Handle h) override { job(h); }

    qint64 write(Handle h, const QByteArray& data) override
    {
        Job& j = job(h);
        if (!j.streaming)
            throw SpoolerError(QStringLiteral("aucun document n'est ouvert"));
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), static_cast<size_t>(data.size()))
            != HTTP_STATUS_CONTINUE)
            throw refus(QStringLiteral("l'envoi à l'imprimante « %1 » a échoué").arg(QString::fromUtf8(j.queue)));
        // CUPS reports success or failure but no partial count, so success means the whole block
        // was taken.
        return data.size();
    }

    void end_page(Handle h) override { job(h); }

    void end_doc(Handle h) override
    {
        Job& j = job(h);
        // Cleared before the call, so that if finishing fails close_printer does not try to finish
        // the document again. The finished flag is still false then, and the job gets cancelled.
        j.streaming = false;
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, j.queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw refus(QStringLiteral("l'imprimante « %1 » n'a pas accepté le travail").arg(QString::fromUtf8(j.queue)));
        j.finished = true;
    }

    void close_printer(Handle h) override
    {
        Job& j = job(h);
        // An id of 0 means no job was created, and a finished job belongs to the queue; neither is
        // touched. What remains is a job begun but not completed.
        if (j.id != 0 && !j.finished) {
            // The open document request occupies the shared default connection, so it is ended
            // before the cancel request is sent. Errors from both calls are ignored, as this is
            // cleanup.
            if (j.streaming)
                cupsFinishDocument(CUPS_HTTP_DEFAULT, j.queue.constData());
            cupsCancelJob2(CUPS_HTTP_DEFAULT, j.queue.constData(), j.id, 0);
        }
        std::erase_if(m_jobs, [h](const auto& e) { return e.first == h; });
    }

private:
    // Progress of one job: id is set once the job is created, streaming is true while data may be
    // written, and finished is set after CUPS accepts the end of the document.
    struct Job {
        QByteArray queue;
        int id = 0;
        bool streaming = false;
        bool finished = false;
    };

    // Appends the text of the latest CUPS error, so it must be called right after the failing
    // call, before another CUPS call replaces that status.
    static SpoolerError refus(const QString& texte)
    {
        return SpoolerError(QStringLiteral("%1 (%2)").arg(texte, QString::fromUtf8(cupsLastErrorString())));
    }

    Job& job(Handle h)
    {
        for (auto& e : m_jobs)
            if (e.first == h)
                return *e.second;
        throw SpoolerError(QStringLiteral("poignée d'imprimante inconnue"));
    }

    // Each Job lives behind a pointer, so references returned by job() stay valid when opening
    // another printer makes the vector grow. No lock protects this list.
    std::vector<std::pair<Handle, std::unique_ptr<Job>>> m_jobs;
    Handle m_next = 1;
};

#endif

// The mutex covers the installed pointer only; calls made on the spooler itself are not serialised
// by it.
struct Installe {
    std::mutex mutex;
    std::shared_ptr<Spooler> spooler;
};

Installe& installe()
{
    static Installe i;
    return i;
}

} // namespace

// An empty result means no known obstacle. On Windows no check is made and it is always empty;
// with CUPS a stopped queue gives "l'imprimante est arrêtée".
QString refus_de_la_file(const QString& nom)
{
#ifdef Q_OS_WIN
    Q_UNUSED(nom);
    return QString();
#else
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nom.toUtf8().constData(), nullptr);
    if (!dest)
        return QStringLiteral("l'imprimante est introuvable");
    const QString refus = refus_de_la_destination(*dest);
    cupsFreeDests(1, dest);
    return refus.isEmpty() ? refus : QStringLiteral("l'imprimante ") + refus;
#endif
}

// Reads the status left by this thread's latest CUPS call, so it has to run before any other CUPS
// call. On Windows it always returns an empty text.
QString refus_du_dernier_envoi()
{
#ifdef Q_OS_WIN
    return QString();
#else
    // libcups keeps its last status per thread: only the thread that sent
    // the job reads its answer.
    const ipp_status_t statut = cupsLastError();
    if (statut <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    switch (statut) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("l'imprimante refuse les travaux");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("l'imprimante ne sait pas imprimer ce document (aucun pilote ne le convertit)");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("l'imprimante est introuvable");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        return QStringLiteral("le système d'impression n'autorise pas ce travail");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("le service d'impression ne répond pas");
    default: {
        QString detail = QString::fromUtf8(cupsLastErrorString()).trimmed();
        // The detail goes inside parentheses, so its closing full stop is dropped.
        if (detail.endsWith(QLatin1Char('.')))
            detail.chop(1);
        return QStringLiteral("le système d'impression a refusé le travail (%1)").arg(detail);
    }
    }
#endif
}

std::unique_ptr<Spooler> make_system_spooler()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsSpooler>();
#else
    return std::make_unique<CupsSpooler>();
#endif
}

// The shared pointer lets a caller finish with the spooler it obtained even if set_spooler
// installs another meanwhile.
std::shared_ptr<Spooler> spooler()
{
    Installe& i = installe();
    std::lock_guard lock(i.mutex);
    if (!i.spooler)
        i.spooler = make_system_spooler();
    return i.spooler;
}

// Passing null uninstalls the current one, and the next call to spooler() builds the system's
// spooler again.
void set_spooler(std::shared_ptr<Spooler> s)
{
    Installe& i = installe();
    std::lock_guard lock(i.mutex);
    i.spooler = std::move(s);
}

// ---- the folder-backed spooler ---------------------------------------------------

struct FileSpooler::Open {
    Handle handle = 0;
    QString printer;
    QString document;
    QString data_type;
    QByteArray data;
    // start_page and end_doc require doc, and write requires page; these two flags enforce the
    // order of the steps.
    bool doc = false;
    bool page = false;
};

FileSpooler::FileSpooler(const QString& folder) : m_folder(folder)
{
    // The result is not checked here; a folder that cannot be written shows up as an error in
    // end_doc.
    QDir().mkpath(folder);
}

FileSpooler::~FileSpooler() = default;

void FileSpooler::add_printer(const QString& name, bool is_default, const QString& comment)
{
    // Earlier defaults are cleared first, so at most one printer is the default and the last one
    // added as such wins.
    if (is_default)
        for (auto& p : m_printers)
            p.is_default = false;
    m_printers.push_back(PrinterInfo{name, comment, is_default});
}

void FileSpooler::fail_step(const QString& step_name, const QString& message)
{
    // A step has at most one planned failure: a new message replaces the old one, and an empty
    // message removes it. The name must match the one given to step(), such as "WritePrinter".
    std::erase_if(m_failures, [&](const auto& f) { return f.first == step_name; });
    if (!message.isEmpty())
        m_failures.emplace_back(step_name, message);
}

// Printers, planned failures and open handles are kept. File numbers come from the job count, so
// they start again at 0001.
void FileSpooler::clear()
{
    m_jobs.clear();
    m_calls.clear();
}

void FileSpooler::step(const QString& name, const QString& printer)
{
    // The call is recorded before a planned failure is thrown, so the failing step appears in the
    // list too, for example as "OpenPrinter Caisse".
    m_calls << (printer.isEmpty() ? name : name + QLatin1Char(' ') + printer);
    for (const auto& f : m_failures)
        if (f.first == name)
            throw SpoolerError(f.second);
}

FileSpooler::Open& FileSpooler::open(Handle h)
{
    for (auto& o : m_open)
        if (o->handle == h)
            return *o;
    throw SpoolerError(QStringLiteral("poignée d'imprimante inconnue"));
}

std::vector<PrinterInfo> FileSpooler::list_printers()
{
    step(QStringLiteral("EnumPrinters"));
    return m_printers;
}

QString FileSpooler::default_printer()
{
    step(QStringLiteral("GetDefaultPrinter"));
    for (const auto& p : m_printers)
        if (p.is_default)
            return p.name;
    throw SpoolerError(QStringLiteral("aucune imprimante par défaut n'est définie"));
}

Spooler::Handle FileSpooler::open_printer(const QString& name)
{
    step(QStringLiteral("OpenPrinter"), name);
    const bool connue = std::any_of(m_printers.begin(), m_printers.end(),
                                    [&](const PrinterInfo& p) { return p.name == name; });
    if (!connue)
        throw SpoolerError(QStringLiteral("l'imprimante « %1 » est introuvable").arg(name));
    auto o = std::make_unique<Open>();
    o->handle = m_next++;
    o->printer = name;
    // Copied first because o is null once it has been moved into the list.
    const Handle h = o->handle;
    m_open.push_back(std::move(o));
    return h;
}

void FileSpooler::start_doc(Handle h, const QString& document, const QString& data_type)
{
    // The handle is looked up before the step is recorded, so a call with an unknown handle leaves
    // no trace in m_calls.
    Open& o = open(h);
    step(QStringLiteral("StartDocPrinter"), o.printer);
    o.document = document;
    o.data_type = data_type;
    o.doc = true;
}

void FileSpooler::start_page(Handle h)
{
    Open& o = open(h);
    step(QStringLiteral("StartPagePrinter"), o.printer);
    if (!o.doc)
        throw SpoolerError(QStringLiteral("aucun document n'est ouvert"));
    o.page = true;
}

qint64 FileSpooler::write(Handle h, const QByteArray& data)
{
    Open& o = open(h);
    step(QStringLiteral("WritePrinter"), o.printer);
    if (!o.page)
        throw SpoolerError(QStringLiteral("aucune page n'est ouverte"));
    // A negative m_short_write takes everything; otherwise it caps each write. With a cap of 10
    // and 4096 bytes, 10 are kept and returned, and send_raw_job then reports 10 bytes out of
    // 4096.
    const qint64 pris = m_short_write < 0 ? data.size() : std::min<qint64>(m_short_write, data.size());
    o.data.append(data.left(pris));
    return pris;
}

void FileSpooler::end_page(Handle h)
{
    Open& o = open(h);
    step(QStringLiteral("EndPagePrinter"), o.printer);
    // The data stays, so several pages of one document accumulate in the same file.
    o.page = false;
}

void FileSpooler::end_doc(Handle h)
{
    Open& o = open(h);
    step(QStringLiteral("EndDocPrinter"), o.printer);
    if (!o.doc)
        throw SpoolerError(QStringLiteral("aucun document n'est ouvert"));
    // Replaces each character unsuited to a file name. As first job, printer "Caisse 1" with
    // document "Ticket n°5" gives "0001-Caisse_1-Ticket_n_5.prn".
    static const QRegularExpression hors_nom(QStringLiteral("[^A-Za-z0-9_-]"));
    QString p = o.printer, d = o.document;
    const QString nom = QStringLiteral("%1-%2-%3.prn")
                            .arg(m_jobs.size() + 1, 4, 10, QLatin1Char('0'))
                            .arg(p.replace(hors_nom, QStringLiteral("_")), d.replace(hors_nom, QStringLiteral("_")));
    const QString chemin = QDir(m_folder).filePath(nom);
    // QSaveFile puts the file under its final name only at commit, so a failed write leaves no
    // partial job there. The job is listed only after that succeeds.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(o.data) != o.data.size() || !f.commit())
        throw SpoolerError(QStringLiteral("le travail n'a pas pu être écrit dans %1").arg(chemin));
    m_jobs.push_back(Job{o.printer, o.document, o.data_type, o.data, chemin});
    o.doc = false;
    o.data.clear();
}

void FileSpooler::close_printer(Handle h)
{
    // The name is copied because the next line destroys the record holding it. Erasing before the
    // step means a planned ClosePrinter failure still releases the handle.
    const QString printer = open(h).printer;
    std::erase_if(m_open, [h](const auto& o) { return o->handle == h; });
    step(QStringLiteral("ClosePrinter"), printer);
}

} // namespace platform
