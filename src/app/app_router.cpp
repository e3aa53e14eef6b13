/*
 * Keeps navigation as a stack of entries, each tying a location to the page built for it; the last
 * entry is the one on screen. go() replaces the stack with the pages of the resolved route chain
 * and reuses those that still match, while the push calls add one entry and suspend their caller
 * until that entry leaves with a result. go() and the pops first ask the leave guards of the pages
 * they would drop; a change of sign-in state re-runs the redirects without asking. New pages are
 * shown before old ones are discarded, and locationChanged follows once the stack has settled.
 */
#include "app/app_router.h"

#include "app/push_result.h"
#include "services/notice_sink.h"
#include "shell/shell_frame.h"
#include "state/auth_state.h"
#include "state/floating_composer_session.h"
#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/chrome/page_host.h"
#include "utils/default_route_access.h"
#include "utils/detached_task.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QDebug>
#include <QTimer>
#include <algorithm>

// key and navigator together decide whether go() may reuse the entry. page turns null if the
// widget is destroyed elsewhere, and such an entry is not reused. result is set only on pushed
// entries, whose callers are waiting on it.
struct AppRouter::Entry
{
    QString location;
    RouteState state;
    NavigatorId navigator = NavigatorId::Root;
    QPointer<QWidget> page;
    QString key;
    PageTransition transition = PageTransition::Standard;
    bool notFound = false;
    QPointer<PushResult> result;
    // Built by its caller, not from a route: the redirects never rebuild it.
    bool builtByCaller = false;
};

AppRouter::AppRouter(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    connect(&AuthState::instance(), &AuthState::changed, this, &AppRouter::refresh);
}

// Uninstalls itself only while it is the current navigator, so one installed since stays in place.
// Callers still waiting on a pushed page are woken with an empty result.
AppRouter::~AppRouter()
{
    if (Navigator::current() == this)
        Navigator::install(nullptr);
    for (auto &entry : m_stack)
        if (entry->result)
            entry->result->finish({});
}

QString AppRouter::initialLocation()
{
    qInfo().noquote() << "[AppRouter] 🚀 Normal app launch, initial route: /login";
    return QStringLiteral("/login");
}

// Made anew for every resolution: the sign-in flags are a snapshot, while the home location and
// the permission check are looked up when the engine calls them. Those callbacks hold this, so a
// context must not outlive the router.
RedirectContext AppRouter::redirectContext()
{
    RedirectContext context;
    context.authenticated = AuthState::instance().isAuthenticated();
    context.loginInProgress = AuthState::instance().loginInProgress();
    context.homeLocation
        = [this] { return m_setup.access ? m_setup.access->homeLocation() : QStringLiteral("/login"); };
    context.checkFamily = [this](const QString &family) { return checkFamily(family); };
    context.logLine = m_setup.logLine;
    return context;
}

// Answers nullopt when the family may be opened, otherwise the location to go to instead. Users
// who are not team members, and families with no required permission, pass here.
std::optional<QString> AppRouter::checkFamily(const QString &family)
{
    RouteAccess *access = m_setup.access;
    if (!access || !access->isTeamMember())
        return std::nullopt;
    const std::optional<QString> permission = requiredPermissionFor(family);
    if (!permission || access->hasPermission(*permission))
        return std::nullopt;
    // Several denials before the timer fires give one toast, with the first one's message. A
    // single navigation can resolve its location twice, before and after the leave question.
    if (!m_denialScheduled) {
        m_denialScheduled = true;
        const QString message
            = QStringLiteral("You don't have permission to access ") + permissionDisplayName(*permission).toLower();
        // After the frame that is being built, and only while the router lives.
        QTimer::singleShot(0, this, [this, message] {
            m_denialScheduled = false;
            if (NoticeSink *sink = NoticeSink::current())
                sink->showToast(Toast { QStringLiteral("Access denied"), message, ToastVariant::Warning,
                    std::chrono::milliseconds(3000), {} });
        });
    }
    return access->homeLocation();
}

