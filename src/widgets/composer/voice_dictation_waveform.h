#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

// The live input level of a dictation: the newest 32 levels as rounded
// bars, centred in the strip. It repaints only its own rectangle, once per
// new level list, with no timer of its own.
class VoiceDictationWaveform : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBars = 32;
    static constexpr qreal kBarWidth = 3;
    static constexpr qreal kPitch = 6;
    static constexpr qreal kFullScale = 0.08;

    explicit VoiceDictationWaveform(int stripHeight, QWidget *parent = nullptr);

    void setLevels(const QList<double> &levels);
    // The bars for a strip of this size, oldest first.
    static QList<QRectF> barsFor(const QList<double> &levels, const QSizeF &size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_levels;
    int m_height;
};
