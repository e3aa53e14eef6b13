#include "pages/office/task_card_painter.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/sliced_box.h"
#include "utils/display_initials.h"
#include "utils/process_wide.h"
#include "utils/task_visuals.h"

#include <QCache>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <algorithm>

namespace taskcard {

namespace {

constexpr int kGap = 8; // between cards
constexpr qreal kCardRadius = 10;
constexpr int kBarWidth = 4;
constexpr int kPad = 12;
constexpr int kIndent = 24;
constexpr int kBox = 20;
constexpr int kTitle = 22;
constexpr int kLine = 18;
constexpr int kMeta = 24;
constexpr int kTags = 24;
constexpr QRgb kDone = 0xFF0F7B0F;
constexpr QRgb kBlue = 0xFF0078D4;
constexpr QRgb kRed = 0xFFE53E3E;
constexpr QRgb kOrange = 0xFFCA5D00;
constexpr QRgb kPurple = 0xFF6A3D94;

bool isCompleted(const Task &task)
{
    // Asked for every row of a layout: compared without an upper-cased copy.
    return task.status.compare(taskrules::kCompleted, Qt::CaseInsensitive) == 0;
}

bool hasNote(const Task &task)
{
    return !isCompleted(task) && task.lastProgressNote && !task.lastProgressNote->comment.isEmpty();
}

bool hasDescription(const Task &task)
{
    return task.description
        && std::any_of(task.description->cbegin(), task.description->cend(), [](QChar c) { return !c.isSpace(); });
}

bool isOverdue(const Task &task, const Look &look)
{
    if (!look.startOfToday.isValid())
        return taskrules::isTaskOverdue(task, look.now);
    return taskrules::isTaskOverdueSince(task, look.startOfToday);
}

QDate localToday(const Look &look)
{
    return look.today.isValid() ? look.today : look.now.toLocalTime().date();
}

bool hasProgressLine(const Task &task, const Look &look)
{
    return task.childCount > 0 || isOverdue(task, look);
}

// A card's font and the number it is kept under.
struct CardFont
{
    QFont font;
    quint64 key = 0;
};

QHash<quint64, CardFont> &madeFonts()
{
    static QHash<quint64, CardFont> made;
    return made;
}

// A text of a card shaped once: its glyphs, placed, and the room it takes.
struct Shaped
{
    QStaticText text;
    int width = 0;
    int height = 0;
};

struct ShapedKey
{
    quint64 font = 0;
    int room = -1; // the width it was cut to fit; -1: not cut
    QString text;
    bool operator==(const ShapedKey &) const = default;
};

size_t qHash(const ShapedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.room, key.text);
}

// Every frame of a scroll draws the cards in view, and most of a card's time
// was shaping its dozen texts again (measuring, cutting to fit, laying out);
// a card's texts repeat from frame to frame and across cards (the status,
// the assignee, the tags), so each is shaped once and drawn from here. A
// screen of cards needs a few hundred; the cap keeps a long scroll's to a
// megabyte or so.
constexpr int kShapedTexts = 1024;

QCache<ShapedKey, Shaped> &shapedTexts()
{
    static QCache<ShapedKey, Shaped> shaped(kShapedTexts);
    return shaped;
}

const ProcessWide::Registrar kFontsReset("TaskCard.fonts", [] {
    madeFonts().clear();
    shapedTexts().clear();
});

const CardFont &cardFont(TextRole role, int weight = -1, bool italic = false, bool strike = false)
{
    // A card paints a dozen texts; their fonts are made once per style
    // (the style's size is in the key, so a zoom change makes new ones).
    // The key is a number: asked for a dozen times per card per frame, a
    // key of text would be built and hashed as often.
    const TextStyle style = AppTheme::textStyle(role);
    const quint64 key = (quint64(quint32(role)) << 40) | (quint64(quint16(weight)) << 24)
        | (quint64(quint16(qRound(style.px * 16))) << 8) | (italic ? 2U : 0U) | (strike ? 1U : 0U);
    QHash<quint64, CardFont> &made = madeFonts();
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    QFont f = (weight > 0 ? style.withWeight(weight) : style).font();
    f.setItalic(italic);
    f.setStrikeOut(strike);
    return *made.insert(key, CardFont { f, key });
}

// The text shaped in the font, cut with an ellipsis to `room` when given.
const Shaped &shaped(const CardFont &f, const QString &text, int room = -1)
{
    QCache<ShapedKey, Shaped> &cache = shapedTexts();
    ShapedKey key { f.key, room, text };
    if (const Shaped *found = cache.object(key))
        return *found;
    const QFontMetrics fm(f.font);
    auto *made = new Shaped;
    const QString shown = room >= 0 ? fm.elidedText(text, Qt::ElideRight, room) : text;
    made->text.setTextFormat(Qt::PlainText);
    made->text.setText(shown);
    made->text.prepare(QTransform(), f.font);
    made->width = fm.horizontalAdvance(shown);
    made->height = fm.height();
    // Inserted last: the cache may drop another entry, never this one.
    cache.insert(key, made);
    return *cache.object(key);
}

int advance(const CardFont &f, const QString &text)
{
    return shaped(f, text).width;
}

// Draws the text in the painter's pen, placed in the rectangle as drawText
// would place one line (only the horizontal flags and a vertical centre);
// `elide`: cut to the rectangle's width.
void drawLine(
    QPainter *p, const CardFont &f, const QRect &r, Qt::Alignment align, const QString &text, bool elide = false)
{
    if (text.isEmpty() || r.isEmpty())
        return;
    const Shaped &line = shaped(f, text, elide ? std::max(0, r.width()) : -1);
    int x = r.left();
    if (align & Qt::AlignRight)
        x = r.right() + 1 - line.width;
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - line.width) / 2;
    const int y = r.top() + (r.height() - line.height) / 2;
    p->setFont(f.font);
    p->drawStaticText(QPoint(x, y), line.text);
}

