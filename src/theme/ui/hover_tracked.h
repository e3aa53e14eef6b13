#pragma once

#include <QEnterEvent>
#include <QEvent>

// A widget (or button) that knows whether the pointer is over it and paints
// again when that changes; its paint reads isHovered(). For widgets whose
// hover look is only this: one that also does something on enter or leave
// keeps its own handlers.
template<typename Base> class HoverTracked : public Base
{
public:
    using Base::Base;

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        m_hovered = true;
        this->update();
        Base::enterEvent(event);
    }

    void leaveEvent(QEvent *event) override
    {
        m_hovered = false;
        this->update();
        Base::leaveEvent(event);
    }

private:
    bool m_hovered = false;
};
