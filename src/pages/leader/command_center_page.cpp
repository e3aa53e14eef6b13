/*
 * Builds the leader's command center as one sectioned column: a banner for team members, three
 * fetched cards, link cards drawn from fixed tables, and a footer. The constructor makes the
 * digest block and the sections view, then addSections() registers on that view how each card is
 * fetched, gated and drawn. links() and footer() go in as callbacks, and refresh() is where the
 * composer height, menu count and team signals, a resize across the wide limit and a theme change
 * all end up. Sign-out and the onboarding restart wait on dialogs, so both check that the page
 * still exists before going on.
 */
#include "pages/leader/command_center_page.h"

#include "config/routing/route_access.h"
#include "pages/leader/first_rows.h"
#include "pages/leader/leader_pieces.h"
#include "pages/settings/personal_settings_pages.h"
#include "repositories/onboarding_repository.h"
#include "services/analytics/analytics_service.h"
#include "services/auth/auth_service.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/menu_counts_bus.h"
#include "services/navigator.h"
#include "services/reports/audit_service.h"
#include "state/floating_composer_metrics.h"
#include "theme/app_theme.h"
#include "theme/theme_provider.h"
#include "theme/ui/brand_footer.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/swipe_fling.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "utils/resource.h"
#include "view_models/team_context_view_model.h"
#include "widgets/diagnostics/diagnostics_sheets.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <chrono>

namespace {

// One row of a section: its icon, label, route and the team grant it needs.
struct CCCEntry
{
    const char *label;
    // A bare file name; assetIcon() adds the folder and the ".svg".
    const char *icon;
    const char *route;
    // Null shows the row to everyone. Otherwise it is the grant name passed to canSee(), which
    // holds back only team members who lack it.
    const char *gate;
};

// Rows are drawn in table order. Four of the ten have no gate, so a member without a single grant
// still gets a card with those four.
const CCCEntry kOffice[] = {
    { "Tasks", "tasks", "/tasks", "task_view" },
    { "Calendar", "calendar", "/calendar", "calendar_view" },
    { "Notes", "notes", "/notes", "notes_management" },
    { "Documents", "documents", "/documents", "files_management" },
    { "My Broadcasts", "post", "/broadcast/activity", nullptr },
    { "Latest Updates", "updates", "/updates", nullptr },
    { "Your Activity", "activity", "/your-activity", nullptr },
    { "Messaging", "messaging", "/messaging", nullptr },
    { "Reviews", "star", "/reviews", "reviews_view" },
    { "Ads", "campaign", "/ads", "ads_view" },
};
const CCCEntry kReports[] = {
    { "Subjects I'm Tracking", "audit", "/reports/by-subject", nullptr },
    { "Goals we are pursuing", "target", "/reports/by-goal", nullptr },
    { "Your digital Mentions", "mentions", "/reports/mentions", "analytics_access" },
    { "Your Social Media", "social-media", "/reports/social", "analytics_access" },
};
// Every row here is gated, so the list can come out empty for a member; links() then leaves the
// whole card out.
const CCCEntry kPeople[] = {
    { "Team", "team", "/team", "team_view" },
    { "Contacts", "contacts", "/contacts", "contacts_view" },
    { "Supporters", "supporter", "/my-supporters", "supporters_view" },
    { "Leaders", "crown", "/my-leaders", "leader_support_view" },
    { "My Card", "qr_code", "/dunmir-card", "leader_support_view" },
};
// The key does two jobs: it is looked up in the fetched list of connected platforms and it becomes
// the "platform" value of the analytics route, so its spelling must suit both.
struct CCCPlatform
{
    const char *label;
    const char *icon;
    const char *key; // none: always connected
};
const CCCPlatform kPlatforms[] = {
    { "Overview", "analytics", nullptr },
    { "Twitter", "x", "twitter" },
    { "YouTube", "youtube", "youtube" },
    { "Facebook", "facebook", "facebook" },
    { "Instagram", "instagram", "instagram" },
    { "LinkedIn", "linkedin", "linkedin" },
    { "Snapchat", "snapchat", "snapchat" },
    { "TikTok", "tiktok", "tiktok" },
};

// Counted in QString's UTF-16 units, so a character outside the basic plane takes two of them.
constexpr int kPreviewLength = 50;
// The expanded layout starts at this window width.
constexpr int kExpandedWidth = 840;

QString assetIcon(const char *name)
{
    return QStringLiteral("assets/icons/%1.svg").arg(QLatin1String(name));
}

QString lucideIcon(const char *name)
{
    return QStringLiteral("assets/icons/lucide/%1.svg").arg(QLatin1String(name));
}

// A plain function, so that its address can be handed to kit::text() as a colour source in place
// of one fixed colour.
QColor secondary()
{
    return AppTheme::txtSecondary();
}

// Not a coroutine itself: it hands on the helper's task, giving it the call to make and the prefix
// for its log line. The client is used while that task runs, so it must live at least as long.
QCoro::Task<QList<Conversation>> fetchFirstConversations(DioClient *client)
{
    return leaderpages::firstThreeRows<Conversation, ConversationService>(
        client,
        [](const ConversationService &service, PaginationParams params) { return service.getConversations(params); },
        QStringLiteral("[CCC] Error loading conversations: "));
}

// The service answers an empty set on any failure: every platform but the
// overview then counts as not connected.
QCoro::Task<QStringList> fetchConnectedPlatforms(DioClient *client)
{
    try {
        // The temporary service lives until the whole co_await expression is done, so it is still
        // there when the answer arrives.
        co_return co_await AnalyticsService(*client).getConnectedPlatforms();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[CCC] Error loading connected platforms: ")
                + QString::fromUtf8(error.what());
        // The error stops here, so the section gets a normal, empty answer and its rows stay
        // tappable. The audit fetch below does the opposite.
        co_return {};
    }
}

QCoro::Task<std::optional<AuditReport>> fetchLatestAudit(DioClient *client)
{
    try {
        co_return co_await AuditService(*client).readLatestReport();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[CCC] Error loading latest audit: ") + QString::fromUtf8(error.what());
        // Passed on after logging so that the section can tell a failed read from "no audit yet"
        // and show its failure title.
        throw;
    }
}

// Wraps a builder that needs no parent into a column entry. The key names the entry and the print
// sums up the state it is drawn from, so a builder that starts to depend on something new needs
// that in its print too.
KeyedColumn::Entry row(const QString &key, const QByteArray &print, std::function<QWidget *()> build)
{
    return { key, print, [build = std::move(build)](QWidget *) { return build(); }, {} };
}

} // namespace

