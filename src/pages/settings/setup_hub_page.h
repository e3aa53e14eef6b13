#pragma once

#include "shell/menu_data.h"
#include "widgets/page/page_context.h"

#include <QWidget>

class FormPage;
class MenuCountsBus;

// "/setup-hub": the setup menu as one column for compact windows: who is
// signed in, then every section of the shell's setup menu with the sources
// the user watches, the rows a team member may not open left out, and the
// menu counters as badges. Follows the counts as they change.
class MobileSetupPage : public QWidget
{
    Q_OBJECT
public:
    MobileSetupPage(const PageContext &context, MenuCountsBus &counts, QWidget *parent = nullptr);
    FormPage *form() const { return m_form; }

    // The sections shown for these counts and this permission check.
    static QList<MenuSection> visibleSections(
        bool countsLoaded, const MenuCounts &counts, const std::function<bool(const QString &)> &hasPermission);
    // The badge of a row: its own count, else its counter above 0; none else.
    static std::optional<int> badgeOf(const MenuItem &item, const MenuCounts &counts);

private:
    FormPage *m_form = nullptr;
};
