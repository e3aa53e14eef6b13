#include "pages/contacts/contact_rows.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace contactrows {

namespace {

// Paints the stripe behind an even row; the cells sit on top.
class RowSurface : public QWidget
{
public:
    explicit RowSurface(bool even)
        : m_even(even)
    {
        setAttribute(Qt::WA_StyledBackground, false);
    }
    // Cells left out on a narrow row, so the name and title stay readable.
    void addNarrowHidden(QWidget *cell) { m_wideOnly.append(cell); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        for (QWidget *cell : m_wideOnly)
            cell->setVisible(width() >= kWide);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_even)
            painter.fillRect(rect(), AppTheme::subtleOverlay(0.04));
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrHairline());
    }

private:
    static constexpr int kWide = 720;
    bool m_even;
    QList<QWidget *> m_wideOnly;
};

class Badge : public QWidget
{
public:
    Badge(QString text, int size)
        : m_text(std::move(text))
    {
        setFixedSize(size, size);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::avatarBg());
        painter.drawEllipse(rect());
        QFont font = this->font();
        font.setPixelSize(height() * 2 / 5);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(AppTheme::avatarFg());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

QWidget *badge(const QString &text)
{
    return initialsBadge(text, 32);
}

QWidget *tableRow(QWidget *lead, const QString &name, const QList<std::pair<QString, int>> &cells, bool isPublic,
    bool even, const QString &objectName)
{
    auto *row = new RowSurface(even);
    row->setObjectName(objectName);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(lead);
    auto *title = kit::text(TextRole::BodyMedium, name, {}, 600);
    title->setMaxLines(1);
    title->setToolTip(name);
    first->addWidget(title, 1);
    line->addLayout(first, 3);
    for (int i = 0; i < cells.size(); ++i) {
        QWidget *cell = mutedCell(cells[i].first);
        line->addWidget(cell, cells[i].second);
        // The first cell (title or description) stays; the rest need room.
        if (i > 0)
            row->addNarrowHidden(cell);
    }
    auto *end = kit::text(
        TextRole::BodySmall, visibilityGlyph(isPublic) + QStringLiteral("  ›"), [] { return AppTheme::txtTertiary(); });
    end->setFixedWidth(56);
    end->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(end);
    return row;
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
    if (text.isEmpty())
        return kit::text(TextRole::BodyMedium, QStringLiteral("—"),
            [] { return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.3); });
    auto *cell = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    cell->setMaxLines(1);
    cell->setToolTip(text);
    return cell;
}

QString leadingLetter(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

QString visibilityGlyph(bool isPublic)
{
    return isPublic ? QStringLiteral("🌐") : QStringLiteral("🔒");
}

QWidget *contactRow(const Contact &contact, bool even)
{
    return tableRow(badge(leadingLetter(contact.name)), contact.name,
        { { contact.displayTitle(), 3 }, { contact.email.value_or(QString()), 3 },
            { contact.phone.value_or(QString()), 2 } },
        contact.type == ContactType::PUBLIC, even, QStringLiteral("contactRow"));
}

QWidget *listRow(const ContactList &list, bool even)
{
    return tableRow(badge(QStringLiteral("👥")), list.name,
        { { list.description.value_or(QString()), 5 }, { list.memberCountText(), 2 } },
        list.type == ContactListType::PUBLIC, even, QStringLiteral("contactListRow"));
}

QWidget *memberRow(const ContactListMember &member, bool even, bool selecting, bool selected)
{
    const std::optional<Contact> &contact = member.contact;
    const QString name = contact ? contact->name : member.contactId;
    QWidget *lead = selecting ? kit::text(TextRole::BodyLarge, selected ? QStringLiteral("☑") : QStringLiteral("☐"),
                        [selected] { return selected ? AppTheme::accent() : AppTheme::txtSecondary(); })
                              : badge(leadingLetter(name));
    lead->setObjectName(selecting ? QStringLiteral("selectionMark") : QStringLiteral("memberLetter"));
    return tableRow(lead, name,
        { { contact ? contact->displayTitle() : QString(), 3 },
            { contact ? contact->email.value_or(QString()) : QString(), 3 },
            { contact ? contact->phone.value_or(QString()) : QString(), 2 } },
        !contact || contact->type == ContactType::PUBLIC, even, QStringLiteral("memberRow"));
}

} // namespace contactrows
