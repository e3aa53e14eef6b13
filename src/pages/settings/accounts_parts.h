#pragma once

#include <QColor>
#include <QString>
#include <functional>

class ChromeIconButton;

// What the accounts page and its accounts panel draw alike.
namespace accountparts {

inline constexpr char16_t kGearGlyph = 0xE154;
inline constexpr char16_t kReconnectGlyph = 0xE145;
inline constexpr char16_t kDisconnectGlyph = 0xE1B2;
inline constexpr char16_t kConnectGlyph = 0xE102;
inline constexpr char16_t kCheckGlyph = 0xE06C;

// A round icon button with its tool tip as its accessible name.
ChromeIconButton *actionButton(char16_t glyph, const QString &tip, QColor color, std::function<void()> onTap);

} // namespace accountparts
