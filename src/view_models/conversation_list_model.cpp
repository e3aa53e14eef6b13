#include "view_models/conversation_list_model.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/detached_task.h"
#include "utils/scope_exit.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <exception>
#include <utility>

namespace {

void logConversationList(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[ConversationList] ") + line;
}

} // namespace

ConversationListSource ConversationListSource::service(DioClient &client)
{
    const ConversationService conversations(client);
    return {
        [conversations](PaginationParams params, std::optional<QString> source, std::optional<QString> search) {
            return conversations.getConversations(params, std::move(source), std::move(search));
        },
        [conversations](QString id) { return conversations.deleteConversation(std::move(id)); },
    };
}

ConversationListModel::ConversationListModel(
    ConversationListSource source, std::function<QDateTime()> now, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(std::move(source))
    , m_now(std::move(now))
{ }

int ConversationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Conversation &conversation = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return conversation.title;
    case IdRole:
        return conversation.id;
    case CurrentRole:
        return isCurrent(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(CurrentRole, "current");
    return names;
}

bool ConversationListModel::isCurrent(int row) const
{
    return m_currentId && row >= 0 && row < m_rows.size() && m_rows.at(row).id == *m_currentId;
}

std::optional<QString> ConversationListModel::sourceQuery(const QList<ConversationSource> &selected)
{
    if (selected.isEmpty())
        return std::nullopt;
    QStringList words;
    for (ConversationSource source : selected)
        words.append(toWire(source));
    return words.join(QLatin1Char(','));
}

void ConversationListModel::setCurrentId(std::optional<QString> id)
{
    if (id == m_currentId)
        return;
    const std::optional<QString> previous = std::exchange(m_currentId, std::move(id));
    for (int row = 0; row < m_rows.size(); ++row) {
        const QString &rowId = m_rows.at(row).id;
        if (rowId == previous || rowId == m_currentId) {
            const QModelIndex at = index(row);
            emit dataChanged(at, at, { CurrentRole });
        }
    }
}

qint64 ConversationListModel::nowMs() const
{
    return (m_now ? m_now() : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
}

bool ConversationListModel::spacingAllows() const
{
    return nowMs() - m_lastLoadMs >= kLoadSpacingMs;
}

std::optional<QString> ConversationListModel::searchQuery() const
{
    if (m_appliedQuery.isEmpty())
        return std::nullopt;
    return m_appliedQuery;
}

QCoro::Task<PaginatedResponse<Conversation>> ConversationListModel::fetchPage(int page)
{
    return m_source.fetch(PaginationParams { page, kPageSize }, sourceQuery(m_selectedSources), searchQuery());
}

int ConversationListModel::rowOf(const QString &id, int from) const
{
    for (int row = from; row < m_rows.size(); ++row)
        if (m_rows.at(row).id == id)
            return row;
    return -1;
}

void ConversationListModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void ConversationListModel::setLoadingMore(bool loadingMore)
{
    if (m_loadingMore == loadingMore)
        return;
    m_loadingMore = loadingMore;
    emit loadingMoreChanged();
}

QCoro::Task<void> ConversationListModel::load(bool force)
{
    if (!force && !spacingAllows())
        co_return;
    m_lastLoadMs = nowMs();
    const int generation = ++m_loadGeneration;
    QPointer<ConversationListModel> self(this);
    try {
        PaginatedResponse<Conversation> reply = co_await fetchPage(1);
        if (!self || generation != self->m_loadGeneration)
            co_return;
        m_page = 1;
        m_moreAvailable = reply.pagination.hasNext;
        replaceRows(reply.items);
        setLoading(false);
    } catch (const std::exception &error) {
        logConversationList(QStringLiteral("Failed to load conversations: ") + QString::fromUtf8(error.what()));
        if (self && generation == self->m_loadGeneration)
            self->setLoading(false);
    }
}

QCoro::Task<void> ConversationListModel::loadMore()
{
    if (m_loadingMore || !m_moreAvailable)
        co_return;
    setLoadingMore(true);
    QPointer<ConversationListModel> self(this);
    ScopeExit settle([self] {
        if (self)
            self->setLoadingMore(false);
    });
    const int generation = m_loadGeneration;
    try {
        PaginatedResponse<Conversation> reply = co_await fetchPage(m_page + 1);
        // A page-1 load started since: this page belongs to another list.
        if (!self || generation != self->m_loadGeneration)
            co_return;
        if (!reply.items.isEmpty()) {
            const int first = int(m_rows.size());
            beginInsertRows({}, first, first + int(reply.items.size()) - 1);
            m_rows.append(reply.items);
            endInsertRows();
        }
        m_moreAvailable = reply.pagination.hasNext;
        ++m_page;
    } catch (const std::exception &error) {
        logConversationList(QStringLiteral("Failed to load more conversations: ") + QString::fromUtf8(error.what()));
    }
}

void ConversationListModel::startLoad()
{
    setLoading(true);
    detachTask(load(true), this, "loading the conversations");
}

void ConversationListModel::toggleSource(ConversationSource source)
{
    if (m_selectedSources.contains(source))
        m_selectedSources.removeAll(source);
    else
        m_selectedSources.append(source);
    emit filtersChanged();
    startLoad();
}

void ConversationListModel::clearSources()
{
    m_selectedSources.clear();
    emit filtersChanged();
    startLoad();
}

bool ConversationListModel::applyQuery(const QString &text)
{
    const QString query = text.trimmed();
    if (query == m_appliedQuery)
        return false;
    m_appliedQuery = query;
    emit filtersChanged();
    startLoad();
    return true;
}

QCoro::Task<bool> ConversationListModel::remove(QString id)
{
    // The row stays until the server has deleted it: a refused delete
    // changes nothing on screen.
    QPointer<ConversationListModel> self(this);
    bool deleted = false;
    try {
        deleted = co_await m_source.remove(id);
    } catch (const std::exception &error) {
        logConversationList(QStringLiteral("Failed to delete conversation: ") + QString::fromUtf8(error.what()));
    }
    if (!self || !deleted)
        co_return deleted;
    for (int row = rowOf(id); row >= 0; row = rowOf(id, row)) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    co_return deleted;
}

void ConversationListModel::replaceRows(const QList<Conversation> &fresh)
{
    // Rows the new list no longer has go first, in runs.
    QSet<QString> keep;
    for (const Conversation &conversation : fresh)
        keep.insert(conversation.id);
    for (int row = int(m_rows.size()) - 1; row >= 0;) {
        if (keep.contains(m_rows.at(row).id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !keep.contains(m_rows.at(first - 1).id))
            --first;
        beginRemoveRows({}, first, row);
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    // Then, position by position: the row already there, one moved up from
    // further down, or a new one.
    for (int row = 0; row < fresh.size(); ++row) {
        const Conversation &wanted = fresh.at(row);
        if (row < m_rows.size() && m_rows.at(row).id == wanted.id) {
            if (!(m_rows.at(row) == wanted)) {
                m_rows[row] = wanted;
                const QModelIndex at = index(row);
                emit dataChanged(at, at);
            }
            continue;
        }
        const int from = rowOf(wanted.id, row + 1);
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, row);
            m_rows.move(from, row);
            endMoveRows();
            if (!(m_rows.at(row) == wanted)) {
                m_rows[row] = wanted;
                const QModelIndex at = index(row);
                emit dataChanged(at, at);
            }
            continue;
        }
        beginInsertRows({}, row, row);
        m_rows.insert(row, wanted);
        endInsertRows();
    }
    // Left over: repeats of an id the new list has fewer of.
    if (m_rows.size() > fresh.size()) {
        beginRemoveRows({}, int(fresh.size()), int(m_rows.size()) - 1);
        m_rows.resize(fresh.size());
        endRemoveRows();
    }
}
