/*
 * Runs one onboarding step that asks a walker client what it found about the user, shows the finds
 * as chips beside a free-text box, and commits what was kept. Control goes from the first show to
 * fetch and runFetch, which fills the result and the picks and has buildReady lay them out; submit
 * and runCommit then send them. showPhase switches between the loading, error and ready views, and
 * both kinds of failure end in the error view, whose Retry loads again. The picked ids are the one
 * source for the chips' look and the commit, so a change to them must be followed by refreshChips.
 */
#include "widgets/onboarding/substeps/research_confirm_card.h"

#include "models/onboarding/pampering_hook.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "widgets/composer/dictation_engine.h"
#include "widgets/composer/voice_dictation_controller.h"
#include "widgets/composer/voice_dictation_waveform.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/pampering_hook_strip.h"
#include "widgets/onboarding/substeps/substep_card_parts.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// A candidate the user keeps (accent fill) or drops (light border). Fill,
// border and ink ease between the two on the card's tween of the chip's
// key, which outlives a rebuilt chip; the weight switches at once.
class CandidateChip : public QWidget
{
public:
    // The tween runner is borrowed from the card. The key is built from the candidate's id, so a
    // chip rebuilt for the same id picks up the same tween, and two candidates sharing an id would
    // share one.
    CandidateChip(const SubstepCandidate &candidate, KeyedTweens *tweens, std::function<void()> onTap)
        : m_label(candidate.label)
        , m_onTap(std::move(onTap))
        , m_tweens(tweens)
        , m_key(QStringLiteral("candidate-") + candidate.id)
    {
        setObjectName(QStringLiteral("research-candidate-") + candidate.id);
        setCursor(Qt::PointingHandCursor);
        setFont(AppTheme::textStyle(TextRole::BodySmall).font());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_tweens->repaintOnStep(m_key, this);
    }
    // Aims the tween at 1 for kept or 0 for dropped. The explicit update is for the font weight,
    // which follows m_kept and not the tween.
    void setKept(bool kept)
    {
        m_kept = kept;
        m_tweens->track(m_key, kept ? 1 : 0, ResearchConfirmCard::kChipChangeMs, QEasingCurve::Linear);
        update();
    }
    bool isKept() const { return m_kept; }
    QSize sizeHint() const override
    {
        // Measured in the heavier weight whatever the state, so a chip keeps its size when toggled
        // and its neighbours don't move. A label 60 wide and 16 high gives 88 by 30: 14 spare at
        // each side, 7 above and below.
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(bold);
        return { metrics.horizontalAdvance(m_label) + 28, metrics.height() + 14 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // Half a pixel in on each side puts the one-pixel border on whole pixels and keeps it
        // inside the widget. The corner radius is half this box's height, which gives round ends.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal shown = m_tweens->value(m_key, m_kept ? 1 : 0);
        const QColor accent = AppTheme::accentAdapted(AppTheme::accent());
        // Kept, the border is the fill's own colour, so none shows.
        p.setPen(shown >= 1 ? QPen(Qt::NoPen) : QPen(KeyedTweens::blend(AppTheme::bdrMedium(), accent, shown), 1));
        p.setBrush(KeyedTweens::blend(AppTheme::bgSecondary(), accent, shown));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        QFont f = font();
        f.setWeight(m_kept ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        // The adapted accent is light on a dark theme: dark text reads there.
        const QColor onAccent = AppTheme::isDark() ? AppTheme::bg() : QColor(Qt::white);
        p.setPen(KeyedTweens::blend(AppTheme::txtPrimary(), onAccent, shown));
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left release inside the chip counts, so the user can press, drag off and let go
        // without changing the choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    QString m_label;
    std::function<void()> m_onTap;
    KeyedTweens *m_tweens;
    QString m_key;
    bool m_kept = false;
};

// The microphone at the box's right: a spinner while the dictation
// connects, stops or transcribes, a close mark while recording, else a mic.
class MicAffordance : public QWidget
{
public:
    explicit MicAffordance(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("research-mic"));
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Dictate"));
    }
    void setState(DictationEngine::State state)
    {
        m_state = state;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // Leaves a 16 by 16 drawing area from (8, 8) to (24, 24) in the fixed 32 by 32 widget; the
        // marks below are placed relative to it.
        const QRectF r = QRectF(rect()).adjusted(8, 8, -8, -8);
        using S = DictationEngine::State;
        if (m_state == S::Connecting || m_state == S::Stopping || m_state == S::Transcribing) {
            p.setPen(QPen(AppTheme::accent(), 2, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // this starts at the top and covers three quarters of the circle.
            p.drawArc(r, 90 * 16, 270 * 16);
        } else if (m_state == S::Recording) {
            p.setPen(QPen(AppTheme::accent(), 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
        } else {
            p.setPen(QPen(AppTheme::txtTertiary(), 1.6, Qt::SolidLine, Qt::RoundCap));
            // The capsule spans y 8 to 18, the cradle is the lower half of an oval from y 11 to
            // 21, and the stem runs from 21 to 24, so the cradle's lowest point meets the stem.
            const QRectF capsule(r.center().x() - 3.5, r.top(), 7, 10);
            p.drawRoundedRect(capsule, 3.5, 3.5);
            p.drawArc(QRectF(r.left() + 1, r.top() + 3, r.width() - 2, 10), 180 * 16, 180 * 16);
            p.drawLine(QPointF(r.center().x(), r.top() + 13), QPointF(r.center().x(), r.bottom()));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    DictationEngine::State m_state = DictationEngine::State::Idle;
};

// Asks whether a label is hidden relative to its own parent, not whether it is on screen, so the
// texts can be read while the card itself isn't shown. Empty labels are left out.
QStringList texts(const QList<ElegantLabel *> &labels)
{
    QStringList out;
    for (const ElegantLabel *label : labels) {
        if (label->isVisibleTo(label->parentWidget()) && !label->text().isEmpty())
            out << label->text();
    }
    return out;
}

} // namespace

// Builds all three views up front and sends no request; that waits for the first show. The tween
// runner is made in the initialiser list because the chips built later register with it.
ResearchConfirmCard::ResearchConfirmCard(ResearchConfirmParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_tweens(new KeyedTweens(this))
{
    // A precondition of the whole card: runFetch and runCommit call through this client without
    // testing it.
    Q_ASSERT(m_params.api);
    setObjectName(QStringLiteral("research-") + m_params.moduleId + QLatin1Char('-') + m_params.substepId);
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 }, 12);
    m_hooks = new PamperingHookStrip;
    // The hooks sit above the card, outside the stack of views, so showPhase doesn't touch them.
    outer->addWidget(m_hooks);
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("researchConfirmBody"));
    // One view at a time; only the shown one counts towards the height.
    auto *holder = new QWidget;
    m_stack = kit::columnLayout(holder, { 0, 0, 0, 0 });
    card->contentLayout()->addWidget(holder);
    outer->addWidget(card);

    // Loading: the page skeleton, and the persona's lines when it has any.
    m_loadingView = new QWidget;
    auto *loading = kit::columnLayout(m_loadingView, { 0, 0, 0, 0 });
    auto *skeleton = new OnboardingSkeleton;
    skeleton->setMinimumHeight(360);
    loading->addWidget(skeleton);
    // The persona is read once, here. A change of persona later doesn't reach this card's loading
    // lines.
    const std::optional<FlavorPersona> persona = m_params.persona ? m_params.persona() : std::nullopt;
    if (persona && !persona->loadingLines.isEmpty())
        loading->addWidget(new OnboardingFlavorStrip(persona, OnboardingFlavorStrip::kDefaultInterval));
    m_stack->addWidget(m_loadingView);

    // Error.
    m_errorView = new QWidget;
    m_errorView->setObjectName(QStringLiteral("researchConfirmError"));
    auto *error = new QVBoxLayout(m_errorView);
    error->setSpacing(8);
    auto *errorTitle = new ElegantLabel(
        m_params.title, AppTheme::textStyle(TextRole::HeadlineSmall), [] { return AppTheme::txtPrimary(); });
    error->addWidget(errorTitle);
    error->addWidget(substepparts::mutedLine(
        QStringLiteral("We couldn't load this step right now."), QStringLiteral("researchErrorLead")));
    m_errorLine = substepparts::mutedLine(QString(), QStringLiteral("researchErrorText"));
    m_errorLine->setMaxLines(3);
    error->addWidget(m_errorLine);
    // Retry always loads the step anew, also after a failed commit; it doesn't send the commit
    // again.
    auto *retry = new PrimaryButton(QStringLiteral("Retry"), [this] { fetch(); });
    retry->setObjectName(QStringLiteral("researchRetry"));
    substepparts::addTrailing(error, retry);
    error->addStretch(1);
    m_stack->addWidget(m_errorView);

    // Ready: the part that follows the result is rebuilt; the free-text box
    // and its microphone are made once, so what was typed stays.
    m_readyView = new QWidget;
    // The two introduction lines take positions 0 and 1 of this column, and buildReady inserts at
    // fixed positions after them. Another line added here means changing those numbers too.
    m_readyColumn = kit::columnLayout(m_readyView, { 0, 0, 0, 0 }, 10);
    auto *intro = new ElegantLabel(QStringLiteral("Here's what we found about you"));
    intro->setObjectName(QStringLiteral("researchIntro"));
    intro->setStyle(AppTheme::textStyle(TextRole::HeadlineSmall));
    intro->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_readyColumn->addWidget(intro);
    m_readyColumn->addWidget(substepparts::mutedLine(
        QStringLiteral("We did a quick web look-up to save you the typing. Tap chips to keep, untap to drop."),
        QStringLiteral("researchIntroDetail")));

    m_inputArea = new QWidget;
    m_inputArea->setObjectName(QStringLiteral("researchInput"));
    auto *input = kit::rowLayout(m_inputArea, { 0, 0, 0, 0 }, 6);
    ElegantTextFieldOptions options;
    options.minLines = 3;
    options.maxLines = 6;
    m_field = new ElegantTextField(options);
    m_field->setObjectName(QStringLiteral("research-free-text"));
    input->addWidget(m_field, 1);
    // Shares the row with the text field at equal stretch. It starts hidden, and onVoiceChanged
    // shows one of the two at a time.
    auto *waveform = new VoiceDictationWaveform(48);
    waveform->hide();
    m_waveform = waveform;
    input->addWidget(m_waveform, 1);
    // Without a dictation engine or an inner text edit, m_voice and m_mic stay null, which is why
    // later uses test them.
    if (m_params.dictation && m_field->textEdit()) {
        m_voice = new VoiceDictationController(m_field->textEdit(), m_params.dictation, this);
        connect(m_voice, &VoiceDictationController::changed, this, &ResearchConfirmCard::onVoiceChanged);
        auto *mic = new MicAffordance([this] {
            if (m_voice)
                m_voice->toggle();
        });
        m_mic = mic;
        input->addWidget(m_mic, 0, Qt::AlignTop);
    }
    // Has no parent until buildReady puts it in the actions row. refreshChips replaces this
    // handler and text whenever the saving state may have changed.
    m_continue = new PrimaryButton(QStringLiteral("Continue"), [this] { submit(); });
    m_continue->setObjectName(QStringLiteral("researchContinue"));
    m_stack->addWidget(m_readyView);
    showPhase(Phase::loading);
}

ResearchConfirmCard::~ResearchConfirmCard()
{
    // The controller is a child of the card and is destroyed by the base class, after this class's
    // members are gone. Cutting the connection first keeps a late signal from it out of
    // onVoiceChanged.
    if (m_voice)
        disconnect(m_voice, nullptr, this, nullptr);
    // The free-text box and Continue are placed only once a result is shown;
    // a card that never got one still owns them.
    if (!m_inputArea->parent())
        delete m_inputArea;
    if (!m_continue->parent())
        delete m_continue;
}

// Loads on the first show only: m_started is never cleared, so hiding and showing again keeps the
// current result. A direct call to fetch before the first show counts as the start too.
void ResearchConfirmCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started)
        fetch();
}

QString ResearchConfirmCard::freeText() const
{
    return m_field->text();
}

void ResearchConfirmCard::setFreeText(const QString &text)
{
    m_field->setText(text);
}

QString ResearchConfirmCard::errorText() const
{
    return m_error;
}

// Null for an unknown id. When several candidates share an id, the first one's chip is returned.
QWidget *ResearchConfirmCard::chip(const QString &id) const
{
    const QList<QWidget *> chips = m_chips.value(id);
    return chips.isEmpty() ? nullptr : chips.first();
}

QStringList ResearchConfirmCard::shownTexts() const
{
    return texts(m_readyView->findChildren<ElegantLabel *>());
}

// May be called while an earlier load is still running: the newer one takes over through the
// serial in runFetch. The error is cleared before showPhase, which copies it into the error line.
void ResearchConfirmCard::fetch()
{
    m_started = true;
    m_error.clear();
    showPhase(Phase::loading);
    detachTask(runFetch(), this, "[ResearchConfirmCard] generate");
}

QCoro::Task<void> ResearchConfirmCard::runFetch()
{
    // The card can be deleted while the request is pending, so self is tested before any member is
    // touched after the wait. The local copy of the client pointer keeps the client alive until
    // then.
    QPointer<ResearchConfirmCard> self(this);
    // Numbers this load. If load 2 starts while load 1 is waiting, load 1 comes back with serial 1
    // against m_serial 2 and is dropped, whether it succeeded or failed.
    const int serial = ++m_serial;
    const std::shared_ptr<OnboardingWalkerApi> api = m_params.api;
    std::optional<SubstepGenerateResult> result;
    QString failure;
    try {
        QCoro::Task<SubstepGenerateResult> generating = api->generateSubstep(m_params.moduleId, m_params.substepId);
        result = co_await std::move(generating);
    } catch (...) {
        failure = exceptionText(std::current_exception());
    }
    if (!self || serial != m_serial)
        co_return;
    // Leaves m_keptAfterFailure set, so picks saved from a failed commit survive failed retries as
    // well and are applied by the first load that succeeds.
    if (!result) {
        m_error = failure;
        showPhase(Phase::error);
        co_return;
    }
    m_result = std::move(result);
    m_picked.clear();
    // The saved picks replace the confidence rule altogether. With a and c kept, a new result
    // offering a and b picks only a: c is no longer on offer, and b stays dropped however
    // confident it is.
    if (m_keptAfterFailure) {
        // The user's own choice outlives the failed commit.
        for (const SubstepCandidate &candidate : std::as_const(m_result->candidates)) {
            if (m_keptAfterFailure->contains(candidate.id))
                m_picked.insert(candidate.id);
        }
        m_keptAfterFailure.reset();
    } else {
        for (const SubstepCandidate &candidate : std::as_const(m_result->candidates)) {
            // The limit is inclusive: a confidence of 0.6 starts as kept, 0.59 as dropped.
            if (candidate.confidence >= kKeptFrom)
                m_picked.insert(candidate.id);
        }
    }
    m_hooks->setHooks(PamperingHook::listFromJson(m_result->pamperingHooks));
    // Must come after m_result and m_picked are both set, since it makes the chips from the one
    // and sets their look from the other. Showing the view last avoids a glimpse of the previous
    // result.
    buildReady();
    showPhase(Phase::ready);
}

// Replaces the part that depends on the result and leaves the text box and Continue in place. The
// old body leaves the layout at once, which keeps the positions below right, and is deleted later
// from the event loop.
void ResearchConfirmCard::buildReady()
{
    if (m_readyBody) {
        m_readyColumn->removeWidget(m_readyBody);
        m_readyBody->hide();
        m_readyBody->deleteLater();
    }
    // Emptied before the new chips are made, as the old pointers belong to the body that is about
    // to be deleted.
    m_chips.clear();
    m_readyBody = new QWidget;
    auto *column = kit::columnLayout(m_readyBody, { 0, 0, 0, 0 }, 10);
    // The trimmed copy serves only to tell whether there is anything to show; the line itself gets
    // the summary as sent. A missing or blank summary falls back to the configured description.
    const QString summary = m_result && m_result->summary ? m_result->summary->trimmed() : QString();
    if (!summary.isEmpty()) {
        auto *line = new ElegantLabel(*m_result->summary);
        line->setObjectName(QStringLiteral("researchSummary"));
        line->setItalic(true);
        line->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
        line->setColorFunction([] { return AppTheme::txtSecondary(); });
        column->addWidget(line);
    } else if (m_params.description && !m_params.description->trimmed().isEmpty()) {
        column->addWidget(substepparts::mutedLine(*m_params.description, QStringLiteral("researchDescription")));
    }
    const bool hasCandidates = m_result && !m_result->candidates.isEmpty();
    if (hasCandidates) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("What we found. Tap to keep what's right")));
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("researchChips"));
        auto *flow = new FlowLayout(chips, 8, 8);
        for (const SubstepCandidate &candidate : std::as_const(m_result->candidates)) {
            const QString id = candidate.id;
            // The handler captures the id by value, so it doesn't depend on the candidate in
            // m_result staying where it is.
            auto *chip = new CandidateChip(candidate, m_tweens, [this, id] { toggle(id); });
            flow->addWidget(chip);
            m_chips[id].append(chip);
        }
        column->addWidget(chips);
    }
    // Matches in any letter case and anywhere in the summary, so "Hometown: No signal" brings up
    // the note.
    if (summary.toLower().contains(QLatin1String("no signal")))
        column->addWidget(
            substepparts::mutedLine(QStringLiteral("We couldn't find some basics: hometown, birth year, "
                                                   "current role. If those matter to you, drop them in below."),
                QStringLiteral("researchBasicsNote")));
    auto *ask = new ElegantLabel(
        hasCandidates ? QStringLiteral("Anything we missed?") : QStringLiteral("Tell us what you'd like us to know"));
    ask->setObjectName(QStringLiteral("researchAsk"));
    ask->setStyle(AppTheme::textStyle(TextRole::LabelLarge));
    ask->setColorFunction([] { return AppTheme::txtPrimary(); });
    column->addWidget(ask);
    if (QPlainTextEdit *edit = m_field->textEdit())
        edit->setPlaceholderText(hasCandidates
                ? QStringLiteral("Add anything else worth knowing, or tap the mic to dictate.")
                : QStringLiteral("Tell us in your own words, or tap the mic to dictate."));
    // Under the introduction's two lines; the free-text box stays where it is
    // once placed, so nothing typed in it is disturbed.
    m_readyColumn->insertWidget(2, m_readyBody);
    if (m_readyColumn->indexOf(m_inputArea) < 0)
        m_readyColumn->insertWidget(3, m_inputArea);
    // Found by object name, so the row is made once and Continue is placed once. The name here and
    // the one set below must stay the same.
    auto *actions = m_readyView->findChild<QWidget *>(QStringLiteral("researchActions"));
    if (!actions) {
        actions = new QWidget;
        actions->setObjectName(QStringLiteral("researchActions"));
        auto *row = kit::rowLayout(actions, { 0, 4, 0, 0 });
        row->addStretch(1);
        row->addWidget(m_continue);
        m_readyColumn->addWidget(actions);
    }
    refreshChips();
}