// A text of exactly 50 units comes back unchanged; one of 51 becomes its first 50 plus "...", 53
// in all.
QString CommandCenterPage::truncateText(const QString &text)
{
    return text.size() > kPreviewLength ? text.left(kPreviewLength) + QStringLiteral("...") : text;
}

// The setup is moved into m_setup, so the body has to read the member and not the emptied
// parameter. The context is kept by reference and must outlive the page. m_view has to exist
// before addSections(), which registers everything on it.
CommandCenterPage::CommandCenterPage(const PageContext &context, CommandCenterSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("commandCenterPage"));
    // Shown only once the column takes it in (a member may not see it).
    m_digest = new CommandCenterDigest(context, m_setup.playback, this);
    // A child widget would otherwise appear together with its parent. The explicit hide lasts
    // until links() calls show().
    m_digest->hide();
    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("Your Command & Control Center"); };
    spec.maxWidth = 720;
    spec.onBack = [this] { goHome(); };
    // The membership test runs each time the header is asked for, so the banner entry can come and
    // go as the team context changes.
    spec.header = [this]() -> QList<KeyedColumn::Entry> {
        if (!isTeamMember())
            return {};
        return { row(QStringLiteral("banner"), "member", [this] { return banner(); }) };
    };
    spec.footer = [this] { return footer(); };
    m_view = new SectionsPage(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    addSections();
    if (m_setup.composerMetrics)
        connect(m_setup.composerMetrics, &FloatingComposerMetrics::heightChanged, this, &CommandCenterPage::refresh);
    if (m_setup.counts) {
        // Connected before ensureLoaded(), so that a change raised by that very call already
        // reaches refresh().
        connect(m_setup.counts, &MenuCountsBus::changed, this, &CommandCenterPage::refresh);
        m_setup.counts->ensureLoaded();
    }
    if (m_setup.team)
        connect(m_setup.team, &TeamContextViewModel::changed, this, &CommandCenterPage::refresh);
    // On a compact window a quick swipe to the right leads home, as the
    // home's swipe to the left led here.
    new SwipeFling(this, [this](SwipeFling::Direction direction) {
        if (direction == SwipeFling::Direction::Right && !isExpanded())
            goHome();
    });
}

