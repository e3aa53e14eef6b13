/*
 * Keeps one composer at the bottom of its parent and decides where a send goes: to the attached
 * chat, to the submit callback when there is none, straight to a bound thread, or into a draft
 * request for that thread. Session changes enter through onSessionChanged, which syncs the field
 * and the chat connection; onChatChanged then compares a snapshot of what the chrome depends on
 * and rebuilds the props only when it differs. Thread requests are coroutines that capture a
 * Surface before they suspend and check it with stillCurrent on return, so a late result leaves
 * another thread's composer alone. Geometry goes through place, which remembers its area so that
 * later height changes can be laid out again.
 */
#include "widgets/composer/floating_composer_host.h"

#include "services/chat/chat_service.h"
#include "services/messaging/pending_actions_for_thread_service.h"
#include "state/attachment_staging_controller.h"
#include "state/composer_policy.h"
#include "state/floating_composer_metrics.h"
#include "state/floating_composer_session.h"
#include "state/modal_presence.h"
#include "theme/app_theme.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/suggestion_strips.h"
#include "widgets/composer/voice_dictation_controller.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Paints the fade band and the backing beside the column; clicks pass
// through it to the page.
class ComposerBackdrop : public QWidget
{
public:
    explicit ComposerBackdrop(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("floatingComposerBackdrop"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor bg = AppTheme::bg();
        const int band = FloatingComposerHost::kFadeBand;
        QLinearGradient fade(0, 0, 0, band);
        // The background colour at zero alpha, so the band changes in opacity only and not in hue.
        QColor clear = bg;
        clear.setAlpha(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(1, bg);
        p.fillRect(QRect(0, 0, width(), band), fade);
        // The rest lines up with the host's own rows: with a band of 48 and a host 100 high the
        // backdrop is 148 high, rows 0 to 47 fade and 48 to 147 are solid.
        p.fillRect(QRect(0, band, width(), height() - band), bg);
    }
};

// The first match wins when a name occurs twice. An entry with an empty value comes back as an
// empty string, not as nullopt, so callers that care must test for both.
std::optional<QString> param(const LiteralSendBinding &binding, const QString &key)
{
    for (const auto &[name, value] : binding.params)
        if (name == key)
            return value;
    return std::nullopt;
}

// Turns blank guidance into an absent one for the draft requests. Text that is not blank is
// returned as it came, untrimmed.
std::optional<QString> nonBlank(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// One finished file is enough to let a send without text through. A success status without a url
// does not count.
bool hasUploaded(const std::optional<QList<Attachment>> &attachments)
{
    if (!attachments)
        return false;
    return std::any_of(attachments->begin(), attachments->end(),
        [](const Attachment &a) { return a.uploadStatus == UploadStatus::success && a.url.has_value(); });
}
} // namespace

// m_services is declared before m_session, so it is already filled when the session pointer is
// read from it. The backdrop is made a child of the parent, not of the host, because it has to lie
// beside the host to be stacked under it.
FloatingComposerHost::FloatingComposerHost(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_session(m_services.session)
    , m_field(new ComposerField(this))
    , m_staging(new AttachmentStagingController(this))
    , m_composer(nullptr)
    , m_suggestions(nullptr)
    , m_backdrop(new ComposerBackdrop(parent))
{
    setObjectName(QStringLiteral("floatingComposerHost"));
    // Qt no longer clears the background first, so paintEvent has to fill the whole exposed
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_composer = new Composer(m_field, m_staging, m_services.dictation, this);
    m_composer->setArtifactPanel(m_services.panel);
    auto *column = kit::columnLayout(this, { 16, 8, 16, 8 }, 6);
    // The strip starts without a chat; the onSessionChanged call at the end of the constructor
    // hands it the session's.
    m_suggestions = new LiveSuggestionStrip(
        nullptr, [this](const QString &prompt) { handleSuggestionTap(prompt); }, this);
    column->addWidget(m_suggestions);
    column->addWidget(m_composer);
    m_composer->setOnSend([this](const QString &text, const std::optional<QList<Attachment>> &attachments) {
        return handleSend(text, attachments);
    });
    // Typing flows from the field to the session. The way back, in onSessionChanged, writes only
    // when the texts differ, which ends the loop between the two.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_session)
            m_session->setDraft(m_field->toPlainText());
    });
    if (m_session) {
        if (!m_session->draft().isEmpty())
            m_field->setTextKeepingCaret(m_session->draft());
        connect(m_session, &FloatingComposerSession::changed, this, &FloatingComposerHost::onSessionChanged);
        // The field can be hidden, by a modal or while a dictation records. A focus request that
        // comes then is dropped, not kept for later.
        connect(m_session, &FloatingComposerSession::focusRequested, this, [this] {
            if (m_field->isVisible())
                m_field->setFocus(Qt::OtherFocusReason);
        });
    }
    if (m_services.modals)
        connect(m_services.modals, &ModalPresence::countChanged, this, &FloatingComposerHost::updateVisibility);
    // Runs the normal sync path once by hand. m_seen is still empty, so the comparison in
    // onChatChanged cannot match and the first props are applied. Without a session this returns
    // at once.
    onSessionChanged();
    m_backdrop->stackUnder(this);
}

FloatingComposerHost::~FloatingComposerHost()
{
    // The backdrop is the parent's child, so Qt would leave it behind when only the host goes. If
    // the parent deleted it first, the QPointer is null and the delete does nothing.
    delete m_backdrop;
}

// The first call is not a change, since there is no previous page: "/a" then "/a" leaves a
// dictation running, and a following "/b" abandons it.
void FloatingComposerHost::setPath(const QString &path)
{
    const bool changed = m_pathKnown && path != m_path;
    m_path = path;
    m_pathKnown = true;
    // A dictation started on the previous page must not type into this one.
    // The capabilities are reset by the router's owner before the new page
    // is built (ComposerRouteReset); a reset from here would come after it
    // and wipe what that page just declared.
    if (changed) {
        if (InputBar *bar = m_composer->bar(); bar && bar->dictation())
            bar->dictation()->abandon();
    }
    updateVisibility();
}

// A hidden parent makes this hide the host explicitly, and Qt does not show such a child again
// together with its parent. A later call from place, setPath or a change of the modal count has to
// bring it back.
void FloatingComposerHost::updateVisibility()
{
    // Hidden, never destroyed: a dictation, a pick or a paste in flight
    // belongs to the bar inside.
    const bool modalOpen = m_services.modals && m_services.modals->count() > 0;
    const bool shown = policyForRoute(m_path) != FloatingComposerPolicy::Never && !modalOpen && parentWidget()
        && parentWidget()->isVisible();
    setVisible(shown);
    if (m_backdrop)
        m_backdrop->setVisible(shown);
}

void FloatingComposerHost::place(const QRect &area)
{
    m_area = area;
    // The extra 32 are the column's left and right margins of 16, so the content itself can reach
    // kMaxWidth. An area 1000 wide gives min(1000, 752) = 752, centred with 124 on each side; an
    // area 400 wide is filled completely.
    const int width = std::min(area.width(), kMaxWidth + 32);
    const int height = sizeHint().height();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For an area with top 0
    // and height 600, bottom() is 599, and a host 100 high lands at y = 500.
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
    if (m_backdrop) {
        // The backdrop spans the full area width and starts one fade band above the host: with the
        // host at y = 500 and 100 high, it starts at 452 and is 148 high.
        m_backdrop->setGeometry(area.left(), area.bottom() + 1 - height - kFadeBand, area.width(), height + kFadeBand);
        m_backdrop->stackUnder(this);
    }
    raise();
    updateVisibility();
}

bool FloatingComposerHost::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A null area means place has not run yet, so there is nothing to lay out against. Comparing
    // the hint with the current height ends the cycle: once place has applied the hint, a further
    // layout request finds them equal.
    if (event->type() == QEvent::LayoutRequest && !m_area.isNull() && sizeHint().height() != height())
        place(m_area);
    return handled;
}

