#include "widgets/chat/hitl_interrupt_card.h"

#include "models/chat_substrate_contract/broadcast_batch_approval.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "services/chat/chat_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "widgets/chat/bottom_notice_host.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/hitl_pill_button.h"
#include "widgets/chat/interrupt_answer_guard.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

const char kLog[] = "[HITLInterruptCard] ";
constexpr qreal kWaitingOpacity = 0.45;

HITLInterruptCard::Connector &connector()
{
    static HITLInterruptCard::Connector instance;
    static const ProcessWide::Registrar reset("HITLInterruptCard.connector", [] { instance = nullptr; });
    return instance;
}

QLabel *italicLine(const QString &text, QWidget *parent)
{
    QLabel *label = chat_style::plainLabel(text, chat_style::font(13, 400, 0, true), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

HITLInterruptCard::HITLInterruptCard(const Message &message, ChatPayloadKind kind, ChatService *chat, DioClient *http,
    std::shared_ptr<HitlCardState> state, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_kind(kind)
    , m_chat(chat)
    , m_http(http)
    , m_state(state ? std::move(state) : std::make_shared<HitlCardState>())
    , m_builtFor(chat ? chat->conversationId() : std::nullopt)
{
    setObjectName(QStringLiteral("hitlInterruptCard"));
    m_registered = PayloadKindRegistry::instance().lookup(kind).has_value();
    buildFrame();
    if (m_registered)
        renderBody();
    syncFrame();
    if (m_chat)
        connect(m_chat, &ChatService::changed, this, &HITLInterruptCard::syncFrame);
}

HITLInterruptCard::~HITLInterruptCard() = default;

void HITLInterruptCard::setConnectorForTesting(Connector value)
{
    connector() = std::move(value);
}

void HITLInterruptCard::buildFrame()
{
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    if (!m_registered) {
        m_fallbackLine = chat_style::plainLabel(QStringLiteral("(unhandled payload kind: %1)").arg(toWire(m_kind)),
            chat_style::font(13, 400, 0, true), this);
        m_fallbackLine->setObjectName(QStringLiteral("hitlUnhandledKind"));
        outer->setContentsMargins(0, 8, 0, 8);
        outer->addWidget(m_fallbackLine);
        applyColors();
        return;
    }
    outer->setContentsMargins(0, 0, 0, 12);
    m_card = new ElegantHitlCard(QMargins(18, 18, 18, 16), this);
    outer->addWidget(m_card);
    QVBoxLayout *column = m_card->contentLayout();

    m_header = chat_style::plainLabel(QString(), chat_style::font(12, 600, 1.2), m_card);
    m_header->setObjectName(QStringLiteral("hitlHeader"));
    column->addWidget(m_header);
    column->addSpacing(12);
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodySlot);

    m_actions = new QWidget(m_card);
    auto *actions = kit::columnLayout(m_actions, { 0, 14, 0, 0 }, 0);
    m_rule = new ElegantHitlRule(m_actions);
    actions->addWidget(m_rule);
    actions->addSpacing(14);

    m_waitingLine = italicLine(QStringLiteral("Waiting for your response above first."), m_actions);
    m_waitingLine->setObjectName(QStringLiteral("hitlWaitingLine"));
    m_waitingLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    actions->addWidget(m_waitingLine);

    const bool singleSend = isSingleSend();
    m_actionRow = new QWidget(m_actions);
    auto *row = kit::rowLayout(m_actionRow, { 0, 0, 0, 0 }, 10);
    m_approve = new HitlPillButton(singleSend ? QStringLiteral("Send") : QStringLiteral("Approve"), true, m_actionRow);
    m_approve->setObjectName(QStringLiteral("hitlApprove"));
    m_reject = new HitlPillButton(singleSend ? QStringLiteral("Hold") : QStringLiteral("Decline"), false, m_actionRow);
    m_reject->setObjectName(QStringLiteral("hitlReject"));
    row->addWidget(m_approve, 1);
    row->addWidget(m_reject, 1);
    actions->addWidget(m_actionRow);

    m_connectRow = new QWidget(m_actions);
    auto *connectColumn = kit::columnLayout(m_connectRow, { 0, 0, 0, 0 }, 0);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(10);
    m_connectNow = new HitlPillButton(QStringLiteral("Connect now"), true, m_connectRow);
    m_connectNow->setObjectName(QStringLiteral("hitlConnectNow"));
    m_saveForLater = new HitlPillButton(QStringLiteral("Save for later"), false, m_connectRow);
    m_saveForLater->setObjectName(QStringLiteral("hitlSaveForLater"));
    pills->addWidget(m_connectNow, 1);
    pills->addWidget(m_saveForLater, 1);
    connectColumn->addLayout(pills);
    connectColumn->addSpacing(10);
    auto *skip = new TextActionButton(
        QStringLiteral("Skip this"), [this] { detachTask(handleReject(), this, "skip"); }, m_connectRow);
    skip->setObjectName(QStringLiteral("hitlSkip"));
    skip->setTextStyleColor([] { return AppTheme::txtTertiary(); });
    m_skip = skip;
    connectColumn->addWidget(skip, 0, Qt::AlignHCenter);
    m_connectNote = italicLine(QString(), m_connectRow);
    m_connectNote->setObjectName(QStringLiteral("hitlConnectNote"));
    m_connectNote->setContentsMargins(0, 8, 0, 0);
    connectColumn->addWidget(m_connectNote);
    actions->addWidget(m_connectRow);
    column->addWidget(m_actions);

    // Taps start the flows detached; the flows refuse while one is in flight.
    connect(m_approve, &QAbstractButton::clicked, this, [this] { detachTask(handleApprove(), this, "approve"); });
    connect(m_saveForLater, &QAbstractButton::clicked, this,
        [this] { detachTask(handleApprove(), this, "save for later"); });
    connect(m_reject, &QAbstractButton::clicked, this, [this] { detachTask(handleReject(), this, "decline"); });
    connect(
        m_connectNow, &QAbstractButton::clicked, this, [this] { detachTask(handleConnectNow(), this, "connect now"); });
    applyColors();
}

void HITLInterruptCard::renderBody()
{
    const std::optional<PayloadKindEntry> entry = PayloadKindRegistry::instance().lookup(m_kind);
    if (!entry || !m_bodySlot)
        return;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    QWidget *body = nullptr;
    try {
        body = entry->renderBody(environment(), m_message, m_state->controller);
    } catch (const std::exception &error) {
        // A payload of the wrong shape must not take the transcript down.
        qDebug().noquote() << kLog
                + QStringLiteral("body of %1 failed: %2").arg(toWire(m_kind), QString::fromUtf8(error.what()));
        body = nullptr;
    }
    if (!body) {
        QLabel *sentence = chat_style::plainLabel(
            QStringLiteral("I couldn't read the details of this request."), chat_style::font(16));
        sentence->setObjectName(QStringLiteral("hitlBodyFallback"));
        chat_style::setTextColor(sentence, AppTheme::txtSecondary());
        body = sentence;
    }
    m_body = body;
    m_bodySlot->addWidget(body);
}

void HITLInterruptCard::setMessage(const Message &message, std::shared_ptr<HitlCardState> state)
{
    const bool payloadChanged = payloadRevision(message) != payloadRevision(m_message);
    m_message = message;
    if (state && state != m_state)
        m_state = std::move(state);
    if (payloadChanged && m_registered)
        renderBody();
    syncFrame();
}

bool HITLInterruptCard::isWaiting() const
{
    if (m_state->busy || m_state->connecting)
        return false;
    if (m_state->answered || hasLocalInterruptId(m_message))
        return true;
    return m_chat && (m_chat->isSending() || m_chat->isStreaming());
}

bool HITLInterruptCard::isConnectStyle() const
{
    if (m_kind == ChatPayloadKind::connectionPrerequisiteV1)
        return true;
    if (m_kind != ChatPayloadKind::sourceAdapterPrerequisiteV1)
        return false;
    const QJsonValue payload = hitlPayload(m_message);
    const QJsonValue adapterKind = payload.toObject().value(QStringLiteral("adapterKind"));
    return payload.isObject() && adapterKind.isString()
        && adapterKind.toString().toLower() == QStringLiteral("connection");
}

bool HITLInterruptCard::isSingleSend() const
{
    if (m_kind != ChatPayloadKind::broadcastBatchApprovalV1)
        return false;
    try {
        const auto parsed = BroadcastBatchApprovalPayloadV1::fromPayload(hitlPayload(m_message));
        return parsed && parsed->totalPosts == 1 && parsed->flaggedCount == 0 && parsed->singleItemPreview;
    } catch (const std::exception &) {
        return false;
    }
}

bool HITLInterruptCard::hidesActions() const
{
    return m_kind == ChatPayloadKind::broadcastBatchApprovalV1 && !isSingleSend();
}

void HITLInterruptCard::syncFrame()
{
    if (!m_registered)
        return;
    const bool waiting = isWaiting();
    m_header->setText(waiting ? QStringLiteral("NEXT UP") : QStringLiteral("APPROVAL NEEDED"));
    const bool hide = hidesActions();
    m_actions->setVisible(!hide);
    const bool connectStyle = isConnectStyle();
    m_waitingLine->setVisible(waiting);
    m_actionRow->setVisible(!waiting && !connectStyle);
    m_connectRow->setVisible(!waiting && connectStyle);
    m_approve->setLoading(m_state->busy);
    m_saveForLater->setLoading(m_state->busy);
    m_connectNow->setLoading(m_state->connecting);
    if (m_state->connecting)
        m_connectNote->setText(QStringLiteral("Finishing the connection in your browser. Come back when done."));
    else if (m_state->sentToAccounts)
        m_connectNote->setText(QStringLiteral("I'll save this plan once you're back."));
    m_connectNote->setVisible(m_state->connecting || m_state->sentToAccounts);
    // The effect draws the card off screen, so it is only set while dimmed.
    if (waiting && !m_card->graphicsEffect()) {
        auto *effect = new QGraphicsOpacityEffect(m_card);
        effect->setOpacity(kWaitingOpacity);
        m_card->setGraphicsEffect(effect);
    } else if (!waiting && m_card->graphicsEffect()) {
        m_card->setGraphicsEffect(nullptr);
    }
}

void HITLInterruptCard::applyColors()
{
    if (m_fallbackLine)
        chat_style::setTextColor(m_fallbackLine, AppTheme::txtTertiary());
    if (m_header)
        chat_style::setTextColor(m_header, AppTheme::hitlHeaderColor());
    for (QLabel *line : { m_waitingLine, m_connectNote })
        if (line)
            chat_style::setTextColor(line, AppTheme::txtTertiary());
}

void HITLInterruptCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // setTextColor changes palettes of children only, so no loop.
        applyColors();
    }
}

