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
