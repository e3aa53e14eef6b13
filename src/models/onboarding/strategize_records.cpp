/*
 * Reads the two strategize records from JSON and also checks the type of keys that neither record
 * keeps.
 */
#include "models/onboarding/strategize_records.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"

StrategizeGoalEntry StrategizeGoalEntry::fromJson(const QJsonObject &json)
{
    StrategizeGoalEntry e;
    e.goalId = json::string(json, QStringLiteral("goalId"));
    e.goalName = json::string(json, QStringLiteral("goalName"));
    e.category = json::string(json, QStringLiteral("category"));
    // Repeats the member's initialiser in the header; keep the two words equal.
    e.sessionStatus = json::string(json, QStringLiteral("sessionStatus"), QStringLiteral("not_started"));
    e.conversationId = json::optString(json, QStringLiteral("conversationId"));
    // Checked only; the record has no member for it.
    jsonrules::checkText(json, QStringLiteral("strategyId"));
    return e;
}

StartSessionResult StartSessionResult::fromJson(const QJsonObject &json)
{
    // These three keys are checked before the one kept value is read, and none of them reaches the
    // result.
    jsonrules::checkText(json, QStringLiteral("strategyId"));
    jsonrules::checkText(json, QStringLiteral("sessionStatus"));
    jsonrules::checkBool(json, QStringLiteral("existing"));
    return { json::string(json, QStringLiteral("conversationId")) };
}
