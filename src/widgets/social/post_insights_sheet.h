#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class DioClient;
class ModalOverlay;
class QVBoxLayout;

// What the insights of one published post are opened with.
struct PostInsightsRequest
{
    // Compared upper-cased with FACEBOOK, INSTAGRAM, LINKEDIN, TWITTER, YOUTUBE.
    QString platform;
    // The connected account (page id, Instagram user id, LinkedIn provider
    // id); without it nothing is fetched.
    std::optional<QString> platformUserId;
    QString postId;
    std::optional<QString> postText;
    std::optional<QString> contentType;
    // Metrics the post carried itself: shown instead of fetching.
    std::optional<QJsonObject> localMetrics;
    qint64 likeCount = 0;
    qint64 commentCount = 0;
    qint64 shareCount = 0;
};

namespace postinsights {
// A metric key as the user reads it ("post_clicks" → "Clicks",
// "post_impressions_unique" → "Impressions (Unique)").
QString metricLabel(const QString &key);
// The metrics worth a tile, in the reply's order, by the platform's shape;
// a later key with an earlier one's label replaces its value in its place.
QList<QPair<QString, qint64>> parse(const QString &platform, const QJsonObject &insights);
} // namespace postinsights

// Where a post's insights open: a panel from the right on wide windows,
// else a sheet dragged up from the bottom; opens without waiting.
class PostInsightsSheet
{
public:
    // The insights are asked over http.
    static ModalOverlay *show(QWidget *context, DioClient &http, PostInsightsRequest request);
};

// The insights of one post: the engagement counts the caller knows, then the
// post's own public metrics or the platform's insights, fetched once.
class PostInsightsView : public QWidget
{
    Q_OBJECT
public:
    // withHeader: the view draws its own title and close button (the side
    // panel has its own).
    PostInsightsView(DioClient &http, PostInsightsRequest request, bool withHeader, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QJsonObject &insights() const { return m_insights; }

private:
    static QCoro::Task<void> fetch(QPointer<PostInsightsView> self);
    void redraw();

    DioClient &m_http;
    PostInsightsRequest m_request;
    bool m_loading = true;
    std::optional<QString> m_error;
    QJsonObject m_insights;
    QVBoxLayout *m_below = nullptr;
};
