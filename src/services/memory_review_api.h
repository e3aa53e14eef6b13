#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// Keeps or drops a memory the assistant captured from a conversation and
// that waits for the user's review as a pending action. Stateless; nothing
// is caught: every failure reaches the calling sheet.
class MemoryReviewApi
{
public:
    // {"editedPayload": {"captures": [{"content": trimmed}]}} when the edited
    // text is not blank, else {}.
    static QCoro::Task<void> approve(QString pendingActionId, std::optional<QString> editedText = std::nullopt);
    // No body.
    static QCoro::Task<void> reject(QString pendingActionId);
};
