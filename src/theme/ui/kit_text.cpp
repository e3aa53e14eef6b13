#include "theme/ui/kit_text.h"

#include "theme/ui/elegant_label.h"

namespace kit {

ElegantLabel *text(TextRole role, const QString &value, std::function<QColor()> color, int weight)
{
    auto *label = new ElegantLabel(value);
    TextStyle style = AppTheme::textStyle(role);
    if (weight > 0)
        style = style.withWeight(weight);
    label->setStyle(style);
    label->setColorFunction(color ? std::move(color) : [] { return AppTheme::txtPrimary(); });
    return label;
}

} // namespace kit