bool HITLInterruptCard::mayAnswer() const
{
    if (!m_chat) {
        qDebug().noquote() << kLog + QStringLiteral("no chat service; nothing sent");
        return false;
    }
    if (const std::optional<QString> refusal = interruptAnswerRefusal(*m_chat, m_message, m_builtFor)) {
        qDebug().noquote() << kLog
                + QStringLiteral("interrupt %1 %2; nothing sent").arg(hitlProposalId(m_message), *refusal);
        return false;
    }
    return true;
}

QCoro::Task<bool> HITLInterruptCard::handleApprove()
{
    const std::optional<PayloadKindEntry> entry = PayloadKindRegistry::instance().lookup(m_kind);
    if (!entry) {
        qDebug().noquote() << kLog + QStringLiteral("No registry entry for ") + toWire(m_kind);
        co_return false;
    }
    if (m_state->busy || m_state->answered || !mayAnswer())
        co_return false;
    // Composed before any state change, from the body as the user left it.
    std::shared_ptr<const ChatResumeEvent> event;
    try {
        event = entry->composeConfirmEvent(environment(), m_message, m_state->controller);
    } catch (const std::exception &error) {
        // Confirming the unedited proposal instead would send what the user
        // did not approve.
        qDebug().noquote() << kLog
                + QStringLiteral("could not read the card of %1: %2; nothing sent")
                      .arg(hitlProposalId(m_message), QString::fromUtf8(error.what()));
        co_return false;
    }
    QPointer<HITLInterruptCard> self(this);
    const std::shared_ptr<HitlCardState> state = m_state;
    const QPointer<ChatService> chat = m_chat;
    const QString proposalId = hitlProposalId(m_message);
    state->busy = true;
    syncFrame();
    QCoro::Task<bool> sending = chat->sendInterruptResponse(proposalId, QStringLiteral("APPROVE"), event);
    const bool sent = co_await std::move(sending);
    // The state outlives the widget: a card built again later must not
    // find the answer still marked in flight.
    state->busy = false;
    state->answered = state->answered || sent;
    if (self)
        self->syncFrame();
    co_return sent;
}

