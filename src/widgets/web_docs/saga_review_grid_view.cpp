/*
 * Shows the drafted messages of a broadcast for review and lets the user tick, edit, hold back,
 * redraft or send them. The artifact owns the data and the selection, and its changed signal
 * drives the view. onArtifactChanged() rebuilds the whole body when the state or the response
 * version changes, and otherwise refreshes just the ticks, the list actions and the bottom bar.
 * Each row is a tile with a painted line and, once opened, a detail area of real widgets. The
 * actions are coroutines that set a flag where repeats must be kept out, wait for the artifact,
 * check that their widget still exists and then report with a toast.
 */
#include "widgets/web_docs/saga_review_grid_view.h"

#include "models/chat_substrate_contract/chat_resume_events.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"

#include <QBoxLayout>
#include <QJsonValue>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Written as 0xAARRGGBB, so the leading FF is full opacity.
const QColor kAccent = QColor::fromRgba(0xFFD97548);
const QColor kFlagRed = QColor::fromRgba(0xFFD9534F);

const QFont &recipientFont()
{
    // Built once, at first use. Measuring and painting share this font, so the heights from
    // layoutAt() match what is drawn.
    static const QFont font = TextStyle { 14, 600, 0, 1.3, {} }.font();
    return font;
}

const QFont &smallFont()
{
    static const QFont font = TextStyle { 13, 400, 0, 1.3, {} }.font();
    return font;
}

// At most two lines of the text at the width, the second elided.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    // No text or no room gives no lines at all, and the row's height then leaves out the subtitle.
    if (text.isEmpty() || width <= 0)
        return {};
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return { text };
    // The layout is used only to find where the first line breaks; the remainder is elided as a
    // single line, so one line is enough.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    // The cut can include the space at the break, which is why both halves are trimmed. If "Hello
    // brave new world" breaks after "brave ", the cut is 12 and the halves are "Hello brave" and
    // "new world".
    const int cut = first.textLength();
    QString rest = text.mid(cut).trimmed();
    // Each half is drawn as one line, so line breaks inside it become spaces.
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString head = text.left(cut).trimmed();
    head.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (rest.isEmpty())
        return { head };
    return { head, metrics.elidedText(rest, Qt::ElideRight, width) };
}

// Retires a widget whose button may be running the very handler that
// replaces it: out of the tree now (no lookups, no paint), freed later.
void retire(QWidget *widget)
{
    // Null is fine, so callers can retire a part that was never built. They must still replace or
    // clear their own pointer.
    if (!widget)
        return;
    widget->hide();
    // Leaving the parent also takes the widget out of the parent's layout, so its replacement
    // doesn't share the space with it.
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Without a colour function the label keeps its own colour.
ElegantLabel *label(const QString &text, const TextStyle &style, QWidget *parent, std::function<QColor()> color = {})
{
    auto *l = new ElegantLabel(text, parent);
    l->setStyle(style);
    if (color)
        l->setColorFunction(std::move(color));
    return l;
}

// Returns a row without a parent; the caller has to add it to a layout.
QHBoxLayout *rightAligned(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    for (QWidget *w : widgets) {
        // Some buttons are made without a parent. Here they get one, which then owns them.
        w->setParent(parent);
        row->addWidget(w);
    }
    return row;
}

// Counts the rows that can be ticked. The "Select everything ready" button and the first-wave
// banner both go by this.
int readyCount(const SagaReviewSection &section)
{
    return int(std::count_if(
        section.rows.cbegin(), section.rows.cend(), [](const SagaReviewRow &row) { return row.isSelectable(); }));
}

// The section's script, its {{placeholders}} in the accent colour. Laid out
// as plain text with formats, never read as markup.
class HighlightedScript : public QWidget
{
public:
    HighlightedScript(const QString &script, QWidget *parent)
        : QWidget(parent)
        , m_text(script)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Tracks each piece's offset in the full script. Pieces of 3, 8 and 1 characters with the
        // middle one a placeholder give a range that starts at 3 and is 8 long. This holds only
        // while the pieces, joined, are the script itself.
        qsizetype at = 0;
        for (const SagaReviewTexts::ScriptPiece &piece : SagaReviewTexts::scriptPieces(script)) {
            if (piece.placeholder) {
                QTextLayout::FormatRange range;
                range.start = int(at);
                range.length = int(piece.text.size());
                range.format.setForeground(kAccent);
                range.format.setFontWeight(QFont::DemiBold);
                m_ranges.append(range);
            }
            // Plain pieces move the offset too; skipping them would shift the ranges that follow.
            at += piece.text.size();
        }
    }

    bool hasHeightForWidth() const override { return true; }
    // Lays the whole text out at that width and rounds the height up, with 2 px to spare.
    int heightForWidth(int width) const override { return int(std::ceil(laidOut(width)->boundingRect().height())) + 2; }
    QSize sizeHint() const override { return { 320, heightForWidth(320) }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Colours the text outside the placeholder ranges; the ranges bring their own colour.
        p.setPen(AppTheme::txtPrimary());
        laidOut(width())->draw(&p, QPointF(0, 0));
    }

private:
    // Measuring and painting both go through here, so the lines break at the same places in each.
    // The layout is built afresh per call and nothing is kept between them.
    std::unique_ptr<QTextLayout> laidOut(int width) const
    {
        auto layout = std::make_unique<QTextLayout>(m_text, AppTheme::textStyle(TextRole::BodyMedium).font());
        layout->setFormats(m_ranges);
        QTextOption option;
        // A word longer than the line is broken inside rather than running past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        while (true) {
            QTextLine line = layout->createLine();
            // createLine() gives an invalid line once all the text is placed, which ends the loop.
            if (!line.isValid())
                break;
            // The floor of 40 px keeps a zero or tiny width, as before the first layout, from
            // giving a line per character.
            line.setLineWidth(std::max(width, 40));
            line.setPosition(QPointF(0, y));
            // Lines stand 1.2 times their height apart: with a height of 20 they start at 0, 24,
            // 48.
            y += line.height() * 1.2;
        }
        layout->endLayout();
        return layout;
    }

    QString m_text;
    QList<QTextLayout::FormatRange> m_ranges;
};

