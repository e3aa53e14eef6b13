/*
 * Keeps the permissions in a single macro list and generates from it the struct that holds one
 * member's flags. The struct expands the list into its fields, and the source file expands it
 * again into the table that parsing, writing and lookup by name loop over. Adding a row therefore
 * brings the field, its JSON key, its alias and its part in the equality test together, with no
 * second list to keep in step. Data enters through fromJson and leaves through toJson or
 * toOrderedJson, while hasPermission reduces the three states of a flag to yes or no.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// Every permission a leader can grant a team member: field, snake_case key
// (the permission name), camelCase alias that older replies send instead.
// The order is the record's order and the order toJson writes.
#define TEAM_MEMBER_PERMISSION_FIELDS(X)                                                                               \
    X(aiChat, "ai_chat", "aiChat")                                                                                     \
    X(contentManagement, "content_management", "contentManagement")                                                    \
    X(contentApproval, "content_approval", "contentApproval")                                                          \
    X(teamManagement, "team_management", "teamManagement")                                                             \
    X(teamView, "team_view", "teamView")                                                                               \
    X(taskManagement, "task_management", "taskManagement")                                                             \
    X(taskView, "task_view", "taskView")                                                                               \
    X(calendarManagement, "calendar_management", "calendarManagement")                                                 \
    X(calendarView, "calendar_view", "calendarView")                                                                   \
    X(analyticsAccess, "analytics_access", "analyticsAccess")                                                          \
    X(analyticsExport, "analytics_export", "analyticsExport")                                                          \
    X(analyticsView, "analytics_view", "analyticsView")                                                                \
    X(socialMediaManagement, "social_media_management", "socialMediaManagement")                                       \
    X(socialMediaView, "social_media_view", "socialMediaView")                                                         \
    X(socialMediaAccountsManagement, "social_media_accounts_management", "socialMediaAccountsManagement")              \
    X(notesManagement, "notes_management", "notesManagement")                                                          \
    X(notesView, "notes_view", "notesView")                                                                            \
    X(filesManagement, "files_management", "filesManagement")                                                          \
    X(filesView, "files_view", "filesView")                                                                            \
    X(supportersManagement, "supporters_management", "supportersManagement")                                           \
    X(supportersView, "supporters_view", "supportersView")                                                             \
    X(contactsManagement, "contacts_management", "contactsManagement")                                                 \
    X(contactsView, "contacts_view", "contactsView")                                                                   \
    X(contactListsManagement, "contact_lists_management", "contactListsManagement")                                    \
    X(contactListsView, "contact_lists_view", "contactListsView")                                                      \
    X(mandatesManagement, "mandates_management", "mandatesManagement")                                                 \
    X(mandatesView, "mandates_view", "mandatesView")                                                                   \
    X(goalsManagement, "goals_management", "goalsManagement")                                                          \
    X(goalsView, "goals_view", "goalsView")                                                                            \
    X(competitorsManagement, "competitors_management", "competitorsManagement")                                        \
    X(competitorsView, "competitors_view", "competitorsView")                                                          \
    X(profileView, "profile_view", "profileView")                                                                      \
    X(profileManage, "profile_manage", "profileManage")                                                                \
    X(researchManagement, "research_management", "researchManagement")                                                 \
    X(researchView, "research_view", "researchView")                                                                   \
    X(promptsManagement, "prompts_management", "promptsManagement")                                                    \
    X(promptsView, "prompts_view", "promptsView")                                                                      \
    X(digestView, "digest_view", "digestView")                                                                         \
    X(messagingView, "messaging_view", "messagingView")                                                                \
    X(messagingManagement, "messaging_management", "messagingManagement")                                              \
    X(reviewsView, "reviews_view", "reviewsView")                                                                      \
    X(reviewsManage, "reviews_manage", "reviewsManage")                                                                \
    X(strategiesView, "strategies_view", "strategiesView")                                                             \
    X(strategiesManagement, "strategies_management", "strategiesManagement")                                           \
    X(subjectsView, "subjects_view", "subjectsView")                                                                   \
    X(subjectsManagement, "subjects_management", "subjectsManagement")                                                 \
    X(adsView, "ads_view", "adsView")                                                                                  \
    X(adsManagement, "ads_management", "adsManagement")                                                                \
    X(engagementView, "engagement_view", "engagementView")                                                             \
    X(engagementManagement, "engagement_management", "engagementManagement")                                           \
    X(playbookView, "playbook_view", "playbookView")                                                                   \
    X(playbookManagement, "playbook_management", "playbookManagement")                                                 \
    X(memoryView, "memory_view", "memoryView")                                                                         \
    X(memoryManagement, "memory_management", "memoryManagement")                                                       \
    X(leadersView, "leaders_view", "leadersView")                                                                      \
    X(leaderSupportView, "leader_support_view", "leaderSupportView")                                                   \
    X(leaderSupportManage, "leader_support_manage", "leaderSupportManage")                                             \
    X(brandKitView, "brand_kit_view", "brandKitView")                                                                  \
    X(brandKitManagement, "brand_kit_management", "brandKitManagement")                                                \
    X(skillUsage, "skill_usage", "skillUsage")                                                                         \
    X(skillManagement, "skill_management", "skillManagement")

// What a team member may do in one leader's team. Each flag is true
// (granted), false (refused) or unset (not sent); unset grants nothing.
// Built with designated initializers: TeamMemberPermissions{.taskView = true}.
struct TeamMemberPermissions
{
// X is defined afresh at each use of the list and undefined right after, so another expansion can
// give it a different body. Here only the first argument is used, and the two strings are dropped:
// the row X(aiChat, "ai_chat", "aiChat") becomes std::optional<bool> aiChat; and nothing else. The
// semicolon belongs to this definition because the rows have no separator of their own. A
// std::optional starts empty, so a default-constructed record has every flag unset and grants
// nothing.
#define X(field, key, alias) std::optional<bool> field;
    // Row order becomes member order, and designated initializers must follow it: {.teamView =
    // true, .taskView = true} compiles, the reverse does not. Moving a row can therefore break
    // callers as well as change the written order. A repeated field name fails to compile, but a
    // repeated key string does not: lookup would stop at the first such row, while writing would
    // keep the last one's value. Removing a row turns direct uses of the field into compile
    // errors, yet a hasPermission call with its name still compiles and answers false.
    TEAM_MEMBER_PERMISSION_FIELDS(X)
#undef X

    // The snake_case key is read first, the alias only when the key is
    // missing or null. Anything but a boolean or null throws JsonShapeError.
    static TeamMemberPermissions fromJson(const QJsonObject &json);
    // All snake_case keys, null for unset flags; aliases are never written.
    QJsonObject toJson() const;
    // True only for an exact snake_case permission name whose flag is true.
    bool hasPermission(const QString &name) const;

    // Writes the keys in row order, which QJsonObject cannot hold because it sorts its keys;
    // toJson is built from this result and loses the order in the conversion. Use this one where
    // the order of the text matters. The header includes only the forward declarations of
    // nlohmann, so code that calls this needs the full nlohmann/json.hpp. Parsing the written keys
    // back restores the same flags, since a null reads as unset again.
    nlohmann::ordered_json toOrderedJson() const;
    // Compares the three states, not what they grant: a record read from {} differs from one read
    // from {"task_view": false}, though hasPermission("task_view") is false for both. The
    // difference matters when writing, where the first gives null and the second false. Being
    // defaulted, it covers each generated field, so a new row is compared without an edit here.
    bool operator==(const TeamMemberPermissions &) const = default;
};