QWidget *AppRouter::build(const RouteDef &route, const RouteState &state)
{
    if (!route.page)
        return nullptr;
    // Pages may write the composer session while they are built.
    ScopedBuildGuard guard;
    return route.page(state);
}

// The shell frame is made on first need; without one, shell pages go to the root host. The answer
// can be null, so callers test it.
PageHost *AppRouter::hostFor(NavigatorId navigator)
{
    if (navigator == NavigatorId::Shell) {
        ensureShellFrame();
        if (m_shellFrame)
            return m_shellFrame->shellHost();
    }
    return m_setup.rootHost;
}

void AppRouter::ensureShellFrame()
{
    if (m_shellFrame || !m_setup.shellFactory)
        return;
    m_shellFrame = m_setup.shellFactory();
    if (m_shellFrame && m_setup.rootHost)
        m_setup.rootHost->addWidget(m_shellFrame);
}

// Takes the entries over, so they are gone when it returns. It picks the host by hand because
// hostFor() could create a shell frame just to remove a page from it. Without a host the page is
// deleted later, not at once, since its own code may have started the navigation.
void AppRouter::discard(std::vector<std::unique_ptr<Entry>> entries)
{
    for (auto &entry : entries) {
        if (entry->result)
            entry->result->finish({});
        if (entry->page) {
            PageHost *host
                = entry->navigator == NavigatorId::Shell && m_shellFrame ? m_shellFrame->shellHost() : m_setup.rootHost;
            if (host)
                host->removePage(entry->page);
            else
                entry->page->deleteLater();
        }
    }
}

void AppRouter::go(const QString &location, const QVariant &extra)
{
    const Resolution resolution = RedirectEngine::resolve(m_setup.routes, location, extra, redirectContext());
    QList<QPointer<QWidget>> guards = guardsLostBy(resolution);
    if (guards.isEmpty()) {
        apply(resolution);
        return;
    }
    // Keeps the location, not the resolution: sign-in state or permissions may change while the
    // question is open, so navigate() resolves afresh.
    askThen(std::move(guards), [this, location, extra] { navigate(location, extra); });
}

void AppRouter::navigate(const QString &location, const QVariant &extra)
{
    apply(RedirectEngine::resolve(m_setup.routes, location, extra, redirectContext()));
}

// Has to match entries by the same rules as takeReusable in apply(). If the two drift apart, a
// page could be dropped unasked or its user asked for nothing. An unresolved location keeps no
// entry, so all pages are asked.
QList<QPointer<QWidget>> AppRouter::guardsLostBy(const Resolution &resolution) const
{
    // The entries apply() would take over unchanged; every other page goes.
    std::vector<const Entry *> kept;
    if (resolution.found) {
        const QString finalLocation = resolution.state.location.text();
        const auto &chain = resolution.match.chain;
        for (size_t i = 0; i < chain.size(); ++i) {
            if (!chain[i]->page)
                continue;
            // Outer links are keyed by their own path and the innermost by the full final
            // location: in a chain of three, links 0 and 1 use chainPaths and link 2 uses
            // finalLocation.
            const QString key = i + 1 == chain.size() ? finalLocation : resolution.match.chainPaths[i];
            for (const auto &entry : m_stack) {
                if (entry->key == key && entry->navigator == chain[i]->navigator && entry->page && !entry->notFound
                    && std::find(kept.begin(), kept.end(), entry.get()) == kept.end()) {
                    kept.push_back(entry.get());
                    break;
                }
            }
        }
    }
    QList<QPointer<QWidget>> guards;
    for (const auto &entry : m_stack)
        if (std::find(kept.begin(), kept.end(), entry.get()) == kept.end())
            guards += blockingLeaveGuards(entry->page);
    return guards;
}

