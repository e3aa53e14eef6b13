#pragma once

#include "models/onboarding/walker_records.h"
#include "pages/onboarding_v2/onboarding_connection_step_page.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class DioClient;
class OnboardingWalkerApi;

// The walk's "conditional-connect" step: the connections the picked
// outcomes still lack. A native gap is connected through the web sign-in
// (one connected member covers its group); an assisted gap is asked of a
// specialist. Continue, once every native gap is covered, and skip commit
// the connected providers. A step with no gaps commits an empty answer by
// itself, but only while the walk stands on this step, and a failure of
// that commit stays here with Retry instead of bouncing off the walker.
class OnboardingConditionalConnectPage : public OnboardingConnectionStepPage
{
    Q_OBJECT
public:
    static constexpr char kModule[] = "conditional-connect";

    // The connections are read and made over `http`.
    explicit OnboardingConditionalConnectPage(DioClient &http, QWidget *parent = nullptr);
    OnboardingConditionalConnectPage(
        DioClient &http, std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent = nullptr);
    ~OnboardingConditionalConnectPage() override;

    const QList<ConditionalConnectionGap> &gaps() const { return m_gaps; }
    QSet<QString> satisfiedGroups() const;
    bool allGapsSatisfied() const;
    QSet<QString> requestedCategories() const { return m_requested; }
    std::optional<QString> connectingProvider() const { return m_connecting; }
    std::optional<QString> requestingCategory() const { return m_requesting; }
    bool emptyCommitFailed() const { return m_emptyCommitFailed; }

    void connectProvider(const QString &provider);
    void requestAssisted(const QString &category);
    void continueStep();
    void skipStep();
    void retry();

private:
    QCoro::Task<void> readStep() override;
    QCoro::Task<void> commitEmpty();
    QCoro::Task<void> handleConnect(QString provider);
    QCoro::Task<void> handleAssistedRequest(QString category);
    QCoro::Task<void> commit(QStringList providers, bool skipped);
    QStringList connectedNativeProviders() const;
    void render() override;
    QWidget *buildList();

    QList<ConditionalConnectionGap> m_gaps;
    std::optional<QString> m_requesting;
    QSet<QString> m_requested;
    bool m_emptyCommitFailed = false;
};
