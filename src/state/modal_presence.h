#pragma once

#include <QObject>

// Counts the open modal dialogs and sheets so the floating composer and the
// main pane's composer reserve can step aside while one is open.
class ModalPresence : public QObject
{
    Q_OBJECT

public:
    static ModalPresence &instance();

    int count() const { return m_count; }
    void enter();
    // Never below 0: an unpaired exit is ignored.
    void exit();

    void resetForTesting();

signals:
    void countChanged(int count);

private:
    ModalPresence() = default;
    int m_count = 0;
};

// Pairs enter and exit with a lifetime, so no close path can forget the exit.
class ModalPresenceGuard
{
public:
    ModalPresenceGuard() { ModalPresence::instance().enter(); }
    ~ModalPresenceGuard() { ModalPresence::instance().exit(); }
    ModalPresenceGuard(const ModalPresenceGuard &) = delete;
    ModalPresenceGuard &operator=(const ModalPresenceGuard &) = delete;
};
