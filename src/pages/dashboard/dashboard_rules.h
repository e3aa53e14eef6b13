#pragma once

#include "models/dashboard/dashboard_config.h"
#include "models/dashboard/home_widget.h"
#include "models/dashboard/home_widget_summary.h"
#include "models/dashboard/preview_tone.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The dashboard page's decisions, kept apart from the views so each can be
// checked on plain records.
namespace dashrules {

using ShapeIdFor = std::function<std::optional<QString>(const HomeWidget &)>;

// The metadata's "shapeId" when it is a non-empty text.
std::optional<QString> metadataShapeId(const HomeWidget &widget);

// Before the layout has loaded: the first "analytics…" card, then the first
// "conversations…" card, then the rest as they came. After: hidden shapes
// dropped, then a stable sort on the configured order (unconfigured last).
QList<HomeWidget> orderForRender(const QList<HomeWidget> &widgets,
    const std::optional<QList<WidgetCustomization>> &customizations, const ShapeIdFor &shapeIdFor);

// The configured size when the card supports it, else medium when it can,
// else small.
WidgetTileSize sizeFor(const HomeWidget &widget, const std::optional<QString> &shapeId,
    const std::optional<QList<WidgetCustomization>> &customizations);

// A dragged card lands just before the card it was dropped on; false for a
// drop on itself or an index out of range.
bool moveTile(QList<HomeWidget> &widgets, int from, int to);

// 3 columns from 1000 px, 2 from 640 px, else 1.
int gridColumns(int availableWidth);

// ---- briefing ----

QString moduleIdOf(const HomeWidget &widget);
quint32 paletteHash(const QString &text);
QColor paletteColor(int slot);
QHash<QString, QColor> assignModuleColors(const QList<HomeWidget> &widgets);
QColor colorForModule(const QString &moduleId, const QHash<QString, QColor> &colors);
// The module's rail label, else the card's title.
QString moduleLabel(const QString &moduleId, const QString &fallbackTitle);
bool isQueueModule(const QString &moduleId);

// The index of the hero card in widgets, or -1.
int pickHero(const QList<HomeWidget> &widgets);

struct RailEntry
{
    int count = 0;
    QString label;
    std::optional<QString> detail;
    bool isHero = false;
};
std::optional<RailEntry> railEntryFor(const HomeWidget &widget);

struct HeroContent
{
    PreviewTone tone = PreviewTone::neutral;
    QString title;
    QStringList seeing;
    std::optional<QString> doingNext;
    QList<SuggestedAction> actions;
};
HeroContent heroContent(const HomeWidget &widget);
QColor toneColor(PreviewTone tone);

// The first "goals" card with at least one preview item, or -1.
int goalsWidget(const QList<HomeWidget> &widgets);
struct GoalStatus
{
    QString label; // empty: none shown
    QColor color; // invalid: the tertiary text colour
};
GoalStatus goalStatus(const std::optional<QJsonObject> &meta);
std::optional<QString> horizonLabel(const std::optional<QJsonObject> &meta, const QDateTime &now);

// ---- expanded module view ----

enum class BriefingTimeWindow { today, yesterday, lastWeek, lastMonth };
QString windowLabel(BriefingTimeWindow window);
QString windowWire(BriefingTimeWindow window); // empty for today
QString windowEmptyText(BriefingTimeWindow window);
std::optional<QString> readSubjectId(const HomeWidget &widget);
std::optional<QString> readSubjectName(const HomeWidget &widget);
QString readModuleId(const HomeWidget &widget);
// "just now", "5 minutes ago", "1 week ago", …
QString relativeTime(const QDateTime &then, const QDateTime &now);

} // namespace dashrules

namespace dashrules {
// One entry of the page's overflow menu: its value and its label.
struct OverflowEntry
{
    QString value;
    QString label;
    bool operator==(const OverflowEntry &) const = default;
};
// "Reset to default" always; "See how setup works" in a demonstration
// workspace or a build that is not for production; "Why Dunmir" in a
// demonstration workspace, last.
QList<OverflowEntry> overflowEntries(bool demoWorkspace, bool productionBuild);
inline constexpr const char *kSetupLabRoute = "/_dev/onboarding-lab";

// Rows a carousel card of this height has room for: 2 to 8.
int carouselRowsForHeight(int height, bool hasVisual, bool hasActions);
// "COMPILING INSIGHTS  …", "REFRESHING  ·  2 / 5" or "INSIGHTS  ·  2 / 5".
QString carouselHeaderText(bool compiling, bool refreshing, int current, int total);
} // namespace dashrules
