/*
 * Builds the fonts, colours and spacings of one variant as a plain value. markdownStyle() first
 * picks the paragraph and heading sizes in the switch, then fills in what the variants share. That
 * order matters: the shared part reads the chosen paragraph's line height and sets the colours
 * that style() leaves empty.
 */
#include "theme/ui/markdown/markdown_style.h"

namespace {

constexpr QRgb kLinkOrange = 0xFFD97548;

TextStyle style(qreal px, int weight, qreal spacing, qreal height)
{
    return TextStyle { px, weight, spacing, height, {} };
}

// H1..H6 of the standard family; compact takes the smaller sizes.
std::array<TextStyle, 6> standardHeadings(bool compact)
{
    return {
        style(compact ? 20 : 22, 700, 0.1, 1.4),
        style(compact ? 18 : 20, 700, 0.15, 1.4),
        style(compact ? 16 : 18, 600, 0.2, 1.4),
        style(compact ? 15 : 17, 600, 0.2, 1.3),
        style(compact ? 14 : 16, 600, 0.2, 1.3),
        style(compact ? 13 : 15, 500, 0.2, 1.3),
    };
}

} // namespace

MarkdownStyle markdownStyle(MarkdownWidgetVariant variant, std::optional<QColor> textColor)
{
    MarkdownStyle s;
    s.dark = AppTheme::isDark();
    s.textColor = textColor.value_or(AppTheme::txtPrimary());
    switch (variant) {
    case MarkdownWidgetVariant::Standard:
        s.paragraph = style(16, 400, 0.2, 1.6);
        s.headings = standardHeadings(false);
        break;
    case MarkdownWidgetVariant::Compact:
        s.paragraph = style(14, 400, 0.2, 1.5);
        s.headings = standardHeadings(true);
        break;
    case MarkdownWidgetVariant::Conversation:
        s.paragraph = style(16, 400, 0.15, 1.65);
        s.headings = standardHeadings(false);
        break;
    case MarkdownWidgetVariant::Digest: {
        s.paragraph = style(15, 400, 0.2, 1.6);
        // Digest has its own H1 to H3 and borrows H4 to H6 from the standard family at 17, 16 and
        // 15.
        const auto standard = standardHeadings(false);
        s.headings = { style(26, 700, -0.3, 1.25), style(20, 600, 0, 1.3), style(18, 600, 0.2, 1.35), standard[3],
            standard[4], standard[5] };
        s.cellPadding = QMarginsF(16, 12, 16, 12);
        break;
    }
    case MarkdownWidgetVariant::Reasoning:
        // H3 has the paragraph's size here and H4 to H6 are smaller, so weight is what sets them
        // apart from the text.
        s.paragraph = style(12.5, 400, 0, 1.45);
        s.headings = { style(13.5, 600, -0.1, 1.3), style(13, 600, -0.1, 1.3), style(12.5, 600, -0.1, 1.3),
            style(12, 600, 0, 1.3), style(11.5, 600, 0, 1.3), style(11, 500, 0, 1.3) };
        break;
    }
    const bool small = variant == MarkdownWidgetVariant::Compact || variant == MarkdownWidgetVariant::Reasoning;
    s.listMarkerWidth = small ? 26 : 30;
    s.listItemGap = small ? 8 : 12;
    s.paragraph.color = s.textColor;
    for (auto &h : s.headings)
        h.color = s.textColor;
    s.link = TextStyle { 16, 500, 0.2, 1.55, QColor::fromRgba(kLinkOrange) };
    // Takes its line height from the paragraph, 1.65 for Conversation, so it must come after the
    // switch.
    s.inlineCode = TextStyle { 14, 500, 0, s.paragraph.lineHeight, s.textColor };
    // The choice depends on whether the caller gave a colour, not on how light it is: any given
    // colour gets the white tint.
    s.inlineCodeBackground
        = textColor ? AppTheme::withOpacity(Qt::white, 0.2) : AppTheme::withOpacity(AppTheme::txtSecondary(), 0.1);
    s.code = TextStyle { 13, 400, 0, 1.4, s.textColor };
    return s;
}
