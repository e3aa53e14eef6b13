#pragma once

#include "models/social/social_update.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;

// The page that opens a social update by its platform id reads it here.
// Never throws; none on failure.
class SocialUpdateRepository
{
public:
    explicit SocialUpdateRepository(DioClient &client)
        : m_client(client)
    { }

    QCoro::Task<std::optional<SocialUpdate>> getPostByPlatformId(QString platform, QString postId);

private:
    DioClient &m_client;
};
