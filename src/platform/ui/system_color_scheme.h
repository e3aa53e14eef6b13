#pragma once

#include <QPalette>

// Whether the operating system asks for dark applications. Qt 6.4 has no
// colour-scheme hint: Windows answers from its personalisation setting, other
// systems from the lightness of the window colour of their own palette
// (captured before the theme replaces the application palette).
namespace SystemColorScheme {
bool prefersDark(const QPalette &systemPalette);
}
