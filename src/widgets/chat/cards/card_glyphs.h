/*
 * Gives names to icon code points in Unicode's private use area, U+E000 to U+F8FF, where no
 * standard character is defined. Text made from them must therefore be drawn with the icon font;
 * another font shows a missing-glyph box or an unrelated mark. Each value fits one UTF-16 unit, so
 * a single QChar holds it.
 */
#pragma once

// Code points of the app's icon font used by the chat cards.
namespace card_glyphs {
inline constexpr char32_t kImage = 0xE0F6;
inline constexpr char32_t kVideo = 0xE1A5;
inline constexpr char32_t kAudio = 0xE55A;
inline constexpr char32_t kDocument = 0xE0CC;
inline constexpr char32_t kFile = 0xE0C0;
inline constexpr char32_t kSheet = 0xE157;
inline constexpr char32_t kPlay = 0xE13C;
inline constexpr char32_t kChevronDown = 0xE06D;
inline constexpr char32_t kChevronRight = 0xE06F;
inline constexpr char32_t kExternal = 0xE0B9;
inline constexpr char32_t kOpen = 0xE434;
inline constexpr char32_t kClose = 0xE1B2;
inline constexpr char32_t kSparkles = 0xE412;
inline constexpr char32_t kTarget = 0xE180;
inline constexpr char32_t kRadar = 0xE497;
inline constexpr char32_t kClock = 0xE087;
inline constexpr char32_t kListChecks = 0xE1D0;
inline constexpr char32_t kLightbulb = 0xE1C2;
inline constexpr char32_t kCalendar = 0xE063;
inline constexpr char32_t kRepeat = 0xE146;
inline constexpr char32_t kRss = 0xE14A;
inline constexpr char32_t kRocket = 0xE286;
} // namespace card_glyphs