// A small piece of a line (the box, a status pill) drawn once per look and
// blitted after. Drawn in place on every frame, their antialiased curves
// make enough spans for the raster engine to split them over its helper
// threads and wait for them; a blit at whole pixels never does. The piece
// is drawn in the line's own coordinates, so it lands on the same pixels.
QPixmap linePiece(const QString &look, const QRect &area, qreal ratio, const std::function<void(QPainter &)> &draw)
{
    // The look has to name everything that changes the picture apart from size and pixel ratio, or
    // a stale picture comes back. The position is left out because the drawing is relative to the
    // area's corner.
    const QString key
        = QStringLiteral("reviewLine:%1:%2x%3@%4").arg(look).arg(area.width()).arg(area.height()).arg(ratio);
    QPixmap piece;
    if (QPixmapCache::find(key, &piece))
        return piece;
    // Sized in device pixels: an area of 20 by 20 at ratio 2 needs 40 by 40. Setting the ratio on
    // the pixmap lets the drawing go on in logical units.
    piece = QPixmap((QSizeF(area.size()) * ratio).toSize());
    piece.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so it is cleared before anything is drawn.
    piece.fill(Qt::transparent);
    SmoothPainter p(&piece);
    // Moves the area's top-left corner to the pixmap's origin, so the callback can use the line's
    // own coordinates.
    p.translate(-area.topLeft());
    draw(p);
    // Painting has to end before the pixmap is shared with the cache and the caller.
    p.end();
    QPixmapCache::insert(key, piece);
    return piece;
}

// The key includes alpha, so a faded colour and its full version get separate pictures, and a
// colour changed by the theme gets a new one.
QString colourKey(const QColor &colour)
{
    return QString::number(colour.rgba(), 16);
}

} // namespace

// The painted line of a row.
class ReviewRowTile::Line : public QWidget
{
public:
    explicit Line(ReviewRowTile *tile)
        : QWidget(tile)
        , m_tile(tile)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The height depends on the width because the subtitle takes one line or two.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Counts the paint events; paintCount() reads it.
    int paints = 0;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layoutAt(width).height; }
    // Before the first layout the width is 0, so the hint assumes 320.
    QSize sizeHint() const override { return { 320, heightForWidth(width() > 0 ? width() : 320) }; }

protected:
    // Where the parts of the line go. It is worked out on demand and never stored, so painting,
    // height and hit testing agree on the same rectangles.
    struct Layout
    {
        QRect box;
        QRect chevron;
        int textLeft = 0;
        int textWidth = 0;
        QStringList subtitle;
        int height = 0;
    };

    Layout layoutAt(int width) const
    {
        const SagaReviewRow &row = m_tile->m_row;
        Layout l;
        l.box = QRect(12, 13, 18, 18);
        l.chevron = QRect(width - 36, 8, 28, 28);
        l.textLeft = 42;
        int chipWidth = 0;
        // The 24 px are the pill's 16 px of padding and the 8 px gap between it and the chevron.
        if (const auto chip = SagaReviewTexts::statusChip(row.status))
            chipWidth = QFontMetrics(smallFont()).horizontalAdvance(chip->text) + 24;
        // The 44 px hold the chevron with its margin (36) and a gap of 8. At width 400 with a chip
        // text of 50, the text gets 400 - 42 - 44 - 74 = 240 and ends at 282; the pill starts at
        // 290. Very narrow rows still get 40.
        l.textWidth = std::max(40, width - l.textLeft - 44 - chipWidth);
        l.subtitle = twoLines(SagaReviewTexts::rowSubtitle(row), smallFont(), l.textWidth);
        const int lineH = QFontMetrics(smallFont()).height() + 2;
        // Has to add up the same lines that paintEvent() draws. With a recipient height of 18, a
        // line height of 20, two subtitle lines and one flag it is 10 + 18 + 4 + 40 + 20 + 10 =
        // 102.
        l.height = 10 + QFontMetrics(recipientFont()).height() + 4 + int(l.subtitle.size()) * lineH
            + int(row.flags.size()) * lineH + (row.result ? lineH : 0) + 10;
        // The floor keeps the box, which ends at 31, and the chevron, which ends at 36, inside a
        // row with little text.
        l.height = std::max(l.height, 44);
        return l;
    }

    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        const SagaReviewRow &row = m_tile->m_row;
        const Layout l = layoutAt(width());
        SmoothPainter p(this);
        if (m_tile->m_striped)
            p.fillRect(rect(), AppTheme::withOpacity(kAccent, 0.05));

        // The box: disabled rows show no check even when still selected.
        const bool ready = row.isSelectable();
        // The tick is read from the artifact at each paint, so the tile keeps no copy of the
        // selection that could go out of date.
        const bool checked = ready && m_tile->m_artifact && m_tile->m_artifact->isSelected(row.postId);
        // Half a pixel inward, so the outline is centred on pixels.
        const QRectF box = QRectF(l.box).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor boxPen = !ready ? AppTheme::withOpacity(AppTheme::txtTertiary(), 0.3)
            : checked                ? kAccent
                                     : AppTheme::txtSecondary();
        // The outline reaches a pixel past the box.
        const QRect boxArea = l.box.adjusted(-1, -1, 1, 1);
        // Both the tick and the pen colour are in the key, since either one changes the picture.
        p.drawPixmap(boxArea.topLeft(),
            linePiece(QStringLiteral("box:%1:%2").arg(checked).arg(colourKey(boxPen)), boxArea, devicePixelRatioF(),
                [&](QPainter &piece) {
                    piece.setPen(QPen(boxPen, 1.2));
                    piece.setBrush(checked ? QBrush(kAccent) : QBrush(Qt::NoBrush));
                    piece.drawRoundedRect(box, 4, 4);
                    if (checked) {
                        QPainterPath tick;
                        // The tick goes down from the left to a low point and up to the right, all
                        // relative to the box.
                        tick.moveTo(box.left() + 4, box.center().y());
                        tick.lineTo(box.left() + 7.5, box.bottom() - 4.5);
                        tick.lineTo(box.right() - 3.5, box.top() + 4.5);
                        piece.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                        piece.setBrush(Qt::NoBrush);
                        piece.drawPath(tick);
                    }
                }));

        // The recipient, then the phone in tertiary text.
        int y = 10;
        const QFontMetrics big(recipientFont());
        const QFontMetrics small(smallFont());
        const QString recipient = SagaReviewTexts::rowRecipient(row);
        const QString phone = row.target.phone.value_or(QString());
        // The phone takes its text and an 8 px gap, at most half the width. With 240 px of room, a
        // 100 px number takes 108 and leaves 132 for the recipient; a 200 px number is cut to 120,
        // gap included.
        const int phoneWidth = phone.isEmpty() ? 0 : std::min(small.horizontalAdvance(phone) + 8, l.textWidth / 2);
        p.setFont(recipientFont());
        p.setPen(AppTheme::txtPrimary());
        const QString shownRecipient = big.elidedText(recipient, Qt::ElideRight, l.textWidth - phoneWidth);
        p.drawText(QPoint(l.textLeft, y + big.ascent()), shownRecipient);
        if (!phone.isEmpty()) {
            p.setFont(smallFont());
            p.setPen(AppTheme::txtTertiary());
            // The phone follows the recipient as shown, after eliding, and sits on the same
            // baseline in spite of its smaller font.
            p.drawText(QPoint(l.textLeft + big.horizontalAdvance(shownRecipient) + 8, y + big.ascent()),
                small.elidedText(phone, Qt::ElideRight, phoneWidth - 8));
        }
        // From here y moves down a line at a time, in the order subtitle, flags, result. A line
        // added here needs its share in layoutAt() too.
        y += big.height() + 4;
        const int lineH = small.height() + 2;
        p.setFont(smallFont());
        p.setPen(AppTheme::txtTertiary());
        for (const QString &line : l.subtitle) {
            p.drawText(QPoint(l.textLeft, y + small.ascent()), line);
            y += lineH;
        }
        p.setPen(kFlagRed);
        // Each flag takes exactly one line, elided if long, because the row's height counts them
        // that way.
        for (const SagaReviewFlag &flag : row.flags) {
            p.drawText(
                QPoint(l.textLeft, y + small.ascent()), small.elidedText(flag.message, Qt::ElideRight, l.textWidth));
            y += lineH;
        }
        if (row.result) {
            p.setPen(AppTheme::successClr());
            p.drawText(QPoint(l.textLeft, y + small.ascent()),
                small.elidedText(
                    QStringLiteral("✓ ") + SagaReviewTexts::resultSummary(*row.result), Qt::ElideRight, l.textWidth));
        }

        if (const auto chip = SagaReviewTexts::statusChip(row.status)) {
            const QColor tone = chip->tone == ElegantTone::Success ? AppTheme::successClr()
                : chip->tone == ElegantTone::Info                  ? AppTheme::infoClr()
                : chip->tone == ElegantTone::Critical              ? AppTheme::error()
                                                                   : AppTheme::txtTertiary();
            // Here the width has only the padding of 16; the 8 px gap is taken off when the pill
            // is placed.
            const int w = small.horizontalAdvance(chip->text) + 16;
            const QRectF pill(l.chevron.left() - w - 8, 12, w, 22);
            const QRect pillArea = pill.toRect().adjusted(-1, -1, 1, 1);
            // The key holds just the tone, as the cached picture is only the empty pill and
            // linePiece() adds its size to the key.
            p.drawPixmap(pillArea.topLeft(),
                linePiece(QStringLiteral("pill:%1").arg(colourKey(tone)), pillArea, devicePixelRatioF(),
                    [&](QPainter &piece) {
                        piece.setPen(QPen(AppTheme::withOpacity(tone, 0.5), 1));
                        piece.setBrush(AppTheme::withOpacity(tone, 0.10));
                        piece.drawRoundedRect(pill, 11, 11);
                    }));
            p.setPen(tone);
            // The text is painted straight onto the line: two statuses can share a tone and a
            // width, and must not share a cached word.
            p.drawText(pill, Qt::AlignCenter, chip->text);
        }

        // The chevron: down when collapsed, up when open.
        const QPointF c = QRectF(l.chevron).center();
        QPainterPath chevron;
        // The sign turns the arrow over. At 3 the ends lie above the centre and the tip below; at
        // -3 it is the other way round.
        const qreal d = m_tile->m_expanded ? -3 : 3;
        chevron.moveTo(c.x() - 5, c.y() - d);
        chevron.lineTo(c.x(), c.y() + d);
        chevron.lineTo(c.x() + 5, c.y() - d);
        p.setPen(QPen(AppTheme::txtSecondary(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevron);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The layout is worked out again for the current width, so the hit areas match what is
        // painted.
        const Layout l = layoutAt(width());
        const QPoint at = event->position().toPoint();
        // The target is 8 px larger on each side, so the 18 px box takes taps over 34 px.
        if (l.box.adjusted(-8, -8, 8, 8).contains(at)) {
            // A row that is not ready ignores the tap.
            if (m_tile->m_row.isSelectable() && m_tile->m_artifact)
                m_tile->m_artifact->toggleSelected(m_tile->m_row.postId);
            // A tap on the box ends here, even when the row can't be ticked.
            return;
        }
        // Only the chevron, grown to 40 px a side, opens or closes the row; a tap elsewhere on the
        // line does nothing.
        if (l.chevron.adjusted(-6, -6, 6, 6).contains(at))
            m_tile->setExpanded(!m_tile->m_expanded);
    }

private:
    ReviewRowTile *m_tile;
};

