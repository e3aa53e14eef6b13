#pragma once

#include "widgets/social/social_cards.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// What the tracker cards read from a tracked item, JSON in and the card's
// texts out, apart from the widgets that draw them.
// The platforms a tracked profile can come from, in this order.
enum class SocialPlatform { facebook, instagram, twitter, youtube, reddit };

namespace trackercards {
// The platform of a tracker type word; none for "news" and unknown words.
std::optional<SocialPlatform> platformOf(const QString &type);
QString platformName(SocialPlatform platform);
// "SocialPlatform.facebook", ...
QString platformText(SocialPlatform platform);
// A JSON value as plain text: a text as it is, a whole number without a
// fraction, true or false; none for null, a list or an object.
std::optional<QString> plainText(const QJsonValue &value);

// One tracked profile as the cards show it, whatever the platform calls its fields.
struct Profile
{
    QString title;
    std::optional<QString> subtitle;
    QString description;
    QString imageUrl;
    std::optional<QString> extraLine;
};
Profile profileOf(const QJsonObject &item, SocialPlatform platform);
// The header's counts: "Followers", then "Fans" (Facebook) or "Posts"
// (Instagram), each only when the item has it.
QList<ProfileStat> headerStats(const QJsonObject &item, SocialPlatform platform);
// A count of the header: compacted when a whole number above 0, else as it came.
QString statValue(const QJsonValue &value);
// Past 120 characters or across lines: the description folds.
bool foldsDescription(const QString &text);

// What a news card shows of its item.
struct NewsItem
{
    QString name;
    QString address;
    std::optional<QString> kind;
    std::optional<QString> language;
};
NewsItem newsOf(const QJsonObject &item);
} // namespace trackercards
