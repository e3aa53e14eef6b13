/*
 * Runs the reads and sign-ins the connection steps share. bootstrap shows the skeleton and hands
 * over to the page's readStep; later account reads come from refreshConnections, on the user's
 * return and after a sign-in. These reads can overlap, so each takes a number from m_readSerial
 * and an answer with an older number is dropped. A coroutine that touches the page after a wait
 * checks a QPointer first, as the page may be gone by then.
 */
#include "pages/onboarding_v2/onboarding_connection_step_page.h"

#include "pages/onboarding_v2/walker_step_support.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "utils/detached_task.h"

#include <utility>

OnboardingConnectionStepPage::OnboardingConnectionStepPage(DioClient &http, std::shared_ptr<OnboardingWalkerApi> api,
    Accounts accounts, const char *resumeTask, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_api(std::move(api))
    , m_frame(std::make_unique<connectionstep::StepFrame>(this, m_api))
    , m_accounts(accounts)
{
    // The closure keeps only the pointer, so the text behind resumeTask must outlive the page, as
    // a literal does.
    connectionstep::onReturn(this, [this, resumeTask] { detachTask(refreshConnections(), this, resumeTask); });
}

OnboardingConnectionStepPage::~OnboardingConnectionStepPage() = default;

QCoro::Task<void> OnboardingConnectionStepPage::bootstrap()
{
    QPointer<OnboardingConnectionStepPage> self(this);
    m_loading = true;
    // Cleared before the render so that a retry does not start with the last failure still set.
    m_error = nullptr;
    render();
    try {
        co_await readStep();
    } catch (...) {
        if (!self)
            co_return;
        m_error = std::current_exception();
        m_loading = false;
        render();
    }
}

QCoro::Task<std::optional<WalkerState>> OnboardingConnectionStepPage::ownState(const char *module)
{
    QPointer<OnboardingConnectionStepPage> self(this);
    WalkerState state = co_await m_api->getState();
    if (!self)
        co_return std::nullopt;
    if (walkerstep::belongsElsewhere(state, QString::fromLatin1(module))) {
        walkerstep::goAfterFrame(this, QString::fromLatin1(walkerstep::kWalkerRoute));
        co_return std::nullopt;
    }
    co_return state;
}

QCoro::Task<connectionstep::ConnectionsRead> OnboardingConnectionStepPage::readAccounts() const
{
    if (m_accounts == Accounts::withProducts) {
        QCoro::Task<connectionstep::ConnectionsRead> reading = connectionstep::readConnections(&m_http);
        co_return co_await std::move(reading);
    }
    // Sign-ins alone bring no products, so takeAccounts then leaves m_products empty.
    const OAuthConnectionService oauth(m_http);
    const QList<OAuthConnection> connections = co_await oauth.fetchConnections();
    co_return connectionstep::ConnectionsRead { connectionstep::mapConnections(connections), {} };
}

void OnboardingConnectionStepPage::takeAccounts(quint64 serial, connectionstep::ConnectionsRead read)
{
    if (serial != m_readSerial)
        return;
    m_connections = std::move(read.connections);
    m_products = std::move(read.products);
}

QCoro::Task<void> OnboardingConnectionStepPage::refreshConnections()
{
    // A refresh during the first load would raise m_readSerial, and the load's own accounts would
    // then be dropped as outdated.
    if (m_loading)
        co_return;
    QPointer<OnboardingConnectionStepPage> self(this);
    const quint64 serial = ++m_readSerial;
    try {
        QCoro::Task<connectionstep::ConnectionsRead> reading = readAccounts();
        connectionstep::ConnectionsRead read = co_await std::move(reading);
        // takeAccounts makes the same comparison, but stopping here also spares a render for an
        // outdated answer.
        if (!self || serial != m_readSerial)
            co_return;
        takeAccounts(serial, std::move(read));
        render();
    } catch (...) {
        // A failed refresh keeps what the rows show.
    }
}

QCoro::Task<std::optional<OAuthConnectionService::ConnectResult>> OnboardingConnectionStepPage::signIn(
    QString shownAs, QString provider, std::optional<QString> product)
{
    QPointer<OnboardingConnectionStepPage> self(this);
    m_connecting = shownAs;
    render();
    try {
        const OAuthConnectionService oauth(m_http);
        const OAuthConnectionService::ConnectResult result = co_await oauth.connect(provider, product);
        if (!self)
            co_return std::nullopt;
        // refreshConnections swallows its own failure, so a sign-in that went through still
        // returns its result. It draws while m_connecting is set, which keeps the row spinning
        // until the caller renders.
        co_await refreshConnections();
        if (!self)
            co_return std::nullopt;
        m_connecting.reset();
        co_return result;
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        const std::exception_ptr error = std::current_exception();
        m_connecting.reset();
        render();
        connectionstep::reportFailure(this, error);
    }
    co_return std::nullopt;
}
