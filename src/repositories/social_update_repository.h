#pragma once

#include "models/social/social_update.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;

// The page that opens a social update by its platform id reads it here:
// none when the service has no such post, the failure thrown when the read
// fails (so the page can tell "not found" from "could not load").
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
