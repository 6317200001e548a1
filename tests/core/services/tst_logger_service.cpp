// Named loggers: one per name, console and file, the line layout with
// upper-case level names, appending, and call logging.
#include "core/services/logger_service.h"
#include "core/utils/decorators.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace {

// Returns the file's non-empty lines, so the newline that ends the last record adds no extra
// entry. A file that can't be opened gives an empty list, which then fails the caller's size
// check.
QStringList lines_of(const QString& path)
{
    // Records below a warning reach the file on a timer: flush them now.
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestLoggerService : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

private slots:
    void one_logger_per_name_with_its_file()
    {
        LoggerService service;
        QCOMPARE(service.log_dir(), m_folder.path() + QStringLiteral("/PelvorPOS/logs"));
        auto first = service.get_logger(QStringLiteral("PelvorPOS 360"));
        // This temporary service is given another folder, yet asking for a known name must hand
        // back the logger already made: loggers are shared by name across service objects, and the
        // first one keeps its file.
        auto second = LoggerService(QStringLiteral("ailleurs")).get_logger(QStringLiteral("PelvorPOS 360"));
        QCOMPARE(first.get(), second.get());
        QCOMPARE(first->sinks().size(), size_t(2));

        first->info(to_log(QStringLiteral("🚀 démarré")));
        first->warn("attention");
        first->debug("détail");
        const QStringList lines = lines_of(service.log_dir() + QStringLiteral("/PelvorPOS 360.log"));
        QCOMPARE(lines.size(), 3);
        // The pattern is anchored at both ends and captures only the level and the text, since the
        // timestamp changes from run to run. Milliseconds follow a comma.
        static const QRegularExpression layout(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} - PelvorPOS 360 - (\\w+) - (.*)$"));
        const QStringList levels{"INFO", "WARNING", "DEBUG"};
        const QStringList texts{QStringLiteral("🚀 démarré"), "attention", QStringLiteral("détail")};
        for (int i = 0; i < 3; ++i) {
            const auto m = layout.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(m.captured(1), levels[i]);
            QCOMPARE(m.captured(2), texts[i]);
        }
    }

    void default_logger_reaches_the_application_file()
    {
        LoggerService service;
        service.set_default(QStringLiteral("application"));
        // The free function writes to spdlog's default logger, so the record lands in
        // application.log only because set_default() ran first.
        spdlog::error("sans nom");
        const QStringList lines = lines_of(service.log_dir() + QStringLiteral("/application.log"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(QStringLiteral(" - application - ERROR - sans nom")));
    }

    void file_is_appended_across_runs()
    {
        const QString dir = m_folder.path() + QStringLiteral("/autres_logs");
        QFile old(dir + QStringLiteral("/suite.log"));
        // The folder must exist before the open below, since QFile creates a file but not its
        // parent folders.
        QDir().mkpath(dir);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("ligne d'un premier lancement\n");
        old.close();
        // The file already holds one line when the logger opens it. Finding two lines afterwards,
        // the old one first, shows that it was not truncated.
        LoggerService(dir).get_logger(QStringLiteral("suite"))->info("second lancement");
        const QStringList lines = lines_of(dir + QStringLiteral("/suite.log"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("ligne d'un premier lancement"));
    }

    void call_logging_logs_before_the_call()
    {
        LoggerService::set_instance(nullptr);
        int calls = 0;
        // The counter goes up before the throw, so a count of 2 shows that the failing call
        // reached the body and that its exception came back out through the wrapper.
        auto wrapped = log_call(QStringLiteral("core.tests"), QStringLiteral("echoue"), [&](int x) -> int {
            ++calls;
            if (x < 0)
                throw std::domain_error("négatif");
            return x * 2;
        });
        QCOMPARE(wrapped(21), 42);
        QVERIFY_THROWS_EXCEPTION(std::domain_error, wrapped(-1));
        QCOMPARE(calls, 2);
        const QStringList lines = lines_of(LoggerService::get_instance().log_dir() + QStringLiteral("/core.tests.log"));
        // One line per call, including the one that threw: lines[1] belongs to wrapped(-1), and
        // the exception adds no line of its own.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].endsWith(QStringLiteral(" - core.tests - DEBUG - Appel de echoue")));
    }
};

QTEST_GUILESS_MAIN(TestLoggerService)
#include "tst_logger_service.moc"
