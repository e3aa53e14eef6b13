#include "models/dashboard/home_widget_preview_visual.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/wire_words.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace {
const QString kLabel = QStringLiteral("label");
const QString kValue = QStringLiteral("value");
const QString kTone = QStringLiteral("tone");

// Every element must be a number; "when a list", so anything else is empty.
QList<double> numberList(const QJsonValue &value, const QString &key)
{
    QList<double> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isDouble())
            throw JsonShapeError(QStringLiteral("\"%1\" holds a value that is not a number").arg(key));
        out.append(item.toDouble());
    }
    return out;
}

std::optional<QStringList> textListIfList(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            throw JsonShapeError(QStringLiteral("\"%1\" holds a value that is not a text").arg(key));
        out.append(item.toString());
    }
    return out;
}

std::optional<QString> webUrl(const QJsonObject &json, const QString &key)
{
    std::optional<QString> text = json::optString(json, key);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return text;
}

OrderedJson numbers(const QList<double> &values)
{
    OrderedJson out = OrderedJson::array();
    for (double value : values)
        out.push_back(value);
    return out;
}

OrderedJson texts(const QStringList &values)
{
    OrderedJson out = OrderedJson::array();
    for (const QString &value : values)
        out.push_back(ordered_json::text(value));
    return out;
}

template<typename T> OrderedJson records(const QList<T> &values)
{
    OrderedJson out = OrderedJson::array();
    for (const T &value : values)
        out.push_back(value.toJson());
    return out;
}
} // namespace

namespace {
constexpr std::array kVisualKindWords { WireWord { WidgetVisualKind::sparkline, "sparkline" },
    WireWord { WidgetVisualKind::multiLine, "multiLine" }, WireWord { WidgetVisualKind::donut, "donut" },
    WireWord { WidgetVisualKind::bars, "bars" }, WireWord { WidgetVisualKind::stream, "stream" },
    WireWord { WidgetVisualKind::statGrid, "statGrid" } };
} // namespace

WidgetVisualKind widgetVisualKindFromName(const std::optional<QString> &name)
{
    return wire::valueOr(kVisualKindWords, name, WidgetVisualKind::sparkline);
}

QString toWire(WidgetVisualKind kind)
{
    return wire::wordOf(kVisualKindWords, kind, "sparkline");
}

QString debugName(WidgetVisualKind kind)
{
    return QStringLiteral("WidgetVisualKind.") + toWire(kind);
}

HomeWidgetMultiSeries HomeWidgetMultiSeries::fromJson(const QJsonObject &json)
{
    const QJsonValue label = json.value(kLabel);
    const QJsonValue points = json.value(QStringLiteral("points"));
    if (!label.isString() || !points.isArray())
        throw JsonShapeError(QStringLiteral("a series needs a text \"label\" and a list \"points\""));
    return HomeWidgetMultiSeries { label.toString(), numberList(points, QStringLiteral("points")) };
}

OrderedJson HomeWidgetMultiSeries::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["label"] = ordered_json::text(label);
    out["points"] = numbers(points);
    return out;
}

HomeWidgetStat HomeWidgetStat::fromJson(const QJsonObject &json)
{
    HomeWidgetStat out;
    out.label = json::string(json, kLabel);
    out.value = json::textForm(json.value(kValue));
    out.delta = json::optString(json, QStringLiteral("delta"));
    out.tone = previewToneFromName(json::optString(json, kTone));
    return out;
}

OrderedJson HomeWidgetStat::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["label"] = ordered_json::text(label);
    out["value"] = ordered_json::text(value);
    if (delta)
        out["delta"] = ordered_json::text(*delta);
    out["tone"] = ordered_json::text(toWire(tone));
    return out;
}

HomeWidgetStreamOverlayMetric HomeWidgetStreamOverlayMetric::fromJson(const QJsonObject &json)
{
    HomeWidgetStreamOverlayMetric out;
    out.label = json::string(json, kLabel);
    out.value = json::textForm(json.value(kValue));
    out.tone = previewToneFromName(json::optString(json, kTone));
    return out;
}

OrderedJson HomeWidgetStreamOverlayMetric::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["label"] = ordered_json::text(label);
    out["value"] = ordered_json::text(value);
    out["tone"] = ordered_json::text(toWire(tone));
    return out;
}

HomeWidgetPreviewVisual HomeWidgetPreviewVisual::fromJson(const QJsonObject &json)
{
    HomeWidgetPreviewVisual out;
    out.kind = widgetVisualKindFromName(json::optString(json, QStringLiteral("kind")));
    out.series = numberList(json.value(QStringLiteral("series")), QStringLiteral("series"));
    out.multiSeries = jsonrules::objectList(json.value(QStringLiteral("multiSeries")), HomeWidgetMultiSeries::fromJson);
    out.xAxisLabels = textListIfList(json, QStringLiteral("xAxisLabels"));
    out.labels = textListIfList(json, QStringLiteral("labels"));
    out.tone = previewToneFromName(json::optString(json, kTone));
    out.embedUrl = webUrl(json, QStringLiteral("embedUrl"));
    out.posterUrl = webUrl(json, QStringLiteral("posterUrl"));
    out.caption = json::optString(json, QStringLiteral("caption"));
    out.overlayMetrics
        = jsonrules::objectList(json.value(QStringLiteral("overlayMetrics")), HomeWidgetStreamOverlayMetric::fromJson);
    out.stats = jsonrules::objectList(json.value(QStringLiteral("stats")), HomeWidgetStat::fromJson);
    return out;
}

OrderedJson HomeWidgetPreviewVisual::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["kind"] = ordered_json::text(toWire(kind));
    if (!series.isEmpty())
        out["series"] = numbers(series);
    if (!multiSeries.isEmpty())
        out["multiSeries"] = records(multiSeries);
    if (xAxisLabels)
        out["xAxisLabels"] = texts(*xAxisLabels);
    if (labels)
        out["labels"] = texts(*labels);
    out["tone"] = ordered_json::text(toWire(tone));
    if (embedUrl)
        out["embedUrl"] = ordered_json::text(*embedUrl);
    if (posterUrl)
        out["posterUrl"] = ordered_json::text(*posterUrl);
    if (caption)
        out["caption"] = ordered_json::text(*caption);
    if (!overlayMetrics.isEmpty())
        out["overlayMetrics"] = records(overlayMetrics);
    if (!stats.isEmpty())
        out["stats"] = records(stats);
    return out;
}
