#pragma once

#include "theme/ui/markdown/markdown_style.h"
#include "utils/markdown_special_sections.h"

#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class MarkdownBlockView;
class QVBoxLayout;

// The client's one markdown renderer. The assistant's special lines become
// boxes and cards in a column; a text without them is one painted block.
// It shrink-wraps to its content and scrolls nothing itself.
class UnifiedMarkdownWidget : public QWidget
{
    Q_OBJECT
public:
    // Builds the card of a standalone link to one of the system's own
    // entities or files; installed by whoever knows those kinds. Without
    // one, such a line stays ordinary markdown.
    using LinkCardBuilder = std::function<QWidget *(const QString &url, const QString &label, QWidget *parent)>;
    static void setLinkCardBuilder(LinkCardBuilder builder);

    explicit UnifiedMarkdownWidget(
        MarkdownWidgetVariant variant = MarkdownWidgetVariant::Conversation, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setVariant(MarkdownWidgetVariant variant);
    void setTextColor(std::optional<QColor> color);
    // Download URLs the message already shows as document cards: a
    // standalone link to one stays an inline link.
    void setArtifactUrls(const QSet<QString> &urls);

    const QList<MarkdownPiece> &pieces() const { return m_pieces; }
    // The widget shown for each piece, in order.
    QList<QWidget *> pieceViews() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void rebuild();
    QWidget *viewFor(const MarkdownPiece &piece);
    void updateView(QWidget *view, const MarkdownPiece &piece);

    MarkdownWidgetVariant m_variant;
    std::optional<QColor> m_textColor;
    QSet<QString> m_artifactUrls;
    QString m_text;
    QList<MarkdownPiece> m_pieces;
    QList<QWidget *> m_views;
    QVBoxLayout *m_column;
};
