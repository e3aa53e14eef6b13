#pragma once

#include "models/dashboard/home_widget.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class MobileWidgetCarousel;
class QLabel;
class QStackedLayout;
class StreamingWidgetOrchestrator;
class TileStateStore;
struct HomeContext;

// Where the compact home's insight cards come from (the dashboard's module
// orchestrator in the app, a table in tests).
struct MobileHomeWidgetSource
{
    // The current cards; forceRefresh streams every module again. Throws
    // when nothing could be read.
    std::function<QCoro::Task<QList<HomeWidget>>(bool forceRefresh)> load;
    // The cards held now, starting no stream; and where the source tells
    // the page that they changed (for as long as the source lives).
    std::function<QCoro::Task<QList<HomeWidget>>()> loadHeld;
    std::function<void(std::function<void()> changed)> watch;
    // How many cards are dismissed for now (picks the empty state's words).
    std::function<int()> dismissedCount;
    // A card was tapped or dismissed for now; the owning module reacts.
    std::function<void(const QString &widgetId)> tapped;
    std::function<void(const QString &widgetId)> dismissed;
};

// The cards of the dashboard's module orchestrator, which `find` answers
// once start-up has registered it (it throws when there is none). Reading
// from memory starts a background stream; a forced refresh streams every
// module again.
MobileHomeWidgetSource orchestratorHomeWidgets(std::function<QCoro::Task<StreamingWidgetOrchestrator *>()> find);

// What the compact home is built with beyond the page context.
struct MobileHomeSetup
{
    std::optional<QString> conversationId;
    std::optional<QString> from;
    bool hasTeamMemberships = false;
    MobileHomeWidgetSource widgets;
    // The embedded chat of a conversation; none shows no chat.
    std::function<QWidget *(const QString &conversationId, QWidget *parent)> makeChat;
    // The window's logical width; the compact layout when unset.
    std::function<int()> windowWidth;
};

// The compact layout's home. Without a conversation: the greeting, the
// command center button and the carousel of insight cards (or, when there
// are none, prompt suggestions for the floating composer). With one: a back
// button, the conversation's title and the embedded chat.
class MobileHomePage : public QWidget
{
    Q_OBJECT
public:
    enum class Body { Loading, Carousel, Empty, Error, Chat };

    MobileHomePage(const PageContext &context, MobileHomeSetup setup, QWidget *parent = nullptr);
    ~MobileHomePage() override;

    Body body() const { return m_body; }
    const QList<HomeWidget> &widgets() const { return m_widgets; }
    bool isLoadingWidgets() const { return m_loading; }
    QString greetingName() const;
    QString emptyTitle() const;
    // Where the conversation's back button leads.
    QString backRoute() const;
    MobileWidgetCarousel *carousel() const { return m_carousel; }

    void retry();
    void refresh();
    // What the carousel's cards ask for: a web link opens outside, an in-app
    // path is pushed; a dismissed card leaves after its animation.
    void openRoute(const QString &route);
    void dismiss(const QString &widgetId);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Read { First, Refresh, Held };
    QCoro::Task<void> loadWidgets(Read read);
    QList<HomeWidget> permitted(const QList<HomeWidget> &widgets) const;
    const HomeContext *homeContext() const;
    bool isExpanded() const;
    void buildTopBar();
    QWidget *buildEmptyState();
    QWidget *buildError();
    void showBody(Body body);

    const PageContext &m_context;
    MobileHomeSetup m_setup;
    std::unique_ptr<TileStateStore> m_tileState;
    QList<HomeWidget> m_widgets;
    QSet<QString> m_dismissing;
    bool m_loading = true;
    bool m_started = false;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_error;
    Body m_body = Body::Loading;
    QStackedLayout *m_stack = nullptr;
    MobileWidgetCarousel *m_carousel = nullptr;
    QPointer<QWidget> m_swapped;
    QWidget *m_topBar = nullptr;
};
