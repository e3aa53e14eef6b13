#pragma once

#include "widgets/page/page_context.h"
#include "widgets/social/social_post_list.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class PageFrame;
class PullToRefresh;
class SingleEntityScreenContext;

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

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    SocialPostList *postList() const { return m_posts; }
    // Reads of the posts that have ended, taken or dropped: an older read
    // that ends after a newer one changes nothing.
    int endedReads() const { return m_endedReads; }

    QCoro::Task<void> refresh();

private:
    QCoro::Task<void> loadPosts();
    void showState();

    const PageContext &m_context;
    QString m_platform;
    QJsonObject m_page;
    bool m_loading = true;
    std::optional<QString> m_error;
    quint64 m_sequence = 0;
    int m_endedReads = 0;
    PageFrame *m_frame = nullptr;
    QPointer<SocialPostList> m_posts;
    PullToRefresh *m_pull = nullptr;
    // Last, so it goes first.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
