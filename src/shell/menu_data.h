#pragma once

#include "models/menu_counts.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// One entry of a shell menu column.
struct MenuItem
{
    QString label;
    QString route; // may carry a query; also decides the selection
    QString iconAsset;
    // The count chip drawn at the row's end whatever the counts say (the
    // setup menu's provider entries).
    std::optional<int> trailingCount;
    // A MenuCounts key whose count is shown as a chip when above 0.
    std::optional<QString> countKey;
    // A team permission the entry needs.
    std::optional<QString> permission;
    // Replaces navigation when set; given the tile that was tapped.
    std::function<void(QWidget *)> onTap;
    // Selected at its own path only: a hub whose pages below it have entries
    // of their own.
    bool selectedOnlyAtRoute = false;
};

struct MenuSection
{
    QString label;
    QList<MenuItem> items;
};

namespace MenuData {

const QList<MenuSection> &commandCenterSections();
// "Upload Logs" is listed only for a user whose role, upper-cased, is ADMIN
// or DEBUG; its tap runs `uploadLogs` instead of navigating.
QList<MenuSection> settingsMenuSections(
    const std::optional<QString> &userRole, std::function<void(QWidget *)> uploadLogs = {});
// The setup list: eight sections, the provider entries at the end of
// "WHAT I AM TRACKING".
QList<MenuSection> setupMenuSections(const QList<MenuItem> &dynamicItems);
// The shell's setup menu column, and the compact window's setup hub: the
// setup list plus the entries reached only from there (the personalize hub,
// the priorities, the watched things and sources, and the tracker lists).
QList<MenuSection> shellSetupMenuSections(const QList<MenuItem> &dynamicItems);

// The setup menu's provider entries: one per input-stream provider with at
// least one stream, in the fixed provider order, whatever the reply's order.
// None before the counts have loaded.
QList<MenuItem> dynamicItems(bool countsLoaded, const MenuCounts &counts);

// Whether an item's route marks it selected at the current location: the path
// equals the route's path or continues it with "/", and every query value the
// route names is present with the same (decoded) value.
bool isSelected(const QString &itemRoute, const QString &currentLocation);
// The same for an item, which may be selected at its own path only.
bool isSelected(const MenuItem &item, const QString &currentLocation);

// The sections with the items a permission check refuses removed, and the
// sections left empty dropped.
QList<MenuSection> filterByPermission(
    const QList<MenuSection> &sections, const std::function<bool(const QString &)> &hasPermission);

} // namespace MenuData