// Registers the three fetched sections and then the link rows. The resources that addSection()
// returns are kept, because the loading getters, conversations() and tapAnalytics() read their
// state from them later.
void CommandCenterPage::addSections()
{
    SectionsPage::Section<QList<Conversation>> conversations;
    conversations.key = QStringLiteral("conversations");
    // Captures the client's address and not the page, so the fetch itself touches no member of
    // this widget.
    conversations.fetch = [client = &m_context.http] { return fetchFirstConversations(client); };
    conversations.precondition = [this] { return canSee("ai_chat"); };
    conversations.heading = [] { return CommandCenterDigest::sectionTitle(QStringLiteral("CONVERSATIONS")); };
    // Null asks for the loading look; the empty state below passes a real but empty list, which
    // gives "No conversations yet".
    conversations.skeleton = [this] { return conversationsCard(nullptr); };
    conversations.empty = [this] {
        // A local is enough, since the card is fully built from it before the lambda returns.
        const QList<Conversation> none;
        return conversationsCard(&none);
    };
    conversations.rows = [this](const QList<Conversation> &list) -> QList<KeyedColumn::Entry> {
        // The ids, one per line, in list order: a new, removed or moved conversation changes the
        // print.
        QByteArray print;
        for (const Conversation &conversation : list)
            print += conversation.id.toUtf8() + '\n';
        // The list is copied into the builder, which may run after the reference given to this
        // callback is gone.
        return { row(QStringLiteral("card"), print, [this, list] { return conversationsCard(&list); }) };
    };
    conversations.failure.title = QStringLiteral("I couldn't load your conversations.");
    m_conversations = m_view->addSection(std::move(conversations));

    SectionsPage::Section<QStringList> analytics;
    analytics.key = QStringLiteral("analytics");
    analytics.fetch = [client = &m_context.http] { return fetchConnectedPlatforms(client); };
    analytics.precondition = [this] { return canSee("analytics_access"); };
    // No account connected still shows every platform, each marked.
    analytics.isEmpty = [](const QStringList &) { return false; };
    // The loading look is the normal card with nothing connected, so every platform but the
    // overview starts out marked.
    analytics.skeleton = [this] { return analyticsCard({}); };
    analytics.rows = [this](const QStringList &connected) -> QList<KeyedColumn::Entry> {
        // Sorted for the print alone, so that the same accounts in another order count as the same
        // content: "youtube, facebook" and "facebook, youtube" both give "facebook,youtube". The
        // card only asks whether a name is in the list, so it takes the list as it came.
        QStringList sorted = connected;
        sorted.sort();
        return { row(QStringLiteral("card"), sorted.join(u',').toUtf8(),
            [this, connected] { return analyticsCard(connected); }) };
    };
    m_connected = m_view->addSection(std::move(analytics));

    SectionsPage::Section<std::optional<AuditReport>> audit;
    audit.key = QStringLiteral("audit");
    audit.fetch = [client = &m_context.http] { return fetchLatestAudit(client); };
    audit.precondition = [this] { return canSee("analytics_access"); };
    // A successful read without a report counts as empty and leads to the "No audits yet" card,
    // apart from the failure state.
    audit.isEmpty = [](const std::optional<AuditReport> &report) { return !report.has_value(); };
    audit.heading
        = [] { return CommandCenterDigest::sectionTitle(QStringLiteral("AUDIT & COMPETITIVE INTELLIGENCE")); };
    audit.skeleton = [this] { return auditCard(nullptr); };
    audit.empty = [this] {
        const std::optional<AuditReport> none;
        return auditCard(&none);
    };
    audit.rows = [this](const std::optional<AuditReport> &report) -> QList<KeyedColumn::Entry> {
        // Another report, or the same one with another date range, gives another print.
        const QByteArray print = report ? (report->id + report->dateRangeLabel()).toUtf8() : QByteArray();
        return { row(QStringLiteral("card"), print, [this, report] { return auditCard(&report); }) };
    };
    audit.failure.title = QStringLiteral("I couldn't load your latest audit.");
    m_audit = m_view->addSection(std::move(audit));

    // The callback is handed over, not its result, because the rows depend on membership, pending
    // requests, theme and role, which can all change while the page is open.
    m_view->addRows(QStringLiteral("links"), [this] { return links(); });
}

PageFrame *CommandCenterPage::frame() const
{
    return m_view->frame();
}

bool CommandCenterPage::isLoadingConversations() const
{
    return m_conversations->state() == ResourceState::Loading;
}