QCoro::Task<void> HITLInterruptCard::handleReject()
{
    const std::optional<PayloadKindEntry> entry = PayloadKindRegistry::instance().lookup(m_kind);
    if (!entry) {
        qDebug().noquote() << kLog + QStringLiteral("No registry entry for ") + toWire(m_kind);
        co_return;
    }
    if (m_state->busy || m_state->connecting || m_state->answered || !mayAnswer())
        co_return;
    std::shared_ptr<const ChatResumeEvent> event;
    try {
        event = entry->cancelEvent(environment(), m_message, m_state->controller);
    } catch (const std::exception &error) {
        qDebug().noquote() << kLog
                + QStringLiteral("could not compose the cancel of %1: %2; nothing sent")
                      .arg(hitlProposalId(m_message), QString::fromUtf8(error.what()));
        co_return;
    }
    QPointer<HITLInterruptCard> self(this);
    const std::shared_ptr<HitlCardState> state = m_state;
    const QPointer<ChatService> chat = m_chat;
    state->busy = true;
    syncFrame();
    QCoro::Task<bool> sending = chat->sendInterruptResponse(hitlProposalId(m_message), QStringLiteral("REJECT"), event);
    const bool sent = co_await std::move(sending);
    state->busy = false;
    state->answered = state->answered || sent;
    if (self)
        self->syncFrame();
}

