#pragma once

class ModalHost;
class ToastQueue;

// The client's main window has a modal host and a toast queue of its own.
// While they are installed here, the process-wide ones answer with them
// (ModalHost::instance(), ToastQueue::instance()), so what has no widget to
// find a window by opens in the main window too. nullptr, or the installed
// object going, hands back the shared ones.
namespace MainWindowOverlays {

void installModals(ModalHost *host);
void installToasts(ToastQueue *queue);

} // namespace MainWindowOverlays
