#pragma once

#include <QPainter>

// A painter with antialiasing on, as the kit and the widgets draw every
// rounded box, ring, curve and glyph: the painter and its render hint in
// one statement.
class SmoothPainter : public QPainter
{
public:
    explicit SmoothPainter(QPaintDevice *device)
        : QPainter(device)
    {
        setRenderHint(QPainter::Antialiasing);
    }
};