void FloatingComposerHost::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), AppTheme::bg());
}

// The height is reported from here and not from place, so a move that keeps the size reports
// nothing. Hiding the host does not change the reported value either.
void FloatingComposerHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_services.metrics)
        m_services.metrics->setHeight(height());
}

// Derived from the session alone, not from m_aiDrafting: in AiRegen on a bound thread the row
// shows Drafting until an action id is active, then Idle. The mode, the capabilities and the id
// are all part of Seen, so a change in one of them rebuilds the props that carry this value.
AiStatusRowState FloatingComposerHost::aiStatus() const
{
    if (!m_session)
        return AiStatusRowState::Idle;
    const bool bound = m_session->capabilities()->literalBinding.has_value();
    return m_session->mode() == ComposerMode::AiRegen && bound && !m_session->activePaId() ? AiStatusRowState::Drafting
                                                                                           : AiStatusRowState::Idle;
}

void FloatingComposerHost::onSessionChanged()
{
    if (!m_session)
        return;
    // Writing only on a difference leaves the field untouched when the change came from the user's
    // own typing.
    if (m_field->toPlainText() != m_session->draft())
        m_field->setTextKeepingCaret(m_session->draft());
    // The old chat is disconnected before the pointer moves on; otherwise its signals would keep
    // refreshing a composer that now belongs to another chat.
    if (m_session->chatService() != m_chat) {
        if (m_chat)
            disconnect(m_chat, nullptr, this, nullptr);
        m_chat = m_session->chatService();
        if (m_chat)
            connect(m_chat, &ChatService::changed, this, &FloatingComposerHost::onChatChanged);
        m_suggestions->setChatService(m_chat);
    }
    // Runs even when the chat is the same, because the mode, the capabilities or the active action
    // may be what changed.
    onChatChanged();
}