struct Layout
{
    QRect card;
    QRect bar;
    QRect chevron;
    QRect checkbox;
    QRect progress;
    QRect title;
    QRect description;
    QRect note;
    QRect tags;
    QRect meta;
    QRect status;
    QRect due;
    QRect assignee;
};

enum class DueKind { none, completed, missing, date };

DueKind dueKind(const Task &task, const Look &look)
{
    if (isCompleted(task))
        return look.board ? (task.dueDate ? DueKind::date : DueKind::none) : DueKind::completed;
    if (task.dueDate)
        return DueKind::date;
    if (task.status.compare(taskrules::kCancelled, Qt::CaseInsensitive) == 0)
        return DueKind::none;
    return DueKind::missing;
}

QString dueText(const Task &task, const Look &look)
{
    switch (dueKind(task, look)) {
    case DueKind::none:
        return {};
    case DueKind::completed:
        return QStringLiteral("✓ Completed ") + taskrules::formatCompletedAt(task.updatedAt, look.now);
    case DueKind::missing:
        return QStringLiteral("◷ No deadline");
    case DueKind::date:
        return QStringLiteral("◷ ") + taskrules::formatTaskDueDate(task.dueDate, localToday(look)).value_or(QString());
    }
    return {};
}

QString statusText(const Task &task)
{
    return taskrules::formatTaskStatus(task.status) + QStringLiteral(" ▾");
}

QString assigneeText(const Task &task, const Look &look)
{
    const QString name = look.board ? task.assignedToName.value_or(QString()) : assigneeName(task, look.members);
    return name.isEmpty() ? QStringLiteral("Unassigned") : name;
}

int tagLimit(const Look &look)
{
    return look.board ? 3 : 4;
}

constexpr int kTagChip = 18;
constexpr int kTagSpacing = 6;
constexpr int kTagLine = kTagChip + 4;

// The chips and the count, each with its width, before they are placed.
QList<TagPiece> tagPiecesUnplaced(const QStringList &tags, int limit)
{
    const CardFont &f = cardFont(TextRole::LabelSmall, 500);
    QList<TagPiece> pieces;
    for (const QString &tag : tags.mid(0, limit))
        pieces.append({ tag, QRect(0, 0, advance(f, tag) + 22, kTagChip), false });
    if (tags.size() > limit) {
        const QString more = QStringLiteral("+") + QString::number(tags.size() - limit);
        pieces.append({ more, QRect(0, 0, advance(f, more) + 4, kTagChip), true });
    }
    return pieces;
}

