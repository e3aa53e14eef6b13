#pragma once

#include "services/notice_sink.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>

class HttpError;
class QObject;

// The shared client's notices: toasts and the brand mismatch dialog through
// the notice sink, with identical notices inside one toast's lifetime shown
// once (fifty failing requests must not queue fifty toasts), and the
// connector-expired toast with its "Reconnect" action.
class HttpNotices
{
public:
    using ReconnectHandler = std::function<QCoro::Task<bool>(QString provider)>;

    // `context` outlives every reconnect the toasts start.
    explicit HttpNotices(QObject *context);

    static Toast toast(ToastVariant variant, QString title, std::optional<QString> message = std::nullopt,
        std::chrono::milliseconds duration = std::chrono::milliseconds(4000));

    void showToast(const Toast &toast);
    void showBrandMismatch(const BrandMismatchNotice &notice);
    // The network toast of the error table, when the error has one.
    void showNetworkToast(const HttpError &error, const QString &path);
    // Shows the reconnect toast when the error names an expired connector.
    bool showReconnectIfExpired(const HttpError &error);

    void setReconnectHandler(ReconnectHandler handler) { m_reconnect = std::move(handler); }
    void reset();

private:
    bool firstOfBurst(const QString &key, qint64 windowMs);
    void startReconnect(QString provider);

    QObject *m_context;
    ReconnectHandler m_reconnect;
    QHash<QString, qint64> m_recent;
    QElapsedTimer m_steady;
};
