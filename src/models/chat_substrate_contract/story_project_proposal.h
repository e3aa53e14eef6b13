#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

enum class StoryWorkKind { comic, book, story, course };
template<> struct WireEnum<StoryWorkKind>
{
    static constexpr const char *name = "StoryWorkKind";
    static constexpr std::array words { WireWord { StoryWorkKind::comic, "comic" },
        WireWord { StoryWorkKind::book, "book" }, WireWord { StoryWorkKind::story, "story" },
        WireWord { StoryWorkKind::course, "course" } };
};
// Exact; no match, none included, is story.
StoryWorkKind storyWorkKindFromWire(const std::optional<QString> &word);

// A proposed story, book, comic or course project. The card's edited version
// is a new record of the same type, sent back through toJson.
struct StoryProjectProposalPayloadV1
{
    QString proposalId;
    QString title;
    QStringList chapterPlan; // one entry per planned chapter
    StoryWorkKind workKind = StoryWorkKind::story;
    QString premise;
    QString characters;
    QString setting;
    QString visualStyle;
    std::optional<QString> cadence;
    std::optional<QString> targetDate;

    static std::optional<StoryProjectProposalPayloadV1> fromJson(const QJsonObject &json);
    // cadence and targetDate only when they are non-empty texts.
    OrderedJson toJson() const;
    bool operator==(const StoryProjectProposalPayloadV1 &) const = default;
};
