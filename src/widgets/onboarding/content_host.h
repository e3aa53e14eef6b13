#pragma once

#include <QPointer>
#include <QWidget>

// Holds one content widget at its own height for the box's width, so the
// content is never squeezed; what a subclass decides is how tall the box is
// (heightForWidth) and how far down the content sits (contentTop). The box
// re-places the content whenever it or the content's layout changes.
class ContentHost : public QWidget
{
    Q_OBJECT

public:
    explicit ContentHost(QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Takes the content into the box (none leaves it empty); the caller
    // shows it and lets go of the one before.
    void hold(QWidget *content);
    // What the content needs at `width`.
    int contentHeight(int width) const;
    virtual int contentTop() const { return 0; }
    void place();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_content;
};