std::optional<QString> HITLInterruptCard::rawConnectIdentifier() const
{
    const QJsonValue payload = hitlPayload(m_message);
    if (!payload.isObject())
        return std::nullopt;
    const QString key = m_kind == ChatPayloadKind::connectionPrerequisiteV1 ? QStringLiteral("provider")
                                                                            : QStringLiteral("channelLabel");
    const QJsonValue value = payload.toObject().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QCoro::Task<void> HITLInterruptCard::handleConnectNow()
{
    if (m_state->busy || m_state->connecting || m_state->answered)
        co_return;
    const std::optional<QString> identifier = rawConnectIdentifier();
    const std::optional<OAuthConnectTarget> target = identifier ? resolveOAuthConnectTarget(*identifier) : std::nullopt;
    if (!target) {
        m_state->sentToAccounts = true;
        syncFrame();
        if (m_navigator)
            m_navigator->push(QStringLiteral("/settings/accounts"));
        co_return;
    }
    QPointer<HITLInterruptCard> self(this);
    const std::shared_ptr<HitlCardState> state = m_state;
    state->connecting = true;
    syncFrame();
    QCoro::Task<InPlaceConnectResult> connecting
        = connector() ? connector()(this, *target) : inPlaceConnector(m_http)(this, *target);
    const InPlaceConnectResult result = co_await std::move(connecting);
    state->connecting = false;
    if (!self)
        co_return;
    syncFrame();
    switch (result) {
    case InPlaceConnectResult::success: {
        QCoro::Task<bool> approving = handleApprove();
        const bool sent = co_await std::move(approving);
        if (!sent && self)
            self->showNotice(QStringLiteral("Connected. Tap 'Save for later' to lock this plan in."));
        break;
    }
    case InPlaceConnectResult::cancelled:
        break;
    case InPlaceConnectResult::failed:
        showNotice(QStringLiteral("Couldn't connect. Try again, or save this plan for later."));
        break;
    }
}

void HITLInterruptCard::showNotice(const QString &text) const
{
    if (BottomNoticeHost *host = BottomNoticeHost::find(this))
        host->showBottomNotice(text, 4s);
}
