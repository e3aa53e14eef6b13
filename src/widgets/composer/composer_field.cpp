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
    setFont(AppTheme::textStyle(TextRole::BodyLarge).font());
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    document()->setDocumentMargin(10);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &ComposerField::updateHeight);
    updateHeight();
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
    setVerticalScrollBarPolicy(wanted > m_max ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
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
