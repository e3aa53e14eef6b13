#include "widgets/chat/chat_interrupt_card.h"

#include "services/chat/chat_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/hitl_pill_button.h"
#include "widgets/chat/interrupt_answer_guard.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ChatInterruptCard::ChatInterruptCard(const Message &message, ChatService *chat, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_chat(chat)
    , m_builtFor(chat ? chat->conversationId() : std::nullopt)
{
    setObjectName(QStringLiteral("chatInterruptCard"));
    auto *column = new QVBoxLayout(this);
    // 18/18/18/16 inside the box, 12 below it.
    column->setContentsMargins(18, 18, 18, 16 + 12);
    column->setSpacing(0);
    QLabel *header = chat_style::plainLabel(QStringLiteral("APPROVAL NEEDED"), chat_style::font(12, 600, 1.2), this);
    header->setObjectName(QStringLiteral("chatInterruptHeader"));
    chat_style::setTextColor(header, AppTheme::hitlHeaderColor());
    column->addWidget(header);
    column->addSpacing(12);
    m_text = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation, this);
    m_text->setObjectName(QStringLiteral("chatInterruptText"));
    m_text->setText(message.content.trimmed());
    m_text->setVisible(!message.content.trimmed().isEmpty());
    column->addWidget(m_text);
    column->addSpacing(14);
    column->addWidget(new ElegantHitlRule(this));
    column->addSpacing(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *approve = new HitlPillButton(QStringLiteral("Approve"), true, this);
    approve->setObjectName(QStringLiteral("chatInterruptApprove"));
    auto *decline = new HitlPillButton(QStringLiteral("Decline"), false, this);
    decline->setObjectName(QStringLiteral("chatInterruptDecline"));
    row->addWidget(approve, 1);
    row->addWidget(decline, 1);
    column->addLayout(row);
    connect(approve, &QAbstractButton::clicked, this,
        [this] { detachTask(respond(QStringLiteral("APPROVE")), this, "approve interrupt"); });
    connect(decline, &QAbstractButton::clicked, this,
        [this] { detachTask(respond(QStringLiteral("REJECT")), this, "decline interrupt"); });
}

void ChatInterruptCard::setMessage(const Message &message)
{
    if (message.content != m_message.content) {
        m_text->setText(message.content.trimmed());
        m_text->setVisible(!message.content.trimmed().isEmpty());
    }
    m_message = message;
}

int ChatInterruptCard::heightForWidth(int width) const
{
    return layout() ? layout()->totalHeightForWidth(width) : sizeHint().height();
}

QCoro::Task<bool> ChatInterruptCard::respond(QString action)
{
    if (!m_chat)
        co_return false;
    if (const std::optional<QString> refusal = interruptAnswerRefusal(*m_chat, m_message, m_builtFor)) {
        qDebug().noquote() << QStringLiteral("[ChatInterruptCard] interrupt %1 %2; nothing sent")
                                  .arg(hitlProposalId(m_message), *refusal);
        co_return false;
    }
    QCoro::Task<bool> sending = m_chat->sendInterruptResponse(hitlProposalId(m_message), action);
    const bool sent = co_await std::move(sending);
    co_return sent;
}

void ChatInterruptCard::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -12.5);
    if (!AppTheme::isDark()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withOpacity(QColor(Qt::black), 0.04));
        p.drawRoundedRect(box.translated(0, 2), 14, 14);
    }
    p.setBrush(AppTheme::hitlCardBg());
    p.setPen(QPen(AppTheme::hitlBorderColor(), 1));
    p.drawRoundedRect(box, 14, 14);
}
