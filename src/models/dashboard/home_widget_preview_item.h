#pragma once

#include "models/dashboard/preview_tone.h"
#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The rows of a dashboard tile and what they reveal when expanded. A fromJson
// here throws JsonShapeError when an object breaks a read rule (a missing id
// or title, a "text or null" key holding a number, ...); the preview views
// skip such an element and keep the others.

enum class PreviewTrailingKind { badge, time, count, status, delta };
template<> struct WireEnum<PreviewTrailingKind>
{
    static constexpr const char *name = "PreviewTrailingKind";
    static constexpr std::array words { WireWord { PreviewTrailingKind::badge, "badge" },
        WireWord { PreviewTrailingKind::time, "time" }, WireWord { PreviewTrailingKind::count, "count" },
        WireWord { PreviewTrailingKind::status, "status" }, WireWord { PreviewTrailingKind::delta, "delta" } };
};

PreviewTrailingKind previewTrailingKindFromName(const std::optional<QString> &name);

// The value at the right end of a row.
struct PreviewItemTrailing
{
    PreviewTrailingKind kind = PreviewTrailingKind::badge;
    QJsonValue value = QJsonValue::Null; // an ISO-8601 text for time, shown as text otherwise
    PreviewTone tone = PreviewTone::neutral;

    static PreviewItemTrailing fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const PreviewItemTrailing &) const = default;
};

// A coloured dot or bar before a row.
struct WidgetItemMarker
{
    PreviewTone tone = PreviewTone::neutral;

    static WidgetItemMarker fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const WidgetItemMarker &) const = default;
};

// One row of a "rows" detail block.
struct WidgetDetailRow
{
    std::optional<QString> icon;
    std::optional<WidgetItemMarker> marker;
    QString title;
    std::optional<QString> subtitle;

    static WidgetDetailRow fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const WidgetDetailRow &) const = default;
};

// One block of a row's expansion, chosen by its "kind" word.
class WidgetDetailBlock
{
public:
    virtual ~WidgetDetailBlock() = default;
    virtual OrderedJson toJson() const = 0;

    // Null for an unknown kind or a block without its essential value; raises
    // when "kind" is not text, or a key breaks its rule.
    static std::shared_ptr<const WidgetDetailBlock> fromJson(const QJsonObject &json);
};

class TextDetailBlock : public WidgetDetailBlock
{
public:
    TextDetailBlock(std::optional<QString> label, QString value);
    OrderedJson toJson() const override;
    std::optional<QString> label;
    QString value;
};

class MeterDetailBlock : public WidgetDetailBlock
{
public:
    MeterDetailBlock(QString label, double value, PreviewTone tone);
    OrderedJson toJson() const override;
    QString label;
    double value = 0;
    PreviewTone tone = PreviewTone::neutral;
};

class RowsDetailBlock : public WidgetDetailBlock
{
public:
    explicit RowsDetailBlock(QList<WidgetDetailRow> items);
    OrderedJson toJson() const override;
    QList<WidgetDetailRow> items;
};

// The detail a row reveals when expanded.
struct WidgetItemExpansion
{
    QList<std::shared_ptr<const WidgetDetailBlock>> blocks;

    static WidgetItemExpansion fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    // The tile offers no expansion then.
    bool isEmpty() const { return blocks.isEmpty(); }
    // Blocks compare by what they write.
    bool operator==(const WidgetItemExpansion &other) const;
};

// One row of a tile; also the row of the tracking-health and memory lists.
struct HomeWidgetPreviewItem
{
    QString id;
    QString title;
    std::optional<QString> subtitle;
    std::optional<PreviewItemTrailing> trailing;
    std::optional<WidgetItemMarker> marker;
    std::optional<QString> icon; // "svg:" + bundled asset path, or a glyph word
    std::optional<QString> accent;
    std::optional<QString> route;
    std::optional<WidgetItemExpansion> expansion;
    std::optional<QJsonObject> meta; // free-form extras the tiles read by key

    static HomeWidgetPreviewItem fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const HomeWidgetPreviewItem &) const = default;
};
