/*
 * Builds the table rows for contacts, contact lists and list members, and can rewrite a contact's
 * row in place. contactRow, listRow and memberRow choose a lead mark, the texts and an end widget
 * and hand them to tableRow, which arranges them by a ListTable and gives the parts object names.
 * refillContactRow finds the parts again by those names, so a renamed part breaks refilling. What
 * a contact shows is listed in contactRow, refillContactRow and contactRowPrint alike, and the
 * three must stay in step.
 */
#include "pages/contacts/contact_rows.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/zoom_scope.h"
#include "utils/display_initials.h"

#include <QDataStream>
#include <QHBoxLayout>
#include <QIODevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace contactrows {

namespace {

// A painted mark of a few characters, read out as them.
class TextMark : public QWidget
{
public:
    explicit TextMark(QString text)
        : m_text(std::move(text))
    {
        setAccessibleName(m_text);
    }
    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        // An unchanged text costs no repaint, which matters when a refill writes the same letter
        // or glyph again.
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(m_text);
        update();
    }

private:
    QString m_text;
};

class Badge : public TextMark
{
public:
    Badge(QString text, int size)
        : TextMark(std::move(text))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::avatarBg());
        painter.drawEllipse(rect());
        QFont font = this->font();
        // The letters scale with the badge and not with the widget's own font size: a 32 pixel
        // badge gets 32 * 2 / 5 = 12, rounded down by the integer division.
        font.setPixelSize(height() * 2 / 5);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(AppTheme::avatarFg());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The visibility glyph and the chevron at a row's end, as the kit's text
// would draw them (small, tertiary, right-aligned, centred in the row).
// The glyph comes from the colour emoji font, and every measurement of it
// decodes the glyph's bitmap again, so the two marks are drawn once per
// look (font, colour, pixel ratio) into a cached pixmap every row paints.
class EndMark : public TextMark
{
public:
    explicit EndMark(QString text)
        : TextMark(std::move(text))
    {
        // Clicks on the mark pass through to the widget beneath, so the row's end reacts like the
        // rest of the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(56);
    }
    QSize sizeHint() const override { return { 56, int(std::ceil(lineHeight())) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal ratio = devicePixelRatioF();
        const QPixmap mark = pixmapFor(ratio);
        // The pixmap is measured in device pixels and the widget in logical ones. At ratio 2, a
        // mark 80 pixels wide counts as 40 and starts at x = 56 - 40 = 16.
        const QSizeF size = QSizeF(mark.size()) / ratio;
        QPainter painter(this);
        painter.drawPixmap(QPointF(width() - size.width(), (height() - size.height()) / 2), mark);
    }

private:
    // Hides QWidget::style() within this class: style() here gives the kit's text style, not the
    // QStyle.
    TextStyle style() const { return AppTheme::textStyle(TextRole::BodySmall); }
    qreal lineHeight() const
    {
        const TextStyle look = style();
        return std::ceil(look.px * ZoomScope::zoomFor(this) * look.lineHeight);
    }
    QPixmap pixmapFor(qreal ratio) const
    {
        const QFont font = style().font(ZoomScope::zoomFor(this));
        const QColor color = AppTheme::txtTertiary();
        // Holds the text, font, colour and pixel ratio, so a change in one of them, such as
        // another theme's colour, draws a new pixmap instead of finding the old one. Anything new
        // that alters the drawing has to join the key.
        const QString key = QStringLiteral("contactrows.endMark|") + text() + u'|' + font.key() + u'|'
            + QString::number(color.rgba()) + u'|' + QString::number(ratio);
        QPixmap mark;
        if (QPixmapCache::find(key, &mark))
            return mark;
        const QFontMetricsF metrics(font);
        const qreal high = lineHeight();
        // Rounded up to whole device pixels, so that the last column of the glyphs is not cut off.
        mark = QPixmap(QSize(int(std::ceil(metrics.horizontalAdvance(text()) * ratio)), int(std::ceil(high * ratio))));
        // Set before the painter opens, so the drawing below works in logical units and the ratio
        // scales it up.
        mark.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined until it is filled; the row's background has to show
        // through around the glyphs.
        mark.fill(Qt::transparent);
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(color);
        // Half the extra leading above and below the line, as the kit's text.
        painter.drawText(QPointF(0, (high - metrics.height()) / 2 + metrics.ascent()), text());
        // The painter must let go of the pixmap before the cache and the caller share it.
        painter.end();
        QPixmapCache::insert(key, mark);
        return mark;
    }
};

QWidget *badge(const QString &text)
{
    return initialsBadge(text, 32);
}

// Puts the lead and the name together in the first column, then one muted cell for each text. The
// number of cells should therefore be one less than the table's columns.
QWidget *tableRow(const ListTable &table, QWidget *lead, const QString &name, const QStringList &cells,
    QWidget *trailing, const QString &objectName)
{
    auto [first, line] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 10);
    line->addWidget(lead);
    auto *title = kit::text(TextRole::BodyMedium, name, {}, 500);
    title->setObjectName(QStringLiteral("rowName"));
    title->setMaxLines(1);
    kit::setPlainToolTip(title, name);
    line->addWidget(title, 1);
    QList<QWidget *> all { first };
    for (const QString &cell : cells) {
        all.append(mutedCell(cell));
        // The list already holds the name's box at index 0, so the first cell sees size 2 and
        // becomes "rowCell1". refillContactRow counts from 1 to match.
        all.last()->setObjectName(QStringLiteral("rowCell") + QString::number(all.size() - 1));
    }
    QWidget *row = table.line(all, trailing);
    row->setObjectName(objectName);
    return row;
}