void AppRouter::askThen(QList<QPointer<QWidget>> guards, std::function<void()> proceed)
{
    if (m_askingToLeave) {
        // One question at a time; the open one decides.
        qInfo().noquote() << "[AppRouter] Navigation ignored while unsaved changes are being asked about";
        return;
    }
    detachTask(confirmThen(std::move(guards), std::move(proceed)), this, "asking the pages before leaving");
}

// The arguments are taken by value because references could dangle once the coroutine suspends.
// The router may be destroyed while the question is open, so no member is touched before self is
// tested. The flag is cleared before proceed() runs, so that what it starts can ask again.
QCoro::Task<void> AppRouter::confirmThen(QList<QPointer<QWidget>> guards, std::function<void()> proceed)
{
    QPointer<AppRouter> self(this);
    m_askingToLeave = true;
    const bool leave = co_await confirmLeaving(std::move(guards));
    if (!self)
        co_return;
    m_askingToLeave = false;
    if (leave)
        proceed();
}

void AppRouter::apply(const Resolution &resolution)
{
    const QString finalLocation = resolution.found ? resolution.state.location.text() : resolution.failedLocation;
    emit navigatingTo(Location::parse(finalLocation).path);

    std::vector<std::unique_ptr<Entry>> old = std::move(m_stack);
    m_stack.clear();
    // Moves the match out of old, so two links cannot share an entry and whatever is left in old
    // is exactly what gets discarded at the end.
    auto takeReusable = [&old](const QString &key, NavigatorId navigator) -> std::unique_ptr<Entry> {
        for (auto it = old.begin(); it != old.end(); ++it) {
            if ((*it)->key == key && (*it)->navigator == navigator && (*it)->page && !(*it)->notFound) {
                std::unique_ptr<Entry> found = std::move(*it);
                old.erase(it);
                return found;
            }
        }
        return nullptr;
    };

    bool failed = !resolution.found;
    if (!failed) {
        const auto &chain = resolution.match.chain;
        for (size_t i = 0; i < chain.size(); ++i) {
            const RouteDef *route = chain[i];
            if (!route->page)
                continue;
            const bool innermost = i + 1 == chain.size();
            const QString key = innermost ? finalLocation : resolution.match.chainPaths[i];
            if (auto reused = takeReusable(key, route->navigator)) {
                m_stack.push_back(std::move(reused));
                continue;
            }
            auto entry = std::make_unique<Entry>();
            entry->location = innermost ? finalLocation : resolution.match.chainPaths[i];
            entry->state = resolution.state;
            entry->state.pageKey = key;
            entry->navigator = route->navigator;
            entry->key = key;
            entry->transition = route->transition;
            entry->page = build(*route, entry->state);
            if (!entry->page) {
                failed = true;
                break;
            }
            // A page that its host already holds is not added a second time.
            if (PageHost *host = hostFor(entry->navigator); host && host->indexOf(entry->page) < 0)
                host->addWidget(entry->page);
            m_stack.push_back(std::move(entry));
        }
        // A chain in which no link has a page also counts as not found.
        if (m_stack.empty())
            failed = true;
    }
    // A partly built chain is thrown away whole and a single not-found entry takes its place, so
    // the stack is not empty when the top is shown.
    if (failed) {
        discard(std::move(m_stack));
        m_stack.clear();
        auto entry = std::make_unique<Entry>();
        entry->location = resolution.failedLocation;
        entry->state.location = Location::parse(resolution.failedLocation);
        entry->navigator = NavigatorId::Root;
        entry->notFound = true;
        entry->transition = PageTransition::Fade;
        entry->key = QStringLiteral("!not-found:") + resolution.failedLocation;
        if (m_setup.notFoundFactory)
            entry->page = m_setup.notFoundFactory(resolution.failedLocation);
        if (entry->page && m_setup.rootHost)
            m_setup.rootHost->addWidget(entry->page);
        m_stack.push_back(std::move(entry));
    }
    const PageTransition transition = m_stack.back()->transition;
    // Shown before the old entries are discarded, so the outgoing page is still in its host when
    // the switch starts.
    showTop(false, transition);
    discard(std::move(old));
    emit locationChanged(currentLocation());
}