// Brings the chips and Continue in line with m_picked and m_saving. Existing chips are updated,
// not rebuilt, so one whose click led here stays alive.
void ResearchConfirmCard::refreshChips()
{
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        for (QWidget *chip : it.value())
            static_cast<CandidateChip *>(chip)->setKept(m_picked.contains(it.key()));
    }
    m_continue->setText(m_saving ? QStringLiteral("Saving\u2026") : QStringLiteral("Continue"));
    // An empty handler while saving makes the button do nothing; submit has its own guard for
    // calls that don't come from the button.
    m_continue->setOnPressed(m_saving ? std::function<void()>() : std::function<void()>([this] { submit(); }));
}

void ResearchConfirmCard::toggle(const QString &id)
{
    if (m_picked.contains(id))
        m_picked.remove(id);
    else
        m_picked.insert(id);
    refreshChips();
}

// Sends labels, not ids, in the order of the result. Keeping only "Berlin" and typing " hi " gives
// {"pickedCandidates": ["Berlin"], "freeText": "hi"}. With nothing kept the list is sent empty,
// and a blank text leaves "freeText" out.
void ResearchConfirmCard::submit()
{
    if (m_saving)
        return;
    // Set before refreshChips, which reads it to show the saving text and take the handler away.
    m_saving = true;
    refreshChips();
    QJsonArray labels;
    if (m_result) {
        for (const SubstepCandidate &candidate : std::as_const(m_result->candidates)) {
            if (m_picked.contains(candidate.id))
                labels.append(candidate.label);
        }
    }
    QJsonObject body { { QStringLiteral("pickedCandidates"), labels } };
    const QString text = m_field->text().trimmed();
    if (!text.isEmpty())
        body.insert(QStringLiteral("freeText"), text);
    detachTask(runCommit(body), this, "[ResearchConfirmCard] commit");
}

