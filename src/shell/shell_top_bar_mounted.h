#pragma once

#include <QObject>

// True while a main pane top bar is mounted: the caption overlay then leaves
// window dragging to the bar.
class ShellTopBarMounted : public QObject
{
    Q_OBJECT

public:
    static ShellTopBarMounted &instance();
    bool value() const { return m_value; }
    void setValue(bool value);

signals:
    void changed(bool value);

private:
    ShellTopBarMounted() = default;
    bool m_value = false;
};
