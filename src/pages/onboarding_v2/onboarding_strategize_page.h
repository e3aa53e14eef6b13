#pragma once

#include "models/onboarding/strategize_records.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ChatService;
class ArtifactPanelController;
class DioClient;
class Navigator;
class NoticeSink;
class CrossFadeSlot;
class DictationEngine;
class EmbeddedSetupSessionCanvas;
class GoalSessionController;
class OnboardingBusyButton;
class OnboardingStrategizeApi;
class ElegantLabel;
class KeyedTweens;
class QVBoxLayout;

// The strategize step of the setup walk ("/onboarding/strategize"): one
// planning conversation with the assistant per committed goal, shown one
// goal at a time with a dot per goal. The user locks each goal's strategy
// in from its draft card, or skips it; once every goal is resolved,
// "Continue" commits the step and the walk goes on. Sessions are kept per
// goal position for as long as the page is shown.
class OnboardingStrategizePage : public QWidget
{
    Q_OBJECT

public:
    struct Deps
    {
        // None: a client over the page's HTTP client.
        std::shared_ptr<const OnboardingStrategizeApi> api;
        // The planning chats' microphone.
        DictationEngine *dictation = nullptr;
        // "Skip this goal?": true only for "Skip"; the kit's dialog when unset.
        std::function<QCoro::Task<std::optional<bool>>(QWidget *context)> confirmSkip;
        // Made for each planning chat; tests may hand in their own.
        std::function<ChatService *(QObject *parent)> makeChatService;
        // Where the planning chats' links open; none: nowhere.
        Navigator *navigator = nullptr;
        // The side panel the planning chats' documents open in; none: they
        // open outside.
        ArtifactPanelController *panel = nullptr;
        // Where the planning chats' toasts go; none: they are dropped.
        NoticeSink *notices = nullptr;
    };

    OnboardingStrategizePage(DioClient &http, Deps deps, QWidget *parent = nullptr);
    ~OnboardingStrategizePage() override;

    static constexpr int kExpandedWidth = 840;
    // The full and the one-line header cross-fade over this as it folds.
    static constexpr int kHeaderFadeMs = 200;

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &loadError() const { return m_error; }
    const QList<StrategizeGoalEntry> &goals() const { return m_goals; }
    int activeIndex() const { return m_activeIndex; }
    bool isCommitting() const { return m_committing; }
    const std::optional<QString> &commitError() const { return m_commitError; }
    int resolvedCount() const;
    bool allResolved() const;
    // The controller in a goal position's slot, if made yet.
    GoalSessionController *controllerAt(int index) const;
    // The planning chat shown now, if any.
    EmbeddedSetupSessionCanvas *canvas() const;
    OnboardingBusyButton *continueButton() const { return m_continue; }
    CrossFadeSlot *headerSlot() const { return m_headerSlot; }
    KeyedTweens *tweens() const { return m_tweens; }
    // "<resolved> of <total> planned", and the collapsed header's line.
    QString progressText() const;
    QString collapsedHeaderText() const;

    // The actions behind the page's controls, for the keyboard-free paths
    // and tests.
    QCoro::Task<void> loadGoals();
    void onDotTapped(int index);
    QCoro::Task<void> onSkipActiveTapped();
    QCoro::Task<void> onSkipGoal(QString goalId);
    QCoro::Task<void> onGoalRatified(QString goalId);
    QCoro::Task<void> onCommit();
    void toggleHeader();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GoalSessionController *controllerFor(int index);
    void growControllers(int count);
    void activateGoal(int index);
    QCoro::Task<void> refreshGoals();
    std::optional<int> firstUnresolved() const;

    void render();
    void renderHeader();
    void renderSessionBody();
    void renderFooter();
    QWidget *buildSessionBody(GoalSessionController *controller, const StrategizeGoalEntry &goal);
    void replaceIn(QVBoxLayout *slot, QWidget *&current, QWidget *next);
    int canvasAvailableHeight() const;

    DioClient &m_http;
    Deps m_deps;
    std::shared_ptr<const OnboardingStrategizeApi> m_api;
    // The goal dots' motion, kept across the header's rebuilds.
    KeyedTweens *m_tweens;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<StrategizeGoalEntry> m_goals;
    int m_activeIndex = 0;
    QList<QPointer<GoalSessionController>> m_controllers;
    bool m_committing = false;
    std::optional<QString> m_commitError;
    bool m_headerCollapsed = false;
    bool m_wide = false;

    // What the page shows now: the skeleton, the load error or the content.
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_shown = nullptr;
    enum class Shown { none, loading, error, content } m_shownKind = Shown::none;
    QWidget *m_content = nullptr;
    CrossFadeSlot *m_headerSlot = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_area = nullptr;
    QVBoxLayout *m_areaSlot = nullptr;
    QWidget *m_session = nullptr;
    // What the session body was built for: the goal position, the
    // controller's state and conversation (a new one gets a new canvas).
    QString m_sessionKey;
    QPointer<EmbeddedSetupSessionCanvas> m_canvas;
    ElegantLabel *m_commitErrorLine = nullptr;
    ElegantLabel *m_hint = nullptr;
    OnboardingBusyButton *m_continue = nullptr;
};