// The tile has no record until setRow() is called. The line sits at the top of the column, and
// rebuildDetail() adds the detail below it.
ReviewRowTile::ReviewRowTile(SagaReviewGridArtifact *artifact, bool striped, QWidget *parent)
    : QWidget(parent)
    , m_artifact(artifact)
    , m_striped(striped)
    , m_line(new Line(this))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_line);
}

void ReviewRowTile::refreshSelection()
{
    // A repaint is enough, because a tick never changes the row's height.
    m_line->update();
}

int ReviewRowTile::paintCount() const
{
    return m_line->paints;
}

void ReviewRowTile::setRow(const SagaReviewRow &row)
{
    // A new record: typed text gives way to the server's values.
    m_row = row;
    // Fixes the order of the names once, so the fields, variableValues() and saveVariables() go
    // through them alike.
    m_fieldOrder = row.variables.keys();
    // Flags, a result or a longer subtitle can change the height, so the layout has to ask for it
    // again.
    m_line->updateGeometry();
    m_line->update();
    if (m_expanded)
        rebuildDetail();
}

void ReviewRowTile::setExpanded(bool expanded)
{
    // Nothing is rebuilt when the state stays the same, so text typed in an open row is kept.
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_line->update();
    if (m_expanded) {
        rebuildDetail();
    } else {
        retire(m_detail);
        m_detail = nullptr;
        // The fields belong to the detail that was just retired, so the hash must not keep them.
        // Text that was typed but not saved goes with them.
        m_fields.clear();
    }
}

// Gives the text now in the fields as "name=text". A collapsed row has no fields, so its list is
// empty.
QStringList ReviewRowTile::variableValues() const
{
    QStringList values;
    for (const QString &name : m_fieldOrder) {
        if (ElegantTextField *field = m_fields.value(name))
            values.append(name + QLatin1Char('=') + field->text());
    }
    return values;
}

