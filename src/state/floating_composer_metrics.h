#pragma once

#include <QObject>

// The floating composer's measured height, so pages keep their end clear of it.
class FloatingComposerMetrics : public QObject
{
    Q_OBJECT

public:
    // The window's one; a test may make its own to hand to a page.
    FloatingComposerMetrics() = default;
    static FloatingComposerMetrics &instance();

    double height() const { return m_height; }
    // Sub-half-pixel jitter from layout passes is ignored; NaN always stored.
    void setHeight(double height);

signals:
    void heightChanged(double height);

private:
    double m_height = 0.0;
};
