#include "journal_capture.h"

#include "core/services/logger_service.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>

namespace test_support {

JournalCapture::JournalCapture(const QString& nom)
    : m_logger(get_logger(nom)), m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64))
{
    m_sink->set_pattern("%l|%v");
    m_logger->sinks().push_back(m_sink);
}

JournalCapture::~JournalCapture()
{
    auto& sinks = m_logger->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
}

QStringList JournalCapture::lignes() const
{
    QStringList out;
    for (const auto& l : m_sink->last_formatted())
        out << QString::fromStdString(l);
    return out;
}

} // namespace test_support
