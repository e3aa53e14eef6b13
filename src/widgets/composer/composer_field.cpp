#include "widgets/composer/composer_field.h"

#include "theme/app_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QTextBlock>
#include <cmath>

ComposerField::ComposerField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("composerField"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // A long draft is laid out again on every key. Latin text needs no
    // shaping, and skipping it makes a keystroke into 5,000 characters
    // about four times cheaper; scripts that need shaping still get it.
    QFont font = AppTheme::textStyle(TextRole::BodyLarge).font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    setFont(font);
    setSurfaceColor(AppTheme::bgCard());
    document()->setDocumentMargin(10);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &ComposerField::updateHeight);
    updateHeight();
}

void ComposerField::setSurfaceColor(const QColor &color)
{
    // Opaque on the card's own colour: a keystroke repaints the field, not
    // the card and the column behind it. The text colour goes with it, so
    // the two always come from the same theme.
    const QString sheet = QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; }")
                              .arg(color.name(QColor::HexArgb), AppTheme::txtPrimary().name(QColor::HexArgb));
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

bool ComposerField::event(QEvent *event)
{
    // A theme switch sets a new application style sheet and palette: the
    // surface follows, or typed text would sit light on light in the dark
    // theme. The field's own sheet is polished again on the first.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationPaletteChange)
        setSurfaceColor(AppTheme::bgCard());
    return QPlainTextEdit::event(event);
}

void ComposerField::setHeightRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    updateHeight();
}

void ComposerField::setTextKeepingCaret(const QString &text)
{
    if (text == toPlainText())
        return;
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void ComposerField::updateHeight()
{
    // The plain-text layout reports lines; the pixel height is lines x line height.
    const QFontMetricsF metrics(font());
    const qreal lines = document()->documentLayout()->documentSize().height();
    const int wanted
        = static_cast<int>(std::ceil(lines * metrics.lineSpacing() + 2 * document()->documentMargin() + 4));
    const int height = qBound(m_min, wanted, m_max);
    // Setting a scroll bar policy lays the whole area out again, the
    // document included: only when it really changes.
    const Qt::ScrollBarPolicy policy = wanted > m_max ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    if (height == m_height && minimumHeight() == height)
        return;
    m_height = height;
    setFixedHeight(height);
}

QSize ComposerField::sizeHint() const
{
    return { 200, m_height };
}

QSize ComposerField::minimumSizeHint() const
{
    return { 40, m_height };
}

bool ComposerField::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() && !source->hasUrls();
}

void ComposerField::insertFromMimeData(const QMimeData *source)
{
    if (source->hasUrls())
        return;
    insertPlainText(source->text());
}
