/*
 * Turns JSON into a proposed slide deck or a proposed change to one slide, and writes back the
 * parts that a confirmation needs. Words for theme and ratio fall back to a default, whereas an
 * unknown edit operation rejects the whole edit. Several keys are checked for their type but not
 * stored, so a badly typed value is still noticed although nothing uses it. The ratio tables share
 * one list, which keeps parsing, writing, labels and the list of choices in step.
 */
#include "models/chat_substrate_contract/presentation_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>

using chat_payload::Kind;

namespace {
// Each ratio's wire word and its label for the picker, beside its own name.
#define PRESENTATION_RATIOS(X)                                                                                         \
    X(widescreen, "16:9", "16:9")                                                                                      \
    X(standard, "4:3", "4:3")                                                                                          \
    X(wide, "16:10", "16:10")                                                                                          \
    X(vertical, "9:16", "Vertical (9:16)")                                                                             \
    X(portrait, "3:4", "Portrait (3:4)")                                                                               \
    X(square, "1:1", "Square (1:1)")                                                                                   \
    X(portraitSocial, "4:5", "Portrait (4:5)")                                                                         \
    X(printA4, "A4", "Print (A4)")                                                                                     \
    X(printLetter, "Letter", "Print (US Letter)")                                                                      \
    X(poster, "2:3", "Portrait (2:3)")

// The # operator turns the identifier into text, so the portraitSocial row carries "4:5" as its
// wire word and "portraitSocial" as its further name. The trailing comma lets the rows follow one
// another inside the array braces.
#define RATIO_WORD(v, w, l) WireWord { PresentationAspectRatio::v, w, #v },
// The wire word is dropped here, because this table serves the labels alone.
#define RATIO_LABEL(v, w, l) WireWord { PresentationAspectRatio::v, l },
// Both tables expand from the list above, so a new ratio needs one row there plus its enum value.
// The order of the rows is also the order in which allPresentationAspectRatios returns them.
constexpr std::array kRatioWords { PRESENTATION_RATIOS(RATIO_WORD) };
constexpr std::array kRatioLabels { PRESENTATION_RATIOS(RATIO_LABEL) };
#undef RATIO_WORD
#undef RATIO_LABEL
#undef PRESENTATION_RATIOS

// Writes an explicit null for an unset index, so the key is present in the output either way.
// Index 0 is a value and is written as 0.
OrderedJson integerOrNull(const std::optional<qint64> &value)
{
    return value ? OrderedJson(static_cast<std::int64_t>(*value)) : OrderedJson(nullptr);
}
} // namespace

PresentationTheme presentationThemeFromWire(const std::optional<QString> &word)
{
    return wire::valueOfLowered(WireEnum<PresentationTheme>::words, word).value_or(PresentationTheme::light);
}

PresentationAspectRatio presentationAspectRatioFromWire(const std::optional<QString> &word)
{
    // Letter case matters: "A4" gives printA4, but "a4" matches no row and gives widescreen.
    return wire::valueOr(kRatioWords, word, PresentationAspectRatio::widescreen);
}

QString toWire(PresentationAspectRatio ratio)
{
    return wire::wordOf(kRatioWords, ratio, "16:9");
}

QString label(PresentationAspectRatio ratio)
{
    // Display text only. A label such as "Vertical (9:16)" is not a wire word, and reading it back
    // would give widescreen.
    return wire::wordOf(kRatioLabels, ratio, "16:9");
}

QString debugName(PresentationAspectRatio ratio)
{
    return wire::debugName("PresentationAspectRatio", kRatioWords, ratio, "widescreen");
}

const QList<PresentationAspectRatio> &allPresentationAspectRatios()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and later calls do no work.
    static const QList<PresentationAspectRatio> all = [] {
        QList<PresentationAspectRatio> ratios;
        for (const WireWord<PresentationAspectRatio> &word : kRatioWords)
            ratios.append(word.value);
        return ratios;
    }();
    return all;
}

std::optional<PresentationEditOperation> presentationEditOperationFromWire(const std::optional<QString> &word)
{
    return wire::valueOf(WireEnum<PresentationEditOperation>::words, word);
}

PresentationProposalSlideV1 PresentationProposalSlideV1::fromJson(const QJsonObject &json)
{
    PresentationProposalSlideV1 out;
    out.bullets = chat_payload::textList(json, QStringLiteral("bullets"));
    out.heading = chat_payload::text(json, QStringLiteral("heading"));
    out.subheading = chat_payload::text(json, QStringLiteral("subheading"));
    // Notes have no field in the record; this call only checks the type of a value that is
    // present.
    chat_payload::checkOnly(json, QStringLiteral("notes"), Kind::text);
    return out;
}

