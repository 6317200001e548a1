#pragma once
// Named loggers of the program (spdlog). Each name gets one logger, prepared
// once per process, writing every record from DEBUG upwards to the console
// (standard output) and to the rotating file logs/<name>.log below the
// per-user folder, in the form
//   2024-05-01 10:22:33,123 - <name> - INFO - <message>
// The application's logger is also made spdlog's default logger, so records
// written through spdlog's free functions reach its file too.
#include <QString>

#include <spdlog/logger.h>

#include <memory>

class LoggerService {
public:
    // A relative folder lies below the per-user PelvorPOS folder, as it
    // stands when each logger is prepared (a tool or a test that moves it
    // never has a logger write into a folder it left); an absolute one
    // stands for itself. The folder is created (FrameworkError when it
    // cannot be).
    explicit LoggerService(const QString& log_dir = QStringLiteral("logs"));

    QString log_dir() const;

    // The logger of that name, prepared on the first request. A logger
    // already prepared (by any service) is returned unchanged.
    std::shared_ptr<spdlog::logger> get_logger(const QString& name) const;

    // Makes the logger of that name spdlog's default logger.
    void set_default(const QString& name) const;

    // The level of every logger of the process, those made later included
    // (DEBUG unless changed): a benchmark or a tool silences its whole run.
    static void definir_niveau(spdlog::level::level_enum niveau);

    // The service the application context owns; one with the default folder
    // when start-up has not made it (tests, tools).
    static LoggerService& get_instance();
    static void set_instance(LoggerService* service);
    static LoggerService* get_instance_if_set();

private:
    QString m_log_dir;   // as given when relative
    bool m_relatif = false;
};

// Shorthand for components: the logger named after the component's module.
std::shared_ptr<spdlog::logger> get_logger(const QString& name);

// spdlog takes UTF-8 text.
inline std::string to_log(const QString& text) { return text.toUtf8().toStdString(); }
