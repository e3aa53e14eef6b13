/*
 * Translates help topics to and from their wire words and finds the topic that belongs to a page
 * route. Both word directions share one name table indexed by the enumerator's value, while routes
 * are checked row by row against a prefix table. The entries' primary topic is the first of their
 * own list.
 */
#include "models/help_content.h"

#include <array>
#include <cstdlib>

namespace {

// A word's position is its HelpTopic value: toWire indexes with the enumerator and fromWire casts
// the index back. "checkIns" sits at index 3, as does HelpTopic::CheckIns, so the two orders must
// change together.
constexpr std::array<const char *, 15> kTopicNames { "goalsStrategy", "watching", "dashboard", "checkIns", "messaging",
    "office", "publishing", "teamSupporters", "analytics", "ads", "personalizing", "research", "documents", "creating",
    "accounts" };

struct RouteTopic
{
    // Written without a trailing slash, because the character after the prefix is what gets
    // tested: "/goals/" would miss "/goals/abc", where the next character is "a".
    const char *prefix;
    HelpTopic topic;
};

// First match wins, so longer routes that share a start with a shorter one
// ("/digests" and "/digest") are both listed.
constexpr std::array<RouteTopic, 37> kRouteTopics { {
    { "/goals", HelpTopic::GoalsStrategy },
    { "/strategies", HelpTopic::GoalsStrategy },
    { "/decisions", HelpTopic::GoalsStrategy },
    { "/input-streams", HelpTopic::Watching },
    { "/subjects", HelpTopic::Watching },
    { "/profile/competitors", HelpTopic::Watching },
    { "/profile/operates-subjects", HelpTopic::Watching },
    { "/mentions", HelpTopic::Watching },
    { "/audit", HelpTopic::Watching },
    { "/dashboard", HelpTopic::Dashboard },
    { "/updates", HelpTopic::Dashboard },
    { "/your-activity", HelpTopic::Dashboard },
    { "/digests", HelpTopic::CheckIns },
    { "/digest", HelpTopic::CheckIns },
    { "/messaging", HelpTopic::Messaging },
    { "/tasks", HelpTopic::Office },
    { "/calendar", HelpTopic::Office },
    { "/notes", HelpTopic::Office },
    { "/broadcast", HelpTopic::Publishing },
    { "/reviews", HelpTopic::Publishing },
    { "/profile/instructions", HelpTopic::Publishing },
    { "/team", HelpTopic::TeamSupporters },
    { "/my-leaders", HelpTopic::TeamSupporters },
    { "/my-supporters", HelpTopic::TeamSupporters },
    { "/contacts", HelpTopic::TeamSupporters },
    { "/associates", HelpTopic::TeamSupporters },
    { "/dunmir-card", HelpTopic::TeamSupporters },
    { "/analytics", HelpTopic::Analytics },
    { "/reports", HelpTopic::Analytics },
    { "/ads", HelpTopic::Ads },
    { "/profile/playbooks", HelpTopic::Personalizing },
    { "/profile/memory", HelpTopic::Personalizing },
    { "/profile/research-context", HelpTopic::Research },
    { "/documents", HelpTopic::Documents },
    { "/profile/brand-kit", HelpTopic::Creating },
    { "/profile/what-i-make", HelpTopic::Creating },
    { "/settings/accounts", HelpTopic::Accounts },
} };

HelpTopic firstTopic(const QList<HelpTopic> &topics)
{
    // Entries are constant data written with at least one topic.
    Q_ASSERT(!topics.isEmpty());
    // Q_ASSERT vanishes in release builds, so this check is what keeps first() from running on an
    // empty list there.
    if (topics.isEmpty())
        std::abort();
    return topics.first();
}

} // namespace

QString help_topic::toWire(HelpTopic topic)
{
    // There is no range check, so the topic must be a declared enumerator.
    return QString::fromLatin1(kTopicNames[static_cast<std::size_t>(topic)]);
}

std::optional<HelpTopic> help_topic::fromWire(const QString &word)
{
    for (std::size_t i = 0; i < kTopicNames.size(); ++i) {
        // Compares the whole word with case; an empty or unknown word matches no entry and ends in
        // nullopt.
        if (word == QLatin1String(kTopicNames[i]))
            return static_cast<HelpTopic>(i);
    }
    return std::nullopt;
}

QString help_topic::debugName(HelpTopic topic)
{
    return QStringLiteral("HelpTopic.") + toWire(topic);
}

QString help_item_type::debugName(HelpItemType type)
{
    return type == HelpItemType::HowTo ? QStringLiteral("HelpItemType.howTo") : QStringLiteral("HelpItemType.prompt");
}

QString help_action_kind::debugName(HelpActionKind)
{
    // The parameter is ignored because there is a single kind; a second enumerator would need a
    // branch here.
    return QStringLiteral("HelpActionKind.supporterPdf");
}

HelpTopic HelpPrompt::primaryTopic() const
{
    return firstTopic(topics);
}

HelpTopic HelpHowTo::primaryTopic() const
{
    return firstTopic(topics);
}

std::optional<HelpTopic> routeToHelpTopic(const QString &route)
{
    for (const auto &row : kRouteTopics) {
        const QLatin1String prefix(row.prefix);
        if (!route.startsWith(prefix))
            continue;
        // An exact match has to return before the lookup below, which would otherwise read past
        // the end of the route.
        if (route.size() == prefix.size())
            return row.topic;
        // For "/digests/5" the row "/digest" would see "s" here and be passed over, while
        // "/digest?x" sees "?" and matches.
        const QChar next = route[prefix.size()];
        if (next == QLatin1Char('/') || next == QLatin1Char('?'))
            return row.topic;
    }
    return std::nullopt;
}
