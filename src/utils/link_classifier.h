#pragma once

#include <QString>
#include <optional>

// What a link in an assistant message points to: an in-app entity, a file by
// its extension, or somewhere else.
enum class LinkKind {
    Task,
    Goal,
    Decision,
    Note,
    Subject,
    Strategy,
    Report,
    InputStream,
    Playbook,
    Contact,
    CalendarEvent,
    TeamMember,
    Broadcast,
    Image,
    Video,
    Pdf,
    Doc,
    Spreadsheet,
    External,
};

namespace link_kind {
// "LinkKind.inputStream": the form used in debug output.
QString debugName(LinkKind kind);
} // namespace link_kind

struct LinkClassification
{
    LinkKind kind = LinkKind::External;
    // Entity kinds: the id from the path.
    std::optional<QString> entityId;
    // File kinds found by extension: the last path segment.
    std::optional<QString> fileName;
    // File kinds: the extension, lower-cased.
    std::optional<QString> extension;

    bool operator==(const LinkClassification &) const = default;
};

// Never fails: anything it cannot place is External.
LinkClassification classifyLink(const QString &text);

// A link that carries a signature ("sig") or an expiry with its owner ("exp"
// and "uid"): it stops working after a while, so it must not be cached.
bool isSignedExpiringUrl(const QString &text);
