#pragma once

#include "data/persona_catalog.h"
#include "models/onboarding/pampering_hook.h"
#include "models/onboarding/walker_records.h"
#include "widgets/onboarding/operates_candidates_card.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class DictationEngine;
class KitTimer;
class OnboardingProgressStrip;
class OnboardingWalkerApi;
class QPlainTextEdit;
class QTextDocument;
class QVBoxLayout;
class ResearchDrafts;
class VoiceDictationController;

struct OnboardingResearchParams
{
    // None makes a client on the demonstration run's transport when one is
    // set, else on the page's client.
    std::shared_ptr<OnboardingWalkerApi> api;
    // The session's store of what the user typed; none keeps nothing.
    std::shared_ptr<ResearchDrafts> drafts;
    // The dictation the shared box's microphone drives; none shows no
    // microphone.
    DictationEngine *dictation = nullptr;
    // The role picked earlier on this device; none (or no answer) researches
    // for "OTHER".
    std::function<QCoro::Task<std::optional<PersonaRole>>()> pickedRole;
    // Tracks one place research found; none hides the operates card.
    OperatesCandidatesCard::AddOperates addOperates;
};

// The walker's research step: what the assistant found about the user, one
// editable bullet section per research piece of their profession. Every
// piece is generated at once and each answer replaces only its own section,
// so the user can type in one while the others land. Continue commits every
// open piece in order, then returns to the walker.
class OnboardingResearchPage : public QWidget
{
    Q_OBJECT

public:
    enum class SectionStatus { loading, ready, error };
    enum class PieceState { lookingIntoIt, good, thin, couldNotFind, troubleLoading };
    enum class Body { loading, error, identity, list };

    static constexpr int kMaxRetries = 2;
    static constexpr std::chrono::milliseconds kRetryStep { 500 };
    static constexpr int kMaxHooks = 6;
    static constexpr double kHookConfidence = 0.6;
    static constexpr std::chrono::milliseconds kHookShown { 3200 };
    static constexpr std::chrono::milliseconds kHookGap { 320 };
    static constexpr int kWideControlsFrom = 380;
    static constexpr char kInterviewRoute[] = "/onboarding/research/interview";
    static constexpr char kOwnRoute[] = "/onboarding/research";

    explicit OnboardingResearchPage(DioClient &http, OnboardingResearchParams params = {}, QWidget *parent = nullptr);
    ~OnboardingResearchPage() override;

    // The lines of a section's text without their bullet marks, blank lines
    // dropped; and the same lines written back as "- " bullets.
    static QStringList parseBullets(const QString &text);
    static QString asBulletLines(const QString &text);
    static PieceState pieceStateOf(SectionStatus status, const std::optional<SubstepGenerateResult> &result);
    static bool needsChoice(PieceState state) { return state >= PieceState::thin; }
    // The role the persona pick stored on this device under "role".
    static QCoro::Task<std::optional<PersonaRole>> pickedRoleOnThisDevice();

    Body body() const { return m_body; }
    QString errorText() const;
    bool isIdentityPending() const { return m_awaitingIdentity; }
    QStringList pieceIds() const;
    std::optional<SectionStatus> sectionStatus(const QString &pieceId) const;
    std::optional<PieceState> pieceState(const QString &pieceId) const;
    QString sectionText(const QString &pieceId) const;
    // The editor of an open section (none while it shows a compact row).
    QPlainTextEdit *sectionEditor(const QString &pieceId) const;
    QWidget *sectionCard(const QString &pieceId) const;
    bool showsLooksRight(const QString &pieceId) const;
    bool retryAllowed(const QString &pieceId) const;
    QSet<QString> skipped() const { return m_skipped; }
    QSet<QString> locked() const { return m_locked; }
    QSet<QString> confirmed() const { return m_confirmed; }
    QPlainTextEdit *freeTextEdit() const { return m_freeText; }
    QString continueLabel() const;
    bool isCommitting() const { return m_committing; }
    std::optional<QString> shownHook() const;
    int hooksShown() const { return m_hooksShown; }
    OnboardingProgressStrip *progressStrip() const { return m_progressStrip; }
    bool showsOperatesCard() const;
    QString summaryText() const;