// Only whether the call returns or throws matters; the content of the reply is ignored.
QCoro::Task<void> ResearchConfirmCard::runCommit(QJsonObject body)
{
    QPointer<ResearchConfirmCard> self(this);
    const std::shared_ptr<OnboardingWalkerApi> api = m_params.api;
    bool ok = false;
    QString failure;
    try {
        QCoro::Task<QJsonObject> committing
            = api->commitSubstep(std::move(body), m_params.moduleId, m_params.substepId);
        const QJsonObject reply = co_await std::move(committing);
        Q_UNUSED(reply);
        ok = true;
    } catch (...) {
        failure = exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    if (ok) {
        // Stays saving: the walker takes over from here.
        if (m_params.onCommitted)
            m_params.onCommitted();
        co_return;
    }
    m_saving = false;
    // Taken when the failure arrives, so chips toggled during the save count too. The typed text
    // needs no copy, as its field is never rebuilt.
    m_keptAfterFailure = m_picked;
    m_error = failure;
    refreshChips();
    showPhase(Phase::error);
}

// Runs on every change the controller reports. While recording, the waveform stands in for the
// text field and gets the engine's current levels each time.
void ResearchConfirmCard::onVoiceChanged()
{
    if (!m_voice)
        return;
    const DictationEngine::State state = m_voice->state();
    const bool recording = state == DictationEngine::State::Recording;
    m_field->setVisible(!recording);
    m_waveform->setVisible(recording);
    if (recording && m_params.dictation)
        static_cast<VoiceDictationWaveform *>(m_waveform)->setLevels(m_params.dictation->levels());
    if (m_mic)
        static_cast<MicAffordance *>(m_mic)->setState(state);
    if (state == DictationEngine::State::Error) {
        const QString message = m_params.dictation ? m_params.dictation->errorMessage() : QString();
        // Several changes can arrive in the same error state, so a message already shown isn't
        // repeated. Leaving the error state forgets it, and the same failure in a later attempt is
        // shown again.
        if (!message.isEmpty() && m_lastVoiceError != message) {
            m_lastVoiceError = message;
            showError(this, message);
        }
    } else {
        m_lastVoiceError.reset();
    }
}

// The one place that sets which view is visible. Set m_error before calling it; an empty error
// hides its line and leaves the general message standing alone.
void ResearchConfirmCard::showPhase(Phase phase)
{
    m_phase = phase;
    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
    m_loadingView->setVisible(phase == Phase::loading);
    m_errorView->setVisible(phase == Phase::error);
    m_readyView->setVisible(phase == Phase::ready);
}