bool CommandCenterPage::isLoadingAudit() const
{
    return m_audit->state() == ResourceState::Loading;
}

// Returns a reference, so the fallback for "nothing loaded" is a static empty list and not a
// temporary. A reference to loaded rows is good only while the resource holds that value; copy the
// list to keep it longer.
const QList<Conversation> &CommandCenterPage::conversations() const
{
    static const QList<Conversation> none;
    return m_conversations->value() ? *m_conversations->value() : none;
}

// Lists the cards below the fetched sections in page order. Most of the work sits in builders that
// may run after this method has returned, so they capture the small helpers below by value; only
// add(), which is used during the call itself, holds the local list by reference.
QList<KeyedColumn::Entry> CommandCenterPage::links()
{
    QList<KeyedColumn::Entry> entries;
    const auto add = [&entries](const QString &key, const QByteArray &print, std::function<QWidget *()> build) {
        entries.append(row(key, print, std::move(build)));
    };
    const auto section = [](const QString &title, const QList<ElegantListRow> &rows) -> QWidget * {
        auto *card = new ElegantListSectionCard(title, rows);
        card->setObjectName(QStringLiteral("cccSection:") + title);
        return card;
    };
    // Makes a tap handler for a route. The navigator is looked up at the tap, and without one the
    // tap does nothing.
    const auto push = [this](const QString &route) {
        return [this, route] {
            if (m_context.navigator)
                m_context.navigator->push(route);
        };
    };
    // Takes the table as a reference to an array, which keeps its length for the loop; a plain
    // pointer would lose it.
    const auto rowsOf = [this, push](const auto &table) {
        QList<ElegantListRow> rows;
        for (const CCCEntry &entry : table) {
            // A null gate is tested first, so rows without one never reach canSee().
            if (entry.gate && !canSee(entry.gate))
                continue;
            ElegantListRow row;
            row.svgAsset = assetIcon(entry.icon);
            row.title = QString::fromUtf8(entry.label);
            row.onTap = push(QString::fromLatin1(entry.route));
            rows.append(row);
        }
        return rows;
    };
    // Goes into the prints of the cards whose rows depend on membership, so that joining or
    // leaving a team changes them.
    const QByteArray team = isTeamMember() ? "member" : "own";

    add(QStringLiteral("office"), team,
        [section, rowsOf] { return section(QStringLiteral("OFFICE"), rowsOf(kOffice)); });
    add(QStringLiteral("reports"), team,
        [section, rowsOf] { return section(QStringLiteral("REPORTS ON"), rowsOf(kReports)); });
    // The print is a constant and the builder returns the same widget each time, unlike the other
    // builders, which make a new one. The block carries the player and its position, which a
    // rebuilt widget would lose.
    if (canSee("digest_view") && m_digest)
        add(QStringLiteral("digest"), "one", [this] {
            // The one digest block, with its player, kept for the page's life.
            m_digest->show();
            return m_digest.data();
        });
    // Worked out ahead of the builder because the entry itself depends on whether any row is left.
    const QList<ElegantListRow> people = rowsOf(kPeople);
    qDebug().noquote() << QStringLiteral("[CCC] _buildPeopleSection called: isTeamMember=")
            + (isTeamMember() ? QStringLiteral("true") : QStringLiteral("false"));
    for (const ElegantListRow &row : people)
        if (row.title == QLatin1String("Team") || row.title == QLatin1String("Contacts")
            || row.title == QLatin1String("Supporters"))
            qDebug().noquote() << QStringLiteral("[CCC] Adding %1 icon").arg(row.title);
    // Office and Reports need no such test, as both tables hold rows without a gate.
    if (!people.isEmpty())
        add(QStringLiteral("people"), team,
            [section, rowsOf] { return section(QStringLiteral("PEOPLE"), rowsOf(kPeople)); });
    // Only whether something waits matters, not how much: going from 2 pending to 5 keeps the
    // print at "1", going to 0 makes it "0" and clears the mark.
    const bool pending = m_setup.counts && m_setup.counts->counts().broadcastsPending > 0;
    add(QStringLiteral("notifications"), QByteArray::number(pending), [section, push, pending] {
        ElegantListRow alerts;
        alerts.svgAsset = assetIcon("notification");
        alerts.title = QStringLiteral("Alerts");
        alerts.onTap = push(QStringLiteral("/notifications"));
        ElegantListRow requests;
        requests.svgAsset = assetIcon("post");
        requests.title = QStringLiteral("Broadcast Requests");
        requests.marked = pending;
        requests.onTap = push(QStringLiteral("/broadcast/notifications"));
        return section(QStringLiteral("NOTIFICATIONS"), { alerts, requests });
    });
    const ThemeMode mode = m_setup.theme ? m_setup.theme->themeMode() : ThemeMode::System;
    // The print joins membership, which decides on the Onboarding row, and the mode's name, which
    // is the label of the theme row.
    add(QStringLiteral("settings"), team + ThemeSettingsPage::modeName(mode).toUtf8(), [this, section, push, mode] {
        QList<ElegantListRow> rows;
        // Hides the file's row() inside this builder. It appends to the local list straight away,
        // so holding that list by reference is fine.
        const auto row = [&rows](QString icon, const char *title, std::function<void()> tap) {
            ElegantListRow r;
            r.svgAsset = std::move(icon);
            r.title = QString::fromUtf8(title);
            r.onTap = std::move(tap);
            rows.append(r);
        };
        row(assetIcon("personalized"), "Setup", push(QStringLiteral("/setup-hub")));
        row(assetIcon("settings"), "Connected Accounts", push(QStringLiteral("/settings/accounts")));
        row(assetIcon("password"), "Update Password", push(QStringLiteral("/settings/privacy")));
        row(assetIcon("notification"), "Notifications", push(QStringLiteral("/settings/notifications")));
        // The label is the mode now in use, and a tap moves on to the next. The temporary UTF-8
        // bytes last until the call ends, by which time the helper has copied them into a QString.
        row(assetIcon(mode == ThemeMode::Dark ? "star" : "settings"),
            ThemeSettingsPage::modeName(mode).toUtf8().constData(), [this] {
                if (m_setup.theme)
                    m_setup.theme->cycle();
                // The constructor connects no theme signal, so this call is what brings the new
                // mode's name into the row.
                refresh();
            });
        row(assetIcon("help"), "Contact", push(QStringLiteral("/settings/contact")));
        // Offered only to users acting for themselves, not to team members.
        if (!isTeamMember())
            row(lucideIcon("refresh-cw"), "Onboarding",
                [this] { detachTask(restartOnboarding(), this, "restarting onboarding"); });
        row(lucideIcon("trash-2"), "Delete Account", push(QStringLiteral("/delete-account")));
        row(lucideIcon("x"), "Logout", [this] { detachTask(logout(), this, "signing out"); });
        return section(QStringLiteral("SETTINGS"), rows);
    });
    const std::optional<QString> role = m_context.session.user() ? m_context.session.user()->role : std::nullopt;
    // No user and a user without a role both end up as an empty string, which matches neither
    // name. The upper-casing lets "admin" and "Admin" count as "ADMIN".
    const QString upper = role.value_or(QString()).toUpper();
    const bool readsLogs = upper == QLatin1String("ADMIN") || upper == QLatin1String("DEBUG");
    add(QStringLiteral("diagnostics"), QByteArray::number(readsLogs), [this, section, readsLogs] {
        QList<ElegantListRow> rows;
        if (readsLogs) {
            ElegantListRow upload;
            upload.svgAsset = assetIcon("export");
            upload.title = QStringLiteral("Upload Logs");
            upload.onTap = [this] { detachTask(uploadLogs(), this, "uploading the logs"); };
            rows.append(upload);
        }
        ElegantListRow copy;
        copy.svgAsset = assetIcon("version");
        copy.title = QStringLiteral("Copy");
        // The user is read at the tap, so the sheet gets the session as it is then and not as it
        // was when the card was built.
        copy.onTap = [this] {
            showCopyOptionsSheet(
                this, m_context.session.user(), m_setup.team, DiagnosticsActions::defaultDependencies(m_context.http));
        };
        rows.append(copy);
        return section(QStringLiteral("DIAGNOSTICS"), rows);
    });
    return entries;
}