    // What the page's controls run.
    void retryBootstrap();
    void looksRight(const QString &pieceId);
    void reopenConfirmed(const QString &pieceId);
    void answerPiece(const QString &pieceId);
    void retryPiece(const QString &pieceId);
    void skipPiece(const QString &pieceId);
    void unskipPiece(const QString &pieceId);
    void reopenLocked(const QString &pieceId);
    void proceedAfterIdentity();
    void submitContextAndProceed(const QString &text);
    void continueCommit();

signals:
    // After any change of what the page shows; tests wait on it.
    void changed();

private:
    struct Section
    {
        SectionStatus status = SectionStatus::loading;
        QTextDocument *controller = nullptr;
        std::optional<SubstepGenerateResult> result;
        std::optional<QString> generatedText;
    };

    QCoro::Task<void> bootstrap();
    QCoro::Task<void> loadSection(ResearchSubstepEntry piece, bool force);
    QCoro::Task<void> runContinue();
    QCoro::Task<void> retrySection(ResearchSubstepEntry piece);
    QCoro::Task<void> runSkipCommit(QString pieceId);
    QCoro::Task<void> runContext(QString text);
    void startLoad(const ResearchSubstepEntry &piece, bool force);
    void startOpenLoads();
    void showAutoSkipPrompt(const ResearchSubstepEntry &piece);
    void goToInterview(const QString &substepId, const QString &returnTo);
    void enqueueHooks(const QList<QJsonValue> &raw);
    void maybeShowNextHook();
    void beginHookFadeOut();
    void setHook(std::optional<PamperingHook> hook, bool visible);
    QTextDocument *newController(const QString &text = {});
    std::optional<ResearchSubstepEntry> piece(const QString &pieceId) const;
    QList<ResearchSubstepEntry> committablePieces() const;
    void keepDrafts();

    void showBody(Body body);
    void buildList();
    void refreshList();
    void refreshSection(const QString &pieceId);
    void refreshContinue();
    void onVoiceChanged();

    OnboardingResearchParams m_params;
    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::optional<PersonaRole> m_role;

    QList<ResearchSubstepEntry> m_pieces;
    QHash<QString, Section> m_sections;
    std::optional<OperatesCandidates> m_operates;
    bool m_operatesResolved = false;
    std::optional<WalkerProgress> m_progress;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_committing = false;
    std::optional<int> m_committedCount;
    bool m_committed = false;
    bool m_awaitingIdentity = false;
    std::optional<IdentityHint> m_identityHint;
    QSet<QString> m_confirmed;
    QHash<QString, int> m_retryCounts;
    QSet<QString> m_retrying;
    QSet<QString> m_skipped;
    QSet<QString> m_autoSkipPrompted;
    QMap<QString, ResearchPieceStatus> m_researchStatuses;
    QSet<QString> m_locked;
    // Overlapping reads: only the newest start-up, and the newest
    // generation of each section, may change the page.
    int m_bootSerial = 0;
    QHash<QString, int> m_loadSerials;

    QList<PamperingHook> m_hookQueue;
    std::optional<PamperingHook> m_activeHook;
    bool m_hookVisible = false;
    std::unique_ptr<KitTimer> m_hookTimer;
    QHash<QString, std::shared_ptr<KitTimer>> m_retryTimers;
    int m_hooksShown = 0;
    QSet<QString> m_seenHookTexts;

    Body m_body = Body::loading;
    OnboardingProgressStrip *m_progressStrip = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    QWidget *m_bodyWidget = nullptr;
    QHash<QString, QWidget *> m_cards;
    QWidget *m_summary = nullptr;
    QWidget *m_operatesSlot = nullptr;
    QPointer<QWidget> m_operatesCard;
    QWidget *m_sharedBox = nullptr;
    QPlainTextEdit *m_freeText = nullptr;
    QWidget *m_freeTextSpacer = nullptr;
    QWidget *m_mic = nullptr;
    QWidget *m_continue = nullptr;
    VoiceDictationController *m_voice = nullptr;
};
