#pragma once

#include "models/api_enums.h"
#include "models/conversation.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DioClient;

// Where the conversation list reads pages from and sends deletes to; tests
// pass their own.
struct ConversationListSource
{
    std::function<QCoro::Task<PaginatedResponse<Conversation>>(
        PaginationParams, std::optional<QString> source, std::optional<QString> search)>
        fetch;
    std::function<QCoro::Task<bool>(QString id)> remove;

    // The conversation service over the client.
    static ConversationListSource service(DioClient &client);
};

// The conversation list the sidebar shows: page 1 and the pages loaded after
// it, the source filter and the title search that shape the query, and
// deletes. Every change reaches the view as the rows it touches: a reload
// keeps the rows it still lists in place (moved, updated or left alone), a
// next page is an insert at the end, a delete one removal.
//
// Every page-1 load starts a new load generation; a reply (page 1 or a next
// page) that answers an older generation is dropped, so a slow reply for an
// earlier filter or search never lands in the list. Unforced page-1 loads are
// spaced at least kLoadSpacingMs apart.
class ConversationListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;
    static constexpr qint64 kLoadSpacingMs = 10000;

    enum Role {
        IdRole = Qt::UserRole + 1,
        CurrentRole, // bool: the conversation the main pane shows
    };

    // The source's two calls must be set (`ConversationListSource::service`
    // gives the conversation service's); an empty clock reads the system clock.
    explicit ConversationListModel(
        ConversationListSource source, std::function<QDateTime()> now = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Conversation &conversationAt(int row) const { return m_rows.at(row); }
    const QList<Conversation> &conversations() const { return m_rows; }
    bool isCurrent(int row) const;

    // True until the first page-1 reply, and again from a filter or search
    // change until its reply: the old rows no longer answer the query.
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_moreAvailable; }
    int page() const { return m_page; }
    int loadGeneration() const { return m_loadGeneration; }
    const QList<ConversationSource> &selectedSources() const { return m_selectedSources; }
    const QString &appliedQuery() const { return m_appliedQuery; }

    // The "source" query value: wire names in the order they were selected.
    static std::optional<QString> sourceQuery(const QList<ConversationSource> &selected);

    // Marks the row the main pane shows; only the rows that change report it.
    void setCurrentId(std::optional<QString> id);
    const std::optional<QString> &currentId() const { return m_currentId; }

    // Whether an unforced page-1 load may start now.
    bool spacingAllows() const;
    // Page 1 again; unless forced, only when the spacing allows.
    QCoro::Task<void> load(bool force);
    // The next page, appended; nothing while one loads or when none is left.
    QCoro::Task<void> loadMore();

    // Each change of the query marks the list loading and reloads page 1.
    void toggleSource(ConversationSource source);
    void clearSources();
    // The trimmed text becomes the search; the same search again does nothing
    // and returns false.
    bool applyQuery(const QString &text);

    // Every row of that id goes once the server has deleted it (a reload
    // may have listed it again meanwhile). True when the server deleted it.
    QCoro::Task<bool> remove(QString id);

signals:
    void loadingChanged();
    void loadingMoreChanged();
    void filtersChanged();

private:
    void startLoad();
    void setLoading(bool loading);
    void setLoadingMore(bool loadingMore);
    qint64 nowMs() const;
    std::optional<QString> searchQuery() const;
    // Page `page` under the filters and search as they stand now.
    QCoro::Task<PaginatedResponse<Conversation>> fetchPage(int page);
    int rowOf(const QString &id, int from = 0) const;
    // Turns the rows into `fresh` with removals, moves, inserts and updates.
    void replaceRows(const QList<Conversation> &fresh);

    ConversationListSource m_source;
    std::function<QDateTime()> m_now;

    QList<Conversation> m_rows;
    std::optional<QString> m_currentId;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_moreAvailable = true;
    int m_page = 1;
    int m_loadGeneration = 0;
    qint64 m_lastLoadMs = 0; // start of the last page-1 load
    QList<ConversationSource> m_selectedSources; // selection order
    QString m_appliedQuery;
};