// Ends the column with the brand footer and an empty spacer. It also records in m_roomExpanded
// which layout the spacer was made for; resizeEvent() compares against that, so the two must stay
// in step.
QList<KeyedColumn::Entry> CommandCenterPage::footer()
{
    QList<KeyedColumn::Entry> entries;
    entries.append(row(QStringLiteral("footer"), {}, [] { return new BrandFooter; }));
    // On a wide window the desktop shell already keeps the page's end
    // clear of the composer; the page's own room would only be an empty
    // tail to scroll through.
    m_roomExpanded = isExpanded();
    // Wide gives 40. On a compact window a composer 72.4 high gives 72 + 40 = 112, and no composer
    // counts as height 0, which gives 160.
    const int room = m_roomExpanded ? kExpandedBottomRoom
                                    : bottomRoom(m_setup.composerMetrics ? m_setup.composerMetrics->height() : 0.0);
    // The height is the print, so the spacer changes only when the rounded room does.
    entries.append(row(QStringLiteral("bottomRoom"), QByteArray::number(room), [room] {
        auto *spacer = new QWidget;
        spacer->setObjectName(QStringLiteral("cccBottomRoom"));
        spacer->setFixedHeight(room);
        return spacer;
    }));
    return entries;
}

// The supplied window width wins over the page's own, which may be smaller when the page shares
// the window. The limit is inclusive: 840 is wide, 839 compact.
bool CommandCenterPage::isExpanded() const
{
    return (m_setup.windowWidth ? m_setup.windowWidth() : width()) >= kExpandedWidth;
}