void FloatingComposerHost::onChatChanged()
{
    if (!m_session)
        return;
    Seen seen;
    seen.chat = m_chat.data();
    seen.conversationId = m_session->conversationId();
    // Capabilities are compared by address, so a new set is noticed when it arrives as a new
    // object. The address is only compared here, not followed.
    seen.caps = m_session->capabilities().get();
    seen.mode = m_session->mode();
    seen.activePaId = m_session->activePaId();
    seen.sending = m_chat && m_chat->isSending();
    seen.streaming = m_chat && m_chat->isStreaming();
    // A std::function has no equality, so only the presence of a pick handler is compared.
    seen.pick = static_cast<bool>(m_session->onPickFromLibrary());
    if (m_seen == seen)
        return; // a keystroke: the draft moved, nothing the chrome shows did
    // Only a change of chat, conversation or capabilities counts as a move. When isSending turns
    // from false to true the props are rebuilt but a running dictation goes on. On the first run
    // m_seen is empty and nothing is abandoned.
    const bool surfaceMoved = m_seen
        && (m_seen->chat != seen.chat || m_seen->conversationId != seen.conversationId || m_seen->caps != seen.caps);
    if (surfaceMoved) {
        // One owner per dictation: words meant for one conversation never
        // land in the composer of the next.
        if (InputBar *bar = m_composer->bar(); bar && bar->dictation())
            bar->dictation()->abandon();
    }
    // Stored before applyProps, so a change signal raised while the props are being applied, with
    // the same state, stops at the comparison above.
    m_seen = seen;
    applyProps();
}

