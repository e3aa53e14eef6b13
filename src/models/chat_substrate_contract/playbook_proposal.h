#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A playbook entry (a short, durable instruction) as the assistant proposes
// it in the chat, with how it relates to entries the user already has.

enum class PlaybookScope { Business, Permanent, Temporary, BrandVoice, Preferences, Relationships, Operations, Custom };
template<> struct WireEnum<PlaybookScope>
{
    static constexpr const char *name = "PlaybookScope";
    static constexpr std::array words { WireWord { PlaybookScope::Business, "business" },
        WireWord { PlaybookScope::Permanent, "permanent" }, WireWord { PlaybookScope::Temporary, "temporary" },
        WireWord { PlaybookScope::BrandVoice, "brandVoice" }, WireWord { PlaybookScope::Preferences, "preferences" },
        WireWord { PlaybookScope::Relationships, "relationships" },
        WireWord { PlaybookScope::Operations, "operations" }, WireWord { PlaybookScope::Custom, "custom" } };
};
enum class PlaybookConflictResolution { KeepNew, KeepOld, KeepBoth };
template<> struct WireEnum<PlaybookConflictResolution>
{
    static constexpr const char *name = "PlaybookConflictResolution";
    static constexpr std::array words { WireWord { PlaybookConflictResolution::KeepNew, "keep-new", "keepNew" },
        WireWord { PlaybookConflictResolution::KeepOld, "keep-old", "keepOld" },
        WireWord { PlaybookConflictResolution::KeepBoth, "keep-both", "keepBoth" } };
};
enum class PlaybookProposalDisposition { Create, MergeIntoExisting, ConflictsWithExisting };

// The value names exactly ("brandVoice"); anything else is business.
PlaybookScope playbookScopeFromWire(const std::optional<QString> &word);
// Compared exactly: a word in another letter case is a new entry.
PlaybookProposalDisposition playbookDispositionFromWire(const std::optional<QString> &word);
// Text form for debug lines, like "PlaybookScope.brandVoice" for a scope.
QString debugName(PlaybookProposalDisposition disposition);

// A validity bound: the text as the service wrote it (sent back unchanged)
// and the calendar date it names in its own offset.
struct PlaybookDate
{
    QString text;
    QDate date;

    // None for a blank text or one that is not a date.
    static std::optional<PlaybookDate> fromText(const QString &text);
    bool operator==(const PlaybookDate &) const = default;
};

struct PlaybookValidity
{
    std::optional<PlaybookDate> from;
    std::optional<PlaybookDate> until;

    static PlaybookValidity fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const PlaybookValidity &) const = default;
};

struct PlaybookSpec
{
    QString content;
    PlaybookScope scope = PlaybookScope::Business;
    std::optional<QString> subjectId;
    std::optional<PlaybookValidity> validity;
    std::optional<QString> customTag;
    std::optional<QString> updatesNoteId;
    std::optional<QString> mergesIntoNoteId;

    static PlaybookSpec fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    PlaybookSpec copyWith(std::optional<QString> newContent, std::optional<PlaybookScope> newScope) const;
    bool operator==(const PlaybookSpec &) const = default;
};

// An existing entry the proposal contradicts.
struct PlaybookConflict
{
    QString noteId;
    QString content;
    QString reason;

    static PlaybookConflict fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
};

// One entry of a playbook payload; none without a "spec" map.
struct PlaybookProposal
{
    PlaybookSpec spec;
    PlaybookProposalDisposition disposition = PlaybookProposalDisposition::Create;
    std::optional<QString> existingNoteContent;
    QList<PlaybookConflict> conflicts;

    static std::optional<PlaybookProposal> fromJson(const QJsonObject &json);
};
