#pragma once

#include "utils/resource.h"
#include "widgets/page/page_context.h"
#include "widgets/social/social_post_list.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class SectionsPage;

// A tracked Facebook page or Instagram account as the tracker list had it:
// its header with counts and description over its recent public posts,
// read-only (it is not the user's account).
class TrackedPageDetailPage : public QWidget
{
    Q_OBJECT
public:
    TrackedPageDetailPage(const PageContext &context, QString platform, QJsonObject page, QWidget *parent = nullptr);
    ~TrackedPageDetailPage() override;

    // "name", else "username", else "Facebook Page" or "Instagram Account".
    static QString titleFor(const QString &platform, const QJsonObject &page);
    // What the assistant is told: the id ("id", "username" or "url"), the
    // platform and the keys the page has of name, username, handle, url and followers.
    static QJsonObject serialize(const QString &platform, const QJsonObject &page);

    SectionsPage *view() const { return m_view; }
    bool isLoading() const;
    std::optional<QString> error() const;
    // The post list shown now (the placeholder's, the failure's or the posts').
    SocialPostList *postList() const { return m_posts; }
    // Reads of the posts that have ended, taken or dropped: an older read
    // that ends after a newer one changes nothing.
    int endedReads() const { return m_endedReads; }

    // Reads the posts again, the placeholder shown until they come.
    QCoro::Task<void> refresh();

private:
    QCoro::Task<QList<SocialPostItem>> readPosts();
    SocialPostList *postList(const std::function<void(SocialPostList *)> &show) const;

    const PageContext &m_context;
    QString m_platform;
    QJsonObject m_page;
    int m_endedReads = 0;
    SectionsPage *m_view = nullptr;
    Resource<QList<SocialPostItem>> *m_read = nullptr;
    mutable QPointer<SocialPostList> m_posts;
};
