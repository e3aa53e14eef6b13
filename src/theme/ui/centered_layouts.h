#pragma once

#include "theme/ui/lazy_widget_list.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace CenteredColumn {
// The column for an available width W: W less both side margins, at most
// maxWidth; when the margins leave nothing, maxWidth; never wider than W.
int width(int available, int maxWidth, int sideMargin);
} // namespace CenteredColumn

namespace ComposerClearance {
// The room a list keeps under its last row for the floating composer: none
// on expanded layouts or where the composer is not always shown; otherwise
// the measured height less 48 plus 40, or 160 before it is measured.
int forHeight(double composerHeight, bool expanded, bool composerAlwaysShown);
// The rule for a list shown in context now: the composer's last measured
// height, the window's layout, and whether the current route always shows
// the composer (none without a router).
int current(const QWidget *context);
} // namespace ComposerClearance

// The room a page keeps under its last row for the floating composer, as
// tall as ComposerClearance::current gives while it is shown; it follows
// the window's size, which decides the layout.
class ComposerRoom : public QWidget
{
    Q_OBJECT
public:
    explicit ComposerRoom(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_window;
};

// Centres its child in a column on expanded layouts; elsewhere the child
// takes the whole width.
class CenteredOnDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit CenteredOnDesktop(QWidget *child, int maxWidth = 1280, int sideMargin = 96, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // The child's width at a width of this widget.
    int childWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *m_child;
    int m_maxWidth;
    int m_sideMargin;
};

// A lazily built list whose rows stand in a centred column on expanded
// layouts; its scroll bar spans the whole width. The bottom padding grows
// by the composer clearance, which it follows as the composer's measured
// height and the window's layout change.
class CenteredListView : public LazyWidgetList
{
    Q_OBJECT
public:
    CenteredListView(int itemCount, Builder itemBuilder, QMargins padding, int maxWidth = 1280, int sideMargin = 96,
        QWidget *parent = nullptr);

    void setItemCount(int count);
    // A clearance given by the caller; the list stops following the composer.
    void setBottomClearance(int clearance);
    // On by default; off keeps the padding as given.
    void setFollowsComposer(bool follows);
    QMargins basePadding() const { return m_basePadding; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyClearance(int clearance);
    void followComposer();

    // The window whose width decides the layout.
    QPointer<QWidget> m_window;
    bool m_followsComposer = true;
    QMargins m_basePadding;
    int m_maxWidth;
    int m_sideMargin;
};
