/*
 * Builds one list row for a message template and holds the helpers that the template forms share.
 * templateRow() turns a RowSpec into a card, with the chip's words from statusLabel() unless the
 * caller gives others, and each tap on its menu asks mayEdit() whether Edit is enabled. The blank
 * helpers all rest on blankNumbers(), so one pattern decides what counts as a blank. The functions
 * keep no state between calls apart from their compiled patterns.
 */
#include "pages/templates/template_row.h"

#include "services/http/http_types.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/tap_area.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace templaterow {

namespace {

QColor alpha(QColor color, qreal value)
{
    color.setAlphaF(float(value));
    return color;
}

// Gives the background first and the text colour second, the order paintEvent() unpacks. Draft and
// failed leave the switch and share the neutral pair at the end.
std::pair<QColor, QColor> chipColors(MessageTemplateStatus status)
{
    switch (status) {
    case MessageTemplateStatus::pendingApproval:
        return { alpha(QColor::fromRgba(0xFFFFF4E1), 0.55), QColor::fromRgba(0xFFCA5D00) };
    case MessageTemplateStatus::approved:
        return { QColor::fromRgba(0x0A2D8B3D), QColor::fromRgba(0xFF0F7B0F) };
    case MessageTemplateStatus::rejected:
        return { alpha(QColor::fromRgba(0xFFFFE7E8), 0.6), QColor::fromRgba(0xFFE53E3E) };
    case MessageTemplateStatus::paused:
        return { alpha(QColor::fromRgba(0xFFFFF4E1), 0.35), QColor::fromRgba(0xFF8C837A) };
    case MessageTemplateStatus::draft:
    case MessageTemplateStatus::failed:
        break;
    }
    return { alpha(AppTheme::bdrNeutral(), 0.1), AppTheme::txtTertiary() };
}

// sizeHint() measures with this font and paintEvent() draws with it; with two different fonts the
// label could be cut off in its fixed-size chip.
QFont chipFont()
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

// The text and cursor after putting the next blank into [start, end) of text;
// a negative start appends.
std::pair<QString, int> withBlank(const QString &text, int start, int end)
{
    // The number is chosen from the whole old text, before a selection is cut out. With "Hi Bob!"
    // and 3 to 6 selected, the token is {{1}}, the text becomes "Hi {{1}}!" and the cursor lands
    // at 3 + 5 = 8.
    const QString token = nextBlank(text);
    if (start < 0 || end < 0)
        return { text + token, int(text.size() + token.size()) };
    const int from = std::min(start, end);
    const int to = std::max(start, end);
    QString out = text;
    out.replace(from, to - from, token);
    return { out, int(from + token.size()) };
}

} // namespace

// "{{3}} {{1}} {{3}}" gives 1, 3. {{0}} is dropped, {{ 1 }} with spaces is no match, {{007}}
// counts as 7, and a number too large for qint64 fails the conversion and is skipped.
QList<qint64> blankNumbers(const QString &text)
{
    static const QRegularExpression blank(QStringLiteral("\\{\\{([0-9]+)\\}\\}"));
    QList<qint64> numbers;
    for (auto it = blank.globalMatch(text); it.hasNext();) {
        bool ok = false;
        const qint64 number = it.next().captured(1).toLongLong(&ok);
        if (ok && number > 0 && !numbers.contains(number))
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString nextBlank(const QString &text)
{
    const QList<qint64> numbers = blankNumbers(text);
    // A blank at the top of the range has no next number; it stays the largest.
    qint64 next = 1;
    // The list is sorted, so last() is the largest: blanks 1 and 3 give 4, not the free 2. Adding
    // 1 at the qint64 limit would be signed overflow, which is undefined.
    if (!numbers.isEmpty())
        next = numbers.last() == std::numeric_limits<qint64>::max() ? numbers.last() : numbers.last() + 1;
    return QStringLiteral("{{") + QString::number(next) + QStringLiteral("}}");
}

// A field the user has not put a cursor in (no focus, the cursor still at
// the start, nothing selected) takes the blank at its end.
void insertBlank(QLineEdit *field)
{
    const bool placed = field->hasFocus() || field->cursorPosition() > 0 || field->hasSelectedText();
    // selectionStart() is -1 without a selection, so a plain cursor has to supply both ends
    // itself.
    const int start = !placed ? -1 : field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int end = !placed        ? -1
        : field->hasSelectedText() ? field->selectionStart() + int(field->selectedText().size())
                                   : field->cursorPosition();
    const auto [text, cursor] = withBlank(field->text(), start, end);
    // setText() moves the cursor to the end of the field, so the position is set after it.
    field->setText(text);
    field->setCursorPosition(cursor);
}

void insertBlank(QPlainTextEdit *field)
{
    // Read before setPlainText(), which resets the cursor. Without a selection its start and end
    // both equal the position, so a plain cursor needs no case of its own.
    const QTextCursor current = field->textCursor();
    const bool placed = field->hasFocus() || current.position() > 0 || current.hasSelection();
    const auto [text, cursor]
        = withBlank(field->toPlainText(), placed ? current.selectionStart() : -1, placed ? current.selectionEnd() : -1);
    field->setPlainText(text);
    // textCursor() returns a copy; moving it has no effect on the field until setTextCursor()
    // hands it back.
    QTextCursor after = field->textCursor();
    after.setPosition(cursor);
    field->setTextCursor(after);
}

// Keeps the order of blankNumbers(): "{{2}} {{1}}" gives "1", "2". The WhatsApp form lists its
// example values in that same order.
QStringList variablesOf(const QString &text)
{
    QStringList out;
    for (const qint64 number : blankNumbers(text))
        out.append(QString::number(number));
    return out;
}

// Tries the JSON body of an HttpError first, then looks for a quoted message inside what(), and
// ends with the general sentence. An exception text like 400 {"message": "Name taken"} yields Name
// taken; an empty message does not match.
QString failureMessage(const std::exception &failure)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&failure)) {
        QString message = http->jsonBody().toObject().value(QStringLiteral("message")).toString();
        if (!message.trimmed().isEmpty())
            return message;
    }
    static const QRegularExpression quoted(QStringLiteral("\"message\"\\s*:\\s*\"([^\"]+)\""));
    const QRegularExpressionMatch match = quoted.match(QString::fromUtf8(failure.what()));
    if (match.hasMatch())
        return match.captured(1);
    return QStringLiteral("Something went wrong. Please check your details and try again.");
}