CommandCenterPage::~CommandCenterPage() = default;

// Refreshes only when the window crosses the limit, not on each step of a drag: 1200 to 900 does
// nothing, 900 to 800 does. The view is tested because a resize may arrive while there is none
// yet.
void CommandCenterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The room at the end follows the window between compact and wide.
    if (m_view && isExpanded() != m_roomExpanded)
        refresh();
}

// Without an access object the user counts as no team member, and canSee() then allows everything.
bool CommandCenterPage::isTeamMember() const
{
    return m_context.access && m_context.access->isTeamMember();
}

// Grants bind team members only; anyone else sees it all. The order of the test matters: the right
// side runs only for a member, which proves that the access pointer is set.
bool CommandCenterPage::canSee(const char *permission) const
{
    return !isTeamMember() || m_context.access->hasPermission(QLatin1String(permission));
}

int CommandCenterPage::bottomRoom(double composerHeight)
{
    return composerHeight > 0 ? qRound(composerHeight) + 40 : 160;
}

void CommandCenterPage::refresh()
{
    m_view->refresh();
}

// Gives an empty widget when the team or user isn't known or when the user leads the current team,
// since the header entry needs a widget from its builder in any case.
QWidget *CommandCenterPage::banner()
{
    const TeamContextViewModel *team = m_setup.team;
    const std::optional<User> &user = m_context.session.user();
    if (!team || !team->currentTeam() || !user || user->id.isEmpty() || team->currentTeam()->leaderId == user->id)
        return new QWidget;
    auto *box = new ElegantCard;
    box->setObjectName(QStringLiteral("cccBanner"));
    box->setAccent([] { return AppTheme::accent(); });
    box->contentLayout()->addWidget(kit::text(
        TextRole::BodyMedium, QStringLiteral("Acting on behalf of ") + team->currentTeam()->leaderName, {}, 600));
    return box;
}

// Draws all three states: null while loading, an empty list, or at most two previews however many
// were fetched. The pointer is read only during the call. Rows go into the section's card, but the
// holder around it is what the caller gets.
QWidget *CommandCenterPage::conversationsCard(const QList<Conversation> *conversations)
{
    const leaderpages::PreviewCard section = leaderpages::previewCard(QStringLiteral("cccConversations"));
    ElegantCard *card = section.card;
    if (!conversations) {
        auto *spinner = new CircularLoader(nullptr, 20, 2, AppTheme::accent());
        spinner->setObjectName(QStringLiteral("cccConversationsSpinner"));
        card->contentLayout()->addWidget(spinner, 0, Qt::AlignLeft);
    } else if (conversations->isEmpty()) {
        card->contentLayout()->addWidget(
            kit::text(TextRole::BodyMedium, QStringLiteral("No conversations yet"), &secondary));
    } else {
        for (qsizetype i = 0; i < std::min<qsizetype>(2, conversations->size()); ++i) {
            const Conversation &conversation = conversations->at(i);
            // A server id goes into the location as one encoded segment; one
            // that cannot be one opens nothing.
            ElegantCard *preview = leaderpages::addPreview(section, QStringLiteral("cccConversation"), m_context,
                pathsegment::location(QStringLiteral("/conversation"), conversation.id));
            ElegantLabel *title = kit::text(TextRole::BodyMedium,
                conversation.title.isEmpty() ? QStringLiteral("Untitled") : conversation.title, {}, 600);
            title->setMaxLines(1);
            preview->contentLayout()->addWidget(title);
            // A conversation may come without a message list or with an empty one. Both must be
            // caught before last(), which needs at least one item.
            const bool none = !conversation.messages || conversation.messages->isEmpty();
            ElegantLabel *last = kit::text(TextRole::BodySmall,
                none ? QStringLiteral("No messages") : truncateText(conversation.messages->last().content), &secondary);
            last->setObjectName(QStringLiteral("cccConversationLast"));
            last->setMaxLines(1);
            preview->contentLayout()->addWidget(last);
        }
    }
    // Outside the branches, so the link is there while loading and with no conversations too.
    leaderpages::addLink(section, QStringLiteral("View all conversations"), QStringLiteral("cccAllConversations"),
        m_context, QStringLiteral("/content"));
    return section.holder;
}

