#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The business's brand assets: uploaded files, colours, fonts, a legal
// footer and the house tone. A user may keep several, one the default.
struct BrandKit
{
    QString id;
    QString userId;
    QString name;
    bool isDefault = false;
    std::optional<QString> logoFileId;
    std::optional<QString> monogramFileId;
    std::optional<QString> letterheadTemplateFileId;
    std::optional<QString> deckTemplateFileId;
    std::optional<QString> watermarkFileId;
    std::optional<QStringList> fontFileIds; // absent apart from empty
    std::optional<QJsonObject> brandColors; // "primary", "secondary", "accent"
    std::optional<QString> bodyFont;
    std::optional<QString> headingFont;
    std::optional<QString> legalFooter;
    std::optional<QString> houseTone;
    std::optional<bool> fontLicenseAttested;
    QString status = QStringLiteral("ACTIVE");
    QDateTime createdAt; // the time of parsing when missing or unreadable
    QDateTime updatedAt; // likewise

    // A wrong kind throws JsonShapeError; a date text that does not parse
    // does not.
    static BrandKit fromJson(const QJsonObject &json);
    // Absent optionals are left out.
    OrderedJson toJson() const;
    bool operator==(const BrandKit &) const = default;
};
