#include "services/logging/console_log_service.h"

#include "services/logging/log_text_masking.h"
#include "utils/process_wide.h"

#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<QtMessageHandler> previousHandler { nullptr };

// 256 KB: above the size from which the allocator maps a block on its own
// (128 KB, fixed at start-up), so the texts stay out of the heap the pages
// allocate from, and a freed block goes straight back to the system. The
// last 2000 lines of a session are two or three such blocks.
constexpr qsizetype kBlockUnits = 128 * 1024;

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
        keep(entry.message, level, entry.timestamp.toMSecsSinceEpoch());
    }
    emit entryAdded(entry);
}

void ConsoleLogService::keep(QStringView text, LogLevel level, qint64 msecs)
{
    if (m_count == kMaxEntries)
        dropOldest();
    const qsizetype length = text.size();
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < length) {
        // A line longer than a block has a block of its own size.
        const qsizetype capacity = std::max(kBlockUnits, length);
        m_blocks.push_back({ std::make_unique_for_overwrite<char16_t[]>(size_t(capacity)), capacity, 0, 0 });
    }
    TextBlock &block = m_blocks.back();
    std::copy_n(text.utf16(), length, block.units.get() + block.used);
    const Line line { m_firstBlock + qint64(m_blocks.size()) - 1, block.used, length, level, msecs };
    // The ring grows with the lines until it holds the most it keeps: a
    // session that logs little keeps a table of its own size.
    const auto at = size_t((m_first + m_count) % kMaxEntries);
    if (at == m_lines.size())
        m_lines.push_back(line);
    else
        m_lines[at] = line;
    block.used += length;
    ++block.lines;
    ++m_count;
}

void ConsoleLogService::dropOldest()
{
    const Line &oldest = m_lines[size_t(m_first)];
    --m_blocks[size_t(oldest.block - m_firstBlock)].lines;
    m_first = (m_first + 1) % kMaxEntries;
    --m_count;
    // Blocks before the one being written go once their last line has.
    while (m_blocks.size() > 1 && m_blocks.front().lines == 0) {
        m_blocks.erase(m_blocks.begin());
        ++m_firstBlock;
    }
    if (m_blocks.size() == 1 && m_blocks.front().lines == 0)
        m_blocks.front().used = 0;
}

ConsoleLogEntry ConsoleLogService::entryAt(const Line &line) const
{
    const TextBlock &block = m_blocks[size_t(line.block - m_firstBlock)];
    return { QStringView(block.units.get() + line.offset, line.length).toString(), line.level,
        QDateTime::fromMSecsSinceEpoch(line.msecs) };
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
    QList<ConsoleLogEntry> entries;
    entries.reserve(m_count);
    for (int i = 0; i < m_count; ++i)
        entries.append(entryAt(m_lines[size_t((m_first + i) % kMaxEntries)]));
    return entries;
}

void ConsoleLogService::clear()
{
    QMutexLocker lock(&m_mutex);
    forgetAll();
}

void ConsoleLogService::forgetAll()
{
    m_first = 0;
    m_count = 0;
    m_blocks.clear();
    m_firstBlock = 0;
}

void ConsoleLogService::resetForTesting()
{
    bool wasInitialized = false;
    {
        QMutexLocker lock(&m_mutex);
        wasInitialized = m_initialized;
        m_initialized = false;
        forgetAll();
    }
    if (wasInitialized)
        qInstallMessageHandler(previousHandler.exchange(nullptr));
}

// Compiled here rather than in the library's shared moc unit, so linking this
// service does not drag in the meta-objects of every other class.
#include "moc_console_log_service.cpp" // NOLINT(bugprone-suspicious-include): the moc output is meant to be included
