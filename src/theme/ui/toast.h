#pragma once

#include "services/notice_sink.h"
#include "theme/ui/window_owned.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ElegantLabel;
class KitTimer;
class QVariantAnimation;
class QGraphicsOpacityEffect;

// Builds a custom card; the argument closes the toast like its close button.
using ToastBuilder = std::function<QWidget *(std::function<void()> close)>;

struct ToastOptions
{
    std::optional<QString> message;
    ToastVariant variant = ToastVariant::Success;
    QList<ToastAction> actions;
    std::chrono::milliseconds duration { 4000 };
    ToastBuilder builder;
};

// Queue one toast on the window's toast column. They never fail; without a
// host window the toast is dropped.
void showToast(QWidget *context, const QString &title, ToastOptions options = {});
void showSuccess(QWidget *context, const QString &title, std::optional<QString> message = std::nullopt);
void showError(QWidget *context, const QString &title, std::optional<QString> message = std::nullopt);
void showWarning(QWidget *context, const QString &title, std::optional<QString> message = std::nullopt);
void showInfo(QWidget *context, const QString &title, std::optional<QString> message = std::nullopt);

// A short message with an optional action, on the same column and queue as
// the toasts. The action runs at most once, however often it is pressed
// while the bar leaves, and the bar closes after it.
void showSnackBar(QWidget *context, const QString &message, SnackBarOptions options = {});

QColor toastAccent(ToastVariant variant);
char32_t toastGlyph(ToastVariant variant);

class ToastColumn;
class AnimatedToast;

// The toasts of a window, oldest first, drawn as one column in it (above
// pages and modals, below tooltips and caption buttons). The column exists
// only while a toast is live. A window may have a queue of its own (the
// client's main window, a test's); instance() answers with the main
// window's own while it is installed (main_window_overlays.h).
class ToastQueue : public QObject, public WindowOwned::Shared<ToastQueue>
{
    Q_OBJECT
public:
    static constexpr const char *kWindowMark = WindowOwned::kToastQueue;
    static constexpr const char *kResetName = "ToastQueue";

    // A queue of the window's own, until it or the window goes.
    explicit ToastQueue(QWidget *host);
    ~ToastQueue() override;

    // The main window toasts go to, whatever widget asked for them.
    void setHost(QWidget *window);
    QWidget *host() const { return m_host; }

    void show(QWidget *context, Toast toast, ToastBuilder builder = {});
    int count() const { return int(m_items.size()); }
    ToastColumn *column() const { return m_column; }
    QList<AnimatedToast *> toasts() const;

    void resetForTesting();

signals:
    void changed();

private:
    friend class AnimatedToast;
    void dismiss(AnimatedToast *toast);
    void clear();
    friend class WindowOwned::Shared<ToastQueue>;
    ToastQueue() = default;

    QPointer<QWidget> m_host;
    QPointer<ToastColumn> m_column;
    QList<QPointer<AnimatedToast>> m_items;
};

extern template class WindowOwned::Shared<ToastQueue>;

// The overlay entry: places the toasts at the bottom, right-aligned on wide
// windows, full width on narrow ones; the newest is the lowest. A burst
// taller than the window is clipped at the top, keeping the newest visible.
class ToastColumn : public QWidget
{
    Q_OBJECT
public:
    ToastColumn(QWidget *host, ToastQueue *queue);
    ToastQueue *queue() const { return m_queue; }
    void relayout();
    // Where each card sits, in host coordinates (after the enter slide).
    QList<QRect> cardRects() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<AnimatedToast *> items() const;

    QPointer<ToastQueue> m_queue;
};

// The standard card: stripe, icon circle, title (2 lines), message (3),
// action buttons, close button.
class ToastCard : public QWidget
{
    Q_OBJECT
public:
    ToastCard(const Toast &toast, std::function<void()> close, QWidget *parent = nullptr);

    ElegantLabel *titleLabel() const { return m_title; }
    ElegantLabel *messageLabel() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Toast m_toast;
    ElegantLabel *m_title;
    ElegantLabel *m_message = nullptr;
};

// One live toast: its enter and exit slide, its timer and its card.
class AnimatedToast : public QWidget
{
    Q_OBJECT
public:
    AnimatedToast(Toast toast, ToastBuilder builder, QWidget *parent);
    ~AnimatedToast() override;

    const Toast &toast() const { return m_toast; }
    bool hasBuilder() const { return m_hasBuilder; }
    QWidget *card() const { return m_card; }
    bool isClosing() const { return m_closing; }
    // Runs the exit and then removes the toast; harmless when repeated.
    void close();
    // An identical toast arrived: stay for a full duration from now.
    void restartTimer();

    // The card's place at rest, in this widget's coordinates.
    void setRestGeometry(const QRect &cardRect, bool wide);
    int cardHeightFor(int width) const;
    qreal progress() const { return m_progress; }

    static constexpr int shadowRoom = 12;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyProgress();
    void leaveQueue();

    Toast m_toast;
    bool m_hasBuilder;
    QWidget *m_card;
    QGraphicsOpacityEffect *m_opacity;
    QVariantAnimation *m_animation;
    std::unique_ptr<KitTimer> m_timer;
    qreal m_progress = 0;
    bool m_closing = false;
    bool m_wide = true;
    QRect m_rest;
};
