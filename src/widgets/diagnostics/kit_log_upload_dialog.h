#pragma once

#include "services/diagnostics/diagnostics_actions.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ModalOverlay;

// The in-window "Uploading logs…" dialog. A tap outside dismisses it; the
// upload goes on. It closes only the overlay it opened, and never outlives
// its upload.
class KitLogUploadDialog : public LogUploadDialog
{
public:
    explicit KitLogUploadDialog(QWidget *context);
    ~KitLogUploadDialog() override;

    void show(std::function<void()> onDismissed) override;
    void close() override;
    ModalOverlay *overlay() const { return m_overlay; }

private:
    QPointer<QWidget> m_context;
    QPointer<ModalOverlay> m_overlay;
    bool m_closing = false;
};