int rowWidth(const QList<TagPiece> &pieces)
{
    int total = 0;
    for (const TagPiece &piece : pieces)
        total += piece.rect.width() + kTagSpacing;
    return pieces.isEmpty() ? 0 : total - kTagSpacing;
}

// Places the pieces from the area's top left, a new line whenever the next
// one does not fit beside the last (a piece wider than the area is cut to
// it); right-aligned when they all fit on one line and alignRight is set.
QList<TagPiece> flowTags(QList<TagPiece> pieces, const QRect &area, bool alignRight)
{
    int x = area.left();
    if (alignRight && rowWidth(pieces) <= area.width())
        x = area.right() + 1 - rowWidth(pieces);
    int y = area.top() + 3;
    for (TagPiece &piece : pieces) {
        const int w = std::min(piece.rect.width(), area.width());
        if (x > area.left() && x + w > area.right() + 1) {
            x = area.left();
            y += kTagLine;
        }
        piece.rect = QRect(x, y, w, kTagChip);
        x += w + kTagSpacing;
    }
    return pieces;
}

// The height the tag row takes over `width` on lines of its own.
int tagRowHeight(const Task &task, const Look &look, int width)
{
    if (task.effectiveTags.isEmpty())
        return 0;
    const QList<TagPiece> placed = flowTags(
        tagPiecesUnplaced(task.effectiveTags, tagLimit(look)), QRect(0, 0, std::max(1, width), kTags), false);
    return kTags + (placed.last().rect.top() - 3);
}

// The left and right edges of a card's text in rect.
std::pair<int, int> textEdges(const QRect &rect, const Row &row, const Look &look)
{
    const int indent = look.board ? 0 : row.depth * kIndent;
    int x = rect.left() + indent + kPad + 4;
    if (!look.board) {
        if (row.expandable && row.task->childCount > 0)
            x += kBox + 6;
        x += kBox + 10;
    }
    return { x, rect.right() - kPad };
}

// Where the tags of a wide list card start when they sit beside the meta
// line, which ends at metaEnd.
int besideMetaLeft(int metaEnd, int x, int right)
{
    return std::max(metaEnd + 8, x + (right - x) / 2);
}

// The end of the meta line's last item and its separator.
int metaEnd(const Task &task, const Look &look, int x)
{
    const CardFont &meta = cardFont(TextRole::LabelMedium);
    const std::pair<QString, int> items[]
        = { { statusText(task), 16 }, { dueText(task, look), 0 }, { assigneeText(task, look), 28 } };
    for (const auto &[text, pad] : items) {
        if (!text.isEmpty())
            x += advance(meta, text) + pad + advance(meta, QStringLiteral(" · "));
    }
    return x;
}

// Whether the tags take lines of their own: always on the board and on a
// narrow card, and on a wide list card when they do not fit beside the meta.
bool tagsOnOwnLine(const Task &task, const Look &look, int x, int right)
{
    if (task.effectiveTags.isEmpty())
        return false;
    if (look.board || !look.wide)
        return true;
    const int left = besideMetaLeft(metaEnd(task, look, x), x, right);
    return rowWidth(tagPiecesUnplaced(task.effectiveTags, tagLimit(look))) > right - left;
}

