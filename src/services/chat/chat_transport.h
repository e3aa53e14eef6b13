#pragma once

#include "services/chat/sse_line_reader.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class CancelToken;
class DioClient;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The chat's requests to the AI host: the streamed turn, the stop request,
// the run-status check and the strategy commit. One stream at a time; its
// events arrive through eventsArrived() and its end through streamEnded().
class ChatTransport : public QObject
{
    Q_OBJECT

public:
    struct PlainReply
    {
        int status = 0;
        QByteArray body;
        QString error; // set when no HTTP status arrived (time-out, refused, cancelled, no token)
    };
    // How opening a stream went: failure holds the reason when it did not open.
    struct StreamOpening
    {
        bool opened = false;
        QString failure;
        // The service sent the turn to another address, which is not
        // followed: the raw status says nothing to a user.
        bool redirected = false;
    };

    // Tokens and headers come from `http`, the requests go out on a network
    // manager of its own.
    explicit ChatTransport(DioClient &http, QObject *parent = nullptr);
    ~ChatTransport() override;

    static QUrl aiUrl(const QString &path);

    // The request as the signed-in user sends it: a fresh token first, then
    // the shared decorator's headers and its same-origin redirect rule, so a
    // redirect off the AI host never carries the bearer.
    QCoro::Task<QNetworkRequest> decorated(QNetworkRequest request) const;

    // A plain request with the chat's headers (and a JSON body when given).
    QCoro::Task<PlainReply> request(QByteArray method, QUrl url, QByteArray body, int timeoutMs);
    // Whether the server still runs a reply for the conversation; no answer
    // (failure, time-out, another shape) is nullopt.
    QCoro::Task<std::optional<bool>> fetchRunStatus(QString conversationId, int timeoutMs);
    // Asks the server to stop its run; failures are only logged.
    QCoro::Task<void> postStop(QString conversationId, int timeoutMs);

    // Posts a turn or resume body and waits for the status line. `refusal`
    // prefixes the failure of a non-200 answer.
    QCoro::Task<StreamOpening> openStream(
        QByteArray body, std::optional<QString> conversationId, QString refusal, int inactivityMs);
    // Starts delivering the opened stream (data may already be waiting).
    void startReading();
    bool hasStream() const { return !m_reply.isNull(); }
    void cancelStream();
    // Cancels the stream and every request in flight.
    void cancelAll();

signals:
    void eventsArrived(const SseLineReader::Batch &batch);
    // The stream ended: error is empty for a clean end.
    void streamEnded(const QString &error);

private:
    void onData();
    void onFinished();
    void feed(const QByteArray &bytes);

    DioClient &m_http;
    QNetworkAccessManager *m_nam = nullptr;
    QPointer<QNetworkReply> m_reply;
    SseLineReader m_reader;
    QTimer *m_inactivity = nullptr;
    int m_inactivityMs = 0;
    // Cancels for plain requests in flight, fired by cancelAll.
    QList<std::weak_ptr<CancelToken>> m_inFlight;
};
