#pragma once

#include "models/social/sm_account.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The user's connected social accounts (api host) and their content on the
// social-media host: posts, profiles, public posts of tracked pages, post
// insights, and comment moderation, over the client it is built on. No state
// beyond the client. Every failure (transport, HTTP, a reply of the wrong
// shape, a record's JsonShapeError) writes one "[SMAccountService] <op>
// error: ..." debug line and is rethrown: the pages decide what to show.
class SMAccountService
{
public:
    explicit SMAccountService(DioClient &client)
        : m_client(client)
    { }

    // "SOCIAL" for the activity pages and the inbox, "WHATSAPP" for the
    // inbox's WhatsApp accounts.
    QCoro::Task<QList<SMAccount>> getAccounts(QString category);
    // The same accounts unread, for a list that skips one bad account
    // instead of failing on it: {"items": [the reply's accounts]}.
    QCoro::Task<QJsonValue> getAccountsReply(QString category);
    QCoro::Task<QList<InstagramPost>> getInstagramPosts(QString accountId);
    QCoro::Task<QList<FacebookPost>> getFacebookPosts(QString pageId);
    // Posts of pages that are not the user's, unparsed, one object per post.
    QCoro::Task<QList<QJsonObject>> getPublicInstagramPosts(QString handle);
    QCoro::Task<QList<QJsonObject>> getPublicFacebookPosts(QString url);
    QCoro::Task<InstagramProfile> getInstagramProfile(QString accountId);
    QCoro::Task<FacebookProfile> getFacebookProfile(QString pageId);
    QCoro::Task<QJsonObject> getLinkedInPostInsights(QString providerId, QString postUrn);
    QCoro::Task<QJsonObject> getInstagramPostInsights(QString igUserId, QString mediaId);
    QCoro::Task<QJsonObject> getFacebookPostInsights(
        QString pageId, QString postId, std::optional<QString> contentType = std::nullopt);

    QCoro::Task<QList<InstagramComment>> getInstagramComments(QString igUserId, QString mediaId);
    QCoro::Task<QList<FacebookComment>> getFacebookComments(QString pageId, QString postId);
    QCoro::Task<void> hideInstagramComment(QString igUserId, QString commentId, bool hidden);
    QCoro::Task<void> hideFacebookComment(QString pageId, QString commentId, bool hidden);
    QCoro::Task<void> deleteInstagramComment(QString igUserId, QString commentId);
    QCoro::Task<void> deleteFacebookComment(QString pageId, QString commentId);
    QCoro::Task<void> replyToInstagramComment(QString igUserId, QString commentId, QString message);
    QCoro::Task<void> replyToFacebookComment(QString pageId, QString commentId, QString message);

    // The session context's user id when a context is held (even when it is
    // empty), else the signed-in user's id, else "". Read anew on each call.
    static QString userId();

private:
    DioClient &m_client;
};