// Builds the detail from m_row and replaces the old one. Typed text is lost here;
// rebuildDetailKeepingText() is the way to keep it.
void ReviewRowTile::rebuildDetail()
{
    retire(m_detail);
    m_fields.clear();
    m_detail = new QWidget(this);
    m_detail->setAutoFillBackground(false);
    // The left margin of 42 lines the detail up with the text of the painted line.
    auto *column = kit::columnLayout(m_detail, { 42, 4, 12, 12 }, 8);
    // A row that can't be ticked still shows its variables, but with disabled fields and without
    // the two buttons.
    const bool ready = m_row.isSelectable();

    const QJsonValue text = m_row.content.value(QStringLiteral("text"));
    // Content that has no text, or has something other than a string there, shows no body.
    if (text.isString() && !text.toString().isEmpty()) {
        auto *body = label(text.toString(), AppTheme::textStyle(TextRole::BodyMedium), m_detail,
            [] { return AppTheme::txtPrimary(); });
        body->setWordWrap(true);
        column->addWidget(body);
    }
    if (!m_row.variables.isEmpty()) {
        for (const QString &name : std::as_const(m_fieldOrder)) {
            ElegantTextFieldOptions options;
            options.label = name;
            options.enabled = ready;
            auto *field = new ElegantTextField(options, m_detail);
            const QJsonValue value = m_row.variables.value(name);
            field->setText(json::textForm(value));
            field->setMinimumHeight(field->sizeHint().height());
            m_fields.insert(name, field);
            column->addWidget(field);
        }
        if (ready) {
            // While a save runs both buttons get an empty handler, so neither can start a second
            // action.
            auto *hold = new TextActionButton(QStringLiteral("Hold this one"),
                m_saving ? std::function<void()>() : std::function<void()>([this] { holdBack(); }));
            auto *save = new TextActionButton(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save changes"),
                m_saving ? std::function<void()>() : std::function<void()>([this] { saveVariables(); }));
            column->addLayout(rightAligned(m_detail, { hold, save }));
        }
    }
    if (!m_row.media.isEmpty()) {
        auto *strip = new QHBoxLayout;
        strip->setSpacing(8);
        for (const SagaReviewMediaItem &item : m_row.media) {
            // Lower case first, so the type matches however it is written.
            const QString type = item.type.toLower();
            const QString glyph = type == QLatin1String("document")                ? QStringLiteral("📄")
                : type == QLatin1String("video")                                   ? QStringLiteral("🎬")
                : (type == QLatin1String("image") || type == QLatin1String("gif")) ? QStringLiteral("🖼")
                                                                                   : QStringLiteral("▣");
            // The name is optional and goes on a second line; the glyph alone fills the tile
            // without it.
            auto *tile = label(glyph + (item.name ? QStringLiteral("\n") + *item.name : QString()),
                AppTheme::textStyle(TextRole::LabelSmall), m_detail, [] { return AppTheme::txtSecondary(); });
            tile->setFixedSize(64, 64);
            tile->setAlignment(Qt::AlignCenter);
            tile->setMaxLines(2);
            strip->addWidget(tile);
        }
        strip->addStretch(1);
        column->addLayout(strip);
    }
    if (m_row.result) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("What happened"), m_detail));
        const QString transcript = m_row.result->value(QStringLiteral("transcript")).toString();
        if (!transcript.isEmpty()) {
            auto *t = label(transcript, AppTheme::textStyle(TextRole::BodySmall), m_detail,
                [] { return AppTheme::txtSecondary(); });
            t->setWordWrap(true);
            t->setMaxLines(4);
            column->addWidget(t);
        }
        // Only the presence of the entry counts here; its value isn't read.
        if (m_row.result->contains(QStringLiteral("audioUrl")))
            column->addWidget(label(QStringLiteral("🎙 Recording available"), AppTheme::textStyle(TextRole::BodySmall),
                m_detail, [] { return AppTheme::txtSecondary(); }));
    }
    m_column->addWidget(m_detail);
}

// Sends the text of the fields to the artifact and shows "Saving…" until the answer comes.
// m_saving keeps a second save out.
void ReviewRowTile::saveVariables()
{
    if (m_saving || !m_artifact)
        return;
    // The values are read before the rebuild below, which replaces the fields they come from.
    QJsonObject values;
    for (const QString &name : std::as_const(m_fieldOrder)) {
        if (ElegantTextField *field = m_fields.value(name))
            values.insert(name, field->text());
    }
    // Set before the rebuild, which reads it to choose the button's text and handlers.
    m_saving = true;
    rebuildDetailKeepingText();
    // The lambda captures nothing and takes all it needs by value. The coroutine outlives this
    // call, and captures would be gone with the lambda.
    const auto run = [](QPointer<ReviewRowTile> self, QPointer<SagaReviewGridArtifact> artifact, QString postId,
                         QJsonObject values) -> QCoro::Task<void> {
        QCoro::Task<bool> saving = artifact->editRowVariables(postId, values);
        const bool ok = co_await std::move(saving);
        // The tile may have been replaced by a reload during the wait, so it is checked before it
        // is touched.
        if (!self)
            co_return;
        self->m_saving = false;
        // Brings the buttons back, with the text as it stands now, after a failure as well, so the
        // user can try again without retyping.
        self->rebuildDetailKeepingText();
        if (ok)
            showSuccess(self, QStringLiteral("Saved"));
        else
            showError(self, QStringLiteral("Couldn't save that — try again."));
    };
    detachTask(run(this, m_artifact, m_row.postId, values), this, "ReviewRowTile::saveVariables");
}

// Asks the artifact to skip this row and reports the answer. The tile changes nothing of its own,
// neither its record nor its detail.
void ReviewRowTile::holdBack()
{
    if (!m_artifact)
        return;
    const auto run = [](QPointer<ReviewRowTile> self, QPointer<SagaReviewGridArtifact> artifact,
                         QString postId) -> QCoro::Task<void> {
        QCoro::Task<bool> skipping = artifact->skipRow(postId);
        const bool ok = co_await std::move(skipping);
        if (!self)
            co_return;
        if (ok)
            showInfo(self, QStringLiteral("Held this one back"));
        else
            showError(self, QStringLiteral("Couldn't do that — try again."));
    };
    detachTask(run(this, m_artifact, m_row.postId), this, "ReviewRowTile::holdBack");
}

// Rebuilds the detail for a new look of the buttons without losing what the user typed.
void ReviewRowTile::rebuildDetailKeepingText()
{
    // A collapsed row has no fields to save, and a rebuild would put a detail under a closed line.
    if (!m_expanded)
        return;
    QHash<QString, QString> typed;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        typed.insert(it.key(), it.value()->text());
    // The new fields start with the record's values, so the typed text has to go back in
    // afterwards.
    rebuildDetail();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        if (ElegantTextField *field = m_fields.value(it.key()))
            field->setText(it.value());
    }
}

