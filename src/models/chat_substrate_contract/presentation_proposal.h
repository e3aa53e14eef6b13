#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Payloads of a proposed slide deck and of a proposed change to one slide.
// fromJson gives none when a required key is missing and throws
// JsonShapeError when a present key has the wrong type.

enum class PresentationTheme { light, dark };
template<> struct WireEnum<PresentationTheme>
{
    static constexpr const char *name = "PresentationTheme";
    static constexpr std::array words { WireWord { PresentationTheme::light, "light" },
        WireWord { PresentationTheme::dark, "dark" } };
};
// Case-insensitive "dark"; anything else, none included, is light.
PresentationTheme presentationThemeFromWire(const std::optional<QString> &word);

enum class PresentationAspectRatio {
    widescreen,
    standard,
    wide,
    vertical,
    portrait,
    square,
    portraitSocial,
    printA4,
    printLetter,
    poster,
};
// Exact; no match, none included, is widescreen.
PresentationAspectRatio presentationAspectRatioFromWire(const std::optional<QString> &word);
QString toWire(PresentationAspectRatio ratio);
// The text on the ratio's choice chip, e.g. "Vertical (9:16)".
QString label(PresentationAspectRatio ratio);
QString debugName(PresentationAspectRatio ratio);
const QList<PresentationAspectRatio> &allPresentationAspectRatios();

enum class PresentationEditOperation { add, replace, remove, reorder };
template<> struct WireEnum<PresentationEditOperation>
{
    static constexpr const char *name = "PresentationEditOperation";
    static constexpr std::array words { WireWord { PresentationEditOperation::add, "add" },
        WireWord { PresentationEditOperation::replace, "replace" },
        WireWord { PresentationEditOperation::remove, "remove" },
        WireWord { PresentationEditOperation::reorder, "reorder" } };
};
std::optional<PresentationEditOperation> presentationEditOperationFromWire(const std::optional<QString> &word);

// A placement preset the deck card offers: its id and the ratio it implies.
struct PresentationPlacementPreset
{
    QString id;
    QString ratio;
};

// One slide as proposed: shown, never edited.
struct PresentationProposalSlideV1
{
    QStringList bullets;
    std::optional<QString> heading;
    std::optional<QString> subheading;

    static PresentationProposalSlideV1 fromJson(const QJsonObject &json);
    bool operator==(const PresentationProposalSlideV1 &) const = default;
};

// The deck as proposed and as the user edited it.
struct PresentationProposalSpecV1
{
    QString title;
    QList<PresentationProposalSlideV1> slides;
    PresentationTheme theme = PresentationTheme::light;
    bool watermark = true; // only a literal JSON false turns it off
    PresentationAspectRatio aspectRatio = PresentationAspectRatio::widescreen;
    std::optional<QString> placementPreset;

    static std::optional<PresentationProposalSpecV1> fromJson(const QJsonObject &json);
    // "slides" is always written empty: the slides are shown but the service
    // does not take them back with the confirmation.
    OrderedJson toJson() const;

    struct Changes
    {
        std::optional<PresentationAspectRatio> aspectRatio;
        std::optional<PresentationTheme> theme;
        std::optional<bool> watermark;
    };
    PresentationProposalSpecV1 copyWith(const Changes &changes) const;
    PresentationProposalSpecV1 copyWithPreset(const PresentationPlacementPreset &preset) const;

    bool operator==(const PresentationProposalSpecV1 &) const = default;
};

struct PresentationProposalPayloadV1
{
    PresentationProposalSpecV1 spec;

    static std::optional<PresentationProposalPayloadV1> fromJson(const QJsonObject &json);
    bool operator==(const PresentationProposalPayloadV1 &) const = default;
};

// A slide before or after an edit.
struct SlideContentSummaryV1
{
    std::optional<QString> heading;

    static SlideContentSummaryV1 fromJson(const QJsonObject &json);
    bool operator==(const SlideContentSummaryV1 &) const = default;
};

struct PresentationEditProposalPayloadV1
{
    QString artifactId; // the deck being changed
    QString proposalIndexId;
    PresentationEditOperation operation = PresentationEditOperation::replace;
    std::optional<qint64> slideIndex;
    std::optional<qint64> toIndex; // the target of a reorder
    std::optional<SlideContentSummaryV1> after;
    std::optional<SlideContentSummaryV1> before;
    std::optional<QString> summary;
    std::optional<QString> reasoning;

    static std::optional<PresentationEditProposalPayloadV1> fromJson(const QJsonObject &json);
    // Exactly artifactId, operation, slideIndex and toIndex (null when unset).
    OrderedJson toJson() const;
    bool operator==(const PresentationEditProposalPayloadV1 &) const = default;
};
