#include "widgets/pending_action/draft_composer_view.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DraftComposerStandIn::DraftComposerStandIn(QWidget *parent)
    : DraftComposerView(parent)
{
    setObjectName(QStringLiteral("draftComposer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);

    m_modes = new ElegantSegmentedControl<ComposerMode>(
        { { ComposerMode::You, QStringLiteral("You") }, { ComposerMode::YouPlusAiRefine, QStringLiteral("You + AI") },
            { ComposerMode::AiRegen, QStringLiteral("AI") } },
        m_mode, [this](const ComposerMode &picked) {
            if (m_enabled && picked != m_mode)
                emit modeChanged(picked);
            else
                m_modes->setSelected(m_mode);
        });
    column->addWidget(m_modes, 0, Qt::AlignLeft);

    auto *inputRow = new QHBoxLayout;
    ElegantTextFieldOptions options_;
    options_.maxLines = 4;
    options_.onSubmitted = [this](const QString &) { submit(); };
    m_input = new ElegantTextField(options_);
    m_send = new CleanButton(QStringLiteral("Send"), CleanButtonVariant::Primary);
    m_status = new ElegantLabel(QString());
    m_status->setWordWrap(true);
    m_status->setColorFunction(&AppTheme::txtSecondary);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_status, 1);
    inputRow->addWidget(m_send);
    column->addLayout(inputRow);

    m_disclaimer = new ElegantLabel(QString());
    m_disclaimer->setWordWrap(true);
    m_disclaimer->setStyle(AppTheme::textStyle(TextRole::BodySmall));
    m_disclaimer->setColorFunction(&AppTheme::txtTertiary);
    column->addWidget(m_disclaimer);
    refresh();
}

void DraftComposerStandIn::submit()
{
    if (!m_enabled || m_mode == ComposerMode::AiRegen)
        return;
    const QString text = m_input->text();
    if (text.trimmed().isEmpty())
        return;
    m_input->setText(QString());
    emit sendRequested(text);
}

void DraftComposerStandIn::setMode(ComposerMode mode)
{
    m_mode = mode;
    refresh();
}

void DraftComposerStandIn::setTexts(const DraftComposerTexts &texts)
{
    m_input->setToolTip(texts.hint);
    m_status->setText(texts.statusRow);
    m_disclaimer->setText(texts.disclaimer);
}

void DraftComposerStandIn::setInputEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void DraftComposerStandIn::setLoading(bool loading)
{
    m_loading = loading;
    refresh();
}

void DraftComposerStandIn::refresh()
{
    const bool aiMode = m_mode == ComposerMode::AiRegen;
    m_modes->setSelected(m_mode);
    m_input->setVisible(!aiMode);
    m_input->setEnabledField(m_enabled);
    m_send->setVisible(!aiMode);
    m_send->setOnPressed(
        m_enabled && !m_loading ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    m_status->setVisible(aiMode);
}
