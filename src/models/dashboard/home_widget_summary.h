#pragma once

#include "models/dashboard/preview_tone.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The assistant's reading of a module and the next steps it suggests. Each
// fromJson throws JsonShapeError when a "text or null" key holds another type.

// A headline and bullets about what the assistant sees in the module's data.
struct HomeWidgetAnalysis
{
    QStringList bullets;
    std::optional<QString> headline;

    static HomeWidgetAnalysis fromJson(const QJsonObject &json);
    bool operator==(const HomeWidgetAnalysis &) const = default;
};

// The audio summary bar of a digest; the tile opens "/digest/" + digestId.
struct HomeWidgetPlaybar
{
    QString digestId;
    QString title = QStringLiteral("Audio summary");
    bool audioReady = false;

    static HomeWidgetPlaybar fromJson(const QJsonObject &json);
    bool operator==(const HomeWidgetPlaybar &) const = default;
};

struct SuggestedAction
{
    QString title;
    std::optional<QString> description;
    PreviewTone tone = PreviewTone::neutral;
    QString actionLabel = QStringLiteral("Open");
    QString route;

    static SuggestedAction fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const SuggestedAction &) const = default;
};
