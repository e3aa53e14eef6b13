#include "widgets/chat/message_editor.h"

#include "services/chat/chat_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_row_state_store.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kMaxLines = 6;
constexpr int kMinWidth = 220;
constexpr int kMaxWidth = 480;
} // namespace

void MessageEditor::startEdit(MessageRowStateStore &store, const Message &message)
{
    MessageEditorState &state = store.editor(message.id);
    if (state.submitting)
        return;
    state.editing = true;
    state.text = message.content;
    store.notifyRowChanged(message.id);
}

MessageEditor::MessageEditor(const Message &message, ChatService *chat, MessageRowStateStore *store, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_chat(chat)
    , m_store(store)
    , m_field(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("messageEditor"));
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    auto *column = kit::columnLayout(this, { 16, 12, 16, 12 }, 0);
    m_field->setObjectName(QStringLiteral("messageEditorField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setFont(chat_style::font(16));
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->document()->setDocumentMargin(0);
    m_field->setPlainText(store ? store->editor(message.id).text : message.content);
    m_field->installEventFilter(this);
    column->addWidget(m_field);
    column->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new TextActionButton(
        QStringLiteral("Cancel"), [this] { cancel(); }, this);
    m_cancel->setObjectName(QStringLiteral("messageEditorCancel"));
    m_send = PrimaryButton::topBar(
        QStringLiteral("Send"), [this] { detachTask(submit(), this, "edit and resume"); }, this);
    m_send->setObjectName(QStringLiteral("messageEditorSend"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    column->addLayout(buttons);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_store)
            m_store->editor(m_message.id).text = m_field->toPlainText();
        fitHeight();
    });
    fitHeight();
    syncEnabled();
    // Focused as soon as it shows, after the frame that places it.
    QTimer::singleShot(0, this, [this] { m_field->setFocus(Qt::OtherFocusReason); });
}

void MessageEditor::setMessage(const Message &message)
{
    m_message = message;
}

void MessageEditor::fitHeight()
{
    const QFontMetricsF metrics(m_field->font());
    int lines = 0;
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    lines = qBound(1, lines, kMaxLines);
    m_field->setFixedHeight(qCeil(lines * metrics.lineSpacing() * 1.5) + 4);
    updateGeometry();
}

int MessageEditor::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(qBound(kMinWidth, width, kMaxWidth));
}

void MessageEditor::syncEnabled()
{
    const bool submitting = m_store && m_store->editor(m_message.id).submitting;
    m_field->setReadOnly(submitting);
    m_field->setEnabled(!submitting);
    m_cancel->setEnabled(!submitting);
    m_send->setEnabled(!submitting);
}

bool MessageEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        // Only the main Enter key sends; Shift+Return breaks the line.
        if (key->key() == Qt::Key_Return && !(key->modifiers() & Qt::ShiftModifier)) {
            detachTask(submit(), this, "edit and resume");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessageEditor::cancel()
{
    if (!m_store)
        return;
    MessageEditorState &state = m_store->editor(m_message.id);
    if (state.submitting)
        return;
    state.editing = false;
    m_store->notifyRowChanged(m_message.id);
}

QCoro::Task<bool> MessageEditor::submit()
{
    if (!m_store || !m_chat)
        co_return false;
    const QString text = m_field->toPlainText().trimmed();
    MessageEditorState &state = m_store->editor(m_message.id);
    if (text.isEmpty() || state.submitting)
        co_return false;
    // The edit cuts the conversation back at this message: it must still be
    // a message of the conversation the service holds now.
    if (m_chat->transcript().indexOf(m_message.id) < 0
        || (!m_message.conversationId.isEmpty() && m_chat->conversationId() != m_message.conversationId)) {
        qDebug().noquote() << QStringLiteral("[EditableUserMessageBubble] message %1 is no longer in the conversation; "
                                             "nothing sent")
                                  .arg(m_message.id);
        co_return false;
    }
    QPointer<MessageEditor> self(this);
    const QPointer<MessageRowStateStore> store = m_store;
    const QString id = m_message.id;
    state.submitting = true;
    syncEnabled();
    QCoro::Task<bool> editing = m_chat->editAndResume(id, text);
    const bool accepted = co_await std::move(editing);
    if (!self || !store)
        co_return accepted;
    MessageEditorState &after = store->editor(id);
    after.submitting = false;
    if (accepted)
        after.editing = false;
    syncEnabled();
    store->notifyRowChanged(id);
    co_return accepted;
}

void MessageEditor::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withOpacity(QColor(Qt::black), 0.04));
    p.drawRoundedRect(box.translated(0, 1), 16, 16);
    p.setBrush(AppTheme::chatBubbleUser());
    p.setPen(QPen(AppTheme::bdrHairline(), 0.5));
    p.drawRoundedRect(box, 16, 16);
}
