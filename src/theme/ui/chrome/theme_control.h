#pragma once

#include <QObject>
#include <QString>

// The shell's view of the remembered theme mode: what the rail and the
// top-bar toggles show and cycle (system → light → dark → system).
class ThemeControl : public QObject
{
    Q_OBJECT

public:
    enum class Mode { System, Light, Dark };

    using QObject::QObject;
    virtual Mode mode() const = 0;
    virtual void cycle() = 0;

    // The window's own control, for the pages outside the shell (sign-in,
    // the setup walk) whose bars carry a theme toggle; none before the
    // window exists.
    static ThemeControl *installed();
    static void install(ThemeControl *control);

    static QString label(Mode mode);
    static char16_t glyph(Mode mode);

signals:
    void modeChanged();
};