QWidget *CommandCenterPage::analyticsCard(const QStringList &connected)
{
    QList<ElegantListRow> rows;
    for (const CCCPlatform &platform : kPlatforms) {
        ElegantListRow row;
        row.svgAsset = assetIcon(platform.icon);
        row.title = QString::fromUtf8(platform.label);
        // The overview's missing key becomes an empty string, which tapAnalytics() takes as "no
        // single platform".
        const QString key = platform.key ? QString::fromLatin1(platform.key) : QString();
        // The overview is never marked. The comparison is case-sensitive, so "twitter" in the list
        // clears the mark and "Twitter" would not.
        row.marked = platform.key && !connected.contains(key);
        row.onTap = [this, label = row.title, key] { tapAnalytics(label, key); };
        rows.append(row);
    }
    auto *card = new ElegantListSectionCard(QStringLiteral("ANALYTICS"), rows);
    card->setObjectName(QStringLiteral("cccSection:ANALYTICS"));
    return card;
}

// The pointer to an optional carries three states: a null pointer is still loading, a pointer to
// an empty optional is "No audits yet", and a pointer to a report draws its dates, platforms and
// summary.
QWidget *CommandCenterPage::auditCard(const std::optional<AuditReport> *audit)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("cccAudit"));
    if (!audit) {
        // Two placeholder bars where the title and the dates will be.
        auto [skeleton, bars] = kit::columnBox(QStringLiteral("cccAuditSkeleton"), { 0, 0, 0, 0 }, 8);
        bars->addWidget(new ShimmerLoader(140, 16, 4, ShimmerShape::Rectangle));
        bars->addWidget(new ShimmerLoader(ShimmerLoader::fill, 12, 4, ShimmerShape::Rectangle));
        card->contentLayout()->addWidget(skeleton);
    } else {
        // Set only past the loading state, so the placeholder can't be tapped; the card without an
        // audit leads to the same page as one with a report.
        card->setOnTap([this] {
            if (m_context.navigator)
                m_context.navigator->push(QStringLiteral("/audit"));
        });
        const std::optional<AuditReport> &report = *audit;
        if (!report) {
            card->contentLayout()->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("No audits yet"), {}, 600));
            card->contentLayout()->addWidget(
                kit::text(TextRole::BodySmall, QStringLiteral("Generate your first intelligence audit"), &secondary));
        } else {
            card->contentLayout()->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Latest Audit"), {}, 600));
            ElegantLabel *range = kit::text(TextRole::BodySmall, report->dateRangeLabel(), &secondary);
            range->setObjectName(QStringLiteral("cccAuditRange"));
            card->contentLayout()->addWidget(range);
            if (!report->platforms.isEmpty()) {
                // The first two platforms, each a small chip.
                auto *chips = new QHBoxLayout;
                chips->setContentsMargins(0, 0, 0, 0);
                chips->setSpacing(6);
                // mid() copes with a shorter list: one platform gives one chip, five give the
                // first two.
                for (const QString &platform : report->platforms.mid(0, 2)) {
                    auto *chip = new ElegantToneChip(platform.toLower(), ElegantTone::Neutral, false);
                    chip->setObjectName(QStringLiteral("cccAuditPlatform"));
                    chips->addWidget(chip);
                }
                // Takes up the spare width, so the chips keep their own size at the start of the
                // line.
                chips->addStretch(1);
                card->contentLayout()->addLayout(chips);
            }
            if (const std::optional<QString> summary = report->displaySummary()) {
                ElegantLabel *text = kit::text(TextRole::BodySmall, *summary, &secondary);
                text->setWordWrap(true);
                text->setMaxLines(2);
                card->contentLayout()->addWidget(text);
            }
        }
    }
    layout->addWidget(card);
    return column;
}

