#pragma once

#include "widgets/chat/message_row.h"

class ContentMarkerScan;

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// What a host hands the builder on each rebuild: the conversation's messages
// in transcript order (what a row index refers to), its id and the signed-in
// user's id.
struct ChatBubbleHostConfig
{
    QList<Message> messages;
    std::optional<QString> conversationId;
    std::optional<QString> userId;
};

// The builder's rules as pure functions, so tests and the view read the same.
namespace bubble_rules {
// Which view a message becomes; the first rule that applies wins.
MessageRowKind classify(const Message &message);
// Metadata with any of the content-item keys (a tweet, a news item, ...):
// never drawn as a user message.
bool isContentItem(const Message &message);
bool isUserMessage(const Message &message);
// A thinking round counts when it has reasoning text or a step.
bool hasCountingRound(const Message &message);
// Hidden only for a run of messages from the same sender within 5 minutes.
bool shouldShowUserHeader(const QList<Message> &messages, int index);
// "<senderName> · <time>" for another sender, else the time ("3:07 PM").
QString userHeaderText(const Message &message, const std::optional<QString> &userId);
// Only an idle service, a server id, non-blank text and metadata role "user".
bool canEdit(const Message &message, bool serviceBusy);

struct Spacing
{
    qreal top = 0;
    qreal bottom = 0;
    qreal left = 0;
    qreal right = 0;
};
Spacing spacing(bool user, int index, int total);

// Nothing to draw: no text, reasoning, status line, artifacts, card data
// (assistant) or attachments (user).
bool isEmpty(const Message &message, bool user, const std::optional<QString> &statusMessage);
// The metadata says this is a content card (source, relevance, a summary),
// or, for an older message, the marker lines of its text do. A scan kept
// across revisions of the message reads only what grew.
bool hasCardData(const Message &message, ContentMarkerScan *scan = nullptr);
} // namespace bubble_rules

// Turns one message of a conversation into its transcript row. Holds only
// its config; the rows read and write the state store of the environment.
class ChatMessageBubbleBuilder
{
public:
    ChatMessageBubbleBuilder(ChatBubbleHostConfig config, MessageRowEnvironment environment);

    const ChatBubbleHostConfig &config() const { return m_config; }

    // index and total place the row; statusMessage is passed with the last
    // row only. Never throws: a failure becomes the row's error text.
    std::unique_ptr<MessageRow> buildMessageBubble(
        const Message &message, int index, int total, const std::optional<QString> &statusMessage = {}) const;
    std::unique_ptr<MessageRow> buildRow(int index, const std::optional<QString> &statusMessage = {}) const;

private:
    ChatBubbleHostConfig m_config;
    MessageRowEnvironment m_environment;
};
