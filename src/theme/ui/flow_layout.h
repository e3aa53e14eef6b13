#pragma once

#include <QLayout>
#include <QList>

// A run of items that wraps onto new lines when the width runs out: a gap
// between neighbours, a gap between lines, and each item centred vertically
// in its line. Items keep their size hints.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int itemGap = 8, int lineGap = 8);
    ~FlowLayout() override;

    int itemGap() const { return m_itemGap; }
    int lineGap() const { return m_lineGap; }
    // Each line centred in the width instead of starting at the left.
    void setCentered(bool centered) { m_centered = centered; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items (only measures when `apply` is false); the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_itemGap;
    int m_lineGap;
    bool m_centered = false;
};