std::optional<PresentationProposalSpecV1> PresentationProposalSpecV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> title = chat_payload::text(json, QStringLiteral("title"));
    if (!title)
        return std::nullopt;
    PresentationProposalSpecV1 out;
    out.title = *title;
    // At this point out.slides is still the empty default, so a reader that gives nothing leaves
    // the deck without slides instead of rejecting it.
    out.slides
        = record::objectRecords<PresentationProposalSlideV1>(json, QStringLiteral("slides")).value_or(out.slides);
    out.theme = presentationThemeFromWire(chat_payload::text(json, QStringLiteral("theme")));
    const QJsonValue watermark = json.value(QStringLiteral("watermark"));
    // A missing key, a null, the number 0 and the text "false" all leave the watermark on, because
    // none of them is a JSON boolean.
    out.watermark = !(watermark.isBool() && !watermark.toBool());
    out.aspectRatio = presentationAspectRatioFromWire(chat_payload::text(json, QStringLiteral("aspectRatio")));
    out.placementPreset = chat_payload::text(json, QStringLiteral("placementPreset"));
    return out;
}

OrderedJson PresentationProposalSpecV1::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["title"] = ordered_json::text(title);
    // Reading this output back gives a deck with no slides, so it cannot serve as a full copy of
    // the spec.
    out["slides"] = OrderedJson::array();
    out["theme"] = ordered_json::text(toWire(theme));
    out["watermark"] = watermark;
    out["aspectRatio"] = ordered_json::text(toWire(aspectRatio));
    ordered_json::putText(out, "placementPreset", placementPreset);
    return out;
}

// Each unset change keeps the current value. Title, slides and placementPreset carry over
// untouched.
PresentationProposalSpecV1 PresentationProposalSpecV1::copyWith(const Changes &changes) const
{
    PresentationProposalSpecV1 copy = *this;
    copy.aspectRatio = changes.aspectRatio.value_or(aspectRatio);
    copy.theme = changes.theme.value_or(theme);
    copy.watermark = changes.watermark.value_or(watermark);
    return copy;
}

// Sets the ratio and the preset id together so that they agree: a preset with ratio "3:4" gives
// portrait. A ratio word without a table row gives widescreen, while the id is stored as given.
PresentationProposalSpecV1 PresentationProposalSpecV1::copyWithPreset(const PresentationPlacementPreset &preset) const
{
    PresentationProposalSpecV1 copy = *this;
    copy.aspectRatio = presentationAspectRatioFromWire(preset.ratio);
    copy.placementPreset = preset.id;
    return copy;
}

std::optional<PresentationProposalPayloadV1> PresentationProposalPayloadV1::fromJson(const QJsonObject &json)
{
    const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"));
    const std::optional<QString> indexId = chat_payload::text(json, QStringLiteral("proposalIndexId"));
    // The index id must be present but is not kept; the payload holds the spec alone.
    if (!spec || !indexId)
        return std::nullopt;
    std::optional<PresentationProposalSpecV1> parsed = PresentationProposalSpecV1::fromJson(*spec);
    if (!parsed)
        return std::nullopt;
    // These keys are checked for type but not stored. The check comes after the spec, so a spec
    // without a title returns none before they are looked at.
    for (const char *key : { "disposition", "summary", "updateArtifactId", "reasoning" })
        chat_payload::checkOnly(json, QLatin1String(key), Kind::text);
    return PresentationProposalPayloadV1 { std::move(*parsed) };
}

// Only the heading survives. A slide summary has no required key, so an empty object gives a
// summary with an unset heading.
SlideContentSummaryV1 SlideContentSummaryV1::fromJson(const QJsonObject &json)
{
    SlideContentSummaryV1 out;
    out.heading = chat_payload::text(json, QStringLiteral("heading"));
    chat_payload::checkOnly(json, QStringLiteral("subheading"), Kind::text);
    chat_payload::checkOnly(json, QStringLiteral("bulletCount"), Kind::number);
    return out;
}

std::optional<PresentationEditProposalPayloadV1> PresentationEditProposalPayloadV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> artifactId = chat_payload::text(json, QStringLiteral("artifactId"));
    const std::optional<QString> indexId = chat_payload::text(json, QStringLiteral("proposalIndexId"));
    const std::optional<PresentationEditOperation> operation
        = presentationEditOperationFromWire(chat_payload::text(json, QStringLiteral("operation")));
    // The indexes are not required for any operation: a reorder without toIndex still parses, and
    // toJson then writes null for it.
    if (!artifactId || !indexId || !operation)
        return std::nullopt;
    PresentationEditProposalPayloadV1 out;
    out.artifactId = *artifactId;
    out.proposalIndexId = *indexId;
    out.operation = *operation;
    out.slideIndex = chat_payload::numberAsInteger(json, QStringLiteral("slideIndex"));
    out.toIndex = chat_payload::numberAsInteger(json, QStringLiteral("toIndex"));
    // An absent object leaves the optional unset, which differs from a present object that has no
    // heading.
    if (auto after = chat_payload::object(json, QStringLiteral("after")))
        out.after = SlideContentSummaryV1::fromJson(*after);
    if (auto before = chat_payload::object(json, QStringLiteral("before")))
        out.before = SlideContentSummaryV1::fromJson(*before);
    out.summary = chat_payload::text(json, QStringLiteral("summary"));
    out.reasoning = chat_payload::text(json, QStringLiteral("reasoning"));
    return out;
}

OrderedJson PresentationEditProposalPayloadV1::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["artifactId"] = ordered_json::text(artifactId);
    out["operation"] = ordered_json::text(toWire(operation));
    out["slideIndex"] = integerOrNull(slideIndex);
    out["toIndex"] = integerOrNull(toIndex);
    return out;
}