// Needs a live session; onChatChanged checks that before it calls.
void FloatingComposerHost::applyProps()
{
    const std::shared_ptr<const ComposerCapabilities> &caps = m_session->capabilities();
    const bool paPending = m_session->activePaId().has_value();
    std::shared_ptr<const ComposerCapabilities> effective = caps;
    // The session's active action decides over the flag in the capabilities. Those are shared and
    // const, so a mismatch is corrected in a copy: a flag of false with an active id yields a copy
    // with true, while equal values pass the original on.
    if (paPending != caps->paPending) {
        auto copy = std::make_shared<ComposerCapabilities>(*caps);
        copy->paPending = paPending;
        effective = std::move(copy);
    }
    ComposerProps props;
    props.hint = QStringLiteral("What can I do for you today?");
    props.isSending = m_chat && m_chat->isSending();
    props.isStreaming = m_chat && m_chat->isStreaming();
    if (m_chat) {
        // The callback holds a guarded pointer, so a stop pressed after the chat is gone does
        // nothing.
        QPointer<ChatService> chat = m_chat;
        props.onStop = [this, chat] {
            if (chat)
                detachTask(chat->stopGeneration(), this, "composer stop");
        };
    }
    props.conversationId = m_session->conversationId();
    props.onPickFromLibrary = m_session->onPickFromLibrary();
    props.mode = m_session->mode();
    props.capabilities = effective;
    props.onModeChanged = [this](ComposerMode mode) { detachTask(handleModeChange(mode), this, "composer mode"); };
    props.aiStatus = aiStatus();
    m_composer->setProps(std::move(props));
    // New props can change the height the column wants, so the host is placed again, unless place
    // has not yet given it an area.
    if (!m_area.isNull())
        place(m_area);
}

// Without a chat the prompt goes to the submit callback and the typed text stays. With one it is
// sent as a turn and the text is cleared, while staged files are neither sent nor removed. A tap
// during a running turn is ignored.
void FloatingComposerHost::handleSuggestionTap(const QString &prompt)
{
    if (!m_chat) {
        if (m_services.onSubmit)
            m_services.onSubmit(prompt, std::nullopt);
        return;
    }
    if (m_chat->isSending() || m_chat->isStreaming())
        return;
    ChatService::SendOptions options;
    std::optional<OpenArtifactContext> open;
    if (m_services.openArtifact)
        open = m_services.openArtifact();
    if (auto context = artifactContextFor(open, m_session ? m_session->conversationId() : std::nullopt)) {
        options.activeArtifactId = context->first;
        options.activeArtifactFingerprint = context->second;
    }
    detachTask(m_chat->sendMessage(prompt, options), this, "composer suggestion");
    m_field->clear();
    if (m_session)
        m_session->clearDraft();
}

// An empty phone falls through to the conversation id. The result is also the identity that
// stillCurrent compares, so a Surface has to be filled with the id from this same function.
QString FloatingComposerHost::threadIdFor(const LiteralSendBinding &binding)
{
    const std::optional<QString> phone = param(binding, QStringLiteral("contactPhone"));
    if (phone && !phone->isEmpty())
        return *phone;
    return param(binding, QStringLiteral("conversationId")).value_or(QString());
}

// Every kind other than the two tested here maps to the last value, an unknown or empty one
// included.
QString FloatingComposerHost::platformFor(const QString &kind)
{
    if (kind == QLatin1String("ig_dm"))
        return QStringLiteral("INSTAGRAM");
    if (kind == QLatin1String("fb_dm"))
        return QStringLiteral("FACEBOOK");
    return QStringLiteral("WHATSAPP");
}

// nullopt covers both a kind that takes no account id and a binding that lacks the parameter; the
// caller cannot tell them apart.
std::optional<QString> FloatingComposerHost::platformAccountIdFor(const LiteralSendBinding &binding)
{
    if (binding.kind == QLatin1String("fb_dm"))
        return param(binding, QStringLiteral("pageId"));
    if (binding.kind == QLatin1String("ig_dm"))
        return param(binding, QStringLiteral("igAccountId"));
    return std::nullopt;
}

// The pair is the artifact id, then its fingerprint. A document opened from conversation "c1"
// yields nothing while the composer is on "c2", so a turn does not refer to another conversation's
// document.
std::optional<std::pair<QString, QString>> FloatingComposerHost::artifactContextFor(
    const std::optional<OpenArtifactContext> &open, const std::optional<QString> &conversationId)
{
    if (!open || !open->backendArtifactId || open->openedFromConversationId != conversationId)
        return std::nullopt;
    return std::pair { *open->backendArtifactId, open->fingerprint };
}

