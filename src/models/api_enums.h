#pragma once

#include <QString>
#include <optional>

// Words of the service's API. The wire word of every value is its name, in
// capitals, compared exactly. fromWire never fails: an unknown word or none
// gives none, and each record applies its own default.

enum class Status {
    ACTIVE,
    PENDING,
    DELETED,
    DRAFT,
    PUBLISHED,
    SCHEDULED,
    COMPLETED,
    CANCELLED,
    EXPIRED,
    INACTIVE,
    FAILED,
};

enum class ConversationSource {
    NEW_NEWS,
    NEW_TWEET,
    NEW_LINKEDIN_POST,
    NEW_YOUTUBE_VIDEO,
    NEW_FACEBOOK_POST,
    NEW_INSTAGRAM_POST,
    NEW_REDDIT_POST,
    USER_INITIATED,
    NEW_EVENT,
    CONTENT_PROPOSAL,
    SETUP_SESSION,
    OTHERS,
};

// OUTBOUND: the signed-in user's message; INBOUND: the assistant's or another
// party's.
enum class MessageDirection {
    INBOUND,
    OUTBOUND,
};

enum class MessageType {
    TEXT,
    IMAGE,
    DOCUMENT,
    AUDIO,
    VIDEO,
    LOCATION,
};

enum class ContentType {
    TEXT,
    IMAGE,
    VIDEO,
    AUDIO,
    DOCUMENT,
    LINK,
    OTHER,
};

enum class ContentProcessingStatus {
    PENDING,
    RELEVANCE_COMPUTED,
    RELEVANCE_NOTIFIED,
    CONTENT_GENERATED,
    CONTENT_NOTIFIED,
    FEEDBACK_RECEIVED,
    FEEDBACK_REVERTED,
    IRRELEVANT,
    NOTIFICATION_FAILED,
    PROCESSING_FAILED,
};

QString toWire(Status value);
QString toWire(ConversationSource value);
QString toWire(MessageDirection value);
QString toWire(MessageType value);
QString toWire(ContentType value);
QString toWire(ContentProcessingStatus value);

std::optional<Status> statusFromWire(const std::optional<QString> &text);
std::optional<ConversationSource> conversationSourceFromWire(const std::optional<QString> &text);
std::optional<MessageDirection> messageDirectionFromWire(const std::optional<QString> &text);
std::optional<MessageType> messageTypeFromWire(const std::optional<QString> &text);
std::optional<ContentType> contentTypeFromWire(const std::optional<QString> &text);
std::optional<ContentProcessingStatus> contentProcessingStatusFromWire(const std::optional<QString> &text);
