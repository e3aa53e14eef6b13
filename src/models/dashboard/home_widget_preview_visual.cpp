/*
 * Reads and writes the visual part of a tile: its number series, labels, web addresses, statistics
 * and overlay metrics. As with the rows, a field table per record serves both directions, and the
 * nested records are reached through objectRecords from the table of the visual. The local readers
 * decide how strict a key is: a list of the wrong type is treated as absent, but a wrong element
 * inside a list raises JsonShapeError. An unusable web address is merely left out.
 */
#include "models/dashboard/home_widget_preview_visual.h"

#include "models/dashboard/preview_tone_field.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <QUrl>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {
// Every element must be a number; "when a list", so anything else is empty.
std::optional<QList<double>> numberList(const json::Member &member)
{
    // A missing key and a value of another type end here alike. An empty list goes on and comes
    // back as an empty list, not as an absent one.
    if (!member.isArray())
        return std::nullopt;
    QList<double> out;
    const QJsonArray array = member.toArray();
    for (const QJsonValueConstRef item : array) {
        // One bad element fails the whole list instead of being skipped, because dropping a point
        // would shift those after it: [1, 2, "3"] raises and does not become [1, 2].
        if (!item.isDouble())
            throw JsonShapeError(QStringLiteral("\"%1\" holds a value that is not a number").arg(member.name()));
        out.append(item.toDouble());
    }
    return out;
}

// The same rule as for numbers: no list is absent, while ["Mon", 2] raises. Numbers are not turned
// into text.
std::optional<QStringList> textListIfList(const json::Member &member)
{
    if (!member.isArray())
        return std::nullopt;
    QStringList out;
    const QJsonArray array = member.toArray();
    for (const QJsonValueConstRef item : array) {
        if (!item.isString())
            throw JsonShapeError(QStringLiteral("\"%1\" holds a value that is not a text").arg(member.name()));
        out.append(item.toString());
    }
    return out;
}

// Two kinds of fault end differently: a value that is not text is left to optString to judge,
// while a text that is no usable web address gives an absent value, so the rest of the visual is
// kept.
std::optional<QString> webUrl(const json::Member &member)
{
    std::optional<QString> text = json::member::optString(member);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test is needed beside the validity test, since an address made of a scheme and a
    // path alone can parse as valid. Relative addresses and schemes such as file or data are
    // refused by the scheme test.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // Gives back the text as it was received, not the form QUrl parsed, so writing the record
    // again does not alter the address.
    return text;
}

// Both keys are checked before the points are read.
QString seriesLabel(const QJsonObject &json, const QString &key)
{
    const QJsonValue label = json.value(key);
    // numberList would take a missing "points" as absent without complaint, so the label's reader
    // is what makes the list required. An empty list satisfies it.
    if (!label.isString() || !json.value(QStringLiteral("points")).isArray())
        throw JsonShapeError(QStringLiteral("a series needs a text \"label\" and a list \"points\""));
    return label.toString();
}

OrderedJson visualKindWord(WidgetVisualKind kind)
{
    return ordered_json::text(toWire(kind));
}

using record::Emit;
constexpr std::tuple kMultiSeriesFields {
    record::field<seriesLabel>("label", &HomeWidgetMultiSeries::label),
    record::field<numberList>("points", &HomeWidgetMultiSeries::points),
};

// The value goes through convertedText where label and delta use optString; the overlay metrics
// follow the same split.
constexpr std::tuple kStatFields {
    record::field<json::optString>("label", &HomeWidgetStat::label),
    record::field<record::convertedText>("value", &HomeWidgetStat::value),
    record::field<json::optString>("delta", &HomeWidgetStat::delta, Emit::unlessNull),
    record::field<record::wordField<previewToneFromName>, previewToneWord>("tone", &HomeWidgetStat::tone),
};

