#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The help hub's topics. The member name is the word of the hub's "topic"
// query parameter ("/profile/help?topic=checkIns").
enum class HelpTopic {
    GoalsStrategy,
    Watching,
    Dashboard,
    CheckIns,
    Messaging,
    Office,
    Publishing,
    TeamSupporters,
    Analytics,
    Ads,
    Personalizing,
    Research,
    Documents,
    Creating,
    Accounts,
};

namespace help_topic {
QString toWire(HelpTopic topic);
// Exact, case included: "CheckIns" opens the hub without a topic.
std::optional<HelpTopic> fromWire(const QString &word);
QString debugName(HelpTopic topic);
} // namespace help_topic

// Which kind of entries a help route shows first.
enum class HelpItemType { HowTo, Prompt };

namespace help_item_type {
QString debugName(HelpItemType type);
} // namespace help_item_type

enum class HelpActionKind {
    // Builds the user's supporter invitation one-pager as a PDF.
    SupporterPdf,
};

namespace help_action_kind {
QString debugName(HelpActionKind kind);
} // namespace help_action_kind

// A question with example requests the user can copy into the chat.
struct HelpPrompt
{
    QString question;
    QStringList prompts;
    // At least one; the first is the primary topic.
    QList<HelpTopic> topics;

    HelpTopic primaryTopic() const;
};

struct HelpStep
{
    QString text;
};

struct HelpAction
{
    QString label;
    HelpActionKind kind = HelpActionKind::SupporterPdf;
};

// A short list of steps.
struct HelpHowTo
{
    QString title;
    QString summary;
    QList<HelpStep> steps;
    // At least one; the first is the primary topic.
    QList<HelpTopic> topics;
    std::optional<HelpAction> action;

    HelpTopic primaryTopic() const;
};

// The topic of the page at this route path, for the top bar's help button;
// nullopt opens the hub without a topic. Prefixes match only whole path
// segments: "/goals" covers "/goals/abc" and "/goals?x" but not "/goalsx".
std::optional<HelpTopic> routeToHelpTopic(const QString &route);
