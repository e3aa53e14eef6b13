#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Glyphs of the icon font the playbook, subject and competitor pages draw.
namespace playbookglyph {
inline constexpr char32_t kBook = 0xE05F;
inline constexpr char32_t kLibrary = 0xE100;
inline constexpr char32_t kPlus = 0xE13D;
inline constexpr char32_t kEdit = 0xE1F9;
inline constexpr char32_t kTrash = 0xE18D;
inline constexpr char32_t kMore = 0xE0B7;
inline constexpr char32_t kWarning = 0xE193;
inline constexpr char32_t kSparkles = 0xE412;
inline constexpr char32_t kChevronDown = 0xE06D;
inline constexpr char32_t kChevronUp = 0xE070;
inline constexpr char32_t kRefresh = 0xE145;
inline constexpr char32_t kExternal = 0xE0B9;
inline constexpr char32_t kNewspaper = 0xE348;
inline constexpr char32_t kUsers = 0xE1A4;
inline constexpr char32_t kGlobe = 0xE0E8;
inline constexpr char32_t kChart = 0xE191;
inline constexpr char32_t kClose = 0xE1B2;
} // namespace playbookglyph

// Views the playbook pages share.
namespace playbookpieces {

// A line of work as a label: "Other" for none, else the words between
// hyphens and underscores, each with its first letter upper-cased, joined
// by spaces ("real-estate" is Real Estate; the rest of a word keeps its case).
QString verticalLabel(const QString &vertical);

// A placeholder card: a short bar over two text lines.
QWidget *skeletonCard();
// The given number of placeholder cards, 12 apart.
QWidget *skeletonCards(int count);
// A card with an accent-coloured glyph before the heading, a sentence and
// the buttons given (a primary one first, then a text one; either may be
// left out by an empty label).
QWidget *emptyCard(const QString &heading, const QString &text, const QString &primaryLabel = {},
    std::function<void()> onPrimary = {}, const QString &textLabel = {}, std::function<void()> onText = {});
// The line shown when a search or filter leaves nothing.
QWidget *noMatch(const QString &text = QStringLiteral("No playbooks match your search or filter."));
// A glyph button with a tooltip and an object name.
QWidget *glyphButton(char32_t glyph, const QString &tooltip, const QString &objectName, std::function<void()> onTap);

// The success chip of a playbook that is the user's.
QWidget *addedChip();

} // namespace playbookpieces
