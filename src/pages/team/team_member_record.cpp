#include "pages/team/team_member_record.h"

#include "theme/app_theme.h"

namespace teammember {

QColor roleColor(const QString &role)
{
    if (role == QLatin1String("ADMIN"))
        return QColor::fromRgba(0xFF0078D4);
    if (role == QLatin1String("MEMBER"))
        return QColor::fromRgba(0xFFD97548);
    if (role == QLatin1String("VIEWER"))
        return QColor::fromRgba(0xFF0F7B0F);
    return AppTheme::txtSecondary();
}

} // namespace teammember
