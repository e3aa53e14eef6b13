#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

// One of the three caption buttons (46 × 52) of the frameless window.
class CaptionButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Colors
    {
        QColor background;
        QColor glyph;
    };
    static Colors colorsFor(bool closeButton, bool hovered, bool pressed, bool dark);

    CaptionButton(char16_t glyph, bool closeButton, QWidget *parent = nullptr);

    void setGlyph(char16_t glyph);
    char16_t glyph() const { return m_glyph; }
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    Colors currentColors() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    char16_t m_glyph;
    bool m_close;
    bool m_hovered = false;
    bool m_pressed = false;
};

// Our own caption on the frameless main window: minimise, maximise/restore
// and close at the top right, above every page and overlay; while no main
// pane top bar is mounted, a press on the 52-pixel strip left of them that
// no control of the page took moves the window; a thin border resizes it.
class WindowCaptionOverlay : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStripHeight = 52;
    static constexpr int kButtonWidth = 46;
    static constexpr int kButtonsWidth = 3 * kButtonWidth;

    explicit WindowCaptionOverlay(QWidget *window);

    bool isMaximised() const { return m_maximised; }
    CaptionButton *minimiseButton() const { return m_minimise; }
    CaptionButton *maximiseButton() const { return m_maximise; }
    CaptionButton *closeButton() const { return m_close; }
    QWidget *dragStrip() const { return m_dragStrip; }
    QWidget *buttonRow() const { return m_row; }
    // Keeps the caption above overlays that were opened after it.
    void raiseAll();

Q_SIGNALS:
    // A press on the strip asked the platform to move the window.
    void dragStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void syncMaximised();

    QPointer<QWidget> m_window;
    QWidget *m_row = nullptr;
    QWidget *m_dragStrip = nullptr;
    QList<QWidget *> m_edges;
    CaptionButton *m_minimise = nullptr;
    CaptionButton *m_maximise = nullptr;
    CaptionButton *m_close = nullptr;
    bool m_maximised = false;
};
