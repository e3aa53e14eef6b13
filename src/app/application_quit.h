#pragma once

#include <QCoroTask>

#include <functional>

class MainWindow;

// Quits through the main window's close, so pages with unsaved edits are
// asked first (the self-update restart uses this, never a bare exit).
//
// The questions are in-window modals, answered later: with nothing unsaved
// the call quits at once and returns true; otherwise it returns false at
// once, and onQuitting still runs, and the application quits, if the user
// then lets every page go. onQuitting runs before the window closes.
bool requestApplicationQuit(std::function<void()> onQuitting = {});

// The same as a task: completes with true once quitting is under way, false
// when a page kept the window open.
QCoro::Task<bool> quitApplicationAfterAsking(std::function<void()> onQuitting = {});

// The main window of the process, or nullptr before it exists.
MainWindow *findMainWindow();
