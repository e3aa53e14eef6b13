#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The outcome of one review call, as the pages word it. Failures are values,
// not exceptions: every page shows its own sentence for each, and the shared
// client's generic toasts are off for these calls (a 501 is a warning, not
// "Server error").
struct ReviewCallResult
{
    enum class Outcome {
        Done, // 2xx
        NotReady, // 501: the service cannot carry this kind out yet; the draft stays saved
        Conflict, // 409: the record changed since it was loaded
        Failed, // any other error status, a bad reply, or no connection before sending
        Unknown, // the request may have reached the service (time-out, dropped reply): reload, never resend
        Refused, // nothing was sent (an id that cannot name a path segment)
    };
    Outcome outcome = Outcome::Failed;
    std::optional<int> status;
    std::optional<QString> serverMessage; // the error body's trimmed `message`
    QJsonObject data; // the reply's `data` where the call reads one
    QByteArray body; // the reply as sent (key order kept): a success where the call reads one, or a failure's

    bool ok() const { return outcome == Outcome::Done; }
};

// The endpoints of the pending-action review: one record by id, its approve
// and decline in both families, draft regeneration, multi-recipient sends and
// the list's bulk actions. Ids go into paths as one encoded segment; "", "."
// and ".." are refused without a request. Approvals are never repeated by the
// client: an unknown outcome is reported so the page can reload the record.
// Every call goes over the client the api is built on.
class PendingActionReviewApi
{
public:
    explicit PendingActionReviewApi(DioClient &http)
        : m_http(&http)
    { }

    QCoro::Task<ReviewCallResult> load(QString id) const;

    // {"draftText": trimmed} when the text is not blank; {} when no text is
    // given (kinds without a draft editor).
    QCoro::Task<ReviewCallResult> approve(QString id, std::optional<QString> draftText = std::nullopt) const;
    QCoro::Task<ReviewCallResult> approveWithChannel(QString id, std::optional<QString> chosenChannel) const;
    QCoro::Task<ReviewCallResult> reject(QString id, QString reason = {}) const;
    QCoro::Task<ReviewCallResult> regenerateDraft(QString id, QString guidance = {}) const;

    // Posts: approve with no body (the service posts it), or as posted by hand.
    QCoro::Task<ReviewCallResult> postNow(QString id) const;
    QCoro::Task<ReviewCallResult> markAsPosted(QString id, QString postedAtLocalIso) const;
    QCoro::Task<ReviewCallResult> rejectPost(QString id, QString reason = {}) const;

    QCoro::Task<ReviewCallResult> approveRecipients(QString id, QStringList recipientIds) const;
    QCoro::Task<ReviewCallResult> recipientsSummary(QString id) const;
    // Only with the hash of the list the user saw: without one nothing is sent.
    QCoro::Task<ReviewCallResult> approveAll(QString id, QString recipientsHash) const;
    QCoro::Task<ReviewCallResult> compose(QString id, QString channel) const;

    // A row of the list: posts through the broadcast family, others through
    // the generalized one; no body.
    QCoro::Task<ReviewCallResult> approveRow(QString id, QString actionTypeUpper) const;
    QCoro::Task<ReviewCallResult> rejectRow(QString id, QString actionTypeUpper) const;

    QCoro::Task<ReviewCallResult> bulkApprove(QStringList ids) const;
    QCoro::Task<ReviewCallResult> bulkReject(QStringList ids) const;

    // The local date and time without a zone, as "mark as posted" sends it.
    static QString localIsoNow();

private:
    DioClient *m_http;
};
