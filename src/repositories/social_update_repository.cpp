/*
 * Reads one post through a ContentService that lives in the coroutine frame, and so stays alive
 * until the read has finished.
 */
#include "repositories/social_update_repository.h"

#include "services/social/content_service.h"

QCoro::Task<std::optional<SocialUpdate>> SocialUpdateRepository::getPostByPlatformId(QString platform, QString postId)
{
    ContentService content(m_client);
    QCoro::Task<std::optional<SocialUpdate>> reading
        = content.readPostByPlatformId(std::move(platform), std::move(postId));
    co_return co_await std::move(reading);
}
