#include "state/composer_policy.h"

#include <array>

namespace {
struct PolicyRow
{
    const char *prefix;
    FloatingComposerPolicy policy;
};

// The notes beside each row say why a surface does or does not take chat input.
constexpr std::array<PolicyRow, 22> kPolicyTable { {
    { "/dashboard", FloatingComposerPolicy::Always }, // home surface: the shell composer is the input
    { "/scope", FloatingComposerPolicy::Always }, // scope-narrowed dashboard
    { "/unified-home", FloatingComposerPolicy::Always }, // desktop home
    { "/goals", FloatingComposerPolicy::Always }, // chat-first authoring
    { "/decisions", FloatingComposerPolicy::Always }, // chat-first authoring
    { "/tasks", FloatingComposerPolicy::Always }, // chat-first authoring
    { "/calendar", FloatingComposerPolicy::Always }, // assistant-driven curation
    { "/notes", FloatingComposerPolicy::Always }, // assistant-driven curation
    { "/subjects", FloatingComposerPolicy::Always }, // subject authoring, reached by deep link
    { "/input-streams", FloatingComposerPolicy::Always }, // setup deep links filter by provider
    { "/office", FloatingComposerPolicy::Always }, // collaborative authoring
    { "/conversation", FloatingComposerPolicy::Always }, // adopts the active conversation
    { "/messaging", FloatingComposerPolicy::Always }, // outbound replies through the literal binding
    { "/settings", FloatingComposerPolicy::Never }, // configuration: chat would be out of place
    { "/profile/playbooks/library", FloatingComposerPolicy::Never }, // a catalogue to browse
    { "/profile/playbooks", FloatingComposerPolicy::Always }, // rules are added by chatting
    { "/login", FloatingComposerPolicy::Never }, // no chat while signing in
    { "/reset-password", FloatingComposerPolicy::Never }, { "/collect-email", FloatingComposerPolicy::Never },
    { "/post-auth-choice", FloatingComposerPolicy::Never },
    { "/dev", FloatingComposerPolicy::Never }, // developer pages
    { "/profile", FloatingComposerPolicy::InheritFromArea }, // off until the area decides
} };
} // namespace

FloatingComposerPolicy policyForRoute(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return FloatingComposerPolicy::Always;
    const PolicyRow *best = nullptr;
    qsizetype bestLength = -1;
    for (const PolicyRow &row : kPolicyTable) {
        const QLatin1String prefix(row.prefix);
        const bool covers = path == prefix
            || (path.startsWith(prefix) && path.size() > prefix.size() && path.at(prefix.size()) == QLatin1Char('/'));
        if (covers && prefix.size() > bestLength) {
            best = &row;
            bestLength = prefix.size();
        }
    }
    if (!best || best->policy == FloatingComposerPolicy::InheritFromArea)
        return FloatingComposerPolicy::Never;
    return best->policy;
}