SagaReviewGridView::SagaReviewGridView(
    SagaReviewGridArtifact *artifact, SagaReviewGridServices services, QWidget *parent)
    : QWidget(parent)
    , m_artifact(artifact)
    , m_services(std::move(services))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The artifact must not be null here; later uses check it, as it may be gone by then.
    connect(artifact, &Artifact::changed, this, &SagaReviewGridView::onArtifactChanged);
    // Draws the skeleton first. The call to onArtifactChanged() then catches an artifact that
    // already has its response or has failed, and builds nothing more if it is still loading.
    m_state = State::Skeleton;
    rebuild();
    onArtifactChanged();
}

// Leaves out tiles that have been destroyed, so callers need no null check.
QList<ReviewRowTile *> SagaReviewGridView::rowTiles() const
{
    QList<ReviewRowTile *> tiles;
    for (const QPointer<ReviewRowTile> &tile : m_tiles) {
        if (tile)
            tiles.append(tile);
    }
    return tiles;
}

void SagaReviewGridView::onArtifactChanged()
{
    if (!m_artifact)
        return;
    // A response wins over loading, so the rows stay on screen during a reload. The error state
    // needs both: no response and no load running.
    const State next = m_artifact->response() ? State::Content
        : m_artifact->isLoading()             ? State::Skeleton
                                              : State::Error;
    // If version 3 is on screen and 4 arrives, the rows are built anew. A change of selection that
    // leaves it at 3 goes on to the light refresh below, which keeps typed text and open rows.
    if (next != m_state || (next == State::Content && m_artifact->responseVersion() != m_renderedVersion)) {
        m_state = next;
        rebuild();
        return;
    }
    // An unchanged skeleton or error has no tiles, actions or bar to refresh.
    if (m_state != State::Content)
        return;
    for (ReviewRowTile *tile : rowTiles())
        tile->refreshSelection();
    refreshListActions();
    rebuildBar();
}

void SagaReviewGridView::rebuild()
{
    // A reload keeps the reader where they were and the rows they opened.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // Taken before m_tiles is cleared, in tile order, and applied again at the end by position.
    QList<bool> expanded;
    for (ReviewRowTile *tile : rowTiles())
        expanded.append(tile->isExpanded());
    // These all point into the body about to be retired. Cleared first, they can't lead
    // refreshListActions() or rebuildBar() to a widget that is on its way out.
    m_tiles.clear();
    m_selectReady = nullptr;
    m_clearSelection = nullptr;
    m_bar = nullptr;
    m_scroll = nullptr;
    retire(m_body);
    m_body = new QWidget(this);
    auto *column = kit::columnLayout(m_body, { 0, 0, 0, 0 }, 0);
    m_layout->addWidget(m_body);
    m_body->setVisible(true);

    if (m_state == State::Skeleton) {
        auto *skeleton = new QWidget(m_body);
        auto *blocks = kit::columnLayout(skeleton, { 20, 20, 20, 20 }, 12);
        // A placeholder bar; a width of 0 means the full width.
        const auto block = [&](int width, int height) {
            auto *b = new QWidget(skeleton);
            b->setFixedHeight(height);
            if (width > 0)
                b->setFixedWidth(width);
            b->setAutoFillBackground(true);
            QPalette palette = b->palette();
            palette.setColor(QPalette::Window, AppTheme::withOpacity(AppTheme::txtTertiary(), 0.12));
            b->setPalette(palette);
            blocks->addWidget(b, 0, Qt::AlignLeft);
            // Clears the left alignment, which would otherwise hold the bar at its own width
            // instead of letting it fill the row.
            if (width <= 0)
                blocks->setAlignment(b, {});
        };
        block(180, 22);
        block(0, 16);
        for (int i = 0; i < 5; ++i)
            block(0, 52);
        blocks->addStretch(1);
        column->addWidget(skeleton);
        skeleton->setVisible(true);
        return;
    }
    if (m_state == State::Error) {
        auto *error = new QWidget(m_body);
        auto *center = new QVBoxLayout(error);
        center->addStretch(1);
        auto *icon = label(
            QStringLiteral("⚠"), TextStyle { 28, 400, 0, 1.2, {} }, error, [] { return AppTheme::warningClr(); });
        icon->setAlignment(Qt::AlignCenter);
        center->addWidget(icon);
        // The artifact's own message is preferred, with a general one when it has none.
        auto *message = label(m_artifact->error().value_or(QStringLiteral("Couldn't load this review.")),
            AppTheme::textStyle(TextRole::BodyMedium), error, [] { return AppTheme::txtSecondary(); });
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        center->addWidget(message);
        auto *retry = new TextActionButton(QStringLiteral("Try again"), [this] {
            if (m_artifact)
                detachTask(m_artifact->refresh(), this, "SagaReviewGridView::retry");
        });
        center->addLayout(rightAligned(error, { retry }));
        center->addStretch(1);
        column->addWidget(error);
        error->setVisible(true);
        return;
    }

    // The content state is set only when there is a response, so it can be read without a check.
    const SagaReviewResponse &response = *m_artifact->response();
    // Records what is on screen, so the next change signal with the same version doesn't rebuild
    // it.
    m_renderedVersion = m_artifact->responseVersion();
    m_scroll = new QScrollArea(m_body);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Also fills m_tiles and sets the two list buttons, which the steps below rely on.
    m_scroll->setWidget(buildContent(response));
    column->addWidget(m_scroll, 1);
    m_scroll->setVisible(true);
    rebuildBar();
    const QList<ReviewRowTile *> tiles = rowTiles();
    // Stops at the shorter list, as a new response can have more or fewer rows than the old one.
    for (qsizetype i = 0; i < tiles.size() && i < expanded.size(); ++i)
        tiles[i]->setExpanded(expanded[i]);
    // Comes last, because the old position was taken with the opened rows' details in place.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *SagaReviewGridView::buildContent(const SagaReviewResponse &response)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("reviewContent"));
    auto *column = new QVBoxLayout(content);
    // Narrow panels get smaller margins: 500 px gives 12, 640 gives 20. A width of 0, before the
    // first layout, counts as wide.
    const int side = width() > 0 && width() < 640 ? 12 : 20;
    // Room at the bottom to scroll the last rows clear of the bar.
    column->setContentsMargins(side, 16, side, 140);
    column->setSpacing(12);
    // Export sits by the title so the list actions fit a narrow panel.
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(label(QStringLiteral("Review before sending"), AppTheme::textStyle(TextRole::HeadlineSmall),
                            content, [] { return AppTheme::txtPrimary(); }),
        1);
    auto *exportButton = new TextActionButton(
        QStringLiteral("⇩ Export"),
        [this] {
            showInfo(this, QStringLiteral("Export coming soon"),
                QStringLiteral("Download as a spreadsheet will land here shortly."));
        },
        content);
    titleRow->addWidget(exportButton);
    column->addLayout(titleRow);
    qint64 flagged = 0;
    // The summary's flag count covers all sections, while its total comes from the response.
    for (const SagaReviewSection &section : response.sections)
        flagged += section.flaggedCount();
    auto *summary = label(SagaReviewTexts::summaryLine(response.saga.totalPosts, flagged),
        AppTheme::textStyle(TextRole::BodyMedium), content, [] { return AppTheme::txtSecondary(); });
    summary->setObjectName(QStringLiteral("reviewSummary"));
    column->addWidget(summary);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // Made without a handler; refreshListActions() gives it one when there is something to select.
    m_selectReady = new TextActionButton(QStringLiteral("Select everything ready"), {}, content);
    actions->addWidget(m_selectReady, 1, Qt::AlignLeft);
    m_clearSelection = new TextActionButton(
        QStringLiteral("Clear selection"),
        [this] {
            if (m_artifact)
                m_artifact->clearSelection();
        },
        content);
    actions->addWidget(m_clearSelection);
    column->addLayout(actions);
    // Both buttons have to exist by now, since this call sets their first state.
    refreshListActions();

    // The sections append their tiles to m_tiles as they are built, so the list runs from top to
    // bottom of the page.
    for (const SagaReviewSection &section : response.sections)
        column->addWidget(buildSection(section));
    column->addStretch(1);
    return content;
}