QString statusLabel(MessageTemplateStatus status)
{
    switch (status) {
    case MessageTemplateStatus::draft:
        return QStringLiteral("Draft");
    case MessageTemplateStatus::pendingApproval:
        return QStringLiteral("Waiting for WhatsApp review");
    case MessageTemplateStatus::approved:
        return QStringLiteral("Ready to use");
    case MessageTemplateStatus::rejected:
        return QStringLiteral("Not approved");
    case MessageTemplateStatus::paused:
        return QStringLiteral("Temporarily paused");
    case MessageTemplateStatus::failed:
        break;
    }
    return QStringLiteral("Unavailable");
}

bool mayEdit(MessageTemplateStatus status)
{
    return status == MessageTemplateStatus::approved || status == MessageTemplateStatus::rejected
        || status == MessageTemplateStatus::paused;
}

// The status picks the colours and the label the words, so a caller may pair them freely. The
// fixed size policy holds the chip to sizeHint().
StatusChip::StatusChip(MessageTemplateStatus status, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
    , m_label(label)
{
    setObjectName(QStringLiteral("templateStatusChip"));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StatusChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    // Rounding up first keeps a fractional width from clipping the last letter; then 11 pixels go
    // to each side and 4 above and below. A label of 60.3 by 14.2 gives 83 by 23.
    return { int(std::ceil(metrics.horizontalAdvance(m_label))) + 22, int(std::ceil(metrics.height())) + 8 };
}

void StatusChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [background, text] = chipColors(m_status);
    paintFilledRoundedRect(painter, QRectF(rect()), background, height() / 2.0);
    painter.setPen(text);
    painter.setFont(chipFont());
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

// The card is made without a parent, so the caller must place it in a layout or delete it.
QWidget *templateRow(RowSpec spec)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("templateRow"));
    card->setPadding(QMargins(16, 16, 16, 16));
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = kit::text(TextRole::BodyLarge, spec.item.templateName, {}, 600);
    name->setObjectName(QStringLiteral("templateName"));
    name->setMaxLines(1);
    kit::setPlainToolTip(name, spec.item.templateName);
    texts->addWidget(name);
    auto *subtitle = kit::text(TextRole::BodyMedium, spec.subtitle, [] { return AppTheme::txtSecondary(); });
    subtitle->setObjectName(QStringLiteral("templateSubtitle"));
    subtitle->setMaxLines(1);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);

    auto *chip = new StatusChip(spec.item.status, spec.statusLabel.value_or(statusLabel(spec.item.status)));
    // The caller's tip comes first, then the rejection reason, which is used only while the status
    // is rejected. Empty texts are skipped so that join() adds no bare line.
    QStringList tips;
    if (spec.statusTooltip && !spec.statusTooltip->isEmpty())
        tips.append(*spec.statusTooltip);
    if (spec.item.status == MessageTemplateStatus::rejected && spec.item.rejectionReason
        && !spec.item.rejectionReason->isEmpty())
        tips.append(*spec.item.rejectionReason);
    kit::setPlainToolTip(chip, tips.join(u'\n'));
    line->addWidget(chip, 0, Qt::AlignVCenter);

    auto *more = new TapArea;
    more->setObjectName(QStringLiteral("templateMenu"));
    more->setFixedSize(28, 28);
    more->setCursor(Qt::PointingHandCursor);
    more->setAccessibleName(QStringLiteral("More"));
    auto *dots = kit::text(TextRole::BodyLarge, QStringLiteral("⋯"), [] { return AppTheme::txtTertiary(); });
    dots->setAlignment(Qt::AlignCenter);
    auto *dotsLayout = new QVBoxLayout(more);
    dotsLayout->setContentsMargins(0, 0, 0, 0);
    dotsLayout->addWidget(dots);
    const MessageTemplateStatus status = spec.item.status;
    // Copies the status and the two callbacks, because spec is gone once this function returns
    // while a tap can come much later. The menu is built anew on each tap.
    more->setOnTap([more, status, onEdit = spec.onEdit, onDelete = spec.onDelete] {
        ElegantPopupItem<QString> edit { QStringLiteral("edit"),
            status == MessageTemplateStatus::pendingApproval ? QStringLiteral("Edit (review in progress)")
                                                             : QStringLiteral("Edit"),
            std::nullopt };
        edit.enabled = mayEdit(status);
        ElegantPopupItem<QString> remove { QStringLiteral("delete"), QStringLiteral("Remove"), std::nullopt };
        remove.destructive = true;
        showElegantPopup<QString>(more, { edit, remove },
            [onEdit, onDelete](const QString &value) {
                // The values must match those given to the two items above. A callback left empty
                // is skipped, since calling an empty std::function would throw.
                if (value == QLatin1String("edit") && onEdit)
                    onEdit();
                else if (value == QLatin1String("delete") && onDelete)
                    onDelete();
            },
            { .align = PopupAlign::end, .menuWidth = 220 });
    });
    line->addWidget(more, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(line);
    return card;
}

} // namespace templaterow
