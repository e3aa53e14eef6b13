#pragma once

#include "models/dashboard/home_widget.h"
#include "models/dashboard/home_widget_preview.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What a tile decides from its widget before it draws anything: which body,
// which rows, which leading mark, what each chip and summary reads. Pure, so
// the tests check them as tables.
namespace tilerules {

QColor toneColor(PreviewTone tone);
PreviewTone toneForPriority(const QString &priority);

struct BodyChoice
{
    bool rich = false;
    int rowLimit = 3;
    bool showVisual = false;

    bool operator==(const BodyChoice &) const = default;
};
BodyChoice chooseBody(const HomeWidget &widget, WidgetTileSize size, std::optional<int> maxItems);

struct RowSelection
{
    QList<HomeWidgetPreviewItem> shown;
    int leftOut = 0;
};
// First of each id, the first `limit` of those; the rest and the remainder
// are counted for the footer.
RowSelection selectRows(const QList<HomeWidgetPreviewItem> &items, int remainder, int limit);

enum class LeadingKind { dot, audio, sourceIcon, dateChip, fileBadge };
struct Leading
{
    LeadingKind kind = LeadingKind::dot;
    PreviewTone tone = PreviewTone::neutral;
    bool fallback = false;
    QString asset; // sourceIcon
    int month = 0; // dateChip, 1..12
    int day = 0;
    QColor accent; // dateChip
    QString extension; // fileBadge, upper-cased
};
Leading resolveLeading(const HomeWidgetPreviewItem &item, bool hasAudio);

std::optional<QString> fileExtension(const QString &title);
QColor dateChipAccent(const QString &eventType);
// A date and time as sent; its own calendar date (UTC when it names a zone).
std::optional<QDateTime> parseMoment(const QString &text);

QString relativeTime(const QDateTime &time, const QDateTime &now);
QString formatTrailing(const PreviewItemTrailing &trailing, const QDateTime &now);

// Only bundled assets load: a relative path under assets/, without "..".
bool isBundledAsset(const QString &path);

// Closed section summaries of the sectioned layout.
std::optional<QString> dataSummary(int count);
std::optional<QString> analysisSummary(const HomeWidgetAnalysis &analysis);
std::optional<QString> queueSummary(const ActionQueue &queue);
std::optional<QString> suggestionsSummary(const QList<SuggestedAction> &actions);
bool analysisHasContent(const HomeWidgetAnalysis &analysis);

// Stat grid: the first four stats, one or two columns, rows filled in order.
QList<QList<HomeWidgetStat>> statGridRows(const QList<HomeWidgetStat> &stats);
// Whether a visual takes any room at all.
bool visualIsDrawable(const HomeWidgetPreviewVisual &visual);

// The accordion rule: tapping a closed section opens it, tapping the open
// one goes back to the first.
int nextOpenSection(int open, int tapped);
// The height the open section's body may take in a group of the given
// height: what the headers (56 each) leave, at least 120, never more than
// the whole group.
int openSectionBodyCap(int groupHeight, int sections);

} // namespace tilerules
