#pragma once

#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "models/message.h"
#include "widgets/chat/payload_kind_registry.h"
#include "widgets/oauth/oauth_connect_launcher.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ChatService;
class DioClient;
class ElegantHitlCard;
class HitlPillButton;
class Navigator;
class QLabel;
class QVBoxLayout;
struct HitlCardState;

// The frame every registered payload kind sits in: header, the kind's body,
// and the answer controls (approve/decline, or the connect row). The kind's
// body and the connect row's in-place connection reach the service over
// `http` (none: they send nothing of their own).
//
// The body is rendered once per interrupt and payload revision: a new
// revision of the same payload (an engine notice, a reload) only updates the
// message the card answers for. The service's busy flags are followed on its
// changed() signal by updating the header, the dimming and the controls in
// place; nothing is deleted there, because that signal can arrive from
// inside one of this card's own click handlers.
class HITLInterruptCard : public QWidget
{
    Q_OBJECT
public:
    HITLInterruptCard(const Message &message, ChatPayloadKind kind, ChatService *chat, DioClient *http,
        std::shared_ptr<HitlCardState> state, QWidget *parent = nullptr);
    ~HITLInterruptCard() override;

    // A newer revision of the same interrupt. When its payload differs the
    // state must be the one for the new payload, and the body is drawn again.
    void setMessage(const Message &message, std::shared_ptr<HitlCardState> state);
    const Message &message() const { return m_message; }
    ChatPayloadKind kind() const { return m_kind; }
    // Where a connect the card cannot make in place sends the user (the
    // accounts settings); none: nowhere.
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }

    // Test seam for connect-now: the in-place connection flow.
    using Connector = OAuthConnector;
    static void setConnectorForTesting(Connector connector);

    // The answer flows; the buttons call these. Public for the row that
    // hosts the card and for tests.
    QCoro::Task<bool> handleApprove();
    QCoro::Task<void> handleReject();
    QCoro::Task<void> handleConnectNow();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildFrame();
    void renderBody();
    HitlCardEnvironment environment() { return { this, m_http }; }
    // Header, dimming, controls and notes from the flags; never rebuilds.
    void syncFrame();
    void applyColors();
    bool isWaiting() const;
    bool isConnectStyle() const;
    bool hidesActions() const;
    bool isSingleSend() const;
    std::optional<QString> rawConnectIdentifier() const;
    // Logs and returns false when the card must not answer now.
    bool mayAnswer() const;
    void showNotice(const QString &text) const;

    Message m_message;
    ChatPayloadKind m_kind;
    QPointer<ChatService> m_chat;
    DioClient *m_http;
    Navigator *m_navigator = nullptr;
    std::shared_ptr<HitlCardState> m_state;
    std::optional<QString> m_builtFor;
    bool m_registered = false;

    ElegantHitlCard *m_card = nullptr;
    QLabel *m_header = nullptr;
    QVBoxLayout *m_bodySlot = nullptr;
    QPointer<QWidget> m_body;
    QWidget *m_actions = nullptr;
    QWidget *m_rule = nullptr;
    QLabel *m_waitingLine = nullptr;
    QWidget *m_actionRow = nullptr;
    HitlPillButton *m_approve = nullptr;
    HitlPillButton *m_reject = nullptr;
    QWidget *m_connectRow = nullptr;
    HitlPillButton *m_connectNow = nullptr;
    HitlPillButton *m_saveForLater = nullptr;
    QWidget *m_skip = nullptr;
    QLabel *m_connectNote = nullptr;
    QLabel *m_fallbackLine = nullptr;
};
