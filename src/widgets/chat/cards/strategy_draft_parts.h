#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class KitButtonBase;
class QHBoxLayout;
class QVBoxLayout;

// The pieces both strategy draft cards share: the card surface, the ribbon,
// section labels, the hairline divider and the answer buttons.

namespace strategy_parts {

inline constexpr QRgb kAccent = 0xFFD97548;
inline constexpr QRgb kDarkAccent = 0xFFB85C2E;

// The rounded card on the card background; its column is the layout.
QWidget *card(QWidget *parent, QVBoxLayout **column);
QWidget *ribbon(const QString &title, QWidget *parent);
QWidget *sectionLabel(char32_t glyph, const QString &text, QWidget *parent);
QWidget *divider(QWidget *parent);

// The draft's two answers at the card's foot, right-aligned: "Tweak
// something" and "Lock it in".
struct RatifyButtons
{
    QHBoxLayout *row = nullptr;
    KitButtonBase *refine = nullptr;
    KitButtonBase *finalize = nullptr;
};
RatifyButtons ratifyButtons(QWidget *parent);

} // namespace strategy_parts
