#pragma once

#include "models/dashboard/home_widget.h"
#include "view_models/team_context_view_model.h"
#include "widgets/dashboard/sections/dashboard_section_factory.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DashboardConfigViewModel;
class MobileWidgetCarousel;
class QLabel;
class SectionsPage;
class StreamingWidgetOrchestrator;
class TeamPill;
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
    // The dashboard shape a card stands for (its own "shapeId", else the
    // one its module last streamed); none when it cannot be found.
    std::function<std::optional<QString>(const HomeWidget &widget)> shapeIdOf;
    // Hides the shape in the dashboard's layout: none when the layout took
    // it, else the sentence of the refusal. Throws for any other failure.
    std::function<QCoro::Task<std::optional<QString>>(QString shapeId)> hideShape;
    // Opens the dashboard's reorder sheet over the page, each shape titled.
    std::function<void(QWidget *over, QHash<QString, QString> titlesByShapeId)> reorder;
};

// The cards of the dashboard's module orchestrator, which `find` answers
// once start-up has registered it (it throws when there is none). Reading
// from memory starts a background stream; a forced refresh streams every
// module again. A card removed from the dashboard, and the reorder sheet,
// go through the dashboard's layout (none: removing refuses, no sheet).
MobileHomeWidgetSource orchestratorHomeWidgets(
    std::function<QCoro::Task<StreamingWidgetOrchestrator *>()> find, DashboardConfigViewModel *config);

// What the compact home is built with beyond the page context.
struct MobileHomeSetup
{
    std::optional<QString> conversationId;
    std::optional<QString> from;
    bool hasTeamMemberships = false;
    // The team the member works for, which the team pill shows and the
    // team sheet switches.
    QPointer<TeamContextViewModel> team;
    MobileHomeWidgetSource widgets;
    // The embedded chat of a conversation; none shows no chat.
    std::function<QWidget *(const QString &conversationId, QWidget *parent)> makeChat;
    // The window's logical width; the compact layout when unset.
    std::function<int()> windowWidth;
    // Whether the route table has a page for an in-app path; a card's path
    // it does not know is not opened. Unset: every path is tried.
    std::function<bool(const QString &path)> knowsRoute;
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
    // The carousel while it shows (the cards or their loading state).
    MobileWidgetCarousel *carousel() const;
    // The team pill of a member's home; none otherwise.
    TeamPill *teamPill() const { return m_teamPill; }
    // The sheet of the memberships the held session lists; nothing opens
    // when it lists none.
    void showTeamSwitchSheet();

    void retry();
    void refresh();
    // What the carousel's cards ask for: a web link opens outside, an in-app
    // path the route table knows is pushed; a dismissed card leaves after
    // its animation, and one removed from the dashboard is hidden there too.
    void openRoute(const QString &route);
    void dismiss(const QString &widgetId, bool persistent = false);
    void openReorderSheet();
    // The shape ids of the cards in order, each titled by its first card.
    QList<QPair<QString, QString>> reorderTitles() const;

    // Conversation mode's header: the title of the bar (cut after 25
    // characters), and the information panel's lines.
    QString headerTitle() const;
    QString barTitle() const;
    QString sourceText() const;
    QString createdText() const;
    bool isInfoOpen() const { return m_infoOpen; }
    void toggleInfo();
    // "Today at 9:05", "Yesterday at 9:05", "3 days ago" or "5/3/2026".
    static QString createdLabel(const std::optional<QDateTime> &created, const QDateTime &now);

    // The brand mark above the empty state gives way as the user scrolls:
    // over the first 100 px it fades to 30 % and shrinks to 60 %; it is not
    // shown at all while the carousel is.
    struct MonogramLook
    {
        double opacity = 1.0;
        double scale = 1.0;
    };
    static MonogramLook monogramLook(double scrollOffset, bool carouselShown);

Q_SIGNALS:
    // The body shown changed (its state, the cards or what is dismissed).
    void bodyChanged();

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
    QWidget *makeCarousel();
    void showBody(Body body);
    void watchChat(QWidget *chat);
    void updateHeader();
    QCoro::Task<void> removeFromDashboard(HomeWidget widget);

    const PageContext &m_context;
    MobileHomeSetup m_setup;
    std::unique_ptr<TileStateStore> m_tileState;
    DashboardSectionFactory m_sections;
    QList<HomeWidget> m_widgets;
    QSet<QString> m_dismissing;
    bool m_loading = true;
    bool m_started = false;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_error;
    Body m_body = Body::Loading;
    SectionsPage *m_hub = nullptr;
    QPointer<MobileWidgetCarousel> m_carousel;
    QPointer<QWidget> m_chat;
    QWidget *m_topBar = nullptr;
    TeamPill *m_teamPill = nullptr;
    // Conversation mode: what the embedded chat's first message names, when
    // the chat was read, and the panel under the bar.
    std::optional<QString> m_conversationTitle;
    std::optional<QDateTime> m_conversationCreated;
    bool m_infoOpen = false;
    QPointer<QLabel> m_titleLabel;
    QPointer<QWidget> m_infoPanel;
};