QString endMarkText(bool isPublic)
{
    return visibilityGlyph(isPublic) + QStringLiteral("  ›");
}

QWidget *endMark(bool isPublic)
{
    auto *mark = new EndMark(endMarkText(isPublic));
    mark->setObjectName(QStringLiteral("rowEnd"));
    return mark;
}

// Shows the text in a cell mutedCell made, or the faint dash for none.
void fillMutedCell(ElegantLabel *cell, const QString &text)
{
    // Both branches set text, colour and line limit, because a refill can turn a dash into a text
    // or back and nothing of the former state may stay.
    if (text.isEmpty()) {
        cell->setText(QStringLiteral("—"));
        cell->setColorFunction([] { return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.3); });
        cell->setMaxLines(0);
    } else {
        cell->setText(text);
        cell->setColorFunction([] { return AppTheme::txtSecondary(); });
        cell->setMaxLines(1);
    }
    // Takes the text itself, not the dash, so an empty cell gets an empty tooltip.
    kit::setPlainToolTip(cell, text);
}

} // namespace

QWidget *initialsBadge(const QString &text, int size)
{
    auto *badge = new Badge(text, size);
    badge->setObjectName(QStringLiteral("initialsBadge"));
    badge->setAccessibleName(text);
    return badge;
}

QWidget *mutedCell(const QString &text)
{
    ElegantLabel *cell = kit::text(TextRole::BodyMedium, text);
    fillMutedCell(cell, text);
    return cell;
}

QString leadingLetter(const QString &name)
{
    return DisplayInitials::initials(name, DisplayInitials::InitialsRule::firstLetter(QStringLiteral("?")));
}

QString visibilityGlyph(bool isPublic)
{
    return isPublic ? QStringLiteral("🌐") : QStringLiteral("🔒");
}

const ListTable &contactsTable()
{
    // Built on the first call and shared from then on. Name is the column tableRow fills with lead
    // and name, which leaves three cells for contactRow and memberRow to give.
    static const ListTable table { { { QStringLiteral("Name"), 3 }, { QStringLiteral("Title / Organization"), 3 },
                                       { QStringLiteral("Email"), 3, true }, { QStringLiteral("Phone"), 2, true } },
        56 };
    return table;
}

QByteArray contactRowPrint(const Contact &contact)
{
    QByteArray print;
    QDataStream out(&print, QIODevice::WriteOnly);
    // QDataStream writes each string with its length, so "ab", "c" and "a", "bc" give different
    // prints. The type goes in only as public or not, since that is all the end mark shows of it.
    out << contact.name << contact.displayTitle() << contact.email.value_or(QString())
        << contact.phone.value_or(QString()) << (contact.type == ContactType::PUBLIC);
    return print;
}

