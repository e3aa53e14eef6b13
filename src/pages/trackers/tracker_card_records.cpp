/*
 * Turns the loosely typed JSON of tracked items into the texts shown on cards. plainText is the
 * base: the other readers go through it and differ in how they treat a missing or empty value.
 * profileOf maps each platform's own keys to one common profile, while headerStats and newsOf do
 * the same for header counts and news feeds. Nothing here keeps state, so calls may come in any
 * order.
 */
#include "pages/trackers/tracker_card_records.h"

#include "utils/format_utils.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr int kFoldAt = 120;

// Missing, null, object and array values all become an empty string, so callers need only test
// isEmpty.
QString textAt(const QJsonObject &item, const char *key)
{
    return trackercards::plainText(item.value(QLatin1String(key))).value_or(QString());
}

// The first key present (a present empty value counts), as text.
std::optional<QString> firstPresent(const QJsonObject &item, std::initializer_list<const char *> keys)
{
    // Null counts as absent, but an empty string ends the search: { "feedName": "", "name":
    // "Daily" } gives "", not "Daily". An object or array ends it too, as empty text.
    for (const char *key : keys) {
        const QJsonValue value = item.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            return trackercards::plainText(value).value_or(QString());
    }
    return std::nullopt;
}

// Without a count there is no line at all, rather than a bare label. Zero is a count: "Followers:
// 0".
std::optional<QString> countLine(const QJsonObject &item, const char *key, const QString &label)
{
    const std::optional<QString> count = trackercards::plainText(item.value(QLatin1String(key)));
    if (!count)
        return std::nullopt;
    return label + *count;
}

// The keys of a profile whose line under the title is a count.
struct CountedKeys
{
    // Filled by position in profileOf, so the order of these fields matters. The label is read as
    // Latin-1.
    const char *title;
    const char *count;
    const char *countLabel;
    const char *image;
};

trackercards::Profile countedProfile(const QJsonObject &item, const CountedKeys &keys)
{
    trackercards::Profile profile;
    profile.title = textAt(item, keys.title);
    profile.subtitle = countLine(item, keys.count, QString::fromLatin1(keys.countLabel));
    profile.description = textAt(item, "description");
    profile.imageUrl = textAt(item, keys.image);
    return profile;
}

} // namespace

std::optional<SocialPlatform> trackercards::platformOf(const QString &type)
{
    // The match is exact and case-sensitive: "Facebook" gives nothing. A new platform has to join
    // this list as well as the switch in platformName, or its type is not recognised.
    for (const SocialPlatform platform : { SocialPlatform::facebook, SocialPlatform::instagram, SocialPlatform::twitter,
             SocialPlatform::youtube, SocialPlatform::reddit })
        if (type == platformName(platform))
            return platform;
    return std::nullopt;
}

QString trackercards::platformName(SocialPlatform platform)
{
    // No default case, so a compiler can warn when an enumerator is missing. The return after the
    // switch covers a value outside the enumeration.
    switch (platform) {
    case SocialPlatform::facebook:
        return QStringLiteral("facebook");
    case SocialPlatform::instagram:
        return QStringLiteral("instagram");
    case SocialPlatform::twitter:
        return QStringLiteral("twitter");
    case SocialPlatform::youtube:
        return QStringLiteral("youtube");
    case SocialPlatform::reddit:
        return QStringLiteral("reddit");
    }
    return {};
}

QString trackercards::platformText(SocialPlatform platform)
{
    return QStringLiteral("SocialPlatform.") + platformName(platform);
}

// Nothing is returned for null, undefined, arrays and objects, which keeps them apart from a
// string that is present but empty.
std::optional<QString> trackercards::plainText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers print in full: 1e15 gives "1000000000000000", where the format below would
        // give "1e+15". The limit stays under 2^53, up to which a double holds every integer
        // exactly. The range is tested before the cast, as casting an out-of-range double is
        // undefined.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9e15)
            return QString::number(qint64(number));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3".
        return QString::number(number, 'g', 15);
    }
    return std::nullopt;
}

