#pragma once

#include "models/goals/input_stream_row.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;

// The user's tracked input streams on the api host. Stateless. The listing
// writes "[InputStreamRepository] list failed: ..." and throws on; a change
// writes "[InputStreamRepository] patch <id> failed: ..." and gives false.
class InputStreamRepository
{
public:
    explicit InputStreamRepository(DioClient &client);

    // The first 100 active or paused streams, of one provider when given.
    QCoro::Task<InputStreamListResult> listStreams(QString provider = {});
    // The same request's body as it came, for a list that reads it item by
    // item; a failed request throws.
    QCoro::Task<QJsonValue> listStreamsReply(QString provider = {});

    // With neither value: true at once, nothing sent. True only for HTTP 200.
    QCoro::Task<bool> patchStream(QString id, std::optional<InputStreamRowStatus> status = std::nullopt,
        std::optional<qint64> cadenceMinutes = std::nullopt);
    QCoro::Task<bool> pauseStream(QString id);
    QCoro::Task<bool> resumeStream(QString id);
    // The page's stop action.
    QCoro::Task<bool> archiveStream(QString id);

private:
    DioClient &m_client;
};