void AppRouter::push(const QString &location, const QVariant &extra)
{
    auto task = pushForResult(location, extra);
    Q_UNUSED(task); // the result is not wanted; the push itself runs eagerly
}

// Builds only the innermost link that has a page: a chain with a list page and a detail page adds
// just the detail. Nothing is reused, so pushing a location twice gives two entries, and nothing
// is dropped, so no guard is asked.
QCoro::Task<QVariant> AppRouter::pushForResult(QString location, QVariant extra)
{
    const Resolution resolution = RedirectEngine::resolve(m_setup.routes, location, extra, redirectContext());
    const QString finalLocation = resolution.found ? resolution.state.location.text() : resolution.failedLocation;
    emit navigatingTo(Location::parse(finalLocation).path);

    auto entry = std::make_unique<Entry>();
    entry->location = finalLocation;
    entry->state = resolution.state;
    entry->state.pageKey = finalLocation;
    entry->key = finalLocation;
    if (resolution.found) {
        const RouteDef *route = nullptr;
        for (const RouteDef *candidate : resolution.match.chain)
            if (candidate->page)
                route = candidate;
        if (route) {
            entry->navigator = route->navigator;
            entry->transition = route->transition;
            entry->page = build(*route, entry->state);
        }
    }
    if (!entry->page) {
        entry->navigator = NavigatorId::Root;
        entry->notFound = true;
        entry->transition = PageTransition::Fade;
        if (m_setup.notFoundFactory)
            entry->page = m_setup.notFoundFactory(resolution.failedLocation);
    }
    if (!entry->page)
        co_return QVariant();
    co_return co_await pushEntry(std::move(entry));
}

QCoro::Task<QVariant> AppRouter::pushPage(std::function<QWidget *()> build, QString location)
{
    emit navigatingTo(Location::parse(location).path);
    auto entry = std::make_unique<Entry>();
    entry->location = location;
    entry->key = location;
    entry->state.location = Location::parse(location);
    entry->state.pageKey = location;
    // In the host of the page it is pushed from, so the shell stays around it.
    entry->navigator = m_stack.empty() ? NavigatorId::Root : m_stack.back()->navigator;
    entry->builtByCaller = true;
    {
        // The scope ends the guard before pushEntry() suspends; otherwise it would be held for as
        // long as the page stays open.
        ScopedBuildGuard guard;
        entry->page = build ? build() : nullptr;
    }
    if (!entry->page)
        co_return QVariant();
    co_return co_await pushEntry(std::move(entry));
}

QCoro::Task<QVariant> AppRouter::pushEntry(std::unique_ptr<Entry> entry)
{
    if (PageHost *host = hostFor(entry->navigator))
        host->addWidget(entry->page);
    // The waiting caller resumes on the result's next event, and the result
    // is deleted once it has: owned by the router, a result would take that
    // event along when the router goes first, and the caller would wait for
    // good.
    auto *result = new PushResult;
    entry->result = result;
    const PageTransition transition = entry->transition;
    m_stack.push_back(std::move(entry));
    showTop(false, transition);
    emit locationChanged(currentLocation());

    // The router may be gone when this resumes, so the lines after it use only locals.
    const QVariant value = co_await qCoro(result, &PushResult::finished);
    result->deleteLater();
    co_return value;
}

bool AppRouter::canPop() const
{
    return m_stack.size() > 1;
}

void AppRouter::popWith(const QVariant &result)
{
    if (!canPop())
        return;
    QList<QPointer<QWidget>> guards = blockingLeaveGuards(m_stack.back()->page);
    if (guards.isEmpty()) {
        removeTop(result);
        return;
    }
    askThen(std::move(guards), [this, result, page = m_stack.back()->page] {
        // Only the page that was asked about is popped.
        if (canPop() && page && m_stack.back()->page == page)
            removeTop(result);
    });
}

