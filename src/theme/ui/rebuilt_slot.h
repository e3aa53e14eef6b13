#pragma once

#include <QWidget>
#include <functional>

// A slot whose one child is built again on request (the theme or the
// counts it names changed), so a card of fixed rows can follow a value
// without each row updating itself. The old child is hidden at once and
// deleted later: the tap that asked for the rebuild may still run inside it.
class RebuiltSlot : public QWidget
{
    Q_OBJECT
public:
    explicit RebuiltSlot(std::function<QWidget *()> build, QWidget *parent = nullptr);

    void rebuild();
    QWidget *current() const { return m_current; }

private:
    std::function<QWidget *()> m_build;
    QWidget *m_current = nullptr;
};
