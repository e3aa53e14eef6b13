#pragma once

#include "models/composer_mode.h"
#include "models/literal_send_binding.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ChatService;
class PendingActionsForThreadService;

// What the composer may do on the current surface. Compared by identity: a
// surface declares one shared instance and detaches with it.
struct ComposerCapabilities
{
    std::optional<LiteralSendBinding> literalBinding;
    bool paPending = false;
    std::optional<QString> youModeHint;
    std::optional<QString> youDisclaimer;
    ComposerMode defaultMode = ComposerMode::YouPlusAiRefine;

    // defaultMode follows the binding unless given.
    static std::shared_ptr<const ComposerCapabilities> make(std::optional<LiteralSendBinding> binding = std::nullopt,
        bool paPending = false, std::optional<QString> youModeHint = std::nullopt,
        std::optional<QString> youDisclaimer = std::nullopt, std::optional<ComposerMode> defaultMode = std::nullopt);
    static const std::shared_ptr<const ComposerCapabilities> &aiOnly();
};

// Pages may change the session while the shell rebuilds page trees; notifying
// then would re-enter that rebuild. While a guard lives, changes are announced
// once, after the current event.
class ScopedBuildGuard
{
public:
    ScopedBuildGuard();
    ~ScopedBuildGuard();
    ScopedBuildGuard(const ScopedBuildGuard &) = delete;
    ScopedBuildGuard &operator=(const ScopedBuildGuard &) = delete;
    static bool active();
};

// The shared state behind the shell's one floating composer, borrowed by
// whichever page is open.
class FloatingComposerSession : public QObject
{
    Q_OBJECT

public:
    explicit FloatingComposerSession(QObject *parent = nullptr);

    // Both services belong to pages that may delete them without detaching:
    // held guarded, a deleted one reads as none.
    ChatService *chatService() const;
    std::optional<QString> conversationId() const { return m_conversationId; }
    const std::function<void()> &onPickFromLibrary() const { return m_onPick; }
    QString draft() const { return m_draft; }
    const std::shared_ptr<const ComposerCapabilities> &capabilities() const { return m_capabilities; }
    ComposerMode mode() const { return m_mode; }
    std::optional<QString> activePaId() const { return m_activePaId; }
    PendingActionsForThreadService *pendingActionsService() const;
    int focusRequests() const { return m_focusRequests; }
    bool isAttached() const;

    // pickToken identifies the library-pick callback (std::function has no
    // identity); the same chat, id and token again changes nothing.
    void attach(ChatService *chat, std::optional<QString> conversationId, std::function<void()> onPickFromLibrary = {},
        const void *pickToken = nullptr);
    // owner: the attached chat service or the current capabilities object.
    void detach(const void *owner);
    void forceDetach();
    void setDraft(const QString &text);
    void clearDraft();
    // A turn whose page went while it was being sent, before the service
    // answered: the text comes back into a blank draft so it is not lost,
    // and the page that opens that conversation next settles it.
    void holdUnconfirmedTurn(const QString &conversationKey, const QString &text);
    // Called once the conversation's messages are loaded: a turn the service
    // did receive leaves the draft (it would be sent twice), one it did not
    // stays there for the user to send again.
    void settleUnconfirmedTurn(const QString &conversationKey, bool serviceHasIt);
    std::optional<QString> unconfirmedTurn(const QString &conversationKey) const;
    void focus(std::optional<QString> seed = std::nullopt);
    void setMode(ComposerMode mode);
    void declareCapabilities(std::shared_ptr<const ComposerCapabilities> capabilities);
    void resetCapabilities();
    void bindActivePa(std::optional<QString> id);
    void bindPendingActionsService(PendingActionsForThreadService *service);

signals:
    void changed();
    void focusRequested(int count);

private:
    void notify();
    void watch(QObject *service);

    QPointer<ChatService> m_chatService;
    std::optional<QString> m_conversationId;
    std::function<void()> m_onPick;
    const void *m_pickToken = nullptr;
    QString m_draft;
    std::map<QString, QString> m_unconfirmedTurns; // by conversation id
    std::shared_ptr<const ComposerCapabilities> m_capabilities;
    ComposerMode m_mode = ComposerMode::YouPlusAiRefine;
    std::optional<QString> m_activePaId;
    QPointer<PendingActionsForThreadService> m_paService;
    int m_focusRequests = 0;
    bool m_notifyQueued = false;
};
