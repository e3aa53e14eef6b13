/*
 * Keeps the load state of a page's value and tells listeners when it changes. begin() takes a new
 * sequence number and passes it to the typed startLoad(), whose coroutine reports through finish()
 * or fail(); both ignore a number that is no longer current. Stopping or setting a result by hand
 * takes a new number too, which is all it needs to discard earlier work. State changes go through
 * setState(), the one place that emits changed(). An accepted answer may arm the poll timer, which
 * leads back to reload(), and the free functions at the end wait on changed() until nothing is
 * running.
 */
#include "utils/resource.h"

#include "utils/json_reader.h"

#include <QCoroSignal>
#include <memory>

ResourceErrorKind ResourceError::kindOf(const FailureDetails &failure)
{
    // Without an HTTP kind the status is not consulted, so such a failure is Other even if it
    // carries a status.
    if (!failure.httpKind)
        return ResourceErrorKind::Other;
    // The transport kind counts only when no status came back; with one, the status alone decides.
    if (!failure.statusCode) {
        switch (*failure.httpKind) {
        case HttpError::Kind::ConnectionTimeout:
        case HttpError::Kind::SendTimeout:
        case HttpError::Kind::ReceiveTimeout:
        case HttpError::Kind::ConnectionError:
        case HttpError::Kind::BadCertificate:
            return ResourceErrorKind::Network;
        default:
            return ResourceErrorKind::Other;
        }
    }
    const int status = *failure.statusCode;
    if (status == 401)
        return ResourceErrorKind::SignIn;
    if (status == 403)
        return ResourceErrorKind::Forbidden;
    if (status == 404)
        return ResourceErrorKind::NotFound;
    if (status == 409)
        return ResourceErrorKind::Conflict;
    if (status >= 500)
        return ResourceErrorKind::Server;
    // Other client errors end here: a 422, for example, matches none of the tests above.
    return ResourceErrorKind::Other;
}

ResourceError ResourceError::of(const std::exception_ptr &error, const std::optional<QString> &subject)
{
    FailureDetails details;
    bool badReply = false;
    // Handlers are tried in order, so the shape error stays ahead of the general one; only its
    // branch sets badReply.
    try {
        // Rethrowing a null pointer is undefined, so a null error skips this and is translated
        // from default details.
        if (error)
            std::rethrow_exception(error);
    } catch (const JsonShapeError &shape) {
        details = FailureDetails::of(shape);
        badReply = true;
    } catch (const std::exception &other) {
        details = FailureDetails::of(other);
    } catch (...) { }
    const FriendlyError friendly = translateError(details, subject);
    ResourceError result;
    result.kind = badReply ? ResourceErrorKind::BadReply : kindOf(details);
    result.status = details.statusCode;
    result.title = friendly.title;
    // A reply of the wrong shape says nothing a person can act on; its text
    // may be a whole body.
    result.message = badReply ? QStringLiteral("Something went wrong on my end. Give it another try in a moment.")
                              : friendly.message;
    // A load can always be asked again; only a lost session or connection
    // sends the user elsewhere first.
    result.cta = friendly.cta == FriendlyErrorCta::None ? FriendlyErrorCta::Retry : friendly.cta;
    return result;
}

