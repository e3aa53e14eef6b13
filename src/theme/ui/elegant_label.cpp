#include "theme/ui/elegant_label.h"

#include "theme/zoom_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

// Screen readers see a painted label as static text named by what it shows,
// as they would a QLabel; a name set by the owner still wins.
class ElegantLabelAccessible : public QAccessibleWidget
{
public:
    explicit ElegantLabelAccessible(ElegantLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ElegantLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *elegantLabelAccessibleFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(ElegantLabel::staticMetaObject.className()))
        return nullptr;
    auto *label = qobject_cast<ElegantLabel *>(object);
    return label ? new ElegantLabelAccessible(label) : nullptr;
}

// Laying out the text is most of what a layout pass costs, and one pass
// asks each label for the same few widths many times: the last few stay,
// per label, until its text or look changes or it goes.
template<typename LineT> struct LaidOutText
{
    qreal width;
    qreal zoom;
    QList<LineT> lines;
};

template<typename LineT> QHash<const QWidget *, QList<LaidOutText<LineT>>> &laidOutTexts()
{
    static QHash<const QWidget *, QList<LaidOutText<LineT>>> texts;
    return texts;
}

// Each paragraph's width on one line, measured once per text, look and
// zoom: the size hint is the widest, and a paragraph that fits the width
// it is laid out at is its own line, with no line breaking to run. A row
// of short cells is asked for several widths per layout pass, and most of
// its texts fit every one of them.
struct NaturalWidths
{
    qreal zoom;
    QList<qreal> paragraphs;
};

QHash<const QWidget *, NaturalWidths> &naturalWidths()
{
    static QHash<const QWidget *, NaturalWidths> widths;
    return widths;
}

const NaturalWidths &measuredWidths(const QWidget *label, qreal zoom, const QFont &font, const QString &text)
{
    auto found = naturalWidths().find(label);
    if (found != naturalWidths().end() && found->zoom == zoom)
        return *found;
    const QFontMetricsF metrics(font);
    NaturalWidths measured { zoom, {} };
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        measured.paragraphs.append(metrics.horizontalAdvance(paragraph));
    return *naturalWidths().insert(label, measured);
}

template<typename LineT> void forgetLayout(const QWidget *label)
{
    laidOutTexts<LineT>().remove(label);
    naturalWidths().remove(label);
}

} // namespace

ElegantLabel::ElegantLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(AppTheme::textStyle(TextRole::BodyMedium))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(elegantLabelAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    connect(this, &QObject::destroyed, [key = static_cast<const QWidget *>(this)] { forgetLayout<Line>(key); });
}

void ElegantLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    forgetLayout<Line>(this);
    updateGeometry();
    update();
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

