#pragma once

#include "models/onboarding/walker_records.h"

#include <QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>

class DioClient;
class OnboardingWalkerApi;

namespace connectionstep {
class StepFrame;
}

// The walk's "conditional-connect" step: the connections the picked
// outcomes still lack. A native gap is connected through the web sign-in
// (one connected member covers its group); an assisted gap is asked of a
// specialist. Continue, once every native gap is covered, and skip commit
// the connected providers. A step with no gaps commits an empty answer by
// itself, but only while the walk stands on this step, and a failure of
// that commit stays here with Retry instead of bouncing off the walker.
class OnboardingConditionalConnectPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kModule[] = "conditional-connect";

    // The connections are read and made over `http`.
    explicit OnboardingConditionalConnectPage(DioClient &http, QWidget *parent = nullptr);
    OnboardingConditionalConnectPage(
        DioClient &http, std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent = nullptr);
    ~OnboardingConditionalConnectPage() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const QList<ConditionalConnectionGap> &gaps() const { return m_gaps; }
    QSet<QString> satisfiedGroups() const;
    bool allGapsSatisfied() const;
    QSet<QString> requestedCategories() const { return m_requested; }
    std::optional<QString> connectingProvider() const { return m_connecting; }
    std::optional<QString> requestingCategory() const { return m_requesting; }
    bool emptyCommitFailed() const { return m_emptyCommitFailed; }
    connectionstep::StepFrame &frame() const { return *m_frame; }

    void connectProvider(const QString &provider);
    void requestAssisted(const QString &category);
    void continueStep();
    void skipStep();
    void retry();

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> commitEmpty();
    QCoro::Task<void> refreshConnections();
    QCoro::Task<void> handleConnect(QString provider);
    QCoro::Task<void> handleAssistedRequest(QString category);
    QCoro::Task<void> commit(QStringList providers, bool skipped);
    QStringList connectedNativeProviders() const;
    void render();
    QWidget *buildList();

    DioClient &m_http;
    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::unique_ptr<connectionstep::StepFrame> m_frame;
    QList<ConditionalConnectionGap> m_gaps;
    QMap<QString, bool> m_connections;
    bool m_loading = true;
    std::exception_ptr m_error;
    bool m_saving = false;
    std::optional<QString> m_connecting;
    std::optional<QString> m_requesting;
    QSet<QString> m_requested;
    bool m_emptyCommitFailed = false;
    quint64 m_readSerial = 0;
};
