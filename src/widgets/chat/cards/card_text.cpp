/*
 * Shows card text in a label that keeps the full text apart from the text on display. The limit
 * setters and resizes end in relayoutText, which works out the shown text from m_fullText again,
 * so a cut label that grows gets its words back. Colour runs separately through applyStyle, at
 * construction and on palette or style changes.
 */
#include "widgets/chat/cards/card_text.h"

#include "theme/app_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

CardLabel::CardLabel(const QString &text, qreal px, int weight, std::function<QColor()> color, QWidget *parent)
    : QLabel(parent)
    , m_fullText(text)
    , m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QFont f = font();
    f.setFamily(AppTheme::fontFamily());
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(weight));
    setFont(f);
    setText(text);
    applyStyle();
}

void CardLabel::setFullText(const QString &text)
{
    m_fullText = text;
    // Puts the whole text in first, since relayoutText returns early for a label without limits;
    // for a limited one it then makes the cut.
    setText(text);
    relayoutText();
}

void CardLabel::setItalic(bool italic)
{
    QFont f = font();
    f.setItalic(italic);
    setFont(f);
}

void CardLabel::setMaxLines(int lines)
{
    m_maxLines = lines;
    relayoutText();
}

void CardLabel::setElided(bool elided)
{
    m_elided = elided;
    // Word wrap would let the label ask for the height of several lines; with it off, the fixed
    // vertical policy holds the one-line height from sizeHint.
    setWordWrap(!elided);
    setSizePolicy(QSizePolicy::Preferred, elided ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    relayoutText();
}

QSize CardLabel::sizeHint() const
{
    // An elided label asks for its whole text and accepts any less.
    if (m_elided) {
        const QMargins m = contentsMargins();
        return { fontMetrics().horizontalAdvance(QString(m_fullText).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                + m.left() + m.right() + 1,
            fontMetrics().height() + m.top() + m.bottom() };
    }
    return QLabel::sizeHint();
}

QSize CardLabel::minimumSizeHint() const
{
    if (m_elided)
        return { 0, fontMetrics().height() };
    return QLabel::minimumSizeHint();
}

void CardLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyStyle();
}

void CardLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayoutText();
    // Layouts that do not ask for height-for-width (the card frames) would
    // keep the height of a wider first layout and clip the wrapped lines.
    if (wordWrap() && !m_elided) {
        const int needed = heightForWidth(width());
        // Compared with != so that the minimum also shrinks again when the label gets wider, while
        // an unchanged height sets off no new layout.
        if (needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }
}

void CardLabel::applyStyle()
{
    if (!m_color)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color());
    p.setColor(QPalette::Text, m_color());
    // Avoid recursion: setPalette sends a PaletteChange we answer here.
    if (p != palette())
        setPalette(p);
}

void CardLabel::relayoutText()
{
    // Only plain text is cut; a label without limits shows its text as set.
    if (textFormat() != Qt::PlainText || (!m_elided && m_maxLines <= 0))
        return;
    // A width of 0 would cut all the text away, so 10000 stands in until a resize gives a real
    // width.
    const int available = width() > 0 ? width() : 10000;
    const QFontMetrics metrics(font());
    QString shown = m_fullText;
    if (m_elided) {
        shown = metrics.elidedText(
            QString(m_fullText).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, available);
    } else if (m_maxLines > 0) {
        QTextLayout layout(m_fullText, font());
        layout.beginLayout();
        int lines = 0;
        int cut = -1;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(available);
            // With m_maxLines at 6, the start of the sixth line becomes the cut, and a seventh
            // line is requested just to learn whether text is left. If there is none, the cut is
            // dropped and the text stays whole.
            if (++lines == m_maxLines) {
                cut = line.textStart();
                QTextLine next = layout.createLine();
                if (!next.isValid())
                    cut = -1;
                break;
            }
        }
        layout.endLayout();
        if (cut >= 0) {
            // Elides everything from the cut onward as one line, so newlines in it become spaces;
            // the text before the cut is kept as it was.
            const QString last = metrics.elidedText(
                m_fullText.mid(cut).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, available);
            shown = m_fullText.left(cut) + last;
        }
    }
    if (shown != text())
        setText(shown);
}

CardLabel *cardFallbackSentence(const QString &text, QWidget *parent)
{
    return new CardLabel(
        text, 16, 400, [] { return AppTheme::txtSecondary(); }, parent);
}
