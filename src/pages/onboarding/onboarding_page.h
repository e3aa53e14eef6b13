#pragma once

#include "providers/onboarding_provider.h"
#include "widgets/onboarding/onboarding_progress.h"
#include "widgets/onboarding/onboarding_step_card.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ChromeIconButton;
class DioClient;
class ElegantLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace proposal_fields {
class ChoiceChip;
}

// The first, step-list onboarding at "/onboarding": the user's setup
// progress and the card of the step the server is on, with the step's
// answer, skip and retry, and a menu to leave onboarding for now or for
// good. Once the server reports the onboarding completed the page moves on
// to "/onboarding/summary", once.
class OnboardingPage : public QWidget
{
    Q_OBJECT
public:
    using ProviderFactory = std::function<std::unique_ptr<OnboardingProvider>()>;

    enum class BodyState { loading, error, empty, step, allDone };

    // One holder per showing of the page, made here and disposed with it.
    explicit OnboardingPage(ProviderFactory makeProvider, QWidget *parent = nullptr);
    ~OnboardingPage() override;

    // With the user's profile, read over `http`, for the prefill.
    static ProviderFactory defaultProvider(DioClient &http);

    OnboardingProvider &provider() const { return *m_provider; }
    BodyState bodyState() const { return m_bodyState; }
    OnboardingStepCard *stepCard() const { return m_stepCard; }
    OnboardingProgress *progressHeader() const { return m_progress; }
    ChromeIconButton *optionsButton() const { return m_options; }
    QLineEdit *linkedinField() const { return m_linkedin; }
    // The step whose card is shown, else none.
    std::optional<QString> shownStepId() const;

    void submitInput(const QString &stepId, const QString &text);
    void skipStep(const QString &stepId);
    void retryStep(const QString &stepId);
    void skipForNow();
    void dontShowAgain();
    void openOptions();

private:
    QCoro::Task<void> runSubmit(QString stepId, QString text);
    QCoro::Task<void> runSkip(QString stepId);
    QCoro::Task<void> runRetry(QString stepId);
    QCoro::Task<void> runDontShowAgain();
    void refresh();
    std::optional<OnboardingStep> stepToShow() const;
    QWidget *platformSelection();
    void refreshPlatformSelection();
    void goHome();
    void toastFailure(const QString &fallback);

    std::unique_ptr<OnboardingProvider> m_provider;
    BodyState m_bodyState = BodyState::loading;
    bool m_leftForSummary = false;
    // What the user sent for a step whose submit failed: the card built for
    // that step again (after "Try Again") starts from it.
    QHash<QString, QString> m_unsent;
    ChromeIconButton *m_options;
    QStackedWidget *m_stack;
    QWidget *m_loading;
    QWidget *m_error;
    ElegantLabel *m_errorText = nullptr;
    QScrollArea *m_scroll;
    QVBoxLayout *m_content;
    QPointer<OnboardingProgress> m_progress;
    QPointer<OnboardingStepCard> m_stepCard;
    QPointer<QWidget> m_allDone;
    QPointer<QWidget> m_platforms;
    QPointer<proposal_fields::ChoiceChip> m_twitterChip;
    QPointer<proposal_fields::ChoiceChip> m_linkedinChip;
    QPointer<QWidget> m_linkedinBox;
    QPointer<QLineEdit> m_linkedin;
};
