#include "journal_capture.h"

#include "core/services/logger_service.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <map>
#include <mutex>

namespace test_support {

namespace {

// The logger's sink of the captures, put on it once and kept: a logger's own
// list of sinks is read without a lock by every thread that logs and by
// spdlog's periodic flush, so the captures come and go in this sink's list,
// under its mutex. Added under the registry's lock, which the flush takes.
spdlog::sinks::dist_sink_mt& sink_des_captures(const std::shared_ptr<spdlog::logger>& logger)
{
    static std::mutex verrou;
    static std::map<spdlog::logger*, std::shared_ptr<spdlog::sinks::dist_sink_mt>> poses;
    std::lock_guard garde(verrou);
    auto& pose = poses[logger.get()];
    if (!pose) {
        pose = std::make_shared<spdlog::sinks::dist_sink_mt>();
        spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) {
            if (l == logger)
                l->sinks().push_back(pose);
        });
    }
    return *pose;
}

} // namespace

JournalCapture::JournalCapture(const QString& nom)
    : m_logger(get_logger(nom)), m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64))
{
    m_sink->set_pattern("%l|%v");
    sink_des_captures(m_logger).add_sink(m_sink);
}

JournalCapture::~JournalCapture()
{
    sink_des_captures(m_logger).remove_sink(m_sink);
}

QStringList JournalCapture::lignes() const
{
    QStringList out;
    for (const auto& l : m_sink->last_formatted())
        out << QString::fromStdString(l);
    return out;
}

} // namespace test_support
