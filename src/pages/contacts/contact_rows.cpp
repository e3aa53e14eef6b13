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

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_even)
            painter.fillRect(rect(), AppTheme::subtleOverlay(0.04));
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrHairline());
    }

private:
    bool m_even;
};

QWidget *badge(const QString &text)
{
    auto *mark = kit::text(
        TextRole::LabelLarge, text, [] { return AppTheme::avatarFg(); }, 600);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(32, 32);
    mark->setStyleSheet(QStringLiteral("border-radius: 16px; background: %1;").arg(AppTheme::avatarBg().name()));
    return mark;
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
    for (const auto &[text, share] : cells)
        line->addWidget(mutedCell(text), share);
    auto *end = kit::text(
        TextRole::BodySmall, visibilityGlyph(isPublic) + QStringLiteral("  ›"), [] { return AppTheme::txtTertiary(); });
    end->setFixedWidth(56);
    end->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(end);
    return row;
}

} // namespace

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
