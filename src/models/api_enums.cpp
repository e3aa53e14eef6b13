/*
 * Translates the API's enums to and from their wire words, with one constant table per enum
 * serving both directions. A toWire overload looks up the word of a value, and the matching
 * FromWire function looks up the value of a word in the same table, so the two directions cannot
 * drift apart. The tables hold no state and stay private to this unit.
 */
#include "models/api_enums.h"

#include "utils/wire_words.h"

#include <array>

namespace {

// The enumerator's own name is its word on the wire.
#define CLIENT_WORD(E, v)                                                                                              \
    WireWord<E>                                                                                                        \
    {                                                                                                                  \
        E::v, #v                                                                                                       \
    }

// The macro turns the enumerator's identifier into the word, so renaming an enumerator also
// changes what is sent and accepted. A new enumerator needs a row here too: without one the code
// still compiles, but no text can be read as that value. The array's length is deduced, so there
// is no count to update.
constexpr std::array kStatus {
    CLIENT_WORD(Status, ACTIVE),
    CLIENT_WORD(Status, PENDING),
    CLIENT_WORD(Status, DELETED),
    CLIENT_WORD(Status, DRAFT),
    CLIENT_WORD(Status, PUBLISHED),
    CLIENT_WORD(Status, SCHEDULED),
    CLIENT_WORD(Status, COMPLETED),
    CLIENT_WORD(Status, CANCELLED),
    CLIENT_WORD(Status, EXPIRED),
    CLIENT_WORD(Status, INACTIVE),
    CLIENT_WORD(Status, FAILED),
};

// OTHERS is an ordinary word, not a catch-all: an unlisted source reads as none, and only the text
// "OTHERS" gives this value.
constexpr std::array kConversationSource {
    CLIENT_WORD(ConversationSource, NEW_NEWS),
    CLIENT_WORD(ConversationSource, NEW_TWEET),
    CLIENT_WORD(ConversationSource, NEW_LINKEDIN_POST),
    CLIENT_WORD(ConversationSource, NEW_YOUTUBE_VIDEO),
    CLIENT_WORD(ConversationSource, NEW_FACEBOOK_POST),
    CLIENT_WORD(ConversationSource, NEW_INSTAGRAM_POST),
    CLIENT_WORD(ConversationSource, NEW_REDDIT_POST),
    CLIENT_WORD(ConversationSource, USER_INITIATED),
    CLIENT_WORD(ConversationSource, NEW_EVENT),
    CLIENT_WORD(ConversationSource, CONTENT_PROPOSAL),
    CLIENT_WORD(ConversationSource, SETUP_SESSION),
    CLIENT_WORD(ConversationSource, OTHERS),
};

constexpr std::array kMessageDirection {
    CLIENT_WORD(MessageDirection, INBOUND),
    CLIENT_WORD(MessageDirection, OUTBOUND),
};

constexpr std::array kMessageType {
    CLIENT_WORD(MessageType, TEXT),
    CLIENT_WORD(MessageType, IMAGE),
    CLIENT_WORD(MessageType, DOCUMENT),
    CLIENT_WORD(MessageType, AUDIO),
    CLIENT_WORD(MessageType, VIDEO),
    CLIENT_WORD(MessageType, LOCATION),
};

// Shares five words with kMessageType, but the tables are independent. "LOCATION" is known only to
// the message table, while "LINK" and "OTHER" are known only here, so a word added to one enum
// must be added to the other separately if both need it.
constexpr std::array kContentType {
    CLIENT_WORD(ContentType, TEXT),
    CLIENT_WORD(ContentType, IMAGE),
    CLIENT_WORD(ContentType, VIDEO),
    CLIENT_WORD(ContentType, AUDIO),
    CLIENT_WORD(ContentType, DOCUMENT),
    CLIENT_WORD(ContentType, LINK),
    CLIENT_WORD(ContentType, OTHER),
};

// PENDING also occurs in Status; the scoped enums keep the two apart, and the caller's choice of
// function decides which one the text "PENDING" becomes.
constexpr std::array kContentProcessingStatus {
    CLIENT_WORD(ContentProcessingStatus, PENDING),
    CLIENT_WORD(ContentProcessingStatus, RELEVANCE_COMPUTED),
    CLIENT_WORD(ContentProcessingStatus, RELEVANCE_NOTIFIED),
    CLIENT_WORD(ContentProcessingStatus, CONTENT_GENERATED),
    CLIENT_WORD(ContentProcessingStatus, CONTENT_NOTIFIED),
    CLIENT_WORD(ContentProcessingStatus, FEEDBACK_RECEIVED),
    CLIENT_WORD(ContentProcessingStatus, FEEDBACK_REVERTED),
    CLIENT_WORD(ContentProcessingStatus, IRRELEVANT),
    CLIENT_WORD(ContentProcessingStatus, NOTIFICATION_FAILED),
    CLIENT_WORD(ContentProcessingStatus, PROCESSING_FAILED),
};

#undef CLIENT_WORD

} // namespace

// The argument's type picks the overload and with it the table.
QString toWire(Status value)
{
    return wire::wordOf(kStatus, value);
}
QString toWire(ConversationSource value)
{
    return wire::wordOf(kConversationSource, value);
}
QString toWire(MessageDirection value)
{
    return wire::wordOf(kMessageDirection, value);
}
QString toWire(MessageType value)
{
    return wire::wordOf(kMessageType, value);
}
QString toWire(ContentType value)
{
    return wire::wordOf(kContentType, value);
}
QString toWire(ContentProcessingStatus value)
{
    return wire::wordOf(kContentProcessingStatus, value);
}

// The reading functions carry the enum in their names because C++ cannot overload on the return
// type alone. Matching is exact: "ACTIVE" gives Status::ACTIVE, while "active" gives none.
std::optional<Status> statusFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kStatus, text);
}

std::optional<ConversationSource> conversationSourceFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kConversationSource, text);
}

std::optional<MessageDirection> messageDirectionFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kMessageDirection, text);
}

std::optional<MessageType> messageTypeFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kMessageType, text);
}

std::optional<ContentType> contentTypeFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kContentType, text);
}

// None covers both a missing text and an unknown word, so a caller that must tell them apart has
// to look at the text itself.
std::optional<ContentProcessingStatus> contentProcessingStatusFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kContentProcessingStatus, text);
}