Layout layout(const QRect &rect, const Row &row, const Look &look)
{
    const Task &task = *row.task;
    Layout l;
    const int indent = look.board ? 0 : row.depth * kIndent;
    l.card = rect.adjusted(indent, kGap / 2, 0, -kGap / 2);
    l.bar = QRect(l.card.left(), l.card.top(), kBarWidth, l.card.height());
    int x = l.card.left() + kPad + 4;
    int y = l.card.top() + kPad;
    if (!look.board) {
        if (row.expandable && task.childCount > 0) {
            l.chevron = QRect(x, y + 1, kBox, kBox);
            x += kBox + 6;
        }
        l.checkbox = QRect(x, y + 1, kBox, kBox);
        x += kBox + 10;
    }
    const int right = l.card.right() - kPad;
    const int width = right - x;
    if (look.board && hasProgressLine(task, look)) {
        l.progress = QRect(x, y, width, kLine);
        y += kLine;
    }
    l.title = QRect(x, y, width, kTitle);
    y += kTitle;
    if (hasDescription(task)) {
        l.description = QRect(x, y, width, kLine);
        y += kLine;
    }
    if (!look.board && hasNote(task)) {
        l.note = QRect(x, y, width, kLine);
        y += kLine;
    }
    y += 4;
    const bool ownLine = tagsOnOwnLine(task, look, x, right);
    if (!look.board && ownLine) {
        l.tags = QRect(x, y, width, tagRowHeight(task, look, width));
        y += l.tags.height();
    }
    l.meta = QRect(x, y, width, kMeta);
    const CardFont &meta = cardFont(TextRole::LabelMedium);
    int mx = x;
    const auto place = [&](const QString &text, int pad) {
        if (text.isEmpty())
            return QRect();
        const QRect r(mx, y, advance(meta, text) + pad, kMeta);
        mx = r.right() + 1 + advance(meta, QStringLiteral(" · "));
        return r;
    };
    l.status = place(statusText(task), 16);
    l.due = place(dueText(task, look), 0);
    l.assignee = place(assigneeText(task, look), 28);
    y += kMeta;
    if (look.board && ownLine) {
        l.tags = QRect(x, y + 2, width, tagRowHeight(task, look, width));
    } else if (!ownLine && !task.effectiveTags.isEmpty()) {
        const int left = besideMetaLeft(mx, x, right);
        l.tags = QRect(left, l.meta.top(), right - left, kTags);
    }
    return l;
}

void drawChip(
    QPainter *p, const QRect &r, const CardFont &f, const QString &text, const QColor &tone, qreal fill = 0.12)
{
    QColor bg = tone;
    bg.setAlphaF(fill);
    p->setPen(Qt::NoPen);
    p->setBrush(bg);
    p->drawRoundedRect(r, r.height() / 2.0, r.height() / 2.0);
    p->setPen(tone);
    drawLine(p, f, r, Qt::AlignCenter, text);
}

// A pill of the colour at `fill` opacity, edged by a thin line of it at
// `edge` opacity.
void drawEdgedPill(QPainter *p, const QRect &r, const QColor &colour, qreal fill, qreal edge)
{
    QColor inside = colour;
    inside.setAlphaF(fill);
    QColor line = colour;
    line.setAlphaF(edge);
    p->setPen(QPen(line, 1));
    p->setBrush(inside);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    p->drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
}

// The status pill: the label in the tone over the tone at 10 %, edged at 22 %.
void drawStatusPill(QPainter *p, const QRect &r, const CardFont &f, const QString &text, const QColor &tone)
{
    drawEdgedPill(p, r, tone, 0.10, 0.22);
    p->setPen(tone);
    drawLine(p, f, r, Qt::AlignCenter, text);
}

// A tag chip: a dot and the tag over the tag's own colour at 16 % with an
// edge at 32 %, the text in the primary colour so every tag reads alike.
void drawTagChip(QPainter *p, const QRect &r, const CardFont &f, const QString &tag)
{
    const QColor colour = QColor::fromRgba(taskrules::tagColor(tag));
    drawEdgedPill(p, r, colour, 0.16, 0.32);
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawEllipse(QPointF(r.left() + 9.0, r.center().y() + 0.5), 2.5, 2.5);
    p->setPen(AppTheme::txtPrimary());
    drawLine(p, f, r.adjusted(15, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft, tag);
}

// Up to `limit` chips in list order, then "+n" for the tags not shown.
void drawTags(QPainter *p, const QList<TagPiece> &pieces)
{
    const CardFont &f = cardFont(TextRole::LabelSmall, 500);
    for (const TagPiece &piece : pieces) {
        if (piece.count) {
            p->setPen(AppTheme::txtTertiary());
            drawLine(p, f, piece.rect, Qt::AlignCenter, piece.text);
        } else {
            drawTagChip(p, piece.rect, f, piece.text);
        }
    }
}

// The pieces of a card's tag row placed in its laid-out area.
QList<TagPiece> placedTags(const Layout &l, const Task &task, const Look &look)
{
    if (l.tags.isNull() || task.effectiveTags.isEmpty())
        return {};
    const bool besideMeta = !look.board && l.tags.top() == l.meta.top();
    return flowTags(tagPiecesUnplaced(task.effectiveTags, tagLimit(look)), l.tags, besideMeta);
}

} // namespace

