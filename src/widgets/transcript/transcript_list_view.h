#pragma once

#include "widgets/transcript/row_height_tree.h"
#include "widgets/transcript/transcript_row_model.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <optional>

class TranscriptScrollController;

// A virtualised vertical list for long transcripts. Rows live in a height tree
// with estimated heights until they come near the viewport, where they are
// built, measured and shown; rows far away are released (a few are kept
// hidden for a quick return). Coordinates are virtual: there is never a
// content widget as tall as the whole list.
//
// The scroll state is an anchor: the key of the first visible row and the
// offset into it. Position and extent are derived from it, so a height change
// above the anchor (a measured row, a page of older rows, a reload) leaves
// what the user sees where it is. At the end (within 1 px) the list sticks to
// the bottom: a growing last row, new rows and a shrinking viewport keep the
// end in view.
class TranscriptListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using Key = TranscriptRowModel::Key;

    explicit TranscriptListView(QWidget *parent = nullptr);
    ~TranscriptListView() override;

    // Not owned. Reads every row's key and estimate, builds nothing yet.
    void setModel(TranscriptRowModel *model);
    TranscriptRowModel *model() const { return m_model; }
    void setContentPadding(QMargins padding);
    QMargins contentPadding() const { return m_padding; }
    void setMaxContentWidth(std::optional<int> width);
    // For a host that paints one colour behind the list: the viewport fills
    // it itself and so is opaque, and a scroll moves the pixels already
    // painted and repaints only the strip it uncovers (Qt repaints the whole
    // of a see-through viewport). Read at each paint, so it follows the theme.
    void setBackgroundFill(std::function<QColor()> fill);
    void setScrollController(TranscriptScrollController *controller);
    TranscriptScrollController *scrollController() const { return m_controller; }

    // Change notices, in the model's row numbers after the change.
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void rowChanged(int row);
    void resetRows();

    qint64 position() const;
    qint64 maxPosition() const;
    int viewportHeight() const;
    bool isAtEnd() const { return position() >= maxPosition() - 1; }
    void jumpTo(qint64 position);
    void jumpToEnd();
    void animateTo(qint64 position, int durationMs, QEasingCurve curve = QEasingCurve::OutCubic);
    void animateToEnd(int durationMs, QEasingCurve curve = QEasingCurve::OutCubic);
    bool isAnimating() const { return m_animation.isActive(); }

    // Builds and places what the viewport needs now (layout normally runs
    // once per event-loop turn after a change).
    void layoutNow();

    // Where a row is, in viewport pixels (may be off screen), and what it shows.
    qint64 rowViewportY(int row) const;
    int rowHeight(int row) const { return m_tree.height(row); }
    bool isRowMeasured(int row) const { return m_measured.value(row); }
    QWidget *rowWidget(int row) const;
    int realisedCount() const { return int(m_realised.size()); }
    // Rows built since the model was set (a measure of work done).
    int buildCount() const { return m_buildCount; }
    // Visible rows drawn as placeholders at the last paint (not built in time).
    int placeholdersPainted() const { return m_placeholdersPainted; }
    // Per frame, the time spent building rows; rows past it wait a frame.
    void setBuildBudgetMs(int ms) { m_buildBudgetNs = qint64(ms) * 1000000; }

signals:
    void positionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Home, End, PageUp and PageDown move the transcript as a reader expects.
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    struct Realised
    {
        QPointer<QWidget> widget;
        int width = -1; // the width it was measured at
        int row = -1; // where it was last seen (a hint: keys are the truth)
    };

    int rowWidth() const;
    int rowX() const;
    int estimateFor(int row) const;
    void reloadKeys();
    // Deletes every realised row widget and every spare one.
    void dropRowWidgets();
    // The row of a key: the hint when it still holds, else a search (rare:
    // hints follow inserts and removals).
    int rowOfKey(Key key, int hint) const;
    void shiftHints(int from, int delta);
    void scheduleLayout();
    void setPositionInternal(qint64 position, bool fromUser);
    void anchorAt(qint64 position);
    // Builds (or re-measures) a row.
    void realise(int row);
    void measure(int row, Realised &realised);
    void release(Key key, bool keepSpare);
    void dropSpare(Key key);
    void placeRealised(qint64 position);
    void syncScrollBar(qint64 position);
    void notifyPosition();
    void stopAnimation();
    void paintPlaceholders(const QRect &exposed);
    bool hasFocusWithin(QWidget *widget) const;

    TranscriptRowModel *m_model = nullptr;
    QPointer<TranscriptScrollController> m_controller;
    QMargins m_padding { 16, 16, 16, 96 };
    std::optional<int> m_maxContentWidth;

    QList<Key> m_keys;
    QList<bool> m_measured;
    RowHeightTree m_tree;
    QHash<Key, Realised> m_realised;
    // Released rows kept hidden, oldest first, for a quick return.
    QList<Key> m_spareOrder;
    QHash<Key, QPointer<QWidget>> m_spare;

    Key m_anchorKey = 0;
    mutable int m_anchorRow = -1;
    qint64 m_anchorOffset = 0;
    bool m_stickToBottom = true;
    int m_lastWidth = -1;
    qint64 m_lastNotifiedPosition = -1;
    qint64 m_lastNotifiedMax = -1;
    qint64 m_placedPosition = 0;
    bool m_syncingBar = false;
    bool m_inLayout = false;
    bool m_layoutScheduled = false;

    QBasicTimer m_layoutTimer;
    QBasicTimer m_animation;
    QElapsedTimer m_animationClock;
    qint64 m_animationFrom = 0;
    qint64 m_animationTarget = 0;
    bool m_animationToEnd = false;
    int m_animationMs = 300;
    QEasingCurve m_animationCurve;

    QElapsedTimer m_frameClock;
    qint64 m_buildBudgetNs = 4000000;
    int m_buildCount = 0;
    int m_placeholdersPainted = 0;
    std::function<QColor()> m_backgroundFill;
};
