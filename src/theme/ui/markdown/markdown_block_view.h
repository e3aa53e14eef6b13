#pragma once

#include "theme/ui/markdown/markdown_document.h"

#include <QWidget>
#include <memory>

class KitTimer;

// One run of markdown as a widget: it paints a MarkdownDocument,
// shrink-wraps to it (no scrolling of its own), routes link taps and lays a
// copy button over every code block. UnifiedMarkdownWidget is built of these.
class MarkdownBlockView : public QWidget
{
    Q_OBJECT
public:
    explicit MarkdownBlockView(
        MarkdownWidgetVariant variant = MarkdownWidgetVariant::Conversation, QWidget *parent = nullptr);
    ~MarkdownBlockView() override;

    void setText(const QString &text);
    QString text() const { return m_document.text(); }
    void setVariant(MarkdownWidgetVariant variant);
    void setTextColor(std::optional<QColor> color);

    const MarkdownDocument &document() const { return m_document; }
    // What a drag selected; Ctrl+C puts it on the clipboard.
    QString selectedText() const;

    // The copy button of a code block, in widget coordinates.
    QRectF copyButtonRect(int codeBlock) const;
    // The block whose button shows "Copied", or -1.
    int copiedBlock() const { return m_copied; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void contentChanged();
    int copyButtonAt(const QPointF &pos) const;
    void copyCode(int codeBlock);

    mutable MarkdownDocument m_document;
    QString m_pressedLink;
    QPointF m_pressPos;
    std::optional<MarkdownDocument::TextPosition> m_selectAnchor;
    bool m_selecting = false;
    int m_pressedButton = -1;
    int m_hoveredButton = -1;
    int m_copied = -1;
    std::unique_ptr<KitTimer> m_copyReset;
};
