/*
 * Lays out the label, text box, optional extra view and submit button in a column, and passes the
 * trimmed text to the owner's handler. m_params stays the live state after construction: the
 * loading and can-submit setters write to it and call refresh(), which brings the editor and the
 * button in line. Typing takes the same path, so the button follows the text.
 */
#include "widgets/onboarding/onboarding_input_field.h"

#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>

using proposal_fields::ProposalTextField;

// m_params is declared before the child pointers, so it is initialised first and they can be built
// from it; a maxLines of 0 or less becomes 1.
OnboardingInputField::OnboardingInputField(Params params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_field(new ProposalTextField(m_params.initialValue.value_or(QString()),
          { m_params.hint.value_or(QString()), std::max(1, m_params.maxLines) }, this))
    , m_extraSlot(new QVBoxLayout)
    , m_submit(new OnboardingBusyButton(m_params.submitLabel, this))
{
    setObjectName(QStringLiteral("onboardingInputField"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 8);
    column->addWidget(onboardingtext::colored(
        m_params.label, [] { return AppTheme::txtPrimary(); }, 14, 600, this));
    m_field->setObjectName(QStringLiteral("onboardingInputText"));
    column->addWidget(m_field);
    if (m_params.supportingText)
        column->addWidget(onboardingtext::muted(*m_params.supportingText, this));
    m_extraSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_extraSlot);
    // The field is emptied first because setExtraContent() returns early when handed the view it
    // already holds, and the view would then never reach the layout.
    if (QWidget *extra = std::exchange(m_params.extraContent, nullptr))
        setExtraContent(extra);
    m_submit->setObjectName(QStringLiteral("onboardingInputSubmit"));
    m_submit->setAction([this] { submit(); });
    column->addWidget(m_submit, 0, Qt::AlignRight);
    connect(m_field, &ProposalTextField::textEdited, this, [this] {
        m_edited = true;
        refresh();
    });
    refresh();
}

QString OnboardingInputField::text() const
{
    return m_field->text();
}

void OnboardingInputField::setText(const QString &text)
{
    m_field->setText(text);
    refresh();
}

QWidget *OnboardingInputField::editor() const
{
    return m_field->editor();
}

void OnboardingInputField::setLoading(bool loading)
{
    m_params.isLoading = loading;
    refresh();
}

void OnboardingInputField::setCanSubmit(bool canSubmit)
{
    m_params.canSubmit = canSubmit;
    refresh();
}

void OnboardingInputField::setOnSubmit(std::function<void(const QString &)> onSubmit)
{
    m_params.onSubmit = std::move(onSubmit);
}

void OnboardingInputField::setExtraContent(QWidget *extraContent)
{
    if (extraContent == m_params.extraContent)
        return;
    // Deleted later rather than now, so a swap made from one of the old view's own signals does
    // not destroy it mid-call.
    if (m_params.extraContent)
        m_params.extraContent->deleteLater();
    m_params.extraContent = extraContent;
    if (extraContent) {
        extraContent->setParent(this);
        m_extraSlot->addWidget(extraContent);
        extraContent->show();
    }
}

bool OnboardingInputField::canPress() const
{
    return !m_field->text().trimmed().isEmpty() && !m_params.isLoading && m_params.canSubmit;
}

void OnboardingInputField::submit()
{
    const QString trimmed = m_field->text().trimmed();
    // Repeats the test of canPress(), since submit() is public and can be called without the
    // button.
    if (trimmed.isEmpty() || m_params.isLoading || !m_params.canSubmit)
        return;
    if (m_params.onSubmit)
        m_params.onSubmit(trimmed);
}

void OnboardingInputField::refresh()
{
    m_field->editor()->setEnabled(!m_params.isLoading);
    m_submit->setBusy(m_params.isLoading);
    m_submit->setAction(canPress() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
}
