#pragma once

#include <QPointer>
#include <QWidget>

// Shows its content anchored at the top and cut to a share of the content's
// height, so a panel can grow in from nothing and shrink away again; the
// content keeps its full size inside and is never squeezed. The owner hides
// the box once it has settled at 0, so nothing in it takes focus.
class RevealBox : public QWidget
{
    Q_OBJECT

public:
    explicit RevealBox(QWidget *content, QWidget *parent = nullptr);

    void setShare(qreal share);
    qreal share() const { return m_share; }
    QWidget *content() const { return m_content; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int contentHeight(int width) const;
    void place();

    QPointer<QWidget> m_content;
    qreal m_share = 1;
};