ResourceBase::ResourceBase(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{ }

ResourceBase::~ResourceBase() = default;

bool ResourceBase::isPolling() const
{
    return m_pollScheduled;
}

void ResourceBase::load()
{
    begin(false);
}

void ResourceBase::reload()
{
    begin(true);
}

void ResourceBase::begin(bool keepShown)
{
    // Counted up before the precondition is asked, so a refused load also discards answers still
    // on their way.
    ++m_sequence;
    stopPolling();
    if (m_options.precondition && !m_options.precondition()) {
        dropValue();
        setState(ResourceState::Idle, std::nullopt, false, false);
        return;
    }
    // Idle and Error do not count as showing, so a reload() from either goes through Loading just
    // as load() does.
    const bool showing = m_state == ResourceState::Ready || m_state == ResourceState::Empty;
    if (keepShown && showing) {
        setState(m_state, std::nullopt, true, false);
    } else {
        const bool hadValue = showing;
        dropValue();
        setState(ResourceState::Loading, std::nullopt, false, hadValue);
    }
    startLoad(m_sequence);
}

void ResourceBase::stopPolling()
{
    m_pollScheduled = false;
    if (m_pollTimer)
        m_pollTimer->stop();
}

// An answer or an error on show stays; only Loading falls back to Idle, since its answer will now
// be ignored.
void ResourceBase::stop()
{
    ++m_sequence;
    stopPolling();
    if (m_state == ResourceState::Loading)
        setState(ResourceState::Idle, std::nullopt, false, false);
    else
        setState(m_state, m_error, false, false);
}

void ResourceBase::finish(quint64 sequence, bool empty, bool valueChanged)
{
    if (!isCurrent(sequence))
        return;
    setState(empty ? ResourceState::Empty : ResourceState::Ready, std::nullopt, false, valueChanged);
    schedulePoll();
}

// setState() cannot see the value. Putting a different value into a Ready resource leaves state,
// error and refreshing equal, so valueChanged has to force the signal.
void ResourceBase::settle(bool empty, bool valueChanged)
{
    ++m_sequence;
    stopPolling();
    setState(empty ? ResourceState::Empty : ResourceState::Ready, std::nullopt, false, valueChanged);
}

void ResourceBase::settleFailed(ResourceError error)
{
    ++m_sequence;
    stopPolling();
    setState(ResourceState::Error, std::move(error), false, false);
}

void ResourceBase::fail(quint64 sequence, const std::exception_ptr &error)
{
    if (!isCurrent(sequence))
        return;
    // Polling ends with a failure; Retry starts it again.
    setState(ResourceState::Error, ResourceError::of(error, m_options.subject), false, false);
}

void ResourceBase::schedulePoll()
{
    if (m_options.pollInterval.count() <= 0 || !wantsPoll())
        return;
    // Asked here before arming and again by begin() when the timer fires, as the answer may change
    // in between.
    if (m_options.precondition && !m_options.precondition())
        return;
    if (!m_pollTimer)
        m_pollTimer = KitTimer::create();
    m_pollScheduled = true;
    m_pollTimer->start(m_options.pollInterval, [this] {
        // The wait is over: isPolling() is false while the reload runs, until finish() arms the
        // timer again.
        m_pollScheduled = false;
        reload();
    });
}

void ResourceBase::setState(ResourceState state, std::optional<ResourceError> error, bool refreshing, bool force)
{
    // Compared before the members are overwritten; afterwards they would match every time.
    const bool same = state == m_state && error == m_error && refreshing == m_refreshing;
    m_state = state;
    m_error = std::move(error);
    m_refreshing = refreshing;
    // Emitted last, so a handler reads the new state, error and flag together.
    if (!same || force)
        emit changed();
}

namespace {
bool settledNow(const ResourceBase &resource)
{
    // Idle and Error count as settled, so waiting on a resource that was never loaded returns at
    // once.
    return resource.state() != ResourceState::Loading && !resource.isRefreshing();
}
} // namespace

void onceSettled(ResourceBase *resource, QObject *context, std::function<void()> then)
{
    if (settledNow(*resource)) {
        then();
        return;
    }
    // The lambda must cut its own connection, but the handle exists only after connect() returns;
    // the shared pointer lets it be filled in afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        resource, &ResourceBase::changed, context, [resource, connection, then = std::move(then)]() mutable {
            if (!settledNow(*resource))
                return;
            // Taken out and disconnected before the call, so a change that run() itself causes
            // cannot run it a second time.
            std::function<void()> run = std::move(then);
            QObject::disconnect(*connection);
            run();
        });
}

namespace {
// Tells the waiter to go on at the resource's next change, and from the
// event loop when the resource goes (its page is being taken down then).
void armWaiter(ResourceBase *resource, ResourceWaiter *waiter)
{
    QObject::connect(resource, &ResourceBase::changed, waiter, &ResourceWaiter::goOn);
    QObject::connect(resource, &QObject::destroyed, waiter,
        [waiter] { QMetaObject::invokeMethod(waiter, &ResourceWaiter::goOn, Qt::QueuedConnection); });
}
} // namespace

QCoro::Task<void> untilSettled(QPointer<ResourceBase> resource)
{
    // changed() also fires when a load merely starts, so the condition is tested again after each
    // wake-up. Each round has its own waiter, whose connections go with it.
    while (resource && !settledNow(*resource)) {
        ResourceWaiter waiter;
        armWaiter(resource.data(), &waiter);
        co_await qCoro(&waiter, &ResourceWaiter::goOn);
    }
}
