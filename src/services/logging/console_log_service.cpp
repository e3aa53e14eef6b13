#include "services/logging/console_log_service.h"

#include "services/logging/log_text_masking.h"
#include "utils/process_wide.h"

#include <QMutexLocker>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<QtMessageHandler> previousHandler { nullptr };

} // namespace

ConsoleLogService::ConsoleLogService(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<ConsoleLogEntry>();
}

ConsoleLogService &ConsoleLogService::instance()
{
    // Never destroyed: the message handler may still run during static
    // destruction at exit, after a function-local static would be gone.
    static auto *service = new ConsoleLogService;
    static const ProcessWide::Registrar reset("ConsoleLogService", [] { service->resetForTesting(); });
    return *service;
}

void ConsoleLogService::initialize()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_initialized)
            return;
        m_initialized = true;
    }
    previousHandler.store(qInstallMessageHandler(&ConsoleLogService::handleMessage));
}

bool ConsoleLogService::isInitialized() const
{
    QMutexLocker lock(&m_mutex);
    return m_initialized;
}

void ConsoleLogService::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A receiver of entryAdded that prints again does not come back here: Qt
    // sends output raised inside a handler straight to its default printer.
    instance().log(message, LogLevel::Info);
    if (QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
    else
        // Never qt_message_output here: it would call this handler again.
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void ConsoleLogService::log(const QString &message, LogLevel level, const QString &tag)
{
    // The console is shown and copied: it keeps a line as the log file
    // would, addresses and JSON masked.
    const QString masked = logmask::maskLine(message);
    ConsoleLogEntry entry { tag.isEmpty() ? masked : QStringLiteral("[%1] %2").arg(tag, masked), level,
        QDateTime::currentDateTime() };
    {
        QMutexLocker lock(&m_mutex);
        m_entries.append(entry);
        if (m_entries.size() > kMaxEntries)
            m_entries.remove(0, m_entries.size() - kMaxEntries);
    }
    emit entryAdded(entry);
}

void ConsoleLogService::info(const QString &message, const QString &tag)
{
    log(message, LogLevel::Info, tag);
}

void ConsoleLogService::warn(const QString &message, const QString &tag)
{
    log(message, LogLevel::Warning, tag);
}

void ConsoleLogService::error(const QString &message, const QString &tag)
{
    log(message, LogLevel::Error, tag);
}

QList<ConsoleLogEntry> ConsoleLogService::logs() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

void ConsoleLogService::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

void ConsoleLogService::resetForTesting()
{
    bool wasInitialized = false;
    {
        QMutexLocker lock(&m_mutex);
        wasInitialized = m_initialized;
        m_initialized = false;
        m_entries.clear();
    }
    if (wasInitialized)
        qInstallMessageHandler(previousHandler.exchange(nullptr));
}

// Compiled here rather than in the library's shared moc unit, so linking this
// service does not drag in the meta-objects of every other class.
#include "moc_console_log_service.cpp" // NOLINT(bugprone-suspicious-include): the moc output is meant to be included
