#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

class DioClient;

// A pending action drafted by a standing rule: composes its message for the
// channel the user picks, and sends it with the final text, over the client
// it is built on. Holds nothing else.
class DecisionDraftActionApi
{
public:
    explicit DecisionDraftActionApi(DioClient &http)
        : m_http(&http)
    { }

    // The composed payload; throws DecisionComposeError.
    QCoro::Task<QJsonObject> compose(QString pendingActionId, QString channel) const;
    // Throws DecisionApproveError.
    QCoro::Task<void> approve(QString pendingActionId, QString chosenChannel, std::optional<QString> draftText) const;

private:
    DioClient *m_http;
};
