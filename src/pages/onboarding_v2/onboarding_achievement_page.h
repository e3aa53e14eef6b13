#pragma once

#include "models/onboarding/walker_records.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class ElegantLabel;
class KitButtonBase;
class DioClient;
class OnboardingWalkerApi;
namespace stepframe {
struct Frame;
}

// The walk's "achievement-proposal"/"pick" step: the outcomes the assistant
// proposes to take off the user's plate, all ticked under the master row
// "Be my Chief of Staff". Continue commits the ticked outcomes' types; with
// nothing proposed the step is skipped on its own. Both return to the walker.
class OnboardingAchievementPage : public QWidget
{
    Q_OBJECT

public:
    enum class View { loading, error, empty, list };

    explicit OnboardingAchievementPage(DioClient &http, QWidget *parent = nullptr);
    ~OnboardingAchievementPage() override;

    // The master row's second line for that many outcomes.
    static QString masterSubtitle(int count);
    // The line above the master row; none from four outcomes up.
    static std::optional<QString> foundLine(int count);
    // The confidence dot's colour; none at 0 or below.
    static std::optional<QColor> confidenceColor(double confidence);

    View view() const;
    const QList<AchievementProposalEntry> &proposals() const { return m_proposals; }
    const QList<int> &selected() const { return m_selected; }
    bool chiefOfStaff() const { return m_all; }
    bool isSaving() const { return m_saving; }
    bool hasCommitError() const { return m_commitFailed; }
    bool canContinue() const;
    // The picked types in tick order, without empty ones or repeats.
    QStringList picks() const;

    void toggleProposal(int index, std::optional<bool> ticked);
    void toggleChiefOfStaff(std::optional<bool> ticked);
    void onContinue();
    void skipStep();
    void retry();

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> skipAchievement();
    // Sends the picks or the skip, then back to the walker; a failure keeps the page.
    QCoro::Task<void> send(QCoro::Task<void> sending);
    void rebuild();
    void refreshTicks();
    void refreshFooter();

    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::unique_ptr<stepframe::Frame> m_frame;
    QList<AchievementProposalEntry> m_proposals;
    // Insertion-ordered positions.
    QList<int> m_selected;
    bool m_all = true;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    bool m_saving = false;
    bool m_commitFailed = false;
    ElegantLabel *m_hint = nullptr;
    KitButtonBase *m_continue = nullptr;
};
