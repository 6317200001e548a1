/*
 * Prepares spdlog loggers on demand and keeps the state they share across the process: one console
 * sink, one level and one registered service. A request first looks in spdlog's registry, and only
 * an unknown name gets a new logger with a file sink of its own. One mutex covers both preparing a
 * logger and changing the level, so neither can miss the other.
 */
#include "core/services/logger_service.h"

#include "core/db/config.h"
#include "core/exceptions.h"
#include "core/platform/app_data.h"

#include <QDir>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

// Per logger: the current file plus up to five rotated ones, so about 30 MiB at most.
constexpr std::size_t kMaxFileSize = 5 * 1024 * 1024;
constexpr std::size_t kMaxFiles = 5;

// Level names as the log files have always shown them.
class UpperLevelFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override
    {
        // Indexed by spdlog's level number, so the order must follow its enum: warn is 3 and gives
        // WARNING.
        static constexpr std::string_view names[] = {"TRACE", "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL", "OFF"};
        const auto i = static_cast<std::size_t>(msg.level);
        const std::string_view name = i < std::size(names) ? names[i] : std::string_view("NOTSET");
        dest.append(name.data(), name.data() + name.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override
    {
        return std::make_unique<UpperLevelFlag>();
    }
};

std::unique_ptr<spdlog::formatter> make_formatter()
{
    auto f = std::make_unique<spdlog::pattern_formatter>();
    // The flag is added before the pattern is set, because set_pattern compiles the pattern with
    // the flags known by then.
    f->add_flag<UpperLevelFlag>('*').set_pattern("%Y-%m-%d %H:%M:%S,%e - %n - %* - %v");
    return f;
}

std::shared_ptr<spdlog::sinks::sink> console_sink()
{
    static std::shared_ptr<spdlog::sinks::sink> sink = [] {
        auto s = std::make_shared<spdlog::sinks::stdout_sink_mt>();
        s->set_formatter(make_formatter());
        return std::shared_ptr<spdlog::sinks::sink>(s);
    }();
    return sink;
}

std::mutex& prepare_mutex()
{
    static std::mutex m;
    return m;
}

std::atomic<int>& niveau_des_journaux()
{
    static std::atomic<int> niveau{int(spdlog::level::debug)};
    return niveau;
}

LoggerService*& registered()
{
    static LoggerService* service = nullptr;
    return service;
}

} // namespace

LoggerService::LoggerService(const QString& log_dir)
    : m_log_dir(QDir::cleanPath(log_dir)), m_relatif(!QDir::isAbsolutePath(log_dir))
{
    try {
        platform::ensure_dir(this->log_dir());
    } catch (const std::exception& e) {
        throw FrameworkError(QString::fromUtf8(e.what()));
    }
}

QString LoggerService::log_dir() const
{
    // The base folder is read at each call, so a relative folder follows it when it moves; loggers
    // already prepared keep their file.
    return m_relatif ? QDir::cleanPath(get_app_base_dir() + QLatin1Char('/') + m_log_dir) : m_log_dir;
}

std::shared_ptr<spdlog::logger> LoggerService::get_logger(const QString& name) const
{
    const std::string key = to_log(name);
    std::lock_guard lock(prepare_mutex());
    if (auto existing = spdlog::get(key))
        return existing;

    auto logger = std::make_shared<spdlog::logger>(key, console_sink());
    logger->set_level(spdlog::level::level_enum(niveau_des_journaux().load()));
    // Warnings and errors reach the file at once; the rest within a second
    // (flushing every record cost a sale a third of its time).
    logger->flush_on(spdlog::level::warn);
    static std::once_flag minuterie;
    std::call_once(minuterie, [] { spdlog::flush_every(std::chrono::seconds(1)); });
    try {
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            to_log(log_dir() + QLatin1Char('/') + name + QStringLiteral(".log")), kMaxFileSize, kMaxFiles);
        file->set_formatter(make_formatter());
        logger->sinks().push_back(file);
    } catch (const spdlog::spdlog_ex& e) {
        // The console still gets the records; say once why the file does not.
        logger->error("Fichier de journal impossible à ouvrir : {}", e.what());
    }
    // Registered last, once its sinks are complete: from here other threads can obtain it, and the
    // sink list has no lock of its own.
    spdlog::register_logger(logger);
    return logger;
}

void LoggerService::set_default(const QString& name) const
{
    spdlog::set_default_logger(get_logger(name));
}

void LoggerService::definir_niveau(spdlog::level::level_enum niveau)
{
    // Without the lock, a logger that had read the old level but was not yet registered would be
    // passed over by apply_all and keep it.
    std::lock_guard lock(prepare_mutex());
    niveau_des_journaux() = int(niveau);
    spdlog::apply_all([niveau](const std::shared_ptr<spdlog::logger>& l) { l->set_level(niveau); });
}

LoggerService& LoggerService::get_instance()
{
    // The fallback is built only when nothing is registered, and then counts as registered itself,
    // so get_instance_if_set() returns it too.
    if (!registered()) {
        static LoggerService fallback;
        registered() = &fallback;
    }
    return *registered();
}

void LoggerService::set_instance(LoggerService* service)
{
    // Only the pointer is kept: the service must outlive its registration, and null brings the
    // fallback back at the next get_instance().
    registered() = service;
}

LoggerService* LoggerService::get_instance_if_set()
{
    return registered();
}

std::shared_ptr<spdlog::logger> get_logger(const QString& name)
{
    return LoggerService::get_instance().get_logger(name);
}
