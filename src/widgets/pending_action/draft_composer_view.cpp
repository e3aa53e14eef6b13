#include "widgets/pending_action/draft_composer_view.h"

#include "theme/ui/laid_box.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

AiStatusRowState rowState(DraftAiStatus status)
{
    switch (status) {
    case DraftAiStatus::Drafting:
        return AiStatusRowState::Drafting;
    case DraftAiStatus::Drafted:
        return AiStatusRowState::Drafted;
    case DraftAiStatus::Idle:
        break;
    }
    return AiStatusRowState::Idle;
}

} // namespace

DraftComposer::DraftComposer(QWidget *parent)
    : DraftComposerView(parent)
    , m_composer(new Composer)
{
    setObjectName(QStringLiteral("draftComposer"));
    auto *column = kit::columnLayout(this, { 12, 0, 12, 8 });
    column->addWidget(m_composer);
    m_composer->field()->installEventFilter(this);
    m_composer->setOnSend([this](const QString &text, const std::optional<QList<Attachment>> &) {
        // The composer's own checks cover a field left empty; a rewrite or a
        // decision in progress must not take a second instruction either.
        if (!m_enabled || m_loading || text.trimmed().isEmpty() || m_mode == ComposerMode::AiRegen)
            return false;
        emit sendRequested(text);
        return true;
    });
    apply();
}

ComposerField *DraftComposer::field() const
{
    return m_composer->field();
}

void DraftComposer::setMode(ComposerMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    apply();
}

void DraftComposer::setBinding(const QString &recipient, const QString &label)
{
    if (recipient == m_recipient && label == m_label)
        return;
    m_recipient = recipient;
    m_label = label;
    apply();
}

void DraftComposer::setAiStatus(DraftAiStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    apply();
}

void DraftComposer::setInputEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    apply();
}

void DraftComposer::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    apply();
}

bool DraftComposer::hasInputFocus() const
{
    return m_composer->field() && m_composer->field()->hasFocus();
}

void DraftComposer::dropInputFocus()
{
    if (m_composer->field())
        m_composer->field()->clearFocus();
}

bool DraftComposer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_composer->field() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        emit inputFocusChanged(event->type() == QEvent::FocusIn);
    return DraftComposerView::eventFilter(watched, event);
}

void DraftComposer::apply()
{
    // Only the wording and the mode switch come from the binding: the page
    // handles every send itself, so nothing is ever sent to the contact.
    LiteralSendBinding binding;
    binding.kind = QStringLiteral("pending_action_draft");
    binding.channelLabel = m_label;
    binding.recipientName = m_recipient;
    ComposerProps props;
    props.hint = QStringLiteral("What can I do for you today?");
    props.enabled = m_enabled;
    props.isSending = m_loading;
    props.showAttachButton = false;
    props.showDisclaimer = true;
    props.mode = m_mode;
    props.capabilities = ComposerCapabilities::make(std::move(binding), true,
        QStringLiteral("Edit the draft above, or type your own version here…"),
        QStringLiteral("This updates the draft above. Nothing sends until you tap Approve."));
    props.onModeChanged = [this](ComposerMode mode) {
        if (m_enabled && mode != m_mode)
            emit modeChanged(mode);
        else
            apply(); // the switch goes back to the mode in force
    };
    props.aiStatus = rowState(m_status);
    m_composer->setProps(std::move(props));
}
