#pragma once

class QWidget;

// Moving and sizing the frameless main window. Offscreen and some X11 window
// managers refuse system moves; callers then simply get no move.
namespace WindowControls {

bool startMove(QWidget *anyChild);
bool startResize(QWidget *anyChild, int edges); // Qt::Edges
void toggleMaximised(QWidget *anyChild);
void minimise(QWidget *anyChild);
void close(QWidget *anyChild);

} // namespace WindowControls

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