void FloatingComposerHost::clearInput()
{
    // The focus stays: on a desktop there is no on-screen keyboard to put
    // away, and the user's next words, typed while the reply comes, must
    // land here rather than nowhere.
    m_field->clear();
    if (m_session)
        m_session->clearDraft();
}

// Call it only on a live host; after a suspension the callers test self first. Ids are compared
// rather than bindings, so replaced capabilities for the same thread still count as current, and
// so does a thread that was left and opened again.
bool FloatingComposerHost::stillCurrent(const Surface &surface, const char *what) const
{
    // The host never leaves the screen, so only the thread tells whether a
    // result still belongs here.
    const bool current = m_session && m_session->capabilities()->literalBinding
        && threadIdFor(*m_session->capabilities()->literalBinding) == surface.threadId;
    if (!current)
        qDebug().noquote() << QStringLiteral("[FloatingComposerHost] dropped a late %1: thread %2 is no longer open")
                                  .arg(QString::fromUtf8(what), surface.threadId);
    return current;
}

// The sent text was stored trimmed, so the field is trimmed for the comparison: "Hi " went out as
// "Hi" and still matches.
void FloatingComposerHost::clearInputIfUnchanged(const Surface &surface)
{
    // Text typed after the send is the user's next message, not this one.
    if (m_field->toPlainText().trimmed() == surface.sentText)
        clearInput();
}

// YouPlusAiRefine is the one mode let through without a binding, which makes it reachable after
// the thread is gone. Only std::logic_error is caught here; another exception passes on to the
// caller.
void FloatingComposerHost::setModeSafely(ComposerMode mode)
{
    if (!m_session)
        return;
    // The thread may have gone while a request ran; a literal mode without
    // its binding is refused by the session, and nothing may throw here.
    if (mode != ComposerMode::YouPlusAiRefine && !m_session->capabilities()->literalBinding) {
        qDebug().noquote() << QStringLiteral("[FloatingComposerHost] mode change ignored: the thread is gone");
        return;
    }
    try {
        m_session->setMode(mode);
    } catch (const std::logic_error &error) {
        qDebug().noquote()
            << QStringLiteral("[FloatingComposerHost] mode change refused: %1").arg(QString::fromUtf8(error.what()));
    }
}

// False means the caller keeps the input. The thread paths return false even when a request has
// started, because sendLiteral and requestDraft clear the text themselves once it has succeeded.
bool FloatingComposerHost::handleSend(const QString &rawText, const std::optional<QList<Attachment>> &attachments)
{
    if (!m_session)
        return false;
    const QString text = rawText.trimmed();
    if (text.isEmpty() && !hasUploaded(attachments))
        return false;
    // A copy of the shared pointer, so the binding stays valid for this call even if the session
    // takes new capabilities meanwhile.
    const std::shared_ptr<const ComposerCapabilities> caps = m_session->capabilities();
    const bool bound = caps->literalBinding.has_value();
    // Neither the direct send nor the draft request carries files; the
    // tiles stay until the user removes them.
    if (bound && attachments && !attachments->isEmpty() && m_session->mode() != ComposerMode::AiRegen) {
        showWarning(this, QStringLiteral("Files can't be sent on this thread"),
            QStringLiteral("Remove them to send your message."));
        return false;
    }
    switch (m_session->mode()) {
    case ComposerMode::You: {
        if (!bound) {
            showError(this, QStringLiteral("Cannot send — You mode lost its target."));
            return false;
        }
        // The flag refuses a second direct send while the first is still being posted, for
        // instance when Enter is pressed twice; the text is still in the field then and would go
        // out again.
        if (text.isEmpty() || m_literalInFlight)
            return false;
        // Taken before the request starts, so the later decline goes to this thread's own service
        // even if the session has moved on to another.
        const Surface surface { threadIdFor(*caps->literalBinding), m_session->pendingActionsService(), text };
        detachTask(sendLiteral(*caps->literalBinding, text, surface), this, "composer direct send");
        return false;
    }
    case ComposerMode::YouPlusAiRefine:
        break;
    // In this mode the draft is started by handleModeChange, so a send does nothing and keeps the
    // input.
    case ComposerMode::AiRegen:
        return false;
    }
    if (!bound) {
        if (!m_chat) {
            if (!m_services.onSubmit || !m_services.onSubmit(text, attachments))
                return false;
            // clearInput empties only the text and the draft. The true result is what lets the bar
            // drop its staged files.
            clearInput();
            return true;
        }
        // A turn is refused while one is posted or streamed: keep the input.
        if (m_chat->isSending() || m_chat->isStreaming())
            return false;
        ChatService::SendOptions options;
        options.attachments = attachments;
        std::optional<OpenArtifactContext> open;
        if (m_services.openArtifact)
            open = m_services.openArtifact();
        if (auto context = artifactContextFor(open, m_session->conversationId())) {
            options.activeArtifactId = context->first;
            options.activeArtifactFingerprint = context->second;
        }
        // The chat path does not wait for the outcome: the input is emptied as soon as the turn is
        // handed over, unlike the thread paths, which keep it until success.
        detachTask(m_chat->sendMessage(text, options), this, "composer chat send");
        clearInput();
        return true;
    }
    const QString threadId = threadIdFor(*caps->literalBinding);
    if (threadId.isEmpty()) {
        showError(this, QStringLiteral("Cannot reach this conversation."));
        return false;
    }
    // An active action id makes requestDraft redraft that action with the text as guidance;
    // without one it asks for a first draft.
    const Surface surface { threadId, m_session->pendingActionsService(), text };
    detachTask(
        requestDraft(m_session->activePaId(), threadId, *caps->literalBinding, text, surface), this, "composer draft");
    return false;
}

