#pragma once

#include "models/chat_substrate_contract/broadcast_batch_approval.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "models/message.h"
#include "theme/ui/elegant/surfaces.h"

#include <QJsonValue>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

// The broadcast batch approval kind: how its payload reads, the words the
// body shows, and the two answers. A one-post clean campaign is sent or held
// from the card frame; anything larger is reviewed in the side panel.
namespace broadcast_card {

// The payload map, or the first map of a list; none when it is neither, a
// required key is missing, or a key has the wrong type.
std::optional<BroadcastBatchApprovalPayloadV1> parsePayload(const QJsonValue &payload);
std::optional<BroadcastBatchApprovalPayloadV1> parsePayload(const Message &message);

// The payload's "sagaId" (of the map or a list's first map), read on its own
// so the answers go out even when the rest does not parse.
std::optional<QString> extractSagaId(const Message &message);

// The frame offers "Send" and "Hold" only for one unflagged post with a
// preview the user can see.
bool isSingleSend(const std::optional<BroadcastBatchApprovalPayloadV1> &payload);

QString unitFor(const QString &platform);
QString summaryLine(const BroadcastBatchApprovalPayloadV1 &payload);
QString platformLabel(const QString &platform);
QString reviewButtonLabel(qint64 totalPosts);

struct StateChip
{
    QString label;
    ElegantTone tone;
};
StateChip stateChip(const QString &reviewState);

std::shared_ptr<const ChatResumeEvent> composeConfirmEvent(const Message &message);
std::shared_ptr<const ChatResumeEvent> composeCancelEvent(const Message &message);

inline const char *kUnreadableSentence
    = "I put a batch together for you to review but couldn't load its details here. Please try again.";

// The body for the message: the card, or the could-not-load sentence.
QWidget *renderBody(const Message &message, QWidget *parent = nullptr);

} // namespace broadcast_card

// The body of a readable campaign: heading with its state chip, the summary
// line, then either the review button or the one-post preview.
class BroadcastBatchApprovalCardBody : public QWidget
{
    Q_OBJECT
public:
    BroadcastBatchApprovalCardBody(
        BroadcastBatchApprovalPayloadV1 payload, QString conversationId, QString proposalId, QWidget *parent = nullptr);

    const BroadcastBatchApprovalPayloadV1 &payload() const { return m_payload; }
    // Opens the campaign's review grid in the side panel.
    void openReview() const;

private:
    QWidget *buildPreview(const BroadcastSingleItemPreview &preview);

    BroadcastBatchApprovalPayloadV1 m_payload;
    QString m_conversationId;
    QString m_proposalId;
};
