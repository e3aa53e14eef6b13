#pragma once

class QWidget;

// The operating system's snap layouts offered over the maximise button. Only
// Windows has them; elsewhere the button stays a plain button.
class SnapLayouts
{
public:
    virtual ~SnapLayouts() = default;
    // Marks `button` as the maximise box for the platform's hit testing.
    virtual void registerMaximiseButton(QWidget *button) = 0;

    static SnapLayouts &instance();
};
