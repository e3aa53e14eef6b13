#pragma once

#include "models/api_enums.h"
#include "models/conversation.h"
#include "platform/ui/app_lifecycle.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ChromeIconButton;
class CircularLoader;
class ElegantLabel;
class FilterDropdown;
class KitTimer;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// What the sidebar reads time and the foreground from; tests pass their own.
struct AppSidebarOptions
{
    AppLifecycle *lifecycle = nullptr; // AppLifecycle::instance() when null
    std::function<QDateTime()> now; // the system clock when empty
};

// The conversation list column of the shell's conversation mode: "Recents",
// 25 to a page with more on scroll, a title search, a source filter, a manual
// refresh and a right-click delete. It keeps itself fresh with a 60 s tick,
// a reload on returning to the foreground, on a route change and whenever the
// chat engine reports a new conversation; the unrequested reloads are spaced
// at least 10 s apart.
//
// Every page-1 load starts a new load generation; a reply (page 1 or a next
// page) that answers an older generation is dropped, so a slow reply for an
// earlier filter or search never lands in the list.
class AppSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 280;
    static constexpr int kPageSize = 25;
    static constexpr qint64 kLoadSpacingMs = 10000;
    static constexpr int kTickMs = 60000;

    using Options = AppSidebarOptions;

    struct SourceEntry
    {
        ConversationSource source;
        QString icon; // a line icon name
        QString label;
    };
    // The sources the filter offers, in offer order.
    static const QList<SourceEntry> &filterSources();
    // The "source" query value: wire names in the order they were selected.
    static std::optional<QString> sourceQuery(const QList<ConversationSource> &selected);

    explicit AppSidebar(QWidget *parent = nullptr, Options options = {});
    ~AppSidebar() override;

    // The shell passes every router location; a change reloads.
    void setLocation(const QString &location);

    QList<Conversation> conversations() const { return m_conversations; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_moreAvailable; }
    bool isRefreshing() const { return m_refreshing; }
    bool isSearchOpen() const { return m_searchOpen; }
    int page() const { return m_page; }
    // Raised by every page-1 load; replies of older generations are dropped.
    int loadGeneration() const { return m_loadGeneration; }
    QList<ConversationSource> selectedSources() const { return m_selectedSources; }
    QString appliedQuery() const { return m_appliedQuery; }
    QWidget *filterPopup() const;
    // The conversation the main pane shows: the location's "conversationId"
    // query value, else the id of "/conversation/:id".
    static std::optional<QString> conversationIdOf(const QString &location);

    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> _loadConversations(bool force = false);
    QCoro::Task<void> _loadMoreConversations();
    void _onScroll(int value);
    void _startAutoRefreshTimer();
    void _scheduleNextTick(int generation);
    void _onLifecycle(AppLifecycleState state);
    void _onNewConversation();
    QCoro::Task<void> _manualRefresh();
    void _toggleSearch();
    void _submitSearch(const QString &text);
    void _clearSearch();
    void _showFilterPopup();
    void _toggleSourceFilter(ConversationSource source);
    void _clearFilters();
    std::optional<QString> _getCurrentConversationId() const;
    void _showConversationContextMenu(const Conversation &conversation, const QPoint &globalPos);
    QCoro::Task<void> _confirmDeleteConversation(Conversation conversation);
    void _openConversation(const Conversation &conversation);

    void startLoad(bool force);
    bool spacingAllows() const;
    qint64 nowMs() const;
    std::optional<QString> searchQuery() const;
    void rebuildList();
    void showRows();
    void rebuildHeader();
    void setLoading(bool loading);

    Options m_options;
    QPointer<AppLifecycle> m_lifecycle;

    QList<Conversation> m_conversations;
    bool m_loading = true;
    bool m_searchOpen = false;
    bool m_refreshing = false;
    QList<ConversationSource> m_selectedSources; // insertion order
    QString m_appliedQuery;
    int m_page = 1;
    bool m_loadingMore = false;
    bool m_moreAvailable = true;
    qint64 m_lastLoadMs = 0; // start of the last page-1 load
    qint64 m_lastLifecycleMs = 0; // last time the application left or came back
    int m_tickGeneration = 0;
    int m_loadGeneration = 0;
    std::optional<QString> m_lastLocation;
    QString m_location;

    QWidget *m_searchRow = nullptr;
    QLineEdit *m_searchField = nullptr;
    ChromeIconButton *m_newChat = nullptr;
    ChromeIconButton *m_searchToggle = nullptr;
    ChromeIconButton *m_filterButton = nullptr;
    ChromeIconButton *m_refreshButton = nullptr;
    CircularLoader *m_refreshSpinner = nullptr;
    QWidget *m_filterBadge = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    QPointer<FilterDropdown> m_popup;
    std::unique_ptr<KitTimer> m_tickTimer;
};
