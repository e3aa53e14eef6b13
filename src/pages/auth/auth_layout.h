#pragma once

#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class PageTopBar;
class QHBoxLayout;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class ThemeControl;

// What sits behind every sign-in page: two soft glows, a dot grid and two
// patches of fine lines, in the warm tones of the theme. Takes no input.
class AuthDecorativeBackground : public QWidget
{
    Q_OBJECT
public:
    explicit AuthDecorativeBackground(QWidget *parent = nullptr);
    ~AuthDecorativeBackground() override;

    // The dot centres for a page of this size: every 40 px from 20.
    static QList<QPointF> dotCentres(const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The glows and line patches of the first paint: drawn on the pool while
    // the page is built (the glows' gradients and the patches' turned
    // hairlines were most of this paint, which lies on the way to the
    // login's first frame), and let go once drawn.
    struct FirstPaint
    {
        bool dark = false;
        qreal ratio = 1;
        QImage topGlow;
        QImage bottomGlow;
        QImage topPatch;
        QPointF topPatchOrigin;
        QImage bottomPatch;
        QPointF bottomPatchOrigin;
    };
    QFuture<FirstPaint> m_firstPaint;
    // One dot as drawn, kept for its colour and pixel ratio and stamped at
    // every centre while the centres land on whole device pixels.
    QImage m_dot;
    QColor m_dotColour;
    qreal m_dotRatio = 0;
};

// The frame of the pages a signed-out user sees on the way in: the
// background, a slim top bar, the brand logo, one card with a title, a
// subtitle and the page's form, an optional footer and the brand footer, in
// a centred column at most 440 px wide that scrolls when the window is short.
// A press that no field or button takes clears the keyboard focus.
class AuthLayout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxColumnWidth = 440;
    static constexpr int kSidePadding = 24;

    struct Options
    {
        QString title;
        QString subtitle;
        QWidget *child = nullptr;
        std::function<void()> onHelp;
        QWidget *footer = nullptr;
        bool showBack = false;
    };

    explicit AuthLayout(Options options, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;

    PageTopBar *topBar() const { return m_topBar; }
    QWidget *column() const { return m_column; }
    QWidget *card() const;
    // The painted card box (without its shadow room), in this widget's coordinates.
    QRect cardBox() const;
    int topSpace() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void dismissKeyboard();
    void updateTopSpace();
    // Lines the card's box, not its shadow room, up with the column's edges
    // and spacing, for the theme's shadow of the moment (the dark theme's
    // needs less room).
    void applyShadowRoom();

    PageTopBar *m_topBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    // The scroll area's column until the page is first polished.
    QWidget *m_content = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QSpacerItem *m_topSpacer = nullptr;
    QWidget *m_card = nullptr;
    QHBoxLayout *m_across = nullptr;
    QSpacerItem *m_belowLogo = nullptr;
    QSpacerItem *m_aboveFooter = nullptr;
    QSpacerItem *m_aboveBrand = nullptr;
    bool m_hasFooter = false;
    ElegantLabel *m_title = nullptr;
    ElegantLabel *m_subtitle = nullptr;
    QWidget *m_console = nullptr;
};
