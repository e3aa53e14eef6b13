#pragma once

#include "models/conversation.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "utils/user_facing_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

class DioClient;

// The service answered 404 for a conversation id: the id is stale.
class ConversationNotFoundException : public std::exception
{
public:
    explicit ConversationNotFoundException(QString conversationId);
    const QString &conversationId() const { return m_conversationId; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_conversationId;
    QByteArray m_what;
};

// Cutting a transcript failed; message is meant for the user.
class TruncateFailedException : public UserFacingError
{
public:
    explicit TruncateFailedException(QString message);
};

struct TruncateResult
{
    QDateTime boundaryCreatedAt; // creation time of the first message the server removed
};

// Stored conversations on the main API host. Ids are percent-encoded into the
// paths, so an id can never name another route. Every request goes over the
// client the service is made on, which each request holds on its own: the
// service may go before the request it started ends, so a caller makes one
// on its client wherever it asks.
class ConversationService
{
public:
    explicit ConversationService(DioClient &client);

    QCoro::Task<std::optional<Conversation>> getConversationById(QString id, std::optional<int> page = std::nullopt,
        std::optional<int> limit = std::nullopt, bool includeArtifacts = false, bool suppressErrorToast = false) const;
    // One page of the list. A reply that is neither a success envelope with
    // a page in "data" nor a bare list throws, so a server error never reads
    // as an empty list; a row that does not parse is skipped and logged.
    QCoro::Task<PaginatedResponse<Conversation>> getConversations(PaginationParams params,
        std::optional<QString> source = std::nullopt, std::optional<QString> search = std::nullopt) const;
    QCoro::Task<TruncateResult> truncateMessages(QString conversationId, QString messageId) const;
    // False without a request for an id that is not usable.
    QCoro::Task<bool> deleteConversation(QString id) const;

    // One path segment, percent-encoded.
    static QString segment(const QString &value);
    // An id that can name one path segment: not empty, not "." or "..".
    static bool isUsableId(const QString &id);

private:
    DioClient *m_client;
};
