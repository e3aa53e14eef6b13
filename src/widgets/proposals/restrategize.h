#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;
class QWidget;

// The first message of a restrategize conversation.
QString buildRestrategizeInitialPrompt(const std::optional<QString> &goalLabel);
// The first message of a conversation that builds a goal's first strategy.
QString buildStrategizeInitialPrompt(const std::optional<QString> &goalName);

// Opens a strategy setup session for the goal ("restrategize") over `http`
// and its conversation with the first message; gives the conversation id, or none
// when the session could not be opened or the calling screen went away. A
// second call for a goal whose session is still opening does nothing and
// gives none, so a double click opens one session and one page.
QCoro::Task<std::optional<QString>> showRestrategizeDialog(QWidget *context, DioClient &http, QString goalId,
    std::optional<QString> existingStrategyId = std::nullopt, std::optional<QString> goalLabel = std::nullopt);

// The same for a goal without a strategy: a new strategy session ("new") and
// its conversation opening with the request to build one.
QCoro::Task<std::optional<QString>> showStrategizeDialog(
    QWidget *context, DioClient &http, QString goalId, std::optional<QString> goalName = std::nullopt);