// An empty platform opens "/analytics", a connected "youtube" opens "/analytics?platform=youtube",
// and one that isn't connected stays here and offers a toast with a Connect action.
void CommandCenterPage::tapAnalytics(const QString &label, const QString &platform)
{
    // Asks the resource as it is now, not the list the card was drawn from. No value yet counts as
    // not connected.
    const bool connected = m_connected->value() && m_connected->value()->contains(platform);
    if (platform.isEmpty() || connected) {
        if (m_context.navigator)
            m_context.navigator->push(
                platform.isEmpty() ? QStringLiteral("/analytics") : QStringLiteral("/analytics?platform=") + platform);
        return;
    }
    if (!m_context.notices)
        return;
    // Copied out because the toast stays up for four seconds and may outlast the page; its action
    // must not reach through "this".
    Navigator *navigator = m_context.navigator;
    m_context.notices->showToast(Toast { QStringLiteral("Not connected"),
        QStringLiteral("Connect your %1 account to see analytics.").arg(label), ToastVariant::Warning,
        std::chrono::milliseconds(4000), { ToastAction { QStringLiteral("Connect"), [navigator] {
                                                            if (navigator)
                                                                navigator->go(QStringLiteral("/settings"));
                                                        } } } });
}

QCoro::Task<void> CommandCenterPage::logout()
{
    // The page may be closed while the dialog is open or the sign-out runs. The QPointer turns
    // null then, and it is checked after each wait before anything of the page is used.
    QPointer<CommandCenterPage> self(this);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Logout");
    options.body = QStringLiteral("Are you sure you want to logout?");
    options.confirmLabel = QStringLiteral("Logout");
    const std::optional<bool> answer = co_await showElegantConfirm(this, options);
    // The answer is optional, so comparing with true treats a dialog closed without an answer just
    // like a "no".
    if (!self || answer != true)
        co_return;
    // Taken into locals before the wait, so that the lines after it need no member of a page that
    // may be gone by then.
    AuthService &session = m_context.session;
    Navigator *navigator = m_context.navigator;
    const QString reason = QStringLiteral("user_manual_ccc");
    co_await session.signOut(reason);
    // If the page went away during the sign-out, the route is left as it is.
    if (self && navigator)
        navigator->go(QStringLiteral("/login"));
}

QCoro::Task<void> CommandCenterPage::restartOnboarding()
{
    QPointer<CommandCenterPage> self(this);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Restart Onboarding");
    options.body = QStringLiteral(
        "This will restart onboarding from the beginning. All insights the system has built about you (introduction, "
        "research, narrative, news preferences) will be replaced with new data.");
    options.confirmLabel = QStringLiteral("Restart");
    const std::optional<bool> answer = co_await showElegantConfirm(this, options);
    if (!self || answer != true)
        co_return;
    // Kept and handled after the try block, so that one check of the page covers both success and
    // failure before either touches it.
    std::exception_ptr failure;
    try {
        const QString message = QStringLiteral("Restarting onboarding...");
        // The inner coroutine captures nothing, so it depends on no closure that could go away
        // while it is suspended.
        co_await withElegantLoading(
            this, message, []() -> QCoro::Task<void> { co_await OnboardingRepository().reset(); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failure leaves the user on this page with a toast; only a reset that went through moves on
    // to onboarding.
    if (failure)
        m_context.toast(
            ToastVariant::Error, QStringLiteral("Failed to restart onboarding"), friendlyErrorMessage(failure));
    else if (m_context.navigator)
        m_context.navigator->go(QStringLiteral("/onboarding"));
}

QCoro::Task<void> CommandCenterPage::uploadLogs()
{
    // The diagnostics' upload: its dialog, its 30 s limit that also stops
    // the transfer, and its toasts.
    DiagnosticsActions::Dependencies dependencies = DiagnosticsActions::defaultDependencies(m_context.http);
    co_await handleUploadLogs(this, std::move(dependencies));
}

// Shared by the back action and the swipe. The width is chosen as in isExpanded(), so both judge
// the window by the same number.
void CommandCenterPage::goHome()
{
    leaderpages::goHome(m_context.navigator, m_setup.team, m_setup.windowWidth ? m_setup.windowWidth() : width());
}
