/*
 * Holds what the floating composer shares with the pages: the attached chat, the capabilities and
 * mode, the draft, unconfirmed turns and the pending-action binding. The set and bind functions
 * return early when nothing would change and otherwise end in notify(), which emits changed() at
 * once, or later while a build guard is alive. Detaching and resetting leave the draft and the
 * unconfirmed turns in place.
 */
#include "state/floating_composer_session.h"

#include "services/chat/chat_service.h"
#include "services/messaging/pending_actions_for_thread_service.h"

#include <QTimer>
#include <stdexcept>

namespace {
// A depth instead of a flag, so that an inner guard's end (2 to 1) leaves the outer one active.
int g_buildDepth = 0;
}

ScopedBuildGuard::ScopedBuildGuard()
{
    ++g_buildDepth;
}

ScopedBuildGuard::~ScopedBuildGuard()
{
    --g_buildDepth;
}

bool ScopedBuildGuard::active()
{
    return g_buildDepth > 0;
}

std::shared_ptr<const ComposerCapabilities> ComposerCapabilities::make(std::optional<LiteralSendBinding> binding,
    bool paPending, std::optional<QString> youModeHint, std::optional<QString> youDisclaimer,
    std::optional<ComposerMode> defaultMode)
{
    auto caps = std::make_shared<ComposerCapabilities>();
    // A binding without a pending action defaults to You; no binding, or paPending set, defaults
    // to YouPlusAiRefine. An explicit defaultMode overrides both.
    const bool literal = binding.has_value() && !paPending;
    caps->literalBinding = std::move(binding);
    caps->paPending = paPending;
    caps->youModeHint = std::move(youModeHint);
    caps->youDisclaimer = std::move(youDisclaimer);
    caps->defaultMode = defaultMode.value_or(literal ? ComposerMode::You : ComposerMode::YouPlusAiRefine);
    return caps;
}

// The one shared default object. The session recognises its default state by comparing this
// pointer, so another make() with equal values would not count as it.
const std::shared_ptr<const ComposerCapabilities> &ComposerCapabilities::aiOnly()
{
    static const std::shared_ptr<const ComposerCapabilities> instance = make();
    return instance;
}

FloatingComposerSession::FloatingComposerSession(QObject *parent)
    : QObject(parent)
    , m_capabilities(ComposerCapabilities::aiOnly())
{ }

ChatService *FloatingComposerSession::chatService() const
{
    return m_chatService.data();
}

PendingActionsForThreadService *FloatingComposerSession::pendingActionsService() const
{
    return m_paService.data();
}

bool FloatingComposerSession::isAttached() const
{
    return !m_chatService.isNull() || m_conversationId.has_value();
}

// Emitting during a build would let listeners react while widgets are half made. Three changes in
// one build therefore give a single changed() once the event loop runs again.
void FloatingComposerSession::notify()
{
    if (!ScopedBuildGuard::active()) {
        emit changed();
        return;
    }
    if (m_notifyQueued)
        return;
    m_notifyQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the emit, so a listener that causes another change during a build can
        // queue a new notice.
        m_notifyQueued = false;
        emit changed();
    });
}

void FloatingComposerSession::watch(QObject *service)
{
    // Listeners learn that the service is gone even when its page never detached.
    if (service)
        connect(service, &QObject::destroyed, this, &FloatingComposerSession::notify, Qt::UniqueConnection);
}

void FloatingComposerSession::attach(ChatService *chat, std::optional<QString> conversationId,
    std::function<void()> onPickFromLibrary, const void *pickToken)
{
    // std::function objects cannot be compared, so the token stands for the callback. A new
    // callback with the same token, chat and conversation is not stored.
    const bool samePick
        = pickToken == m_pickToken && static_cast<bool>(onPickFromLibrary) == static_cast<bool>(m_onPick);
    if (chat == m_chatService && conversationId == m_conversationId && samePick)
        return;
    m_chatService = chat;
    watch(chat);
    m_conversationId = std::move(conversationId);
    m_onPick = std::move(onPickFromLibrary);
    m_pickToken = pickToken;
    notify();
}

