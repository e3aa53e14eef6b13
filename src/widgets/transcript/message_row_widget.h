#pragma once

#include <QWidget>
#include <memory>

class MessageRow;
class QVariantAnimation;

// Shows one painted transcript row (a message bubble) in the list: lays the
// row out at the list's width, paints it, passes clicks and links on, and
// places the row's live widget (a card, an editor) when it has one. A new
// revision of the message replaces the row in place; a row with the same
// live-widget key takes over the old row's widget, so a card is not rebuilt
// on every engine notice. A body that appears where an empty one stood (the
// first words of a reply) is revealed by a short fade.
class MessageRowWidget : public QWidget
{
    Q_OBJECT

public:
    MessageRowWidget(std::unique_ptr<MessageRow> row, QWidget *parent = nullptr);
    ~MessageRowWidget() override;

    void setRow(std::unique_ptr<MessageRow> row);
    MessageRow *row() const { return m_row.get(); }
    bool isRevealingBody() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeLiveWidget();
    void revealBody();

    std::unique_ptr<MessageRow> m_row;
    QVariantAnimation *m_reveal = nullptr;
};
