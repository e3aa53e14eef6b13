#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// A pill-shaped switch of equal segments with a sliding thumb, over indices.
// Every tap reports its segment, the selected one too.
class ElegantSegmentedControlBase : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantSegmentedControlBase(QWidget *parent = nullptr);

    void setLabels(QStringList labels);
    // Out of range reads as the first segment.
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    qreal segmentWidth() const { return m_segmentWidth; }
    // Where the thumb is drawn now, in segments from the left.
    qreal thumbPosition() const { return m_thumb; }
    QRectF segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal kAreaHeight = 32.8;
    static constexpr int kTrackPadding = 4;

signals:
    void segmentTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_labels;
    int m_selected = 0;
    qreal m_segmentWidth = 0;
    qreal m_thumb = 0;
    QVariantAnimation *m_slide;
};

template<typename T> struct ElegantSegmentedOption
{
    T value;
    QString label;
};

template<typename T> class ElegantSegmentedControl : public ElegantSegmentedControlBase
{
public:
    ElegantSegmentedControl(QList<ElegantSegmentedOption<T>> options, T selected,
        std::function<void(const T &)> onChanged, QWidget *parent = nullptr)
        : ElegantSegmentedControlBase(parent)
        , m_options(std::move(options))
        , m_onChanged(std::move(onChanged))
    {
        QStringList labels;
        for (const auto &option : m_options)
            labels.append(option.label);
        setLabels(labels);
        setSelected(selected);
        QObject::connect(this, &ElegantSegmentedControlBase::segmentTapped, this, [this](int index) {
            if (m_onChanged && index >= 0 && index < m_options.size())
                m_onChanged(m_options.at(index).value);
        });
    }

    // The first option equal to the value, else the first.
    void setSelected(const T &value)
    {
        int index = 0;
        for (int i = 0; i < m_options.size(); ++i) {
            if (m_options.at(i).value == value) {
                index = i;
                break;
            }
        }
        setSelectedIndex(index);
    }

private:
    QList<ElegantSegmentedOption<T>> m_options;
    std::function<void(const T &)> m_onChanged;
};