void FloatingComposerSession::detach(const void *owner)
{
    // With no chat attached the stored pointer is null as well, so a null owner would match it and
    // detach.
    if (owner == nullptr)
        return;
    // A page may identify itself by its chat service or by its capabilities object. Once another
    // page has replaced both, a late detach matches neither and does nothing.
    if (owner == static_cast<const void *>(m_chatService.data())
        || owner == static_cast<const void *>(m_capabilities.get()))
        forceDetach();
}

void FloatingComposerSession::forceDetach()
{
    const bool detached
        = !m_chatService && !m_conversationId && !m_onPick && m_capabilities == ComposerCapabilities::aiOnly();
    if (detached)
        return;
    m_chatService = nullptr;
    m_conversationId.reset();
    m_onPick = nullptr;
    m_pickToken = nullptr;
    m_capabilities = ComposerCapabilities::aiOnly();
    m_mode = ComposerMode::YouPlusAiRefine;
    m_activePaId.reset();
    m_paService = nullptr;
    notify();
}

void FloatingComposerSession::setDraft(const QString &text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    notify();
}

void FloatingComposerSession::clearDraft()
{
    if (m_draft.isEmpty())
        return;
    m_draft.clear();
    notify();
}

void FloatingComposerSession::holdUnconfirmedTurn(const QString &conversationKey, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    // One turn is kept per conversation; a later one under the same key replaces it.
    m_unconfirmedTurns[conversationKey] = text;
    // A draft typed since then is the user's newer intent and stays.
    if (m_draft.trimmed().isEmpty())
        setDraft(text);
}

void FloatingComposerSession::settleUnconfirmedTurn(const QString &conversationKey, bool serviceHasIt)
{
    const auto held = m_unconfirmedTurns.find(conversationKey);
    if (held == m_unconfirmedTurns.end())
        return;
    // Copied first, because erase() invalidates the iterator.
    const QString text = held->second;
    m_unconfirmedTurns.erase(held);
    // An edited draft stays: with "hi" held and "hi there" typed, nothing is cleared.
    if (serviceHasIt && m_draft == text)
        clearDraft();
}

std::optional<QString> FloatingComposerSession::unconfirmedTurn(const QString &conversationKey) const
{
    const auto held = m_unconfirmedTurns.find(conversationKey);
    return held == m_unconfirmedTurns.end() ? std::nullopt : std::optional(held->second);
}

// No seed keeps the draft, while an empty seed clears it. The growing number tells repeated
// requests apart, and the signal goes out at once even during a build.
void FloatingComposerSession::focus(std::optional<QString> seed)
{
    if (seed)
        setDraft(*seed);
    ++m_focusRequests;
    emit focusRequested(m_focusRequests);
}

// Asking for the current mode returns before the checks and so never throws. Without a binding,
// You and AiRegen are refused and the mode stays as it was.
void FloatingComposerSession::setMode(ComposerMode mode)
{
    if (mode == m_mode)
        return;
    if (!m_capabilities->literalBinding) {
        if (mode == ComposerMode::You)
            throw std::logic_error("Cannot switch to You mode without a LiteralSendBinding");
        if (mode == ComposerMode::AiRegen)
            throw std::logic_error("Cannot switch to AI Regen mode without a reply binding");
    }
    m_mode = mode;
    notify();
}

void FloatingComposerSession::declareCapabilities(std::shared_ptr<const ComposerCapabilities> capabilities)
{
    // Declaring the same object again keeps the mode chosen since; a new object, even with equal
    // contents, sets the mode to its default.
    if (!capabilities || capabilities == m_capabilities)
        return;
    m_capabilities = std::move(capabilities);
    m_mode = m_capabilities->defaultMode;
    notify();
}

// Unlike forceDetach(), this keeps the chat, the conversation and the pick callback.
void FloatingComposerSession::resetCapabilities()
{
    if (m_capabilities == ComposerCapabilities::aiOnly() && !m_activePaId && !m_paService)
        return;
    m_capabilities = ComposerCapabilities::aiOnly();
    m_mode = ComposerMode::YouPlusAiRefine;
    m_activePaId.reset();
    m_paService = nullptr;
    notify();
}

void FloatingComposerSession::bindActivePa(std::optional<QString> id)
{
    if (id == m_activePaId)
        return;
    m_activePaId = std::move(id);
    notify();
}

void FloatingComposerSession::bindPendingActionsService(PendingActionsForThreadService *service)
{
    if (service == m_paService)
        return;
    m_paService = service;
    watch(service);
    notify();
}
