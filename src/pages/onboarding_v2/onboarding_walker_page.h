#pragma once

#include "data/persona_catalog.h"
#include "models/onboarding/pending_category_review.h"
#include "models/onboarding/substep.h"
#include "models/onboarding/walker_records.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class OnboardingChromeShell;
class OnboardingProgressStrip;
class OnboardingWalkerApi;
class QVBoxLayout;

// What the walker remembers between its visits: the step page it last sent
// the user to, and the walk's position then. A step page that comes straight
// back without the walk having moved (an empty list, an empty commit that
// failed) would otherwise be reopened for ever; the second such arrival stops
// on an error with a way on instead. One for the application, kept by the
// route that makes the walker.
class WalkerHopMemory
{
public:
    struct Hop
    {
        QString route;
        QString moduleId;
        QString substepId;
        int completed = 0;
        bool operator==(const Hop &) const = default;
    };

    // True when `hop` repeats the last one; remembers it either way.
    bool repeats(const Hop &hop);
    void forget() { m_last.reset(); }

private:
    std::optional<Hop> m_last;
};

struct OnboardingWalkerPageParams
{
    // None makes the client on the demonstration run's transport when one is
    // set, else on the page's client.
    std::shared_ptr<OnboardingWalkerApi> api;
    // The role the persona pick recorded on this device, for the loading
    // view's lines; none shows the skeleton alone.
    std::function<std::optional<PersonaRole>()> pickedRole;
    // None remembers nothing, so no loop is caught.
    std::shared_ptr<WalkerHopMemory> hops;
};

// The hub of the server-driven setup walk at "/onboarding/walker". Every time
// it opens it reads the walk's position and does one thing: finishes the walk,
// sends a user without a persona to the persona pick, hands a step with a page
// of its own over to that page, or shows the step here as a card and commits
// the card's answer. Back is always a step back on the service.
class OnboardingWalkerPage : public QWidget
{
    Q_OBJECT

public:
    enum class View { loading, substep, reviews, error };

    static constexpr int kMaxBodyWidth = 1008;
    static const QString kCommitFailure;

    explicit OnboardingWalkerPage(DioClient &http, OnboardingWalkerPageParams params = {}, QWidget *parent = nullptr);
    ~OnboardingWalkerPage() override;

    // The step's own page, or none when the step is shown here. Module ids
    // are compared exactly.
    static std::optional<QString> routeForOffloadSubstep(const WalkerCurrentSubstep &substep);
    // The wire answer type and configuration a module step's card gets: a
    // nested "config" map wins, and its non-empty "answerType" with it.
    static std::pair<QString, QJsonObject> cardInput(const WalkerCurrentSubstep &substep);
    // The reviews a commit's reply asks the user to confirm.
    static QList<PendingCategoryReview> pendingReviewsIn(const QJsonObject &reply);

    View view() const { return m_view; }
    bool isBusy() const { return m_busy; }
    bool showsBack() const { return m_showBack; }
    const std::optional<WalkerState> &walkerState() const { return m_state; }
    // The error line as shown ("Bad state: …" for a failed commit).
    QString errorText() const { return m_errorText; }
    // Whether the error is a step page that keeps coming back.
    bool errorIsLoop() const { return m_loop.has_value(); }
    const QList<PendingCategoryReview> &pendingReviews() const { return m_pendingReviews; }
    // What stands under the title: the card, panel, banner or placeholder.
    QWidget *stepView() const { return m_stepView; }
    OnboardingChromeShell *chrome() const { return m_chrome; }

    void refreshState();
    void handleBack();
    void handleCommit(const SubstepResult &result);

protected:
    // The mouse's back button is the desktop's back gesture: a step back on
    // the service, never leaving the page.
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<void> refresh();
    QCoro::Task<void> routeToComplete();
    QCoro::Task<void> commit(SubstepResult result);
    QCoro::Task<void> back();
    QCoro::Task<void> markIntroCompleteAndRefresh();
    void dispatch(const WalkerState &state);
    void onCategoryReviewComplete();
    void skipLoopingStep();

    void rebuild();
    QWidget *buildBody();
    QWidget *buildError();
    QWidget *buildSubstep(const WalkerCurrentSubstep &substep);
    QWidget *renderSubstep(const WalkerCurrentSubstep &substep);
    QWidget *buildLoading();

    DioClient &m_http;
    OnboardingWalkerPageParams m_params;
    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::optional<WalkerState> m_state;
    bool m_busy = false;
    bool m_showBack = true;
    std::optional<QString> m_error;
    QString m_errorText;
    std::optional<WalkerHopMemory::Hop> m_loop;
    QList<PendingCategoryReview> m_pendingReviews;
    View m_view = View::loading;
    // A module card whose commit failed: kept, hidden, so Retry on the same
    // substep brings the user's answer back rather than a blank card.
    QPointer<QWidget> m_keptCard;
    QString m_keptCardKey;

    OnboardingChromeShell *m_chrome = nullptr;
    OnboardingProgressStrip *m_progress = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_stepView;
};
