#pragma once

#include "models/api_enums.h"
#include "models/conversation.h"
#include "platform/ui/app_lifecycle.h"
#include "view_models/conversation_list_model.h"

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
class ConversationItem;
class DioClient;
class ElegantLabel;
class FilterDropdown;
class KitTimer;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// Where the sidebar reads time, the foreground and the list from; tests pass
// their own.
struct AppSidebarOptions
{
    AppLifecycle *lifecycle = nullptr; // AppLifecycle::instance() when null
    std::function<QDateTime()> now; // the system clock when empty
    ConversationListSource source; // the conversation service over the sidebar's client when empty
};

// The conversation list column of the shell's conversation mode: "Recents",
// 25 to a page with more on scroll, a title search, a source filter, a manual
// refresh and a right-click delete. The list and its loading live in a
// ConversationListModel; this widget keeps one row widget per model row and
// follows the model's row signals, so a change touches only its rows.
//
// It keeps the list fresh with a 60 s tick, a reload on returning to the
// foreground, on a route change and whenever the chat engine reports a new
// conversation; the unrequested reloads are spaced at least 10 s apart.
//
// Keyboard: Tab reaches the rows, Up and Down move between them, Enter or
// Space opens one and the menu key offers its delete.
class AppSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 280;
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

    // The list is read over `http` unless the options bring a source.
    explicit AppSidebar(DioClient &http, QWidget *parent = nullptr, Options options = {});
    ~AppSidebar() override;

    // The shell passes every router location; a change reloads.
    void setLocation(const QString &location);

    ConversationListModel *model() const { return m_model; }
    QList<Conversation> conversations() const;
    bool isLoading() const;
    bool isLoadingMore() const;
    bool hasMore() const;
    bool isRefreshing() const { return m_refreshing; }
    bool isSearchOpen() const { return m_searchOpen; }
    int page() const;
    // Raised by every page-1 load; replies of older generations are dropped.
    int loadGeneration() const;
    QList<ConversationSource> selectedSources() const;
    QString appliedQuery() const;
    QWidget *filterPopup() const;
    // The conversation the main pane shows: the location's "conversationId"
    // query value, else the id of "/conversation/:id".
    static std::optional<QString> conversationIdOf(const QString &location);

    QScrollArea *scrollArea() const { return m_scroll; }
    // The row widget showing the model's row, in model order.
    ConversationItem *rowWidget(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void startLoad(bool force);
    void onScroll(int value);
    void startAutoRefreshTimer();
    void scheduleNextTick(int generation);
    void onLifecycle(AppLifecycleState state);
    void onNewConversation();
    QCoro::Task<void> manualRefresh();
    void toggleSearch();
    void submitSearch(const QString &text);
    void clearSearch();
    void showFilterPopup();
    void showConversationMenu(const QString &id, const QPoint &globalPos);
    QCoro::Task<void> confirmDelete(Conversation conversation);
    void openConversation(const QString &id);
    void stepFocus(ConversationItem *from, int delta);
    qint64 nowMs() const;

    // Row widgets follow the model's row signals.
    void insertRowWidgets(int first, int last);
    void placeInTabOrder(int row);
    void removeRowWidgets(int first, int last);
    void moveRowWidgets(int first, int last, int destination);
    void updateRowWidgets(int first, int last);
    void resetRowWidgets();
    // Which of placeholders, empty note, rows and the next-page spinner show.
    void showListState();
    void rebuildHeader();

    Options m_options;
    QPointer<AppLifecycle> m_lifecycle;
    ConversationListModel *m_model = nullptr;

    bool m_searchOpen = false;
    bool m_refreshing = false;
    qint64 m_lastLifecycleMs = 0; // last time the application left or came back
    int m_tickGeneration = 0;
    std::optional<QString> m_lastLocation;

    QWidget *m_searchRow = nullptr;
    QLineEdit *m_searchField = nullptr;
    ChromeIconButton *m_newChat = nullptr;
    ChromeIconButton *m_searchToggle = nullptr;
    ChromeIconButton *m_filterButton = nullptr;
    ChromeIconButton *m_refreshButton = nullptr;
    CircularLoader *m_refreshSpinner = nullptr;
    QWidget *m_filterBadge = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_placeholders = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_loadingMore = nullptr;
    QList<ConversationItem *> m_rows; // one per model row, in model order
    QPointer<FilterDropdown> m_popup;
    std::unique_ptr<KitTimer> m_tickTimer;
};