trackercards::Profile trackercards::profileOf(const QJsonObject &item, SocialPlatform platform)
{
    Profile profile;
    switch (platform) {
    case SocialPlatform::facebook:
        return countedProfile(item, { "name", "followerCount", "Followers: ", "profileImageUrl" });
    case SocialPlatform::instagram: {
        profile.title = QStringLiteral("@") + textAt(item, "username");
        const QString name = textAt(item, "name");
        if (!name.isEmpty())
            profile.subtitle = name;
        profile.description = textAt(item, "bio");
        profile.imageUrl = textAt(item, "profileImageUrl");
        // The name already takes the subtitle here, so the count goes to the extra line instead.
        profile.extraLine = countLine(item, "followerCount", QStringLiteral("Followers: "));
        break;
    }
    case SocialPlatform::twitter: {
        const QString name = textAt(item, "name");
        const QString handle = QStringLiteral("@") + textAt(item, "screen_name");
        // The handle moves up when there is no name: "Ana" with "ana1" gives title "Ana" over
        // "@ana1", while no name gives title "@ana1" and no subtitle, so the handle is not shown
        // twice.
        profile.title = name.isEmpty() ? handle : name;
        if (!name.isEmpty())
            profile.subtitle = handle;
        profile.description = textAt(item, "description");
        profile.imageUrl = textAt(item, "profile_image_url_https");
        break;
    }
    case SocialPlatform::youtube:
        return countedProfile(item, { "title", "subscriberCount", "Subscribers: ", "thumbnailUrl" });
    case SocialPlatform::reddit:
        return countedProfile(item, { "name", "subscriberCount", "Subscribers: ", "iconImg" });
    }
    return profile;
}

// Only JSON numbers are compacted. Zero, negatives and fractions fall through to plainText, so 0
// gives "0" and 12.5 gives "12.5"; a string such as "1500" also stays as it is. The upper bound
// lies below the largest qint64, about 9.22e18.
QString trackercards::statValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only a whole count inside the integer range is compacted; anything
        // else is shown as it came, never cast.
        if (std::isfinite(number) && number == std::floor(number) && number > 0 && number < 9e18)
            return formatCount(qint64(number));
    }
    return plainText(value).value_or(QString());
}

QList<ProfileStat> trackercards::headerStats(const QJsonObject &item, SocialPlatform platform)
{
    QList<ProfileStat> stats;
    const auto add = [&item, &stats](const char *key, const char *label) {
        // Presence of the key decides, not its value: a null count still adds a stat, with empty
        // text, while a missing key adds none.
        if (item.contains(QLatin1String(key)))
            stats.append({ QLatin1String(label), statValue(item.value(QLatin1String(key))) });
    };
    add("followerCount", "Followers");
    if (platform == SocialPlatform::facebook)
        add("likeCount", "Fans");
    else if (platform == SocialPlatform::instagram)
        add("postCount", "Posts");
    return stats;
}

bool trackercards::foldsDescription(const QString &text)
{
    // A text of 120 UTF-16 units stays open and one of 121 folds. A line break folds even a short
    // text.
    return text.size() > kFoldAt || text.contains(u'\n');
}

trackercards::NewsItem trackercards::newsOf(const QJsonObject &item)
{
    NewsItem news;
    // The fallback name stands in only when both keys are missing or null; an empty "feedName"
    // stays empty.
    news.name = firstPresent(item, { "feedName", "name" }).value_or(QStringLiteral("Unknown Feed"));
    news.address = firstPresent(item, { "feedUrl", "url" }).value_or(QString());
    // An empty kind is left unset, and since firstPresent stops at it, an empty "feedType" also
    // hides a filled "type". Otherwise "rss" becomes "RSS". The language below follows the same
    // rule.
    if (std::optional<QString> kind = firstPresent(item, { "feedType", "type" }); kind && !kind->isEmpty())
        news.kind = kind->toUpper();
    if (std::optional<QString> language = firstPresent(item, { "feedLanguage", "language" });
        language && !language->isEmpty())
        news.language = language->toUpper();
    return news;
}
