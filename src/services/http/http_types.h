#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QHttpMultiPart;

// Per-request options of the shared client.
// The most a reply body may hold unless a request gives its own cap: nothing
// the service sends is read into memory without a bound.
constexpr qint64 kDefaultMaxReplyBytes = 128LL * 1024 * 1024;

struct RequestOptions
{
    bool skipAuthInterceptor = false; // no refresh, no bearer token, no delegation headers
    bool suppressErrorToast = false; // no network toast (other notices still show)
    // The bearer this request carries instead of the stored one, also with
    // skipAuthInterceptor (the sign-out sends the token it is deleting).
    std::optional<QString> bearerToken;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Upload progress (bytes sent, total), for multipart bodies.
    std::function<void(qint64, qint64)> onSendProgress;
    // Lets the caller cancel; a cancel is reported as HttpError::Kind::Cancel.
    std::shared_ptr<class CancelToken> cancelToken;
    // A reply body past this many bytes fails the request ("Reply larger
    // than ... bytes") instead of being read into memory.
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;
};

// Cancels a request from outside (a user's stop, a page that closes).
class CancelToken
{
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    void onCancel(std::function<void()> callback);

private:
    bool m_cancelled = false;
    std::function<void()> m_callback;
};

// One field of a multipart form: a plain value or a file part.
struct FormField
{
    QString name;
    QString value;
    QString fileName;
    QByteArray fileBytes;
    QByteArray contentType;
    bool isFile = false;

    static FormField text(QString name, QString value);
    static FormField file(
        QString name, QString fileName, QByteArray bytes, QByteArray contentType = "application/octet-stream");
};

// A request body. Multipart bodies are described by a factory, because one
// QHttpMultiPart cannot be sent twice and a 401 may call for a repeat.
class RequestBody
{
public:
    RequestBody() = default;
    static RequestBody json(const QJsonValue &value);
    static RequestBody raw(const QByteArray &bytes, const QByteArray &contentType);
    static RequestBody multipart(std::function<QHttpMultiPart *()> factory, QString logDescription);
    // A form built from its fields; rebuilt for every send, and logged as its
    // field names, masked plain values and the file names of file parts.
    static RequestBody multipartForm(QList<FormField> fields);

    // Qt sends a request again by itself when its connection drops before
    // the answer. A body sent once fails instead: a message must not reach
    // its recipient twice. Our own repeat after a token refresh still runs.
    RequestBody sentOnce() const;
    bool isSentOnce() const { return m_sentOnce; }

    bool isEmpty() const { return m_kind == Kind::None; }
    bool isMultipart() const { return m_kind == Kind::Multipart; }
    QByteArray bytes() const { return m_bytes; }
    QByteArray contentType() const { return m_contentType; }
    std::optional<QJsonValue> jsonValue() const { return m_json; }
    QHttpMultiPart *createMultipart() const { return m_factory ? m_factory() : nullptr; }
    QString logDescription() const { return m_logDescription; }

private:
    enum class Kind { None, Bytes, Multipart };
    Kind m_kind = Kind::None;
    QByteArray m_bytes;
    QByteArray m_contentType;
    std::optional<QJsonValue> m_json;
    std::function<QHttpMultiPart *()> m_factory;
    QString m_logDescription;
    bool m_sentOnce = false;
};

// A reply with a 2xx status.
struct HttpResponse
{
    int statusCode = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // The body decoded from JSON; undefined when it is not JSON.
    QJsonValue json() const;
    // The body as an object; empty when it is not a JSON object.
    QJsonObject jsonObject() const;
    QByteArray header(const QByteArray &name) const;
};

// Any failure of a request: the kinds a caller acts on, the status and body
// of a non-2xx reply, and a message for the log.
class HttpError : public std::exception
{
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadResponse,
        Cancel,
        ConnectionError,
        BadCertificate,
        Unknown
    };

    HttpError(Kind kind, QString message, std::optional<int> statusCode = std::nullopt, QByteArray body = {},
        QString method = {}, QString uri = {});

    Kind kind() const { return m_kind; }
    std::optional<int> statusCode() const { return m_statusCode; }
    QByteArray body() const { return m_body; }
    QJsonValue jsonBody() const;
    QString message() const { return m_message; }
    QString method() const { return m_method; }
    QString uri() const { return m_uri; }
    const char *what() const noexcept override { return m_what.constData(); }

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    QString m_message;
    std::optional<int> m_statusCode;
    QByteArray m_body;
    QString m_method;
    QString m_uri;
    QByteArray m_what;
};
