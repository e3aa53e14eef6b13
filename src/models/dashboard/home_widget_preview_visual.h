#pragma once

#include "models/dashboard/preview_tone.h"
#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The one chart or media element a module can give its tile.

enum class WidgetVisualKind { sparkline, multiLine, donut, bars, stream, statGrid };
template<> struct WireEnum<WidgetVisualKind>
{
    static constexpr const char *name = "WidgetVisualKind";
    static constexpr std::array words { WireWord { WidgetVisualKind::sparkline, "sparkline" },
        WireWord { WidgetVisualKind::multiLine, "multiLine" }, WireWord { WidgetVisualKind::donut, "donut" },
        WireWord { WidgetVisualKind::bars, "bars" }, WireWord { WidgetVisualKind::stream, "stream" },
        WireWord { WidgetVisualKind::statGrid, "statGrid" } };
};

WidgetVisualKind widgetVisualKindFromName(const std::optional<QString> &name);

// One labelled line of a multi-line chart. Raises without a text "label" and
// a list "points" of numbers.
struct HomeWidgetMultiSeries
{
    QString label;
    QList<double> points;

    static HomeWidgetMultiSeries fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const HomeWidgetMultiSeries &) const = default;
};

// One cell of a stat grid; the value is kept as its text form.
struct HomeWidgetStat
{
    QString label;
    QString value;
    std::optional<QString> delta;
    PreviewTone tone = PreviewTone::neutral;

    static HomeWidgetStat fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const HomeWidgetStat &) const = default;
};

// A figure shown over a stream's poster.
struct HomeWidgetStreamOverlayMetric
{
    QString label;
    QString value;
    PreviewTone tone = PreviewTone::neutral;

    static HomeWidgetStreamOverlayMetric fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const HomeWidgetStreamOverlayMetric &) const = default;
};

// Throws JsonShapeError for a bad element anywhere in it (a text among the
// series, a number as caption, a multi-series without points); the
// previewVisual view then treats the visual as absent rather than drawing a
// chart with holes in it.
struct HomeWidgetPreviewVisual
{
    WidgetVisualKind kind = WidgetVisualKind::sparkline;
    QList<double> series;
    QList<HomeWidgetMultiSeries> multiSeries;
    std::optional<QStringList> xAxisLabels;
    std::optional<QStringList> labels;
    PreviewTone tone = PreviewTone::neutral;
    // Only http and https addresses are kept: the stream is opened in the
    // system browser and the poster fetched, so a file: or javascript: link
    // from the service counts as absent.
    std::optional<QString> embedUrl;
    std::optional<QString> posterUrl;
    std::optional<QString> caption;
    QList<HomeWidgetStreamOverlayMetric> overlayMetrics;
    QList<HomeWidgetStat> stats;

    static HomeWidgetPreviewVisual fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const HomeWidgetPreviewVisual &) const = default;
};