ElegantLabel::ElegantLabel(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
    : ElegantLabel(text, parent)
{
    m_style = style;
    m_color = std::move(color);
}

void ElegantLabel::setStyle(const TextStyle &style)
{
    m_style = style;
    forgetLayout<Line>(this);
    updateGeometry();
    update();
}

void ElegantLabel::setColorFunction(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void ElegantLabel::setMaxLines(int lines)
{
    m_maxLines = lines;
    forgetLayout<Line>(this);
    updateGeometry();
    update();
}

void ElegantLabel::setWordWrap(bool wrap)
{
    m_wrap = wrap;
    forgetLayout<Line>(this);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    updateGeometry();
}

void ElegantLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QFont ElegantLabel::currentFont() const
{
    QFont font = m_style.font(ZoomScope::zoomFor(this));
    font.setItalic(m_italic);
    if (m_monospace) {
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}

void ElegantLabel::setMonospace(bool monospace)
{
    if (monospace == m_monospace)
        return;
    m_monospace = monospace;
    forgetLayout<Line>(this);
    updateGeometry();
    update();
}

void ElegantLabel::setItalic(bool italic)
{
    if (italic == m_italic)
        return;
    m_italic = italic;
    forgetLayout<Line>(this);
    updateGeometry();
    update();
}

qreal ElegantLabel::lineHeightPx() const
{
    return std::ceil(m_style.px * ZoomScope::zoomFor(this) * m_style.lineHeight);
}

QList<ElegantLabel::Line> ElegantLabel::layoutLines(qreal width) const
{
    constexpr qsizetype kKeptWidths = 4;
    const qreal zoom = ZoomScope::zoomFor(this);
    QList<LaidOutText<Line>> &kept = laidOutTexts<Line>()[this];
    for (const LaidOutText<Line> &text : std::as_const(kept)) {
        if (text.width == width && text.zoom == zoom)
            return text.lines;
    }
    if (kept.size() >= kKeptWidths)
        kept.removeFirst();

    QList<Line> lines;
    const QFont font = currentFont();
    const QFontMetricsF metrics(font);
    const qreal lineHeight = lineHeightPx();
    const NaturalWidths &natural = measuredWidths(this, zoom, font, m_text);
    bool truncated = false;
    int paragraphStart = 0;
    qsizetype paragraphIndex = -1;
    while (paragraphStart <= m_text.size()) {
        ++paragraphIndex;
        const qsizetype newline = m_text.indexOf(QLatin1Char('\n'), paragraphStart);
        const int paragraphLength = int((newline < 0 ? m_text.size() : newline) - paragraphStart);
        if (m_maxLines > 0 && lines.size() >= m_maxLines) {
            truncated = true;
            break;
        }
        // The lines share the text's characters: no copy of each line is
        // made, however often the label is laid out at new widths.
        const QString paragraph = QString::fromRawData(m_text.constData() + paragraphStart, paragraphLength);
        if (paragraphLength == 0 || natural.paragraphs.value(paragraphIndex) <= width) {
            lines.append({ paragraph, lines.size() * lineHeight, paragraphStart });
        } else if (!m_wrap) {
            lines.append(
                { metrics.elidedText(paragraph, Qt::ElideRight, width), lines.size() * lineHeight, paragraphStart });
        } else {
            QTextLayout layout(paragraph, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max<qreal>(1.0, width));
                if (m_maxLines > 0 && lines.size() >= m_maxLines) {
                    truncated = true;
                    break;
                }
                lines.append({ QString::fromRawData(paragraph.constData() + line.textStart(), line.textLength()),
                    lines.size() * lineHeight, paragraphStart + line.textStart() });
            }
            layout.endLayout();
        }
        if (truncated || newline < 0)
            break;
        paragraphStart += paragraphLength + 1;
    }
    if (truncated && !lines.isEmpty()) {
        // The rest of the text is longer than the line, so eliding it ends
        // the last line with an ellipsis.
        Line &last = lines.last();
        QString rest = m_text.mid(last.start);
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
        last.text = metrics.elidedText(rest + QStringLiteral(" \u2026"), Qt::ElideRight, width);
    }
    kept.append({ width, zoom, lines });
    return lines;
}

QStringList ElegantLabel::visibleLines(int width) const
{
    // Copies: a line may point into the text, which the owner may change.
    QStringList result;
    for (const Line &line : layoutLines(width))
        result.append(QString(line.text.constData(), line.text.size()));
    return result;
}

QSize ElegantLabel::sizeHint() const
{
    const QList<qreal> &paragraphs = measuredWidths(this, ZoomScope::zoomFor(this), currentFont(), m_text).paragraphs;
    const qreal widest = paragraphs.isEmpty() ? 0 : *std::max_element(paragraphs.begin(), paragraphs.end());
    int count = int(paragraphs.size());
    if (m_maxLines > 0)
        count = std::min(count, m_maxLines);
    return QSize(int(std::ceil(widest)) + 1, int(std::ceil(count * lineHeightPx())));
}

QSize ElegantLabel::minimumSizeHint() const
{
    if (m_wrap)
        return QSize(0, int(lineHeightPx()));
    return QSize(0, sizeHint().height());
}

int ElegantLabel::heightForWidth(int width) const
{
    // A text of one line at most is one line high at every width, so a
    // layout pass asking at the widths it tries runs no line breaking (a
    // table row of such cells is asked many times as it is first shown).
    if (m_maxLines == 1)
        return int(std::ceil(lineHeightPx()));
    return int(std::ceil(layoutLines(width).size() * lineHeightPx()));
}

void ElegantLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = currentFont();
    p.setFont(font);
    p.setPen(textColor());
    const QFontMetricsF metrics(font);
    const qreal lineHeight = lineHeightPx();
    const QList<Line> lines = layoutLines(width());
    const qreal total = lines.size() * lineHeight;
    qreal top = 0;
    if (m_alignment & Qt::AlignVCenter)
        top = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top = height() - total;
    // Half the extra leading above and below each line, as CSS does.
    const qreal baselineOffset = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    for (const Line &line : lines) {
        qreal x = 0;
        // Measured only when it moves the line: a left-aligned one is not.
        if (m_alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
            const qreal w = metrics.horizontalAdvance(line.text);
            x = m_alignment & Qt::AlignHCenter ? (width() - w) / 2 : width() - w;
        }
        p.drawText(QPointF(x, top + line.y + baselineOffset), line.text);
    }
}

bool ElegantLabel::event(QEvent *event)
{
    if (event->type() == ZoomScope::zoomChangeEvent()) {
        forgetLayout<Line>(this);
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

QColor ElegantLabel::textColor() const
{
    return m_color ? m_color() : m_style.currentColor();
}