void SagaReviewGridView::refreshListActions()
{
    if (!m_artifact || !m_artifact->response())
        return;
    bool anyReady = false;
    // One ready row in one section is enough to enable the button.
    for (const SagaReviewSection &section : m_artifact->response()->sections)
        anyReady = anyReady || readyCount(section) > 0;
    if (m_selectReady)
        m_selectReady->setOnPressed(anyReady ? std::function<void()>([this] {
            if (m_artifact)
                m_artifact->selectAllUnflagged();
        })
                                             : std::function<void()>());
    if (m_clearSelection)
        m_clearSelection->setVisible(!m_artifact->selectedPostIds().isEmpty());
}

QWidget *SagaReviewGridView::buildSection(const SagaReviewSection &section)
{
    auto [block, column] = kit::columnBox(QString(), { 0, 8, 0, 0 }, 8);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(label(SagaReviewTexts::channelLabel(section.channel), AppTheme::textStyle(TextRole::LabelLarge),
        block, [] { return AppTheme::txtPrimary(); }));
    // The chip shows the number of rows, and a single flagged row turns it to the warning tone.
    heading->addWidget(new ElegantToneChip(QString::number(section.rows.size()),
        section.flaggedCount() > 0 ? ElegantTone::Warning : ElegantTone::Neutral, false, block));
    heading->addStretch(1);
    column->addLayout(heading);

    // One part of the header: the script, else the flow, else the brief.
    const SagaReviewHeader &header = section.header;
    if (!header.isEmpty()) {
        auto *card = new ElegantCard(block);
        card->setElevation(ElegantElevation::Standard);
        if (header.script) {
            auto *script = new HighlightedScript(*header.script, card);
            card->contentLayout()->addWidget(script);
        } else if (header.flow) {
            const QJsonValue prompts = header.flow->value(QStringLiteral("prompts"));
            if (prompts.isArray()) {
                for (const QJsonValue &item : prompts.toArray()) {
                    // Entries that aren't objects are passed over, without an empty bullet in
                    // their place.
                    if (!item.isObject())
                        continue;
                    const QJsonObject o = item.toObject();
                    // "text" is used whenever it is a string, even an empty one; otherwise
                    // "prompt" is.
                    const QString text = o.value(QStringLiteral("text")).isString()
                        ? o.value(QStringLiteral("text")).toString()
                        : o.value(QStringLiteral("prompt")).toString();
                    card->contentLayout()->addWidget(new ElegantBulletRow(text, card));
                }
            } else {
                // A flow without a list of prompts is shown as it is, one "key: value" line per
                // entry.
                for (auto it = header.flow->constBegin(); it != header.flow->constEnd(); ++it)
                    card->contentLayout()->addWidget(label(it.key() + QStringLiteral(": ") + json::textForm(it.value()),
                        AppTheme::textStyle(TextRole::BodySmall), card, [] { return AppTheme::txtSecondary(); }));
            }
        } else if (header.brief) {
            // Each part of the brief is optional, and its heading appears only together with it.
            const QJsonObject &brief = *header.brief;
            if (brief.contains(QStringLiteral("persona"))) {
                card->contentLayout()->addWidget(
                    makeElegantSectionLabel(QStringLiteral("How Dunmir will sound"), card));
                card->contentLayout()->addWidget(label(json::textForm(brief.value(QStringLiteral("persona"))),
                    AppTheme::textStyle(TextRole::BodyMedium), card, [] { return AppTheme::txtPrimary(); }));
            }
            if (brief.contains(QStringLiteral("goal"))) {
                card->contentLayout()->addWidget(
                    makeElegantSectionLabel(QStringLiteral("What this call is for"), card));
                card->contentLayout()->addWidget(label(json::textForm(brief.value(QStringLiteral("goal"))),
                    AppTheme::textStyle(TextRole::BodyMedium), card, [] { return AppTheme::txtPrimary(); }));
            }
            const QJsonValue guardrails = brief.value(QStringLiteral("guardrails"));
            if (guardrails.isArray() && !guardrails.toArray().isEmpty()) {
                card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("Boundaries"), card));
                for (const QJsonValue &g : guardrails.toArray())
                    card->contentLayout()->addWidget(new ElegantBulletRow(json::textForm(g), card));
            }
        }
        column->addWidget(card);
    }

    // The banner depends on the number of ready rows, not of all rows. When firstWaveCount() gives
    // nothing, there is no banner.
    if (const std::optional<int> wave = SagaReviewTexts::firstWaveCount(readyCount(section))) {
        const QString unit = SagaReviewTexts::unitNoun(section.channel);
        auto *banner = new ElegantCard(block);
        banner->setObjectName(QStringLiteral("firstWaveBanner"));
        banner->setAccent(kAccent);
        auto *row = new QHBoxLayout;
        auto *text = label(QStringLiteral("⚡ That's a big batch. Send ") + QString::number(*wave)
                + QStringLiteral(" first and hold the rest until you've checked how they land."),
            AppTheme::textStyle(TextRole::BodyMedium), banner, [] { return AppTheme::txtPrimary(); });
        text->setWordWrap(true);
        row->addWidget(text, 1);
        // The button runs long after this function has returned, so the handler captures its own
        // copies of the count and the unit.
        const int n = *wave;
        auto *send = new TextActionButton(SagaReviewTexts::firstWaveButton(n, unit),
            m_firstWaveBusy ? std::function<void()>() : std::function<void()>([this, n, unit] {
                detachTask(sendFirstWave(n, unit), this, "SagaReviewGridView::firstWave");
            }),
            banner);
        row->addWidget(send);
        banner->contentLayout()->addLayout(row);
        column->addWidget(banner);
    }

    auto *rows = new QWidget(block);
    rows->setAutoFillBackground(true);
    QPalette palette = rows->palette();
    palette.setColor(QPalette::Window, AppTheme::bgCard());
    rows->setPalette(palette);
    auto *list = kit::columnLayout(rows, { 0, 0, 0, 0 }, 0);
    for (qsizetype i = 0; i < section.rows.size(); ++i) {
        // The stripes start over in each section: rows 1, 3, 5 (counting from 0) are tinted.
        auto *tile = new ReviewRowTile(m_artifact, i % 2 == 1, rows);
        tile->setRow(section.rows.at(i));
        list->addWidget(tile);
        m_tiles.append(tile);
    }
    column->addWidget(rows);
    return block;
}