QSize statusPillSize(const QString &status)
{
    const CardFont &f = cardFont(TextRole::LabelSmall, 500);
    return { advance(f, taskrules::formatTaskStatus(status)) + 16, 20 };
}

void paintStatusPill(QPainter *painter, const QRect &rect, const QString &status)
{
    drawStatusPill(
        painter, rect, cardFont(TextRole::LabelSmall, 500), taskrules::formatTaskStatus(status), statusTone(status));
}

QColor statusTone(const QString &status)
{
    const QString word = status.toUpper();
    if (word == taskrules::kCompleted || word == QLatin1String("DONE"))
        return QColor::fromRgba(kDone);
    if (word == taskrules::kInProgress)
        return QColor::fromRgba(kBlue);
    if (word == taskrules::kBlocked)
        return QColor::fromRgba(kRed);
    if (word == taskrules::kCancelled)
        return AppTheme::txtTertiary();
    return AppTheme::txtSecondary();
}

QColor priorityColor(const QString &priority)
{
    const QString word = priority.toUpper();
    if (word == QLatin1String("HIGH") || word == QLatin1String("URGENT"))
        return QColor::fromRgba(kRed);
    if (word == QLatin1String("MEDIUM") || word == QLatin1String("NORMAL"))
        return QColor::fromRgba(kOrange);
    if (word == QLatin1String("LOW"))
        return QColor::fromRgba(kDone);
    return AppTheme::txtSecondary();
}

QString assigneeName(const Task &task, const QList<User> *members)
{
    if (task.assignedTo && members) {
        for (const User &member : *members) {
            if (member.id == *task.assignedTo && member.name && !member.name->isEmpty())
                return *member.name;
        }
    }
    return task.assignedToName.value_or(QString());
}

int height(const Row &row, const Look &look)
{
    const Task &task = *row.task;
    int h = kGap + 2 * kPad + kTitle + 4 + kMeta;
    if (look.board && hasProgressLine(task, look))
        h += kLine;
    if (hasDescription(task))
        h += kLine;
    if (!look.board && hasNote(task))
        h += kLine;
    if (task.effectiveTags.isEmpty())
        return h;
    // Only a card with tags measures its texts here.
    const QRect rect(0, 0, look.width > 0 ? look.width : 1 << 20, 1);
    const auto [x, right] = textEdges(rect, row, look);
    if (tagsOnOwnLine(task, look, x, right))
        h += tagRowHeight(task, look, right - x) + (look.board ? 2 : 0);
    return h;
}

QList<TagPiece> tagPieces(const QRect &rect, const Row &row, const Look &look)
{
    return placedTags(layout(rect, row, look), *row.task, look);
}

