#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

class EditableVideoArtifact;

// The bar under the preview: the whole video, the kept range, the playhead,
// two grips for the trim and a tap to seek. Left and Right nudge the start
// grip by a tenth of a second, with Shift the end grip.
class VideoTrimBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kGripWidth = 14;
    static constexpr qint64 kKeyStepMs = 100;

    explicit VideoTrimBar(EditableVideoArtifact *artifact, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Grip { None, Start, End };
    qint64 duration() const;
    qint64 start() const;
    qint64 end() const;
    Grip gripAt(double x) const;

    QPointer<EditableVideoArtifact> m_artifact;
    Grip m_dragging = Grip::None;
    double m_lastX = 0;
    bool m_moved = false;
};

// The crop rectangle over the preview: four corner handles, a movable body,
// the outside dimmed and a rule-of-thirds grid. Arrow keys move the body by
// a hundredth of the box; with Shift they move the bottom-right corner.
class VideoCropOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHandleHit = 22;

    VideoCropOverlay(QRectF fractions, std::function<void(const QRectF &)> onChanged, QWidget *parent = nullptr);

    void setFractions(const QRectF &fractions);
    QRectF fractions() const { return m_fractions; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Part { None, Body, TopLeft, TopRight, BottomLeft, BottomRight };
    Part partAt(QPointF point) const;
    void apply(const QRectF &pixels);

    QRectF m_fractions;
    std::function<void(const QRectF &)> m_onChanged;
    Part m_dragging = Part::None;
    QPointF m_last;
};
