#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the user tells the assistant about themselves outside any record:
// the instruction prompts ("/user/prompts", read through the preference
// cache entry "user_prompts") and the research context on the profile
// ("/user/profile"). Failures reach the caller.
namespace personalize {

inline constexpr qint64 kCacheSeconds = 7200;
inline constexpr const char *kPromptsCacheKey = "user_prompts";

// The six prompt keys, relevance first, in the order the hub keeps them.
const QStringList &promptKeys();

// The stored prompts (possibly from the cache, refreshed behind); a reply
// that is no object reads as no prompts.
QCoro::Task<QJsonObject> fetchPrompts();
// Sends one prompt and clears the cached prompts, so the next read is fresh.
QCoro::Task<void> savePrompt(QString key, QString text);

// The profile read fresh from the service (no cache), the object itself
// or the one under "user".
QCoro::Task<QJsonObject> fetchProfile();
QCoro::Task<void> saveResearchContext(QString text);

// A value turned into text: a string as it is, a number's digits, anything
// else the empty text.
QString textOf(const QJsonValue &value);
// The profile itself when the reply wraps it in "user".
QJsonObject profileOf(const QJsonObject &reply);

} // namespace personalize
