#pragma once

#include "theme/ui/modal_host.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QScrollArea;
class QVariantAnimation;

struct ElegantSheetOptions
{
    std::optional<QString> title;
    bool scrollable = false;
    std::function<bool()> canClose;
};

// The plain sheet's panel: grab handle, optional title and divider, the
// content with 16 px around it (scrolling inside the panel when asked).
class ElegantSheetPanel : public QWidget
{
    Q_OBJECT
public:
    ElegantSheetPanel(QWidget *content, const ElegantSheetOptions &options, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_scroll; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_content;
    QScrollArea *m_scroll = nullptr;
    std::optional<QPointF> m_dragStart;
    QElapsedTimer m_dragClock;
    qreal m_dragOffset = 0;
};

ModalOverlay *openElegantSheet(QWidget *context, QWidget *content, ElegantSheetOptions options = {});
// What the content closes the sheet with (closeModal), or nothing.
QCoro::Task<std::optional<QVariant>> showElegantSheet(
    QWidget *context, QWidget *content, ElegantSheetOptions options = {});

class ElegantDraggableSheet;
// Builds the draggable sheet's content; attach the content's scrolling list
// with attachScrollArea so list scrolling and sheet dragging cooperate.
using DraggableSheetBuilder = std::function<QWidget *(ElegantDraggableSheet *sheet)>;

// A sheet the user drags between 0.35, 0.55 and 0.93 of the window height;
// released nearest the lowest size, flung down from the middle, or shrunk to
// within 0.005 of the lowest, it closes.
class ElegantDraggableSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal minSize = 0.35;
    static constexpr qreal midSize = 0.55;
    static constexpr qreal maxSize = 0.93;

    // Where a release at size s with velocity v (px/s, positive downwards)
    // settles.
    static qreal snapTarget(qreal size, qreal velocity);

    explicit ElegantDraggableSheet(QWidget *parent = nullptr);

    void setContent(QWidget *content);
    void attachScrollArea(QAbstractScrollArea *area);

    qreal size() const { return m_size; }
    // Sets the size at once and reports it (the auto-dismiss listens).
    void setSize(qreal size);
    void animateTo(qreal size);
    bool isDismissing() const { return m_dismissing; }
    bool isAttached() const;

    // A drag movement of dy px (positive downwards).
    void chromeDragUpdate(qreal dy);
    // The pointer released with a velocity in px/s (positive downwards).
    void chromeDragEnd(qreal velocity);
    void dismiss();

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;

signals:
    void sizeReported(qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal availableHeight() const;
    qreal releaseVelocity() const;

    qreal m_size = midSize;
    bool m_dismissing = false;
    QWidget *m_content = nullptr;
    QPointer<QAbstractScrollArea> m_scroll;
    QVariantAnimation *m_animation;
    std::optional<qreal> m_lastY;
    QElapsedTimer m_clock;
    QList<QPair<qint64, qreal>> m_samples;
};

ModalOverlay *openElegantDraggableSheet(
    QWidget *context, DraggableSheetBuilder builder, std::function<bool()> canClose = {});
QCoro::Task<std::optional<QVariant>> showElegantDraggableSheet(
    QWidget *context, DraggableSheetBuilder builder, std::function<bool()> canClose = {});

struct ElegantSidePanelOptions
{
    std::optional<QString> title;
    // Widest the panel may be; a narrower window gives it all of its width.
    int width = 420;
    std::function<bool()> canClose;
    // Set: the dimmed page beside the panel holds it open on a click and is
    // named with this text for assistive tools (the text says how to close:
    // the close button or Escape). Unset: a click there closes the panel.
    std::optional<QString> barrierLabel;
};

// The panel that slides in from the window's right edge over 250 ms, full
// height: a header with the title and a close button, then the content
// scrolling under it. Escape, the close button and (unless the options
// give a barrier label) a click on the dimmed page close it without a
// value; the content closes it with one (closeModal).
class ElegantSidePanel : public QWidget
{
    Q_OBJECT
public:
    ElegantSidePanel(QWidget *content, const ElegantSidePanelOptions &options, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    QScrollArea *m_scroll;
};

ModalOverlay *openElegantSidePanel(QWidget *context, QWidget *content, ElegantSidePanelOptions options = {});
QCoro::Task<std::optional<QVariant>> showElegantSidePanel(
    QWidget *context, QWidget *content, ElegantSidePanelOptions options = {});