// The parameters are taken by value because the coroutine outlives the call that started it, and
// references into the session could be gone when it resumes.
QCoro::Task<void> FloatingComposerHost::sendLiteral(LiteralSendBinding binding, QString text, Surface surface)
{
    QPointer<FloatingComposerHost> self(this);
    if (!m_services.threads)
        co_return;
    // Has to be reset on success and on failure alike, and before the stillCurrent check. If a
    // switch of threads skipped the reset, no later direct send would get through.
    m_literalInFlight = true;
    try {
        co_await m_services.threads->sendLiteral(binding, text);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        self->m_literalInFlight = false;
        // The text stays in the field and the assistant's draft stays: the
        // user can send again.
        if (self->stillCurrent(surface, "direct send failure"))
            showError(self, QStringLiteral("Failed to send"), friendlyErrorMessage(error));
        co_return;
    }
    if (!self)
        co_return;
    self->m_literalInFlight = false;
    if (!self->stillCurrent(surface, "direct send"))
        co_return;
    self->clearInputIfUnchanged(surface);
    // Only now that the reply went out is the assistant's draft set aside.
    const std::optional<QString> draftId = self->m_session->activePaId();
    // The id is read after the send, so a draft that arrived meanwhile is the one declined. A
    // failed decline is only logged, since the user's own message has already gone out.
    if (draftId && surface.service) {
        QPointer<PendingActionsForThreadService> service = surface.service;
        try {
            co_await service->decline(*draftId, QStringLiteral("user-sent-own-message"));
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("[FloatingComposerHost] decline after take-over failed: %1")
                                      .arg(QString::fromUtf8(error.what()));
        }
    }
}

