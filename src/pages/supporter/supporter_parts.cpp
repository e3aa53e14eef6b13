/*
 * Small builders shared by the pages: two colours, a centred wrapping label, and helpers that name
 * a widget or wrap a closure for a keyed column.
 */
#include "pages/supporter/supporter_parts.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "utils/display_initials.h"

namespace supporterparts {

QColor brand()
{
    return QColor::fromRgba(0xFF3D4A94);
}

QColor secondary()
{
    return AppTheme::txtSecondary();
}

ElegantLabel *centred(TextRole role, const QString &text, std::function<QColor()> color, int weight)
{
    auto *label = kit::text(role, text, std::move(color), weight);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

QString letter(const QString &name)
{
    // A name that yields no letter shows "?".
    return DisplayInitials::initials(name, DisplayInitials::InitialsRule::firstLetter(QStringLiteral("?")));
}

QWidget *block(QWidget *child, const QString &key)
{
    child->setObjectName(key);
    return child;
}

KeyedColumn::Entry entry(const QString &key, const QByteArray &print, std::function<QWidget *()> build)
{
    // The column passes its builder a widget; the wrapper drops it, so callers can hand in a
    // closure without parameters.
    return { key, print, [build = std::move(build)](QWidget *) { return build(); }, {} };
}

} // namespace supporterparts
