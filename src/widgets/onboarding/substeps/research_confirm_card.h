#pragma once

#include "models/onboarding/walker_records.h"
#include "widgets/onboarding/onboarding_flavor_strip.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DictationEngine;
class ElegantLabel;
class ElegantTextField;
class KeyedTweens;
class OnboardingWalkerApi;
class PamperingHookStrip;
class PrimaryButton;
class QVBoxLayout;
class VoiceDictationController;

struct ResearchConfirmParams
{
    QString moduleId;
    QString substepId;
    // The error view's heading.
    QString title;
    // Shown under the introduction when the look-up sends no summary.
    std::optional<QString> description;
    std::function<void()> onCommitted;
    // The walker client the look-up and the commit go through; never null.
    std::shared_ptr<OnboardingWalkerApi> api;
    // The dictation the microphone drives; none shows no microphone.
    DictationEngine *dictation = nullptr;
    // The persona whose loading lines the loading view shows.
    std::function<std::optional<FlavorPersona>()> persona;
};

// Confirms what a quick web look-up found about the user: candidate chips to
// keep or drop, a free-text box that can be dictated, and "Continue", which
// commits {"pickedCandidates": [labels], "freeText"?} itself. What the user
// kept and typed survives a failed commit: after "Retry" the same picks
// stand where their candidates come back.
class ResearchConfirmCard : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { loading, ready, error };
    static constexpr double kKeptFrom = 0.6;

    explicit ResearchConfirmCard(ResearchConfirmParams params, QWidget *parent = nullptr);
    ~ResearchConfirmCard() override;

    Phase phase() const { return m_phase; }
    bool isSaving() const { return m_saving; }
    QSet<QString> picked() const { return m_picked; }
    QString freeText() const;
    void setFreeText(const QString &text);
    QWidget *chip(const QString &id) const;
    // A chip's look follows its keeping over this, on the tween
    // "candidate-" + id (1 = kept).
    static constexpr int kChipChangeMs = 150;
    KeyedTweens *tweens() const { return m_tweens; }
    PrimaryButton *continueButton() const { return m_continue; }
    ElegantTextField *freeTextField() const { return m_field; }
    QString errorText() const;
    // The texts of the confirmation view, top to bottom.
    QStringList shownTexts() const;

    void fetch();
    void toggle(const QString &id);
    void submit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> runFetch();
    QCoro::Task<void> runCommit(QJsonObject body);
    void showPhase(Phase phase);
    void buildReady();
    void refreshChips();
    void onVoiceChanged();

    ResearchConfirmParams m_params;
    Phase m_phase = Phase::loading;
    bool m_started = false;
    bool m_saving = false;
    int m_serial = 0;
    std::optional<SubstepGenerateResult> m_result;
    QSet<QString> m_picked;
    // Set by a failed commit: the picks to keep through the next load.
    std::optional<QSet<QString>> m_keptAfterFailure;
    QString m_error;
    std::optional<QString> m_lastVoiceError;

    QVBoxLayout *m_stack = nullptr;
    PamperingHookStrip *m_hooks = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorView = nullptr;
    ElegantLabel *m_errorLine = nullptr;
    QWidget *m_readyView = nullptr;
    QVBoxLayout *m_readyColumn = nullptr;
    QWidget *m_readyBody = nullptr;
    QHash<QString, QList<QWidget *>> m_chips;
    KeyedTweens *m_tweens = nullptr;
    QWidget *m_inputArea = nullptr;
    ElegantTextField *m_field = nullptr;
    QWidget *m_waveform = nullptr;
    QWidget *m_mic = nullptr;
    PrimaryButton *m_continue = nullptr;
    VoiceDictationController *m_voice = nullptr;
};