QCoro::Task<void> FloatingComposerHost::requestDraft(
    std::optional<QString> activeId, QString threadId, LiteralSendBinding binding, QString guidance, Surface surface)
{
    QPointer<FloatingComposerHost> self(this);
    // Read into a local before the first suspension, so no member of the host is needed until self
    // has been checked.
    ComposerThreadApi *threads = m_services.threads;
    if (!threads)
        co_return;
    PendingActionSnapshot snapshot;
    try {
        if (activeId) {
            PendingActionSnapshot redraft = co_await threads->regenerateDraft(*activeId, nonBlank(guidance));
            snapshot = std::move(redraft);
        } else {
            PendingActionSnapshot draft = co_await threads->draftForThread(
                threadId, platformFor(binding.kind), platformAccountIdFor(binding), nonBlank(guidance));
            snapshot = std::move(draft);
        }
    } catch (const ColdStartNoSeedError &) {
        // Handled ahead of the general case so that it gets its own advice instead of a request to
        // try again. On both failures the guidance stays in the field.
        if (self && self->stillCurrent(surface, "draft failure"))
            showError(
                self, QStringLiteral("No conversation to draft from"), QStringLiteral("Type your reply directly."));
        co_return;
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[FloatingComposerHost] composer dispatch failed: %1")
                                  .arg(QString::fromUtf8(error.what()));
        if (self && self->stillCurrent(surface, "draft failure"))
            showError(
                self, QStringLiteral("Could not draft the reply"), QStringLiteral("Please try again in a moment."));
        co_return;
    }
    if (!self || !self->stillCurrent(surface, "draft"))
        co_return;
    // The new draft reaches the thread it was asked for, never the list of
    // a thread opened meanwhile.
    if (surface.service)
        surface.service->upsertSnapshot(snapshot);
    self->clearInputIfUnchanged(surface);
}

QCoro::Task<void> FloatingComposerHost::handleModeChange(ComposerMode mode)
{
    QPointer<FloatingComposerHost> self(this);
    if (!m_session)
        co_return;
    // Kept so that a failed autonomous draft can put the mode back.
    const ComposerMode previous = m_session->mode();
    const auto &caps = m_session->capabilities();
    // Only a switch to AiRegen on a bound thread with no active action and no draft already
    // running starts a request. With one running, choosing AiRegen again merely sets the mode.
    const bool autonomous
        = mode == ComposerMode::AiRegen && caps->literalBinding && !m_session->activePaId() && !m_aiDrafting;
    if (!autonomous) {
        setModeSafely(mode);
        co_return;
    }
    // Copied before the mode changes and the coroutine suspends, as the session may hold other
    // capabilities afterwards.
    const LiteralSendBinding binding = *caps->literalBinding;
    const QString threadId = threadIdFor(binding);
    if (threadId.isEmpty()) {
        showError(this, QStringLiteral("Cannot reach this conversation."));
        co_return;
    }
    // Set before the request so that aiStatus can show Drafting while it runs. An empty thread id
    // returned earlier, with the mode unchanged.
    setModeSafely(mode);
    if (!m_services.threads)
        co_return;
    const Surface surface { threadId, m_session->pendingActionsService(), QString() };
    m_aiDrafting = true;
    ComposerThreadApi *threads = m_services.threads;
    bool failed = false;
    PendingActionSnapshot snapshot;
    try {
        // No guidance is passed: whatever stands in the field is not used here and is not cleared
        // later.
        PendingActionSnapshot draft = co_await threads->draftForThread(
            threadId, platformFor(binding.kind), platformAccountIdFor(binding), std::nullopt);
        snapshot = std::move(draft);
    } catch (const ColdStartNoSeedError &) {
        failed = true;
        if (self && self->stillCurrent(surface, "autonomous draft failure"))
            showError(self, QStringLiteral("No conversation to draft from yet — type your first reply."));
    } catch (const std::exception &error) {
        failed = true;
        qDebug().noquote() << QStringLiteral("[FloatingComposerHost] autonomous AI draft failed: %1")
                                  .arg(QString::fromUtf8(error.what()));
        if (self && self->stillCurrent(surface, "autonomous draft failure"))
            showError(
                self, QStringLiteral("Could not draft the reply"), QStringLiteral("Please try again in a moment."));
    }
    if (!self)
        co_return;
    // Reset before the stillCurrent check; otherwise leaving the thread during a request would
    // block autonomous drafts from then on.
    self->m_aiDrafting = false;
    if (!self->stillCurrent(surface, "autonomous draft"))
        co_return;
    // Reached only while the same thread is open. A switch from You whose request fails ends in
    // You again, while a successful draft is put into the thread's list.
    if (failed)
        self->setModeSafely(previous);
    else if (surface.service)
        surface.service->upsertSnapshot(snapshot);
}
