/*
 * Creates the wrapped labels of the onboarding cards, each look being a fixed choice of size,
 * weight and theme colour passed to colored().
 */
#include "widgets/onboarding/onboarding_text.h"

#include "theme/ui/elegant_label.h"

namespace onboardingtext {

// The colour is a function, not a value, so the theme is asked when the label calls it and not
// when the label is made.
ElegantLabel *colored(const QString &text, std::function<QColor()> color, qreal px, int weight, QWidget *parent)
{
    auto *label = new ElegantLabel(text, TextStyle { px, weight, 0, 1.4, {} }, std::move(color), parent);
    label->setWordWrap(true);
    return label;
}

ElegantLabel *heading(const QString &text, QWidget *parent, qreal px)
{
    return colored(
        text, [] { return AppTheme::txtPrimary(); }, px, 600, parent);
}

ElegantLabel *body(const QString &text, QWidget *parent)
{
    return colored(
        text, [] { return AppTheme::txtSecondary(); }, 14, 400, parent);
}

ElegantLabel *muted(const QString &text, QWidget *parent, qreal px)
{
    return colored(
        text, [] { return AppTheme::txtTertiary(); }, px, 400, parent);
}

ElegantLabel *error(const QString &text, QWidget *parent)
{
    return colored(
        text, [] { return AppTheme::error(); }, 13, 500, parent);
}

} // namespace onboardingtext
