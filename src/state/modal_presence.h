#pragma once

#include <QObject>

// How many kit modals (dialogs, sheets, pickers, busy overlays) are open.
// The floating composer and the main pane's composer reserve step aside
// while it is above zero. Never below zero: an unmatched exit is ignored.
class ModalPresence : public QObject
{
    Q_OBJECT
public:
    static ModalPresence &instance();

    int count() const { return m_count; }
    void enter();
    void exit();

    void resetForTesting();

signals:
    void countChanged(int count);

private:
    ModalPresence() = default;
    int m_count = 0;
};

// Pairs one enter with exactly one exit, whichever way the modal ends.
class ModalPresenceGuard
{
public:
    ModalPresenceGuard() { ModalPresence::instance().enter(); }
    ~ModalPresenceGuard() { ModalPresence::instance().exit(); }
    ModalPresenceGuard(const ModalPresenceGuard &) = delete;
    ModalPresenceGuard &operator=(const ModalPresenceGuard &) = delete;
};
