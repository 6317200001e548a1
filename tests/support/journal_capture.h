#pragma once
// What one named logger writes during a test, for the tests that check a
// failure is logged (or that nothing is).
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace spdlog {
class logger;
namespace sinks {
template <typename Mutex> class ringbuffer_sink;
}
} // namespace spdlog

namespace test_support {

// Records what the logger `nom` writes while the object lives (its last 64
// lines, each "level|message").
class JournalCapture {
public:
    explicit JournalCapture(const QString& nom);
    ~JournalCapture();

    JournalCapture(const JournalCapture&) = delete;
    JournalCapture& operator=(const JournalCapture&) = delete;

    QStringList lignes() const;

private:
    std::shared_ptr<spdlog::logger> m_logger;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink<std::mutex>> m_sink;
};

} // namespace test_support
