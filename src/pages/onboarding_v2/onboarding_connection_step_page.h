#pragma once

#include "models/oauth_connection.h"
#include "pages/onboarding_v2/connection_step_support.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/connections/oauth_connection_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

class DioClient;
class OnboardingWalkerApi;

// What the connect, conditional connect and subjects steps have alike: the
// step frame, the first read behind the skeleton (its failure shown with
// Retry), the accounts connected (read again when the user comes back from
// a sign-in, only the newest read applying), and the answer sent with the
// Saving… look before the walk goes on.
class OnboardingConnectionStepPage : public QWidget
{
    Q_OBJECT
public:
    ~OnboardingConnectionStepPage() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    connectionstep::StepFrame &frame() const { return *m_frame; }

protected:
    // Which accounts the step reads: the sign-ins alone, or the products
    // connected through them too.
    enum class Accounts { signInsOnly, withProducts };
    // `resumeTask` names the read on the user's return in the log (a literal).
    OnboardingConnectionStepPage(DioClient &http, std::shared_ptr<OnboardingWalkerApi> api, Accounts accounts,
        const char *resumeTask, QWidget *parent);

    // Shows the skeleton and runs readStep; a failure of it is the page's error.
    QCoro::Task<void> bootstrap();
    // The page's first read; it ends with m_loading false and a render.
    virtual QCoro::Task<void> readStep() = 0;
    virtual void render() = 0;

    // What a step's first read brings: the walk's state and the page's
    // reading of the substep's config.
    template<typename Own> struct StepAndAccounts
    {
        WalkerState state;
        Own own;
    };

    // The step's first read: the walk's state, `read` taking the substep's
    // config (a throw of it fails the load before any account is asked
    // for), then the accounts, taken as the newest read. None when the walk
    // stands elsewhere than on `module` (a literal; the page then goes to
    // the walker and shows and commits nothing) or the page is gone.
    template<typename Read>
    QCoro::Task<std::optional<StepAndAccounts<std::invoke_result_t<Read &, const QJsonObject &>>>> readStepAndAccounts(
        const char *module, Read read)
    {
        using Own = std::invoke_result_t<Read &, const QJsonObject &>;
        QPointer<OnboardingConnectionStepPage> self(this);
        QCoro::Task<std::optional<WalkerState>> reading = ownState(module);
        std::optional<WalkerState> state = co_await std::move(reading);
        if (!state)
            co_return std::nullopt;
        Own own = read(walkerstep::substepConfig(*state));
        const quint64 serial = ++m_readSerial;
        QCoro::Task<connectionstep::ConnectionsRead> accounts = readAccounts();
        connectionstep::ConnectionsRead found = co_await std::move(accounts);
        if (!self)
            co_return std::nullopt;
        takeAccounts(serial, std::move(found));
        co_return StepAndAccounts<Own> { std::move(*state), std::move(own) };
    }
    // The accounts over the page's client, as the step reads them.
    QCoro::Task<connectionstep::ConnectionsRead> readAccounts() const;
    // Takes a read begun at `serial` when no newer one has started since.
    void takeAccounts(quint64 serial, connectionstep::ConnectionsRead read);
    // Reads the accounts again and draws them; a failure keeps what is shown.
    QCoro::Task<void> refreshConnections();

    // Signs in through the web (the row `shownAs` spinning meanwhile), then
    // reads the accounts again. The sign-in's result, with the row still
    // shown as connecting until the page draws again; none when the page is
    // gone or the sign-in failed (that failure said here).
    QCoro::Task<std::optional<OAuthConnectionService::ConnectResult>> signIn(
        QString shownAs, QString provider, std::optional<QString> product);

    // Sends the step's answer with the Saving… look; once it went through
    // the walk goes on. The failure, after the snack saying so, while the
    // page is still there (Saving… is then over; the page draws again).
    template<typename Reply>
    QCoro::Task<std::optional<std::exception_ptr>> sendAnswer(QCoro::Task<Reply> call, bool skipped)
    {
        QPointer<OnboardingConnectionStepPage> self(this);
        m_saving = true;
        render();
        std::optional<std::exception_ptr> failure
            = co_await connectionstep::commitThenWalkOn(this, std::move(call), skipped);
        if (!self || !failure)
            co_return std::nullopt;
        m_saving = false;
        co_return failure;
    }

    DioClient &m_http;
    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::unique_ptr<connectionstep::StepFrame> m_frame;
    QMap<QString, bool> m_connections;
    QList<ProductConnection> m_products;
    bool m_loading = true;
    std::exception_ptr m_error;
    bool m_saving = false;
    // The row whose sign-in or setup runs; the others are disabled meanwhile.
    std::optional<QString> m_connecting;
    // Only the newest connection read applies: a resume read can overlap
    // the read after a sign-in and land first.
    quint64 m_readSerial = 0;

private:
    // The walk's state, or none when the walk stands elsewhere than on
    // `module` or the page is gone.
    QCoro::Task<std::optional<WalkerState>> ownState(const char *module);

    Accounts m_accounts;
};
