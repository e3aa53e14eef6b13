#pragma once

#include "shell/menu_data.h"
#include "theme/ui/hover_tracked.h"

#include <QPair>
#include <QPointer>
#include <QWidget>
#include <functional>

class ElegantLabel;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A count in a small rounded chip.
class MenuCountChip : public QWidget
{
    Q_OBJECT
public:
    explicit MenuCountChip(int count, QWidget *parent = nullptr);
    int count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
};

// One row of a menu column: icon, label, and a count chip when there is one.
class MenuItemTile : public HoverTracked<QWidget>
{
    Q_OBJECT
public:
    MenuItemTile(MenuItem item, bool selected, int count, QWidget *parent = nullptr);
    const MenuItem &item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The chip's count, 0 when no chip is drawn.
    int chipCount() const;

    // What a click does (also what a test's click calls).
    void activate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    MenuItem m_item;
    bool m_selected;
    bool m_pressed = false;
    QLabel *m_icon = nullptr;
    ElegantLabel *m_label = nullptr;
    MenuCountChip *m_chip = nullptr;
};

// The 280-wide menu of the setup, command-center and settings modes:
// upper-case section headings, items the team role allows, the item of the
// current location highlighted, count chips from the menu counts bus.
class MenuListColumn : public QWidget
{
    Q_OBJECT
public:
    using SectionSource = std::function<QList<MenuSection>()>;
    using PermissionCheck = std::function<bool(const QString &)>;

    MenuListColumn(SectionSource sections, PermissionCheck hasPermission, QWidget *parent = nullptr);

    // Moves the selection; the rows are built again only when what they
    // show changed (a permission, a count, the user's role).
    void setLocation(const QString &location);
    // Reads the sections, counts and permissions again and builds every row
    // again.
    void rebuild();
    // Reads them again and builds the rows again only when they changed;
    // otherwise only the selection follows the location.
    void refresh();

    QList<MenuItemTile *> tiles() const;
    // The section headings shown, in order.
    QStringList sectionLabels() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QList<MenuSection> shownSections() const;
    void build(const QList<MenuSection> &sections);

    SectionSource m_sections;
    PermissionCheck m_hasPermission;
    QString m_location;
    QScrollArea *m_scroll = nullptr;
    // What the rows were built from: sections, entries and their counts.
    QString m_builtFrom;
};

// The setup menu: its fixed sections plus one entry per watched provider
// with input streams, once the counts have loaded.
class SetupMenuColumn : public MenuListColumn
{
    Q_OBJECT
public:
    explicit SetupMenuColumn(PermissionCheck hasPermission, QWidget *parent = nullptr);
};

class ScopeContextViewModel;
struct Subject;

// How the scope column orders, groups and names the subjects.
namespace ScopeMenu {
QList<Subject> alphabetical(const QList<Subject> &subjects);
// Categories in the order of their first subject; subjects keep their order.
QList<QPair<QString, QList<Subject>>> groupByCategory(const QList<Subject> &sortedSubjects);
QString categorySingular(const QString &category);
QString headerLabel(const QList<QPair<QString, QList<Subject>>> &groups);
// "Constituencys", "Branchs": the singular, capitalised, plus "s".
QString groupHeading(const QString &category);
} // namespace ScopeMenu

// The scope mode's column: the subjects the user runs, grouped by category,
// with "Everything you run" on top; a tap sets the current scope.
class ScopeMenuColumn : public QWidget
{
    Q_OBJECT
public:
    explicit ScopeMenuColumn(ScopeContextViewModel *scope, QWidget *parent = nullptr);

    void rebuild();
    QString headerText() const;
    QStringList groupHeadings() const;
    QStringList rowTexts() const; // the all-row, subjects and add-rows, in order

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<ScopeContextViewModel> m_scope;
    QScrollArea *m_scroll = nullptr;
    QString m_header;
    QStringList m_headings;
    QStringList m_rows;
};
