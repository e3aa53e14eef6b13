#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// What the user tells the assistant about themselves outside any record:
// the instruction prompts ("/user/prompts", read through the preference
// cache entry "user_prompts"), the research context on the profile
// ("/user/profile") and the sources they add to be tracked
// ("/tracking/..."). These are plain requests on the api host with no
// service of their own. Failures reach the caller. Each call goes through
// the client given, or the process's shared one.
namespace personalize {

inline constexpr qint64 kCacheSeconds = 7200;
inline constexpr const char *kPromptsCacheKey = "user_prompts";

// The six prompt keys, relevance first, in the order the hub keeps them.
const QStringList &promptKeys();

// The stored prompts (possibly from the cache, refreshed behind); a reply
// that is no object reads as no prompts.
QCoro::Task<QJsonObject> fetchPrompts(DioClient &client);
// Sends one prompt and clears the cached prompts, so the next read is fresh,
// whether the service took it or not.
QCoro::Task<void> savePrompt(DioClient &client, QString key, QString text);

// The profile read fresh from the service (no cache), the object itself
// or the one under "user".
QCoro::Task<QJsonObject> fetchProfile(DioClient *client);
QCoro::Task<void> saveResearchContext(DioClient *client, QString text);

// What the user typed to track one source.
struct TrackerFields
{
    QString name;
    QString url;
    QString description;
};

// The tracking endpoint of a tracker type word; none for a word that is no
// type, so a stale or mistyped link sends nothing.
std::optional<QString> trackerAddPath(const QString &type);
// The body for the type, every text trimmed: news feeds carry the name,
// address and description; each platform takes only its address, under its
// own key.
QJsonObject trackerAddBody(const QString &type, const TrackerFields &fields);
// One POST, sent once. Throws std::invalid_argument for a word that is no
// type, before any request.
QCoro::Task<void> addTracker(DioClient *client, QString type, TrackerFields fields);

// A value turned into text: a string as it is, a number's digits, anything
// else the empty text.
QString textOf(const QJsonValue &value);
// The profile itself when the reply wraps it in "user".
QJsonObject profileOf(const QJsonObject &reply);

} // namespace personalize
