#pragma once

#include "theme/ui/window_owned.h"

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ModalHost;
class ModalPresenceGuard;

enum class ModalBackdrop { Dim, Blur };
enum class ModalPlacement { Center, BottomSheet, Custom };

struct ModalOptions
{
    // False only for the unsaved-changes question, which leaves the
    // floating composer in place.
    bool countsForPresence = true;
    // A click outside the panel (and Escape) closes without a value.
    bool barrierDismissible = true;
    // False: a click outside the panel leaves it open, while Escape (with
    // barrierDismissible) still closes it, as a desktop panel does.
    bool barrierClickCloses = true;
    ModalBackdrop backdrop = ModalBackdrop::Dim;
    ModalPlacement placement = ModalPlacement::Center;
    // Widest the panel may be when centred.
    int maxWidth = 420;
    // Room a centred panel keeps from every window edge.
    int edgeMargin = 20;
    // Asked before a close the user started (outside click, Escape, drag);
    // false keeps the modal open.
    std::function<bool()> canClose;
    // A barrier of its own colour (transparent for popovers) instead of the
    // backdrop's.
    std::optional<QColor> barrierColor;
    // Custom placement: the panel's rectangle inside an overlay of a size.
    std::function<QRect(const QSize &overlay)> place;
};

// One open modal: an overlay over the whole window, the barrier, and its
// panel. It finishes exactly once, with a value or without; the presence
// guard it owns enters on open and exits on that finish, whichever path.
class ModalOverlay : public QWidget
{
    Q_OBJECT
public:
    ModalOverlay(QWidget *window, QWidget *panel, ModalOptions options);
    ~ModalOverlay() override;

    QWidget *panel() const { return m_panel; }
    const ModalOptions &options() const { return m_options; }
    bool isOpen() const { return !m_finished; }
    std::optional<QVariant> result() const { return m_result; }

    // Closes now with the value (the content's own buttons use this).
    void finish(std::optional<QVariant> value = std::nullopt);
    // A close the user asked for: honours canClose. True when it closed.
    bool requestClose();

    // The open modal a widget sits in, or nullptr.
    static ModalOverlay *of(const QWidget *widget);

    // Where the panel goes for the current window size.
    QRect panelGeometry() const;
    // Places the panel; sheets call it when their height changes.
    void relayout();
    const QImage &backdropImage() const { return m_backdrop; }

signals:
    void finished(std::optional<QVariant> result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class ModalHost;
    void captureBackdrop();

    QPointer<ModalHost> m_host;
    QWidget *m_panel;
    ModalOptions m_options;
    std::unique_ptr<ModalPresenceGuard> m_presence;
    QPointer<QWidget> m_previousFocus;
    std::optional<QVariant> m_result;
    bool m_finished = false;
    QImage m_backdrop;
};

// The one place every kit dialog, sheet, picker and busy overlay opens:
// an in-window overlay above the pages (no nested event loop). Overlays
// stack in opening order; toasts stay above them.
//
// A window may have a host of its own (the client's main window, a test's):
// what opens from inside it goes there. instance() answers with the main
// window's own while it is installed (main_window_overlays.h).
class ModalHost : public QObject, public WindowOwned::Shared<ModalHost>
{
    Q_OBJECT
public:
    static constexpr const char *kWindowMark = WindowOwned::kModalHost;
    static constexpr const char *kResetName = "ModalHost";

    // A host of the window's own, until it or the window goes.
    explicit ModalHost(QWidget *window);
    ~ModalHost() override;

    void setWindow(QWidget *window);
    QWidget *window() const { return m_window; }

    // Opens the panel over the window (the registered one, or the
    // context's); nullptr when there is no window to open in.
    ModalOverlay *open(QWidget *context, QWidget *panel, ModalOptions options = {});
    QList<ModalOverlay *> openModals() const;
    ModalOverlay *topModal() const;

    // The value the modal finishes with; already finished ones answer at once.
    static QCoro::Task<std::optional<QVariant>> result(QPointer<ModalOverlay> overlay);

    void resetForTesting();

signals:
    // Layers above the modals (toasts, tooltips, caption buttons) re-raise on this.
    void modalsChanged();

private:
    friend class ModalOverlay;
    friend class WindowOwned::Shared<ModalHost>;
    ModalHost() = default;
    void clear();
    void closed(ModalOverlay *overlay);

    QPointer<QWidget> m_window;
    QList<QPointer<ModalOverlay>> m_open;
};

extern template class WindowOwned::Shared<ModalHost>;

// Closes the modal the widget sits in with a value; nothing when it is in none.
void closeModal(const QWidget *inside, std::optional<QVariant> value = std::nullopt);

// Opens the panel as a modal over the context's window and waits for the
// value it finishes with: none when it is dismissed, when its window goes,
// or when there is no window to open in (the panel is then deleted).
QCoro::Task<std::optional<QVariant>> showModal(QWidget *context, QWidget *panel, ModalOptions options = {});
