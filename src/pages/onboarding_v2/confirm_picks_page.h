#pragma once

#include "models/onboarding/walker_records.h"
#include "pages/onboarding_v2/walker_step_support.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class KeyedTweens;
class DioClient;
class OnboardingWalkerApi;
class QVBoxLayout;
namespace stepframe {
struct Frame;
}
namespace confirmviews {
class TickCard;
}

// What the walk's confirm steps with ticked proposals have alike: the step
// frame with its progress strip, the first read of the walk behind the
// skeleton (its failure shown with Retry), the kept ids, the cards' tints,
// and the answer sent with the Saving… look before the walk goes on (a
// failure says so in a toast and keeps what the user chose).
class ConfirmPicksPage : public QWidget
{
    Q_OBJECT

public:
    enum class View { loading, error, empty, list };

    ~ConfirmPicksPage() override;

    QString title() const { return m_title; }
    const QStringList &kept() const { return m_kept; }
    bool isSaving() const { return m_saving; }

    void toggleProposal(const QString &id);
    void onSkip();
    void retry();
    // The cards' tints, keyed by the card prefix and the id, so a test can
    // run their clock.
    KeyedTweens *tweens() const { return m_tweens; }

protected:
    // The names the page's background tasks go by in the log (literals).
    struct TaskNames
    {
        const char *load;
        const char *commit;
        const char *skip;
    };
    // `module`'s "confirm" substep; a card's object name is `cardPrefix` and
    // its proposal's id. The page's own constructor then shows the loading
    // look and starts the read (rebuild, retry).
    ConfirmPicksPage(
        DioClient &http, QString module, QString cardPrefix, QString defaultTitle, TaskNames names, QWidget *parent);

    // Shows the step, or the load's state, as it stands.
    virtual void rebuild() = 0;
    // The page's first read: load with the page's reading of the state.
    virtual QCoro::Task<void> bootstrap() = 0;
    // Reads the walk behind the loading look; `apply` takes the state while
    // the walk stands on the page's module.
    QCoro::Task<void> load(std::function<void(const WalkerState &)> apply);
    // Continue's answer on its way, unless the page is saving or loading.
    void sendPicks(QJsonObject answer);
    // Loading while the read runs; its failure when nothing is loaded;
    // empty when nothing is shown; else the list.
    View viewOf(bool nothingLoaded, bool nothingShown) const;
    // Empties the step's column and, while `view` is loading or failed,
    // shows that look (the failure under `failureHeading`, with Retry): the
    // column to fill, or null when the look took the step.
    QVBoxLayout *startRebuild(View view, const QString &failureHeading);
    // The step with nothing to pick: `heading` and `line` over `extra` (when
    // given) and `continueLabel`'s button, which skips the step (inert while
    // saving).
    void addEmptyView(QVBoxLayout *column, const QString &heading, const QString &line, const QString &continueLabel,
        QWidget *extra = nullptr);
    // A proposal's card at the column's end, its tint following its tick.
    void addCard(QVBoxLayout *column, confirmviews::TickCard *card);
    // The step's footer: Continue (inert while saving or loading) and
    // "Skip for now" (inert while saving).
    void addFooter(QVBoxLayout *column, std::function<void()> onContinue);

    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::unique_ptr<stepframe::Frame> m_frame;
    KeyedTweens *m_tweens;
    QString m_title;
    // Insertion-ordered: a re-ticked id goes to the end.
    QStringList m_kept;
    walkerstep::StepLoad m_load;
    bool m_saving = false;
    std::optional<WalkerProgress> m_progress;

private:
    QCoro::Task<void> commit(QJsonObject answer, QString failureMessage);

    QString m_module;
    QString m_cardPrefix;
    TaskNames m_names;
};
