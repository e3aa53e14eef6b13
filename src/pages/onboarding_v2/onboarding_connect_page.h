#pragma once

#include "models/oauth_connection.h"
#include "models/onboarding/walker_records.h"
#include "pages/onboarding_v2/onboarding_connection_step_page.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class KeyedTweens;
class KitTimer;
class DioClient;
class OnboardingWalkerApi;

// The walk's "connect" step ("Where do you post?"): the accounts that suit
// the persona, each connected through the web sign-in, the LinkedIn page
// choice when a login manages several, and the server's post reading
// started as soon as something is connected. Continue commits the connected
// providers; skip commits an empty, skipped answer.
class OnboardingConnectPage : public OnboardingConnectionStepPage
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kJustConnectedFor { 3200 };
    // The "Reading your recent posts now." marker's fade and a page chip's
    // change of look.
    static constexpr int kMarkerFadeMs = 280;
    static constexpr int kChipChangeMs = 150;

    // The connections are read and made over `http`.
    explicit OnboardingConnectPage(DioClient &http, QWidget *parent = nullptr);
    OnboardingConnectPage(DioClient &http, std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent = nullptr);
    ~OnboardingConnectPage() override;

    const QList<PersonaConnectionEntry> &entries() const { return m_entries; }
    bool isConnected(const QString &provider) const;
    bool canContinue() const;
    QString continueHint() const;
    std::optional<QString> connectingProvider() const { return m_connecting; }
    std::optional<QString> justConnected() const { return m_justConnected; }
    bool linkedInConfirmed() const { return m_linkedInConfirmed; }
    bool linkedInNeedsSelection() const { return m_linkedInNeedsSelection; }
    std::optional<QString> selectedCompanySlug() const { return m_selectedSlug; }
    std::optional<QString> linkedInError() const { return m_linkedInError; }
    KeyedTweens *tweens() const { return m_tweens; }

    // The page's actions, as its controls run them.
    void connectProvider(const QString &provider);
    void selectCompany(const QString &slug);
    void confirmCompany();
    void continueStep();
    void skipStep();
    void retry();

private:
    QCoro::Task<void> readStep() override;
    QCoro::Task<QString> resolveProfessionType() const;
    QCoro::Task<void> handleConnect(QString provider);
    QCoro::Task<void> fetchLinkedInCompanies();
    QCoro::Task<void> confirmLinkedInCompany();
    QCoro::Task<void> commit(QStringList providers, bool skipped);
    void startScrape();
    bool linkedInOutstanding() const;
    void render() override;
    QWidget *buildList();

    KeyedTweens *m_tweens;
    QList<PersonaConnectionEntry> m_entries;
    bool m_scrapeTriggered = false;
    std::optional<QString> m_justConnected;
    std::unique_ptr<KitTimer> m_flashTimer;
    bool m_linkedInLoading = false;
    bool m_linkedInNeedsSelection = false;
    QList<LinkedInCompanyOption> m_linkedInOptions;
    std::optional<QString> m_selectedSlug;
    bool m_linkedInConfirmed = false;
    bool m_linkedInSaving = false;
    std::optional<QString> m_linkedInError;
};