constexpr std::tuple kOverlayMetricFields {
    record::field<json::optString>("label", &HomeWidgetStreamOverlayMetric::label),
    record::field<record::convertedText>("value", &HomeWidgetStreamOverlayMetric::value),
    record::field<record::wordField<previewToneFromName>, previewToneWord>(
        "tone", &HomeWidgetStreamOverlayMetric::tone),
};

// Number series and record lists are written under unlessNullOrEmpty, the two label lists under
// unlessNull, so emptiness matters only for the former. Tone and kind have no such condition.
constexpr std::tuple kVisualFields {
    record::field<record::wordField<widgetVisualKindFromName>, visualKindWord>("kind", &HomeWidgetPreviewVisual::kind),
    record::field<numberList>("series", &HomeWidgetPreviewVisual::series, Emit::unlessNullOrEmpty),
    record::field<record::objectRecords<HomeWidgetMultiSeries>>(
        "multiSeries", &HomeWidgetPreviewVisual::multiSeries, Emit::unlessNullOrEmpty),
    record::field<textListIfList>("xAxisLabels", &HomeWidgetPreviewVisual::xAxisLabels, Emit::unlessNull),
    record::field<textListIfList>("labels", &HomeWidgetPreviewVisual::labels, Emit::unlessNull),
    record::field<record::wordField<previewToneFromName>, previewToneWord>("tone", &HomeWidgetPreviewVisual::tone),
    record::field<webUrl>("embedUrl", &HomeWidgetPreviewVisual::embedUrl, Emit::unlessNull),
    record::field<webUrl>("posterUrl", &HomeWidgetPreviewVisual::posterUrl, Emit::unlessNull),
    record::field<json::optString>("caption", &HomeWidgetPreviewVisual::caption, Emit::unlessNull),
    record::field<record::objectRecords<HomeWidgetStreamOverlayMetric>>(
        "overlayMetrics", &HomeWidgetPreviewVisual::overlayMetrics, Emit::unlessNullOrEmpty),
    record::field<record::objectRecords<HomeWidgetStat>>(
        "stats", &HomeWidgetPreviewVisual::stats, Emit::unlessNullOrEmpty),
};
} // namespace

WidgetVisualKind widgetVisualKindFromName(const std::optional<QString> &name)
{
    // A missing or unknown word falls back to sparkline, so a kind this client does not know does
    // not fail the visual.
    return wire::valueOr(WireEnum<WidgetVisualKind>::words, name, WidgetVisualKind::sparkline);
}

HomeWidgetMultiSeries HomeWidgetMultiSeries::fromJson(const QJsonObject &json)
{
    return record::read<HomeWidgetMultiSeries>(json, kMultiSeriesFields);
}

OrderedJson HomeWidgetMultiSeries::toJson() const
{
    return record::write(*this, kMultiSeriesFields);
}

HomeWidgetStat HomeWidgetStat::fromJson(const QJsonObject &json)
{
    return record::read<HomeWidgetStat>(json, kStatFields);
}

OrderedJson HomeWidgetStat::toJson() const
{
    return record::write(*this, kStatFields);
}

HomeWidgetStreamOverlayMetric HomeWidgetStreamOverlayMetric::fromJson(const QJsonObject &json)
{
    return record::read<HomeWidgetStreamOverlayMetric>(json, kOverlayMetricFields);
}

OrderedJson HomeWidgetStreamOverlayMetric::toJson() const
{
    return record::write(*this, kOverlayMetricFields);
}

// A fault that raises in one key fails the whole visual: "labels" holding ["a", 1] makes
// HomeWidgetPreview::previewVisual return nothing, even if the series was good.
HomeWidgetPreviewVisual HomeWidgetPreviewVisual::fromJson(const QJsonObject &json)
{
    return record::read<HomeWidgetPreviewVisual>(json, kVisualFields);
}

OrderedJson HomeWidgetPreviewVisual::toJson() const
{
    return record::write(*this, kVisualFields);
}