// Builds the bottom bar anew from the selection, the busy flag and the response. Its state lives
// in members rather than in its widgets, so it can be replaced at any time.
void SagaReviewGridView::rebuildBar()
{
    if (!m_artifact || !m_artifact->response() || !m_body)
        return;
    // The old bar may hold the button whose click led here, as when the rework field is toggled,
    // so it is retired and not deleted.
    retire(m_bar);
    const SagaReviewResponse &response = *m_artifact->response();
    m_bar = new QWidget(m_body);
    m_bar->setObjectName(QStringLiteral("reviewStickyBar"));
    m_bar->setAutoFillBackground(true);
    QPalette palette = m_bar->palette();
    palette.setColor(QPalette::Window, AppTheme::bgCard());
    m_bar->setPalette(palette);
    auto *column = kit::columnLayout(m_bar, { 12, 12, 12, 12 }, 8);
    auto *border = new QWidget(m_bar);
    border->setFixedHeight(1);
    border->setAutoFillBackground(true);
    QPalette line = border->palette();
    line.setColor(QPalette::Window, AppTheme::withOpacity(AppTheme::txtSecondary(), 0.08));
    border->setPalette(line);
    column->addWidget(border);

    // Gives the action when the condition holds and an empty handler otherwise.
    const auto enabledIf
        = [](bool on, std::function<void()> action) { return on ? std::move(action) : std::function<void()>(); };
    const qsizetype n = m_artifact->selectedPostIds().size();
    // The whole upper part, with its divider, appears only when something is ticked.
    if (n > 0) {
        column->addWidget(label(QString::number(n) + QStringLiteral(" selected"), TextStyle { 14, 500, 0, 1.3, {} },
            m_bar, [] { return AppTheme::txtSecondary(); }));
        auto *rework = new TextActionButton(QStringLiteral("Ask Dunmir to rework"), enabledIf(!m_busy, [this] {
            // Only flips the flag; the rebuild then adds or drops the guidance field.
            m_reworkOpen = !m_reworkOpen;
            rebuildBar();
        }));
        auto *send = new PrimaryButton(QStringLiteral("Send ") + QString::number(n),
            enabledIf(!m_busy, [this] { detachTask(sendSelected(), this, "SagaReviewGridView::sendSelected"); }));
        send->setObjectName(QStringLiteral("sendSelected"));
        send->setHeight(44);
        send->setBorderRadius(8);
        column->addLayout(rightAligned(m_bar, { rework, send }));
        if (m_reworkOpen) {
            auto *row = new QHBoxLayout;
            ElegantTextFieldOptions options;
            options.hint = QStringLiteral("What should change?");
            options.enabled = !m_busy;
            // Each edit is stored in m_guidance, since the bar, and the field with it, is replaced
            // on every selection change. setText() below puts the text back.
            options.onChanged = [this](const QString &text) { m_guidance = text; };
            auto *field = new ElegantTextField(options, m_bar);
            field->setObjectName(QStringLiteral("reworkGuidance"));
            field->setText(m_guidance);
            row->addWidget(field, 1);
            row->addWidget(new TextActionButton(QStringLiteral("Send"),
                enabledIf(!m_busy, [this] { detachTask(submitRework(), this, "SagaReviewGridView::rework"); }), m_bar));
            column->addLayout(row);
        }
        column->addWidget(new ElegantDivider(QMargins(0, 8, 0, 8), m_bar));
    }
    auto *progress = label(SagaReviewTexts::progressLine(response.saga.releasedCount, response.saga.totalPosts),
        TextStyle { 14, 300, 0, 1.3, {} }, m_bar, [] { return AppTheme::txtTertiary(); });
    progress->setObjectName(QStringLiteral("reviewProgress"));
    column->addWidget(progress);
    // The two actions for all remaining rows don't depend on the selection. They are off once the
    // broadcast is finished or while another action runs.
    const bool whole = !response.saga.isFinished() && !m_busy;
    auto *hold = new TextActionButton(QStringLiteral("Hold the rest"),
        enabledIf(whole, [this] { detachTask(cancelRemaining(), this, "SagaReviewGridView::holdRest"); }));
    auto *rest = new PrimaryButton(QStringLiteral("Send the rest"),
        enabledIf(whole, [this] { detachTask(sendRemainder(), this, "SagaReviewGridView::sendRest"); }));
    rest->setHeight(44);
    rest->setBorderRadius(8);
    column->addLayout(rightAligned(m_bar, { hold, rest }));
    // The cast relies on rebuild() having given the body a vertical column layout.
    static_cast<QVBoxLayout *>(m_body->layout())->addWidget(m_bar);
    // Now, not on the next turn as a layout would: no frame without a bar.
    m_bar->setVisible(true);
}

// The buttons read m_busy only while the bar is built, so a change of the flag needs a new bar to
// show.
void SagaReviewGridView::setBusy(bool busy)
{
    m_busy = busy;
    rebuildBar();
}

QCoro::Task<bool> SagaReviewGridView::confirm(ElegantConfirmOptions options)
{
    // A confirm service, when given, takes the place of the built-in dialog.
    if (m_services.confirm) {
        QCoro::Task<bool> asking = m_services.confirm(this, std::move(options));
        co_return co_await std::move(asking);
    }
    QCoro::Task<std::optional<bool>> asking = showElegantConfirm(this, std::move(options));
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog closed without an answer counts as no.
    co_return answer.value_or(false);
}

