/*
 * Derives the button's text, spinner and press handler together in apply(), which runs after each
 * change of label, action or busy state, so the three stay in step.
 */
#include "widgets/onboarding/onboarding_busy_button.h"

#include "theme/ui/circular_loader.h"

OnboardingBusyButton::OnboardingBusyButton(const QString &text, QWidget *parent)
    : PrimaryButton(text, {}, parent)
    , m_label(text)
    , m_spinner(new CircularLoader(this, 18, 2, Qt::white))
{
    m_spinner->hide();
    apply();
}

void OnboardingBusyButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    apply();
}

void OnboardingBusyButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    apply();
}

void OnboardingBusyButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    apply();
}

void OnboardingBusyButton::apply()
{
    setText(m_busy ? QString() : m_label);
    m_spinner->setVisible(m_busy);
    // While busy the base button gets an empty handler; m_action keeps the real one, so the end of
    // the busy state can install it again.
    setOnPressed(m_busy || !m_action ? std::function<void()>() : m_action);
}

void OnboardingBusyButton::resizeEvent(QResizeEvent *event)
{
    PrimaryButton::resizeEvent(event);
    const QSize spin = m_spinner->sizeHint();
    m_spinner->setGeometry((width() - spin.width()) / 2, (height() - spin.height()) / 2, spin.width(), spin.height());
}
