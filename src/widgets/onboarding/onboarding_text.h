#pragma once

#include "theme/app_theme.h"

#include <QString>
#include <functional>

class ElegantLabel;
class QWidget;

// The few text looks the onboarding cards share: a heading, body copy,
// muted asides and the red line under a field or a card. Server and user
// text goes in as plain text, wrapped.
namespace onboardingtext {

ElegantLabel *heading(const QString &text, QWidget *parent, qreal px = 17);
ElegantLabel *body(const QString &text, QWidget *parent);
ElegantLabel *muted(const QString &text, QWidget *parent, qreal px = 12);
ElegantLabel *error(const QString &text, QWidget *parent);
ElegantLabel *colored(const QString &text, std::function<QColor()> color, qreal px, int weight, QWidget *parent);

} // namespace onboardingtext
