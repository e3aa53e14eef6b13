#pragma once

#include "models/social/social_update.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The page that opens a social update by its platform id reads it here.
// Never throws; none on failure.
class SocialUpdateRepository
{
public:
    QCoro::Task<std::optional<SocialUpdate>> getPostByPlatformId(QString platform, QString postId);
};
