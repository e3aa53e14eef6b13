#pragma once

#include "theme/ui/button.h"

class CircularLoader;

// The kit's primary button that shows a small white spinner instead of its
// label while busy, and takes no press then.
class OnboardingBusyButton : public PrimaryButton
{
    Q_OBJECT
public:
    explicit OnboardingBusyButton(const QString &text, QWidget *parent = nullptr);

    // The action runs only while not busy; none makes the button inert.
    void setAction(std::function<void()> action);
    void setBusy(bool busy);
    // A label that follows the page's state (a count in brackets).
    void setLabel(const QString &label);
    bool isBusy() const { return m_busy; }
    QString label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();

    QString m_label;
    std::function<void()> m_action;
    bool m_busy = false;
    CircularLoader *m_spinner;
};
