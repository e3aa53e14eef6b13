#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

class DioClient;
class RequestDecorator;

// Keeps the access token fresh: the expiry test (10 s margin), and the one
// refresh call that every caller asking during it shares.
class TokenRefresher
{
public:
    TokenRefresher(DioClient &client, RequestDecorator &decorator);
    ~TokenRefresher();

    // Epoch milliseconds; tests fix the time.
    qint64 now() const;
    void setClock(std::function<qint64()> nowMs) { m_clock = std::move(nowMs); }

    // Missing, unreadable or within 10 s of the stored expiry.
    QCoro::Task<bool> isAccessTokenExpired();
    // Single flight: while one refresh runs, every caller gets its result.
    QCoro::Task<bool> attemptTokenRefresh();
    // The three token keys, deleted together; failures ignored.
    QCoro::Task<void> clearAllTokens();
    static QCoro::Task<void> removeQuietly(QString key);

    void reset();

private:
    struct Flight;
    QCoro::Task<bool> refreshOnce();

    DioClient &m_client;
    RequestDecorator &m_decorator;
    std::function<qint64()> m_clock;
    std::shared_ptr<Flight> m_flight;
};
