#pragma once

#include "models/onboarding/goal_proposal_item.h"
#include "models/onboarding/walker_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class KeyedTweens;
class KitTimer;
class OnboardingProgressStrip;
class OnboardingWalkerApi;
class QLineEdit;
class QVBoxLayout;

struct OnboardingGoalsParams
{
    // None makes a client on the demonstration run's transport when one is
    // set, else on the page's client.
    std::shared_ptr<OnboardingWalkerApi> api;
    // Now; tests move it on by hand. None is the system clock.
    std::function<QDateTime()> clock;
    // Setting goals up can take the server long: the commit waits this long.
    std::chrono::milliseconds commitSendTimeout { 30000 };
    std::chrono::milliseconds commitReceiveTimeout { 90000 };
};

// The walker's goals step, "What should we aim for?": the server's goal
// proposals grouped by subject plus "For you", the confident ones ticked,
// goals of the user's own, and Continue committing them. While the server
// is still personalising, the page shows a crafting view for up to 45 s and
// then the starting points, re-reading the walker state on a schedule; new
// suggestions never replace a choice the user has started on. A commit that
// times out is followed by walker reads until the server has moved on.
class OnboardingGoalsPage : public QWidget
{
    Q_OBJECT

public:
    enum class Body { loading, crafting, error, list };

    static constexpr char kModule[] = "goal-proposal";
    static constexpr char kSubstep[] = "pick";
    static constexpr char kUngroupedPrefix[] = "__ungrouped:";
    static constexpr double kTickedFrom = 0.7;
    static constexpr std::chrono::seconds kPersonalizeBudget { 45 };
    static constexpr std::chrono::milliseconds kFastRefetch { 5000 };
    static constexpr std::chrono::milliseconds kSlowRefetch { 30000 };
    static constexpr int kMaxRefetches = 20;
    static constexpr std::chrono::milliseconds kCommitPoll { 3000 };
    static constexpr int kMaxCommitPolls = 20;
    static constexpr int kSoftCap = 5;
    static constexpr int kShimmerMs = 1600;
    // A card's background and border, and a group's fold indicator, change over this.
    static constexpr int kCardChangeMs = 150;

    explicit OnboardingGoalsPage(DioClient &http, OnboardingGoalsParams params = {}, QWidget *parent = nullptr);
    ~OnboardingGoalsPage() override;

    static QList<GoalProposalGroup> parseGroups(const QJsonObject &config);
    static QList<GoalProposalItem> parseUngrouped(const QJsonObject &config);
    static QString groupedKey(const QString &subjectId, int position);
    static QString ungroupedKey(int position);
    static QSet<QString> defaultSelectionFor(
        const QList<GoalProposalGroup> &groups, const QList<GoalProposalItem> &ungrouped);

    Body body() const { return m_bodyMode; }
    QString title() const { return m_title; }
    const QList<GoalProposalGroup> &groups() const { return m_groups; }
    const QList<GoalProposalItem> &ungrouped() const { return m_ungrouped; }
    bool allowsCustom() const { return m_allowCustom; }
    QSet<QString> selected() const { return m_selected; }
    QStringList customGoals() const { return m_custom; }
    QLineEdit *customField() const { return m_customField; }
    bool isPersonalizing() const { return m_personalizing; }
    bool showsStartingPointsBanner() const { return m_banner; }
    bool freshSuggestionsReady() const { return m_freshReady; }
    bool hasInteracted() const { return m_interacted; }
    int refetchAttempts() const { return m_refetchAttempts; }
    bool refetchScheduled() const;
    // A personalisation re-read or a commit poll is waiting for its answer.
    bool isRefetching() const { return m_refetching; }
    bool isPolling() const { return m_pollsInFlight > 0; }
    std::optional<std::chrono::milliseconds> nextRefetchIn() const { return m_nextRefetch; }
    bool isSubmitting() const { return m_submitting; }
    bool isStillCommitting() const { return m_stillCommitting; }
    int commitPolls() const { return m_pollTicks; }
    bool withinPersonalizeBudget() const;
    int totalSelected() const { return int(m_selected.size() + m_custom.size()); }
    bool canContinue() const;
    // The footer's line ("" when none) and the button's text.
    QString footerHint() const;
    QString continueText() const;
    bool showsSoftCapNote() const { return totalSelected() > kSoftCap; }
    QString errorText() const { return m_error.value_or(QString()); }
    QSet<QString> collapsedSubjects() const { return m_collapsed; }
    bool forYouCollapsed() const { return m_forYouCollapsed; }
    // The texts of the list as shown, top to bottom (headers, cards, notes).
    QStringList shownTexts() const;
    // The list's motion: "goal-card-" + selection key for a card's look,
    // "goal-fold-" + subject id (or "goal-fold-for-you") for a group's
    // indicator, 1 when folded.
    KeyedTweens *tweens() const { return m_tweens; }

    // What the page's controls run.
    void retryBootstrap();
    void toggleKey(const QString &key);
    void addCustomItem();
    void removeCustomItem(int index);
    void applyFreshSuggestions();
    void toggleGroup(const QString &subjectId);
    void toggleForYou();
    void continueCommit();

signals:
    void changed();

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> refetchPersonalized();
    QCoro::Task<void> runCommit();
    QCoro::Task<void> pollOnce();
    void scheduleNextPersonalize();
    void startCommitPolling();
    void stopCommitPolling();
    void armPoll();
    void markInteracted();
    QDateTime now() const;
    void message(const QString &text);

    void refresh();
    void showBody(Body body);
    void rebuildList();
    void refreshFooter();

    OnboardingGoalsParams m_params;
    std::shared_ptr<OnboardingWalkerApi> m_api;
    KeyedTweens *m_tweens;

    QString m_title;
    QList<GoalProposalGroup> m_groups;
    QList<GoalProposalItem> m_ungrouped;
    bool m_allowCustom = true;
    QSet<QString> m_selected;
    QStringList m_custom;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_submitting = false;
    bool m_stillCommitting = false;
    std::unique_ptr<KitTimer> m_refetchTimer;
    std::optional<std::chrono::milliseconds> m_nextRefetch;
    std::unique_ptr<KitTimer> m_pollTimer;
    int m_pollTicks = 0;
    int m_pollsInFlight = 0;
    bool m_refetching = false;
    int m_refetchAttempts = 0;
    std::optional<QDateTime> m_personalizeStart;
    bool m_personalizing = false;
    bool m_interacted = false;
    bool m_banner = false;
    std::optional<QDateTime> m_generationStart;
    bool m_freshReady = false;
    std::optional<QList<GoalProposalGroup>> m_pendingGroups;
    std::optional<QList<GoalProposalItem>> m_pendingUngrouped;
    QSet<QString> m_collapsed;
    std::optional<WalkerProgress> m_progress;
    bool m_forYouCollapsed = false;
    // Overlapping reads: a start-up and a re-read may both be in flight;
    // only the newest one's answer applies.
    int m_readSerial = 0;

    Body m_bodyMode = Body::loading;
    OnboardingProgressStrip *m_progressStrip = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    QWidget *m_bodyWidget = nullptr;
    QVBoxLayout *m_listSlot = nullptr;
    QWidget *m_listPart = nullptr;
    QWidget *m_addField = nullptr;
    QLineEdit *m_customField = nullptr;
    QWidget *m_softCap = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_footerHint = nullptr;
    QWidget *m_continue = nullptr;
};
