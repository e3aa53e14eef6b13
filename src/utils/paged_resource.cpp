#include "utils/paged_resource.h"

void PagedResourceBase::startLoad(quint64 sequence)
{
    const bool changedMore = m_loadingMore || m_moreError;
    m_loadingMore = false;
    m_moreError.reset();
    m_hasMore = false;
    m_pagesLoaded = 0;
    if (changedMore)
        emit changed();
    startPage(sequence, 1);
}

void PagedResourceBase::loadMore()
{
    const bool shown = state() == ResourceState::Ready;
    if (!shown || !m_hasMore || m_loadingMore || isRefreshing())
        return;
    m_loadingMore = true;
    m_moreError.reset();
    emit changed();
    startPage(currentSequence(), m_pagesLoaded + 1);
}

void PagedResourceBase::pageArrived(
    quint64 sequence, qint64 page, int first, int count, bool serverHasMore, bool valueChanged)
{
    m_hasMore = serverHasMore;
    m_pagesLoaded = page;
    if (page <= 1) {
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
    if (page <= 1) {
        dropValue();
        fail(sequence, error);
        return;
    }
    m_loadingMore = false;
    m_moreError = ResourceError::of(error, std::nullopt);
    emit changed();
}
