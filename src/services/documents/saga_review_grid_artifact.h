#pragma once

#include "models/saga_review.h"
#include "services/documents/artifact.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class QTimer;

// The calls behind a broadcast review. An interface so tests can answer
// without a server; the one real implementation speaks REST.
class SagaReviewDataSource
{
public:
    virtual ~SagaReviewDataSource() = default;
    virtual QCoro::Task<SagaReviewResponse> fetchReview(QString sagaId, int offset, int limit) = 0;
    virtual QCoro::Task<void> release(
        QString sagaId, QString scope, std::optional<int> canaryCount, std::optional<QStringList> postIds)
        = 0;
    virtual QCoro::Task<void> patchPost(
        QString sagaId, QString postId, std::optional<bool> skip, std::optional<QJsonObject> variables)
        = 0;
    virtual QCoro::Task<void> cancel(QString sagaId) = 0;
    virtual QCoro::Task<void> regenerate(QString sagaId, QString guidance, QStringList postIds) = 0;
};

// On the main API host, with no error toast of the client's own (the grid
// reports failures itself). Ids go in as single path segments and an id that
// cannot be one fails before any request; every action is sent once, never
// retried, so a release cannot go out twice.
class HttpSagaReviewDataSource : public SagaReviewDataSource
{
public:
    explicit HttpSagaReviewDataSource(DioClient &client);

    QCoro::Task<SagaReviewResponse> fetchReview(QString sagaId, int offset, int limit) override;
    QCoro::Task<void> release(
        QString sagaId, QString scope, std::optional<int> canaryCount, std::optional<QStringList> postIds) override;
    QCoro::Task<void> patchPost(
        QString sagaId, QString postId, std::optional<bool> skip, std::optional<QJsonObject> variables) override;
    QCoro::Task<void> cancel(QString sagaId) override;
    QCoro::Task<void> regenerate(QString sagaId, QString guidance, QStringList postIds) override;

    // The review reply's envelope; throws with the message the grid logs.
    static SagaReviewResponse parseReview(const QString &sagaId, const QJsonObject &reply);

private:
    DioClient &m_client;
};

class SagaReviewApi
{
public:
    explicit SagaReviewApi(std::shared_ptr<SagaReviewDataSource> source);
    // The service's review routes over the client.
    explicit SagaReviewApi(DioClient &client);

    // One page of at most 100 rows from the start.
    QCoro::Task<SagaReviewResponse> fetchReview(QString sagaId);
    SagaReviewDataSource &source() { return *m_source; }

private:
    std::shared_ptr<SagaReviewDataSource> m_source;
};

// A broadcast under review in the side panel: the drafted posts, the user's
// selection of them, a silent reload every 8 seconds while the panel shows
// it, and the review actions. Every action answers whether it worked; a
// failure is only logged, and changes nothing of the selection.
class SagaReviewGridArtifact : public Artifact
{
    Q_OBJECT

public:
    // Starts the first (visible) load at once.
    SagaReviewGridArtifact(QString interruptMessageId, QString sagaId, SagaReviewApi api, QObject *parent = nullptr);
    ~SagaReviewGridArtifact() override;

    QString kind() const override { return QStringLiteral("saga-review-grid"); }
    QString fingerprint() const override { return QStringLiteral("live:saga-review:") + m_sagaId; }
    void onVisibilityChanged(bool visible) override;

    QString sagaId() const { return m_sagaId; }
    QString interruptMessageId() const { return m_interruptMessageId; }
    const std::optional<SagaReviewResponse> &response() const { return m_response; }
    // Goes up with every page stored, so a view can tell a new page from a
    // change of the selection alone.
    int responseVersion() const { return m_responseVersion; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    bool isPolling() const { return m_pollTimer != nullptr; }

    QCoro::Task<void> refresh(bool silent = false);

    bool isSelected(const QString &postId) const { return m_selection.contains(postId); }
    // In the order the user picked them.
    QStringList selectedPostIds() const { return m_selection; }
    void toggleSelected(const QString &postId);
    void selectAllUnflagged();
    void clearSelection();

    QCoro::Task<bool> release(QString scope, std::optional<int> canaryCount = std::nullopt,
        std::optional<QStringList> postIds = std::nullopt);
    QCoro::Task<bool> skipRow(QString postId);
    QCoro::Task<bool> editRowVariables(QString postId, QJsonObject variables);
    QCoro::Task<bool> regenerateSelected(QString guidance);
    QCoro::Task<bool> cancelRemaining();

    // Stops the polling; the object goes on the next turn.
    void dispose();

    static void setPollIntervalForTesting(std::chrono::milliseconds interval);

private:
    const SagaReviewRow *rowFor(const QString &postId) const;
    void stopPolling();
    // Sends one change, then reads the grid again. A failed send is logged
    // (naming `what`) and answers false; once sent it answers true, even when
    // this artifact is gone by then.
    QCoro::Task<bool> sendThenReload(
        std::function<QCoro::Task<void>()> send, QString what, std::function<void()> afterSend = {});

    QString m_interruptMessageId;
    QString m_sagaId;
    SagaReviewApi m_api;
    QTimer *m_pollTimer = nullptr;
    std::optional<SagaReviewResponse> m_response;
    int m_responseVersion = 0;
    bool m_loading = true;
    std::optional<QString> m_error;
    QStringList m_selection; // no duplicates, in insertion order
};
