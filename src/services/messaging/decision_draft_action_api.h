#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

// A pending action drafted by a standing rule: composes its message for the
// channel the user picks, and sends it with the final text. Holds no state:
// one instance serves every caller.
class DecisionDraftActionApi
{
public:
    static const DecisionDraftActionApi &instance();

    // The composed payload; throws DecisionComposeError.
    QCoro::Task<QJsonObject> compose(QString pendingActionId, QString channel) const;
    // Throws DecisionApproveError.
    QCoro::Task<void> approve(QString pendingActionId, QString chosenChannel, std::optional<QString> draftText) const;
};
