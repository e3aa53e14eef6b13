#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;

// Keeps or drops a memory the assistant captured from a conversation and
// that waits for the user's review as a pending action. Stateless; nothing
// is caught: every failure reaches the calling sheet. The calls go over the
// client the api is made on, which each call holds on its own.
class MemoryReviewApi
{
public:
    explicit MemoryReviewApi(DioClient &client);

    // {"editedPayload": {"captures": [{"content": trimmed}]}} when the edited
    // text is not blank, else {}.
    QCoro::Task<void> approve(QString pendingActionId, std::optional<QString> editedText = std::nullopt) const;
    // No body.
    QCoro::Task<void> reject(QString pendingActionId) const;

private:
    DioClient *m_client;
};