const ListTable &listsTable()
{
    static const ListTable table { { { QStringLiteral("Name"), 3 }, { QStringLiteral("Description"), 5 },
                                       { QStringLiteral("Members"), 2, true } },
        56 };
    return table;
}

QWidget *contactRow(const Contact &contact)
{
    return tableRow(contactsTable(), badge(leadingLetter(contact.name)), contact.name,
        { contact.displayTitle(), contact.email.value_or(QString()), contact.phone.value_or(QString()) },
        endMark(contact.type == ContactType::PUBLIC), QStringLiteral("contactRow"));
}

// Looks up every part before changing one, so a false return leaves the row as it was and the
// caller can build a new one. Rows from listRow and memberRow are turned away by their object
// name.
bool refillContactRow(QWidget *row, const Contact &contact)
{
    if (!row || row->objectName() != QLatin1String("contactRow"))
        return false;
    // Badge and EndMark have no Q_OBJECT, so findChild can't tell them from other widgets; it
    // searches for a QWidget by name and dynamic_cast checks the real type.
    auto *letter = dynamic_cast<Badge *>(row->findChild<QWidget *>(QStringLiteral("initialsBadge")));
    auto *name = row->findChild<ElegantLabel *>(QStringLiteral("rowName"));
    auto *end = dynamic_cast<EndMark *>(row->findChild<QWidget *>(QStringLiteral("rowEnd")));
    // The same texts in the same order as contactRow passes them, since the position alone decides
    // which cell each one lands in.
    const QString texts[]
        = { contact.displayTitle(), contact.email.value_or(QString()), contact.phone.value_or(QString()) };
    ElegantLabel *cells[std::size(texts)] = {};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        cells[i] = row->findChild<ElegantLabel *>(QStringLiteral("rowCell") + QString::number(i + 1));
    if (!letter || !name || !end || std::find(std::begin(cells), std::end(cells), nullptr) != std::end(cells))
        return false;
    letter->setText(leadingLetter(contact.name));
    name->setText(contact.name);
    kit::setPlainToolTip(name, contact.name);
    for (std::size_t i = 0; i < std::size(texts); ++i)
        fillMutedCell(cells[i], texts[i]);
    end->setText(endMarkText(contact.type == ContactType::PUBLIC));
    return true;
}

QWidget *listRow(const ContactList &list)
{
    return tableRow(listsTable(), badge(QStringLiteral("👥")), list.name,
        { list.description.value_or(QString()), list.memberCountText() }, endMark(list.type == ContactListType::PUBLIC),
        QStringLiteral("contactListRow"));
}

// Uses the people's columns even when the member carries no contact: the cells then show dashes
// and the name is the contact's id. selected counts only while selecting.
QWidget *memberRow(const ContactListMember &member, bool selecting, bool selected, QWidget *remove)
{
    const std::optional<Contact> &contact = member.contact;
    // A contact with an empty name also falls back to the id, and the badge letter below is taken
    // from whichever was chosen.
    const QString name = contact && !contact->name.isEmpty() ? contact->name : member.contactId;
    // The colour function captures selected by value, because it may be called after this function
    // has returned.
    QWidget *lead = selecting ? kit::text(TextRole::BodyLarge, selected ? QStringLiteral("☑") : QStringLiteral("☐"),
                        [selected] { return selected ? AppTheme::accent() : AppTheme::txtSecondary(); })
                              : badge(leadingLetter(name));
    // Replaces the "initialsBadge" name the badge was given when made.
    lead->setObjectName(selecting ? QStringLiteral("selectionMark") : QStringLiteral("memberLetter"));
    QWidget *trailing = remove ? remove : new EndMark(QStringLiteral("›"));
    return tableRow(contactsTable(), lead, name,
        { contact ? contact->displayTitle() : QString(), contact ? contact->email.value_or(QString()) : QString(),
            contact ? contact->phone.value_or(QString()) : QString() },
        trailing, QStringLiteral("memberRow"));
}

} // namespace contactrows