QCoro::Task<void> SagaReviewGridView::sendSelected()
{
    // Checked again here, since this rule must hold whatever the button looked like when it was
    // clicked.
    if (m_busy || !m_artifact)
        co_return;
    QPointer<SagaReviewGridView> self(this);
    // Exactly the rows ticked when the button was pressed, in ticking order.
    const QStringList ids = m_artifact->selectedPostIds();
    if (ids.isEmpty())
        co_return;
    setBusy(true);
    // Sends the explicit ids with no count, so ticks changed during the wait don't alter what goes
    // out.
    QCoro::Task<bool> releasing = m_artifact->release(QStringLiteral("selected"), std::nullopt, ids);
    const bool ok = co_await std::move(releasing);
    if (!self)
        co_return;
    setBusy(false);
    // Reports the number taken at the press, not the size of the selection now.
    if (ok)
        showSuccess(this, QStringLiteral("Sent ") + QString::number(ids.size()) + QStringLiteral(" of them"));
    else
        showError(this, QStringLiteral("Couldn't send those — try again."));
}

QCoro::Task<void> SagaReviewGridView::submitRework()
{
    // Guidance of nothing but spaces is treated as empty and sends nothing.
    const QString guidance = m_guidance.trimmed();
    if (guidance.isEmpty() || m_busy || !m_artifact)
        co_return;
    QPointer<SagaReviewGridView> self(this);
    setBusy(true);
    QCoro::Task<bool> asking = m_artifact->regenerateSelected(guidance);
    const bool ok = co_await std::move(asking);
    if (!self)
        co_return;
    // Only the flag is cleared here, not through setBusy(): the guidance and the open state have
    // to be settled first, so that the single rebuild at the end shows the result.
    m_busy = false;
    if (ok) {
        m_guidance.clear();
        m_reworkOpen = false;
        showSuccess(this, QStringLiteral("Redrafted — take another look"));
    } else {
        // After a failure the text and the open field are kept for another try.
        showError(this, QStringLiteral("Couldn't redraft those — try again."));
    }
    rebuildBar();
}

// Fills in what sets this action apart and leaves the flow to settleRemainder(): ask, act, answer
// the interrupt, report.
QCoro::Task<void> SagaReviewGridView::sendRemainder()
{
    RemainderMove move;
    move.ask.title = QStringLiteral("Send the rest now?");
    move.ask.body = QStringLiteral("Everything that's ready (and not held back) will go out.");
    move.ask.confirmLabel = QStringLiteral("Send the rest");
    move.ask.cancelLabel = QStringLiteral("Cancel");
    move.act = [](SagaReviewGridArtifact &artifact) { return artifact.release(QStringLiteral("remainder")); };
    move.answer = QStringLiteral("APPROVE");
    // A factory rather than a finished event, because the two ids are read only after the user has
    // confirmed.
    move.event = [](const QString &interruptId, const QString &sagaId) -> std::shared_ptr<const ChatResumeEvent> {
        return std::make_shared<ReleaseBroadcastEventV1>(interruptId, sagaId);
    };
    move.done = [](QWidget *context) { showSuccess(context, QStringLiteral("Sending the rest now")); };
    move.failed = QStringLiteral("Couldn't send those — try again.");
    // Not a coroutine itself, it passes the other one's task on. The move goes by value, so its
    // callbacks live in that coroutine until it ends.
    return settleRemainder(std::move(move));
}

// The counterpart of sendRemainder(): the same steps, with a cancel as the act and a rejection as
// the answer.
QCoro::Task<void> SagaReviewGridView::cancelRemaining()
{
    RemainderMove move;
    move.ask.title = QStringLiteral("Hold everything that hasn't gone out?");
    move.ask.body = QStringLiteral("Anything already sent keeps running. Nothing new goes out.");
    move.ask.confirmLabel = QStringLiteral("Hold it all");
    move.ask.cancelLabel = QStringLiteral("Cancel");
    move.act = [](SagaReviewGridArtifact &artifact) { return artifact.cancelRemaining(); };
    move.answer = QStringLiteral("REJECT");
    move.event = [](const QString &interruptId, const QString &sagaId) -> std::shared_ptr<const ChatResumeEvent> {
        return std::make_shared<CancelBroadcastEventV1>(interruptId, sagaId);
    };
    move.done
        = [](QWidget *context) { showInfo(context, QStringLiteral("Held back everything that was still waiting")); };
    move.failed = QStringLiteral("Couldn't do that — try again.");
    return settleRemainder(std::move(move));
}

QCoro::Task<void> SagaReviewGridView::settleRemainder(RemainderMove move)
{
    if (m_busy || !m_artifact)
        co_return;
    QPointer<SagaReviewGridView> self(this);
    QCoro::Task<bool> asking = confirm(std::move(move.ask));
    const bool confirmed = co_await std::move(asking);
    // All is checked again after the dialog. The busy flag isn't set while it is open, so another
    // action may have started, or the artifact or the view may be gone.
    if (!self || !confirmed || m_busy || !m_artifact)
        co_return;
    setBusy(true);
    // Both ids are copied before the act, so the answer below doesn't depend on the artifact after
    // the wait.
    const QString interruptId = m_artifact->interruptMessageId();
    const QString sagaId = m_artifact->sagaId();
    QCoro::Task<bool> acting = move.act(*m_artifact);
    const bool ok = co_await std::move(acting);
    if (!self)
        co_return;
    if (ok) {
        // The interrupt is answered only after the act has succeeded; a failure leaves it open for
        // another try. Without an id or a service there is nothing to answer.
        if (!interruptId.isEmpty() && m_services.answerInterrupt) {
            QCoro::Task<bool> answering
                = m_services.answerInterrupt(interruptId, move.answer, move.event(interruptId, sagaId));
            // The answer's result isn't used: the act itself has already gone through, and that is
            // what the toast reports.
            co_await std::move(answering);
            if (!self)
                co_return;
        }
        move.done(this);
    } else {
        showError(this, move.failed);
    }
    // The bar stays disabled until the interrupt has been answered too, so no other bar action can
    // start in between.
    setBusy(false);
}

// Releases the first `count` unflagged rows, as offered by a section's banner. It has a flag of
// its own and leaves m_busy alone, so the bar's actions aren't held up by it.
QCoro::Task<void> SagaReviewGridView::sendFirstWave(int count, QString unit)
{
    if (m_firstWaveBusy || !m_artifact)
        co_return;
    QPointer<SagaReviewGridView> self(this);
    m_firstWaveBusy = true;
    QCoro::Task<bool> releasing = m_artifact->release(QStringLiteral("all-unflagged"), count);
    const bool ok = co_await std::move(releasing);
    // The flag belongs to the view, so it is reset only if the view still exists.
    if (!self)
        co_return;
    m_firstWaveBusy = false;
    if (ok)
        showSuccess(this, SagaReviewTexts::firstWaveSent(count, unit));
    else
        showError(this, QStringLiteral("Couldn't send those — try again."));
}
