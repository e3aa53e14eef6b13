#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// The counters of the shell's menu chips, from the menu-counts endpoint.
// Default-constructed it is the all-zero value the menus use before the first
// fetch.
struct MenuCounts
{
    int playbooks = 0;
    int operatesSubjects = 0;
    // Provider word → number of input streams, in the reply's order.
    QList<QPair<QString, int>> inputStreamsByProvider;
    int goals = 0;
    int strategies = 0;
    int decisions = 0; // older servers call it "mandates"
    int competitors = 0;
    int routines = 0;
    int sequences = 0;
    int projects = 0;
    int notificationsUnread = 0;
    int broadcastsPending = 0;
    int tasks = 0;
    int notes = 0;
    int documents = 0;
    int team = 0;
    int contacts = 0;
    int supporters = 0;
    int leaders = 0;

    // Read from an order-keeping parse of the reply (QJsonObject would sort
    // the providers). Throws JsonShapeError when a count holds anything but a
    // number or null; the fetch then keeps the counts it had.
    static MenuCounts fromJson(const nlohmann::ordered_json &json);

    // The count a menu entry names; exact field names, "mandates" for
    // decisions, 0 for anything else.
    int byKey(const QString &key) const;

    bool operator==(const MenuCounts &) const = default;
};