// Walks down from the top, stops at the first location that does not match and leaves the bottom
// entry alone: in a stack of four whose top two match, two pages go. Their guards are asked
// together, so one refusal keeps them all.
void AppRouter::popWhile(const std::function<bool(const QString &location)> &matches)
{
    QList<QPointer<QWidget>> pages;
    for (size_t i = m_stack.size(); i > 1 && matches(m_stack[i - 1]->location); --i)
        pages.append(m_stack[i - 1]->page);
    if (pages.isEmpty())
        return;
    QList<QPointer<QWidget>> guards;
    for (const QPointer<QWidget> &page : pages)
        guards += blockingLeaveGuards(page);
    auto popThem = [this, pages] {
        // Only the pages that were asked about, while they are still on top.
        for (const QPointer<QWidget> &page : pages) {
            // Tested before each removal, because removeTop() emits signals whose handlers may
            // navigate.
            if (!canPop() || !page || m_stack.back()->page != page)
                return;
            removeTop({});
        }
    };
    if (guards.isEmpty())
        popThem();
    else
        askThen(std::move(guards), popThem);
}

// Needs at least two entries, which callers ensure with canPop(). The entry leaves the stack
// first, so currentPath() already names the page beneath. Its own transition is played in reverse.
// The result is cleared once finished, so discard() does not finish it again with an empty value.
void AppRouter::removeTop(const QVariant &result)
{
    std::unique_ptr<Entry> top = std::move(m_stack.back());
    m_stack.pop_back();
    emit navigatingTo(currentPath());
    showTop(true, top->transition);
    if (top->result)
        top->result->finish(result);
    top->result = nullptr;
    std::vector<std::unique_ptr<Entry>> gone;
    gone.push_back(std::move(top));
    discard(std::move(gone));
    emit locationChanged(currentLocation());
}

// A shell page needs two switches: the root host shows the frame, and the frame's own host shows
// the page inside it.
void AppRouter::showTop(bool reverse, PageTransition transition)
{
    if (m_stack.empty())
        return;
    Entry &top = *m_stack.back();
    if (top.navigator == NavigatorId::Shell) {
        ensureShellFrame();
        if (!m_shellFrame)
            return;
        m_setup.rootHost->showPage(m_shellFrame, transition, reverse);
        m_shellFrame->shellHost()->showPage(top.page, transition, reverse);
    } else if (m_setup.rootHost) {
        m_setup.rootHost->showPage(top.page, transition, reverse);
    }
}

QString AppRouter::currentLocation() const
{
    return m_stack.empty() ? QString() : m_stack.back()->location;
}

QString AppRouter::currentPath() const
{
    return Location::parse(currentLocation()).path;
}

QWidget *AppRouter::currentPage() const
{
    return m_stack.empty() ? nullptr : m_stack.back()->page.data();
}

bool AppRouter::showingNotFound() const
{
    return !m_stack.empty() && m_stack.back()->notFound;
}

void AppRouter::refresh()
{
    if (m_stack.empty())
        return;
    // Pages pushed built stand or fall with the routed page beneath them.
    auto routed
        = std::find_if(m_stack.rbegin(), m_stack.rend(), [](const auto &entry) { return !entry->builtByCaller; });
    if (routed == m_stack.rend())
        return;
    const Entry &top = **routed;
    const Resolution resolution
        = RedirectEngine::resolve(m_setup.routes, top.location, top.state.extra, redirectContext());
    // Pages are left alone if the same location still comes out. If signing in turns /login into a
    // redirect home, the texts differ and navigate() runs. A not-found entry is always tried
    // again.
    const bool unchanged = resolution.found && !top.notFound && resolution.state.location.text() == top.location;
    if (!unchanged)
        navigate(top.location, top.state.extra);
}

ShellFrame *AppRouter::shellFrame() const
{
    return m_shellFrame;
}
