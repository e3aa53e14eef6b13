/*
 * The page bookkeeping of a list lives here, apart from its rows, which the typed subclass stores
 * before it reports a page. A load resets the counters and calls startPage, whose outcome comes
 * back through pageArrived or pageFailed. First and numbered pages settle the whole resource,
 * while further pages change only the load-more state. The listreply helpers check the envelope of
 * a reply before its items are read.
 */
#include "utils/paged_resource.h"

#include <QDebug>
#include <algorithm>
#include <stdexcept>

void PagedResourceBase::startLoad(quint64 sequence)
{
    // Noted before the reset, so listeners hear of it only when a further page was loading or had
    // failed.
    const bool changedMore = m_loadingMore || m_moreError;
    m_loadingMore = false;
    m_moreError.reset();
    m_hasMore = false;
    m_pagesLoaded = 0;
    if (changedMore)
        emit changed();
    startPage(sequence, m_numbered ? m_requestedPage : 1);
}

void PagedResourceBase::loadPage(qint64 page)
{
    m_requestedPage = std::max<qint64>(1, page);
    load();
}

bool PagedResourceBase::movedToLastPage(quint64 sequence, qint64 page, qint64 totalPages, bool empty)
{
    // An empty page 5 with 3 pages in total asks for page 3; with 0 in total it asks for page 1.
    // The new number is always below the old one and page 1 is never moved, so this cannot loop.
    if (!empty || page <= 1 || totalPages >= page)
        return false;
    m_requestedPage = std::max<qint64>(1, totalPages);
    startPage(sequence, m_requestedPage);
    return true;
}

void PagedResourceBase::loadMore()
{
    const bool shown = state() == ResourceState::Ready;
    if (m_numbered || !shown || !m_hasMore || m_loadingMore || isRefreshing())
        return;
    m_loadingMore = true;
    m_moreError.reset();
    emit changed();
    // The further page shares the sequence of the rows it extends, so a newer load makes its
    // answer stale.
    startPage(currentSequence(), m_pagesLoaded + 1);
}

void PagedResourceBase::pageArrived(
    quint64 sequence, qint64 page, int first, int count, bool serverHasMore, bool valueChanged)
{
    m_hasMore = serverHasMore;
    m_pagesLoaded = page;
    if (page <= 1 || m_numbered) {
        // The count is 0 when a reload brought equal rows, and then no rows are announced.
        if (count > 0)
            emit rowsAppended(first, count);
        finish(sequence, rowCount() == 0, valueChanged);
        return;
    }
    m_loadingMore = false;
    if (count > 0)
        emit rowsAppended(first, count);
    emit changed();
}

void PagedResourceBase::pageFailed(quint64 sequence, qint64 page, const std::exception_ptr &error)
{
    if (page <= 1 || m_numbered) {
        // A failed first or numbered page clears the rows before the failure is reported; a failed
        // further page leaves them.
        dropValue();
        fail(sequence, error);
        return;
    }
    m_loadingMore = false;
    m_moreError = ResourceError::of(error, std::nullopt);
    emit changed();
}

namespace listreply {

QJsonObject pageOf(const QJsonValue &body)
{
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("the reply is not a list"));
    const QJsonObject reply = body.toObject();
    const QJsonValue status = reply.value(QStringLiteral("status"));
    if (!status.isUndefined() && status != QLatin1String("success")) {
        // A refusal in a 2xx reply: the server's words, when it gave some.
        const QString message = reply.value(QStringLiteral("message")).toString();
        if (message.isEmpty())
            throw JsonShapeError(QStringLiteral("the list was refused"));
        throw std::runtime_error(message.toStdString());
    }
    const QJsonValue data = reply.value(QStringLiteral("data"));
    QJsonObject page = data.isObject() ? data.toObject() : reply;
    if (!page.value(QStringLiteral("items")).isArray())
        throw JsonShapeError(QStringLiteral("the reply holds no list of items"));
    return page;
}

void logSkipped(const QString &list, qsizetype index, const QString &fault)
{
    qWarning().noquote() << QStringLiteral("[%1] Skipped item %2 of the list: %3").arg(list).arg(index).arg(fault);
}

} // namespace listreply