void paint(QPainter *p, const QRect &rect, const Row &row, const Look &look)
{
    const Task &task = *row.task;
    const Layout l = layout(rect, row, look);
    const bool completed = isCompleted(task);
    const bool overdue = isOverdue(task, look);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (completed && !look.board)
        p->setOpacity(0.7);
    QColor fill = AppTheme::bgCard();
    QColor border = AppTheme::bdrLight();
    if (overdue && !look.board) {
        fill = AppTheme::isDark() ? QColor(0x3A, 0x22, 0x22) : QColor(0xFF, 0xF3, 0xF3);
        border = QColor::fromRgba(kRed);
        border.setAlphaF(0.4);
    }
    if (row.hovered)
        fill = fill.darker(AppTheme::isDark() ? 90 : 103);
    // The card's box (fill, hairline and the priority bar along its left
    // edge, inside the rounding) is blitted from one copy per look: stroked
    // and clipped in place it was a fifth of every frame of a scroll.
    const QColor bar = priorityColor(task.priority);
    SlicedBox::Look box;
    box.key
        = QStringLiteral("taskCard:%1:%2:%3").arg(fill.rgba(), 0, 16).arg(border.rgba(), 0, 16).arg(bar.rgba(), 0, 16);
    box.corner = kCardRadius + 1;
    SlicedBox::paint(*p, QRectF(l.card), box, [&](QPainter &painter, const QRectF &at) {
        QPainterPath card;
        card.addRoundedRect(at.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
        painter.fillPath(card, fill);
        painter.setPen(QPen(border, 1));
        painter.drawPath(card);
        painter.save();
        painter.setClipPath(card);
        painter.fillRect(QRectF(at.left(), at.top(), kBarWidth, at.height()), bar);
        painter.restore();
    });

    if (!l.chevron.isNull()) {
        p->setPen(AppTheme::txtSecondary());
        drawLine(p, cardFont(TextRole::BodyMedium), l.chevron, Qt::AlignCenter,
            row.expanded ? QStringLiteral("▾") : QStringLiteral("▸"));
    }
    if (!l.checkbox.isNull()) {
        const QRectF box = QRectF(l.checkbox).adjusted(1, 1, -1, -1);
        if (completed || row.updating) {
            paintFilledRoundedRect(*p, box, row.updating ? AppTheme::txtTertiary() : QColor::fromRgba(kDone), 5);
            p->setPen(QPen(Qt::white, 2));
            drawLine(p, cardFont(TextRole::LabelMedium, 700), l.checkbox.adjusted(1, 1, -1, -1), Qt::AlignCenter,
                row.updating ? QStringLiteral("…") : QStringLiteral("✓"));
        } else {
            p->setPen(QPen(AppTheme::bdrStrong(), 1.5));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(box, 5, 5);
        }
    }
    if (!l.progress.isNull()) {
        const CardFont &small = cardFont(TextRole::LabelSmall, 600);
        if (task.childCount > 0) {
            p->setPen(AppTheme::txtSecondary());
            drawLine(
                p, small, l.progress, Qt::AlignLeft | Qt::AlignVCenter, QString::number(task.completionPercent) + u'%');
        }
        if (overdue) {
            p->setPen(QColor::fromRgba(kRed));
            drawLine(p, small, l.progress, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Overdue"));
        }
    }
    {
        const CardFont &titleFont = cardFont(TextRole::BodyLarge, 600, false, completed);
        QRect title = l.title;
        if (!look.board && task.childCount > 0) {
            p->save();
            const CardFont &small = cardFont(TextRole::LabelSmall, 600);
            const QString percent = QString::number(task.completionPercent) + u'%';
            const int w = advance(small, percent) + 14;
            const int textWidth = std::min(advance(titleFont, task.title) + 2, title.width() - w - 8);
            const QRect chip(title.left() + textWidth + 8, title.top() + 2, w, 18);
            drawChip(p, chip, small, percent, completed ? QColor::fromRgba(kDone) : QColor::fromRgba(kBlue));
            p->restore();
            title.setWidth(textWidth);
        }
        p->setPen(AppTheme::txtPrimary());
        drawLine(p, titleFont, title, Qt::AlignLeft | Qt::AlignVCenter, task.title, true);
    }
    if (!l.description.isNull()) {
        p->setPen(AppTheme::txtSecondary());
        drawLine(p, cardFont(TextRole::BodyMedium), l.description, Qt::AlignLeft | Qt::AlignVCenter,
            task.description->simplified(), true);
    }
    if (!l.note.isNull()) {
        p->setPen(AppTheme::txtTertiary());
        drawLine(p, cardFont(TextRole::BodySmall, -1, true), l.note, Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("✎ ") + task.lastProgressNote->comment.simplified(), true);
    }
    drawTags(p, placedTags(l, task, look));

    const CardFont &meta = cardFont(TextRole::LabelMedium);
    const QString dot = QStringLiteral(" · ");
    const auto separator = [&](const QRect &after) {
        if (after.isNull())
            return;
        p->setPen(AppTheme::txtTertiary());
        drawLine(p, meta, QRect(after.right() + 1, after.top(), advance(meta, dot), kMeta), Qt::AlignCenter, dot);
    };
    const QColor tone = statusTone(task.status);
    drawStatusPill(p, l.status.adjusted(0, 3, 0, -3), meta, statusText(task), tone);
    separator(l.status);
    if (!l.due.isNull()) {
        const DueKind kind = dueKind(task, look);
        QColor color = AppTheme::txtSecondary();
        if (kind == DueKind::completed)
            color = QColor::fromRgba(kDone);
        else if (kind == DueKind::missing)
            color = AppTheme::txtTertiary();
        else if (overdue)
            color = QColor::fromRgba(kRed);
        p->setPen(color);
        drawLine(p, cardFont(TextRole::LabelMedium, overdue && kind == DueKind::date ? 600 : -1), l.due,
            Qt::AlignLeft | Qt::AlignVCenter, dueText(task, look));
        separator(l.due);
    }
    {
        const QString name = look.board ? task.assignedToName.value_or(QString()) : assigneeName(task, look.members);
        const QRect avatar(l.assignee.left(), l.assignee.top() + 3, 18, 18);
        QColor tint = name.isEmpty() ? AppTheme::txtTertiary() : QColor::fromRgba(kPurple);
        QColor back = tint;
        back.setAlphaF(0.15);
        p->setPen(Qt::NoPen);
        p->setBrush(back);
        p->drawEllipse(avatar);
        p->setPen(tint);
        drawLine(p, cardFont(TextRole::LabelSmall, 600), avatar, Qt::AlignCenter,
            DisplayInitials::initials(name, DisplayInitials::InitialsRule::firstLetter(QStringLiteral("U"))));
        p->setPen(name.isEmpty() ? AppTheme::txtTertiary() : AppTheme::txtSecondary());
        // The meta line ends at the card's edge: a long name is cut there.
        const QRect nameRect = l.assignee.adjusted(24, 0, 0, 0)
                                   .intersected(QRect(l.meta.left(), l.meta.top(), l.meta.width(), l.meta.height()));
        drawLine(p, meta, nameRect, Qt::AlignLeft | Qt::AlignVCenter, assigneeText(task, look), true);
    }
    p->restore();
}

Hit hit(const QRect &rect, const Row &row, const Look &look, QPoint pos)
{
    const Layout l = layout(rect, row, look);
    if (!l.card.contains(pos))
        return Hit::none;
    if (l.chevron.contains(pos))
        return Hit::chevron;
    if (l.checkbox.adjusted(-4, -4, 4, 4).contains(pos))
        return Hit::checkbox;
    if (l.status.contains(pos))
        return Hit::status;
    if (l.due.contains(pos) && dueKind(*row.task, look) == DueKind::missing)
        return Hit::due;
    if (l.assignee.contains(pos))
        return Hit::assignee;
    return Hit::card;
}

int headerHeight()
{
    return 44;
}

void paintHeader(
    QPainter *p, const QRect &rect, const QString &label, int count, const QColor &tone, bool foldable, bool open)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    int x = rect.left() + 4;
    const QRect line(x, rect.top() + 14, rect.width(), 24);
    const CardFont &large = cardFont(TextRole::LabelLarge, 600);
    if (foldable) {
        p->setPen(tone);
        drawLine(p, large, QRect(x, line.top(), 16, line.height()), Qt::AlignCenter,
            open ? QStringLiteral("▾") : QStringLiteral("▸"));
        x += 20;
    }
    p->setPen(tone);
    const int labelWidth = advance(large, label);
    drawLine(p, large, QRect(x, line.top(), labelWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    x += labelWidth + 8;
    const CardFont &small = cardFont(TextRole::LabelSmall, 600);
    const QString number = QString::number(count);
    const int w = advance(small, number) + 14;
    drawChip(p, QRect(x, line.top() + 3, w, 18), small, number, tone);
    p->restore();
}

int loadingHeight()
{
    return 56 + kGap;
}

int shortestRowHeight()
{
    return std::min({ headerHeight(), loadingHeight(), kGap + 2 * kPad + kTitle + 4 + kMeta });
}

void paintLoading(QPainter *p, const QRect &rect, int depth)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = rect.adjusted(depth * kIndent, kGap / 2, 0, -kGap / 2);
    paintFilledRoundedRect(*p, card, AppTheme::shimmerBg(), 10);
    p->restore();
}

} // namespace taskcard
