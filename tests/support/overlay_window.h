#pragma once

#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QSize>
#include <QWidget>
#include <memory>

namespace testsupport {

// A test's window with a modal host and a toast queue of its own: the
// dialogs, sheets and toasts opened from anything inside it go there and
// go with it, so a test leaves nothing in the process-wide ones.
class OverlayWindow : public QWidget
{
public:
    OverlayWindow() { renewOverlays(); }
    explicit OverlayWindow(QSize size)
        : OverlayWindow()
    {
        resize(size);
    }
    ~OverlayWindow() override
    {
        // Before the window's children go: the host and queue delete theirs.
        m_toasts.reset();
        m_modals.reset();
    }

    ModalHost &modals() const { return *m_modals; }
    ToastQueue &toasts() const { return *m_toasts; }

    // A new host and queue for the next case of a table; what the old ones
    // still held goes with them.
    void renewOverlays()
    {
        m_toasts.reset();
        m_modals.reset();
        m_modals = std::make_unique<ModalHost>(this);
        m_toasts = std::make_unique<ToastQueue>(this);
    }

private:
    std::unique_ptr<ModalHost> m_modals;
    std::unique_ptr<ToastQueue> m_toasts;
};

} // namespace testsupport
