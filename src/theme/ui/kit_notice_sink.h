#pragma once

#include "services/notice_sink.h"

#include <QPointer>
#include <QUrl>
#include <functional>

class ModalOverlay;
class QWidget;

// What core code tells the user, drawn by the kit: toasts into the one
// queue, the wrong-app dialog through the modal host. One wrong-app dialog
// at a time: a burst of rejected requests does not stack copies of it.
class KitNoticeSink : public NoticeSink
{
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // Opens links with the system browser unless told otherwise (tests).
    // Draws in the window's own toast queue and modal host, or the
    // process-wide ones without a window.
    explicit KitNoticeSink(UrlOpener opener = {}, QWidget *window = nullptr);

    void showToast(const Toast &toast) override;
    void showBrandMismatchDialog(const BrandMismatchNotice &notice) override;

    ModalOverlay *brandMismatchDialog() const { return m_brandDialog; }

private:
    UrlOpener m_opener;
    QPointer<QWidget> m_window;
    QPointer<ModalOverlay> m_brandDialog;
};
