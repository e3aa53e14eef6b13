/*
 * Builds the shell's two kinds of side column, each a fixed-width widget around a scroll area
 * whose body is built aside and then swapped in whole. A menu column takes its sections from a
 * callback, filters them by permission and compares a text made from the result with the one kept
 * from the last build; equal texts just move the selection, different ones produce new tiles. It
 * shares the counts bus with the setup menu's section source, so newly arrived counts can change
 * both chips and entries. The scope column makes no such comparison and is built again on every
 * change its view model signals. Clicks end in the current navigator, an item's own callback or
 * the view model's setCurrent. Both constructors create the scroll area before the first build,
 * which installs its body there.
 */
#include "shell/menu_columns.h"

#include "models/subject.h"
#include "services/menu_counts_bus.h"
#include "services/navigator.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/themed_color.h"
#include "utils/detached_task.h"
#include "view_models/scope_context_view_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
// Includes the border pixel on the right, so the scroll area inside gets 279 of the 280 pixels.
constexpr int kColumnWidth = 280;

// QLabel guesses the format by default, so a name containing markup would be drawn as rich text;
// plain text shows it as typed.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The label's text in the colour `color` gives, also after a theme switch.
void setColor(QLabel *label, std::function<QColor()> color)
{
    kit::followThemeColor(label, QPalette::WindowText, std::move(color));
}

// The border goes on after the background, or the fill would cover it. At a width of 280 it is the
// pixel column x = 279, which the right margin set in makeScroll keeps free of the scroll area.
void paintColumn(QWidget *widget)
{
    QPainter painter(widget);
    painter.fillRect(widget->rect(), ShellLook::sidebarBackground());
    painter.fillRect(QRect(widget->width() - 1, 0, 1, widget->height()), ShellLook::sidebarBorderColor());
}

// Gives the owner its layout, and a widget can hold just one, so this is called once per column,
// from the constructor.
QScrollArea *makeScroll(QWidget *owner)
{
    auto *scroll = new QScrollArea(owner);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the viewport's width. With the horizontal bar switched off as well, a row
    // that insisted on more width would be cut off, which is why row labels ignore their own width
    // hint.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without its own fill, the viewport lets the column's painted background show wherever the
    // body does not cover it.
    scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(owner);
    // The right pixel is the border.
    layout->setContentsMargins(0, 0, 1, 0);
    layout->addWidget(scroll);
    return scroll;
}

class ColumnBody : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ShellLook::sidebarBackground()); }
};

// A fresh body for the scroll area; installBody puts it in place of the
// old one once it is filled. The body paints the column colour itself, so
// nothing of a previous column or body can show through.
QVBoxLayout *freshBody(const QMargins &insets)
{
    // The body has no parent until installBody hands it over. Builders reach it through
    // layout->parentWidget(), so the returned layout is the one handle they need.
    auto *body = new ColumnBody;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(insets);
    // With no automatic spacing, gaps come from the margins and addSpacing calls of the builders
    // alone.
    layout->setSpacing(0);
    return layout;
}

// The rebuild runs from a click on a row of the old body, so the old body
// is retired rather than deleted; the column keeps its scroll position.
void installBody(QScrollArea *scroll, QVBoxLayout *layout)
{
    RetiredWidgets::replaceScrollBody(scroll, layout->parentWidget());
}

void go(const QString &route)
{
    // Without a current navigator the click has no effect.
    if (Navigator *navigator = Navigator::current())
        navigator->go(route);
}
} // namespace

// ---- MenuCountChip

MenuCountChip::MenuCountChip(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
{
    // A fixed policy makes the layout use sizeHint() as it is, so the chip neither stretches nor
    // shrinks beside the label.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MenuCountChip::sizeHint() const
{
    // Must be the font paintEvent draws with, otherwise the measured width no longer fits the
    // digits.
    const QFontMetrics metrics(ShellLook::textFont(12, QFont::Medium));
    // The text is centred, so the 14 extra pixels of width leave 7 on each side: digits 16 wide
    // give a chip 30 wide. The height gains 2 above and 2 below.
    return { metrics.horizontalAdvance(QString::number(m_count)) + 12 + 2, metrics.height() + 2 + 2 };
}

void MenuCountChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path. Moving the path in by half a pixel puts the line on
    // whole pixels and keeps it inside the widget: for a width of 30 the box runs from 0.5 to
    // 29.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(ShellLook::withOpacity(ShellLook::txtSecondary(), 0.18), 1));
    painter.setBrush(ShellLook::bgCard());
    painter.drawRoundedRect(box, 8, 8);
    painter.setFont(ShellLook::textFont(12, QFont::Medium));
    painter.setPen(ShellLook::txtSecondary());
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
}

// ---- MenuItemTile

MenuItemTile::MenuItemTile(MenuItem item, bool selected, int count, QWidget *parent)
    : HoverTracked(parent)
    , m_item(std::move(item))
    , m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint the tile when the pointer enters or leaves, which the hover fill in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(16, 16);
    row->addWidget(m_icon);
    row->addSpacing(12);
    m_label = new ElegantLabel(m_item.label, this);
    m_label->setWordWrap(false);
    m_label->setMaxLines(1);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label's own width is ignored and the stretch gives it what is left, so a long label
    // cannot widen the row or push the chip out.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_label, 1);
    // An item's own trailing count wins over the one passed in, even when it is 0: a trailing
    // count of 0 with a count of 5 shows no chip.
    const int chip = m_item.trailingCount ? *m_item.trailingCount : count;
    // For zero or a negative count no chip is created and m_chip stays null, which chipCount()
    // reports as 0.
    if (chip > 0) {
        row->addSpacing(8);
        m_chip = new MenuCountChip(chip, this);
        row->addWidget(m_chip);
    }
    // Comes last because restyle() uses the icon and label created above.
    restyle();
}

void MenuItemTile::setSelected(bool selected)
{
    // A refresh calls this on every tile of the column; tiles whose state stays the same skip the
    // new icon and the repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    restyle();
}

int MenuItemTile::chipCount() const
{
    return m_chip ? m_chip->count() : 0;
}

void MenuItemTile::restyle()
{
    // The colour is drawn into the pixmap, so the icon has to be rendered again after each change
    // of selection or theme. The device pixel ratio keeps it sharp on scaled screens.
    m_icon->setPixmap(ShellLook::svgIcon(
        m_item.iconAsset, 16, m_selected ? ShellLook::accent() : ShellLook::txtSecondary(), devicePixelRatioF()));
    TextStyle style;
    style.px = 14;
    style.weight = m_selected ? 500 : 400;
    style.lineHeight = 1.3;
    m_label->setStyle(style);
    // The function captures a copy of the flag, not the tile, so it does not follow m_selected by
    // itself. Each selection change therefore has to come through here to install a new one.
    const bool selected = m_selected;
    m_label->setColorFunction([selected] { return selected ? ShellLook::txtPrimary() : ShellLook::txtSecondary(); });
    update();
}

void MenuItemTile::activate()
{
    // A callback replaces the navigation altogether. The route of such an item still decides
    // whether it is highlighted.
    if (m_item.onTap)
        m_item.onTap(this);
    else
        go(m_item.route);
}

void MenuItemTile::paintEvent(QPaintEvent *)
{
    // A default QColor is invalid, which here stands for "no fill": a tile that is neither
    // selected nor hovered leaves the body's colour visible. Selection is tested first, so
    // hovering does not change a selected tile.
    QColor fill;
    if (m_selected)
        fill = ShellLook::withOpacity(ShellLook::accent(), 0.1);
    else if (isHovered())
        fill = ShellLook::bgCard();
    if (!fill.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, fill);
}

void MenuItemTile::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores the press, so other buttons travel on to the parent widget.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    event->accept();
}

void MenuItemTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the tile the press landed on acts: a column rebuilt under the
    // pointer puts a new tile there, which must not take the release as a
    // click of its own.
    const bool pressed = std::exchange(m_pressed, false);
    if (event->button() != Qt::LeftButton || !pressed)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    // Letting go outside the tile cancels the click. activate() is the last step because it may
    // lead to a rebuild that retires this very tile, so nothing of the tile is used after it.
    if (rect().contains(event->position().toPoint()))
        activate();
}

void MenuItemTile::changeEvent(QEvent *event)
{
    // The label's colour function is not enough on a theme change, since the icon pixmap still
    // holds the old colour.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// ---- MenuListColumn

MenuListColumn::MenuListColumn(SectionSource sections, PermissionCheck hasPermission, QWidget *parent)
    : QWidget(parent)
    , m_sections(std::move(sections))
    , m_hasPermission(std::move(hasPermission))
{
    setObjectName(QStringLiteral("menuColumn"));
    setFixedWidth(kColumnWidth);
    m_scroll = makeScroll(this);
    MenuCountsBus &bus = MenuCountsBus::instance();
    // Later counts arrive through refresh(), which keeps the tiles when the new numbers change
    // nothing in this column. Qt drops the connection when the column is destroyed.
    connect(&bus, &MenuCountsBus::changed, this, &MenuListColumn::refresh);
    // Requested after connecting, so a change signalled by the load is not missed. The build below
    // uses whatever counts the bus holds at that moment.
    bus.ensureLoaded();
    rebuild();
}

void MenuListColumn::setLocation(const QString &location)
{
    if (location == m_location)
        return;
    // Stored before refresh(), which reads m_location both when it moves the selection and when it
    // builds.
    m_location = location;
    refresh();
}

QList<MenuSection> MenuListColumn::shownSections() const
{
    // An empty permission check lets everything through. The section source has no such default:
    // it is called on each read, so it must hold a function. Wrapping the check also gives the
    // filter something it can always call.
    const auto allowed = [this](const QString &permission) { return !m_hasPermission || m_hasPermission(permission); };
    return MenuData::filterByPermission(m_sections(), allowed);
}

namespace {
// Everything a row shows or does, in order, so two equal texts build the
// same rows.
QString builtFrom(const QList<MenuSection> &sections, const MenuCounts &counts)
{
    QString out;
    // The separators keep neighbouring fields apart. Without them label "ab" with route "c" and
    // label "a" with route "bc" would give the same text, and a real change would go unnoticed.
    const QChar gap(0x1f);
    for (const MenuSection &section : sections) {
        out += section.label + gap;
        for (const MenuItem &m : section.items) {
            const int count = m.countKey ? counts.byKey(*m.countKey) : 0;
            // -1 marks a missing trailing count, so it differs from a count of 0. Callbacks cannot
            // be compared, so just their presence is recorded. The selection is left out on
            // purpose of the comparison: it can change without new rows. A new field that affects
            // a row has to be added here, or refresh() will keep outdated tiles.
            out += m.label + gap + m.route + gap + m.iconAsset + gap + QString::number(m.trailingCount.value_or(-1))
                + gap + QString::number(count) + gap + QLatin1Char(m.onTap ? '1' : '0')
                + QLatin1Char(m.selectedOnlyAtRoute ? '1' : '0') + gap;
        }
        out += QChar(0x1e);
    }
    return out;
}
} // namespace

void MenuListColumn::refresh()
{
    const QList<MenuSection> sections = shownSections();
    // Before the first build the scroll area has no body, so that case goes on to build(). The
    // sections are read once and passed along, so the rows are built from the same list that was
    // compared.
    if (m_scroll->widget() && builtFrom(sections, MenuCountsBus::instance().counts()) == m_builtFrom) {
        // The same rows: a new location only moves the selection, so a
        // visit to another page leaves the column's widgets as they are.
        for (MenuItemTile *tile : tiles())
            tile->setSelected(MenuData::isSelected(tile->item(), m_location));
        return;
    }
    build(sections);
}

void MenuListColumn::rebuild()
{
    build(shownSections());
}

void MenuListColumn::build(const QList<MenuSection> &sections)
{
    QVBoxLayout *layout = freshBody(QMargins(0, 8, 0, 16));
    const MenuCounts &counts = MenuCountsBus::instance().counts();
    // Taken from the same sections and counts as the tiles below, so the text describes what is on
    // screen. If it were not updated here, the next refresh() would compare against rows already
    // gone.
    m_builtFrom = builtFrom(sections, counts);
    for (const MenuSection &section : sections) {
        QLabel *heading = plainLabel(section.label, layout->parentWidget());
        heading->setObjectName(QStringLiteral("menuSectionLabel"));
        heading->setFont(ShellLook::textFont(12, QFont::Medium, 1.0));
        setColor(heading, &ShellLook::txtPrimary);
        heading->setContentsMargins(20, 16, 20, 12);
        layout->addWidget(heading);
        for (const MenuItem &m : section.items) {
            const int count = m.countKey ? counts.byKey(*m.countKey) : 0;
            // Created without a parent; it becomes a child of the body when its wrapping layout is
            // added to the body's layout.
            auto *tile = new MenuItemTile(m, MenuData::isSelected(m, m_location), count);
            auto *wrap = new QHBoxLayout;
            // The side insets leave a tile 255 pixels when no vertical scroll bar takes space: 280
            // less 1 for the border less 24. The 2 above and below put 4 pixels between
            // neighbouring tiles.
            wrap->setContentsMargins(12, 2, 12, 2);
            wrap->addWidget(tile);
            layout->addLayout(wrap);
        }
        layout->addSpacing(12);
    }
    // Takes up the spare height, so a short menu stays at the top instead of spreading out.
    layout->addStretch(1);
    installBody(m_scroll, layout);
}

QList<MenuItemTile *> MenuListColumn::tiles() const
{
    // Searches the installed body rather than the whole column, so tiles of a body that has been
    // replaced are not returned. The list is empty until a body is installed.
    return m_scroll->widget() ? m_scroll->widget()->findChildren<MenuItemTile *>() : QList<MenuItemTile *>();
}

QStringList MenuListColumn::sectionLabels() const
{
    QStringList out;
    if (!m_scroll->widget())
        return out;
    // Headings are recognised by the object name build() gives them; the two strings must stay the
    // same.
    for (QLabel *label : m_scroll->widget()->findChildren<QLabel *>(QStringLiteral("menuSectionLabel")))
        out.append(label->text());
    return out;
}

void MenuListColumn::paintEvent(QPaintEvent *)
{
    paintColumn(this);
}

void MenuListColumn::changeEvent(QEvent *event)
{
    // Calls rebuild() and not refresh(): colours are not part of the compared text, so refresh()
    // would find the rows unchanged and keep them.
    if (event->type() == QEvent::ApplicationPaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

// ---- SetupMenuColumn

SetupMenuColumn::SetupMenuColumn(PermissionCheck hasPermission, QWidget *parent)
    : MenuListColumn(
        [] {
            // Runs at every read of the sections, starting inside the base constructor, and
            // captures nothing of this object, which is not fully constructed by then. Asking the
            // bus each time is what brings in the provider entries once the counts are there.
            const MenuCountsBus &bus = MenuCountsBus::instance();
            return MenuData::shellSetupMenuSections(MenuData::dynamicItems(bus.loaded(), bus.counts()));
        },
        std::move(hasPermission), parent)
{ }

// ---- ScopeMenu

namespace ScopeMenu {

QList<Subject> alphabetical(const QList<Subject> &subjects)
{
    QList<Subject> sorted = subjects;
    // Case is ignored, and the stable sort keeps names that differ only in case in their incoming
    // order: "beta", "Alpha", "alpha" become "Alpha", "alpha", "beta".
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Subject &a, const Subject &b) { return a.name.toLower() < b.name.toLower(); });
    return sorted;
}

QList<QPair<QString, QList<Subject>>> groupByCategory(const QList<Subject> &sortedSubjects)
{
    QList<QPair<QString, QList<Subject>>> groups;
    for (const Subject &subject : sortedSubjects) {
        // The first subject of a category opens its group and later ones join it. Sorted subjects
        // A (FARM), B (PLACE), C (FARM) give FARM with A and C, then PLACE with B.
        auto it = std::find_if(
            groups.begin(), groups.end(), [&subject](const auto &group) { return group.first == subject.category; });
        if (it == groups.end())
            groups.append({ subject.category, { subject } });
        else
            it->second.append(subject);
    }
    return groups;
}

QString categorySingular(const QString &category)
{
    // Matching ignores case, so "farm" and "FARM" give the same word. An unknown or empty category
    // falls through to "place", so the result is never empty.
    const QString upper = category.toUpper();
    if (upper == QLatin1String("REGION"))
        return QStringLiteral("constituency");
    if (upper == QLatin1String("ORGANIZATION"))
        return QStringLiteral("branch");
    if (upper == QLatin1String("PLACE"))
        return QStringLiteral("site");
    if (upper == QLatin1String("FARM"))
        return QStringLiteral("farm");
    return QStringLiteral("place");
}

QString headerLabel(const QList<QPair<QString, QList<Subject>>> &groups)
{
    if (groups.isEmpty())
        return QStringLiteral("What you run");
    // A single group can be named, for example "Pick a site" when every subject is a PLACE; with
    // two or more the wording stays general.
    if (groups.size() == 1)
        return QStringLiteral("Pick a ") + categorySingular(groups.first().first);
    return QStringLiteral("Pick a place you run");
}

QString groupHeading(const QString &category)
{
    const QString singular = categorySingular(category);
    return singular.left(1).toUpper() + singular.mid(1) + QLatin1Char('s');
}

} // namespace ScopeMenu

// ---- ScopeMenuColumn

namespace {
// A card row of the scope column: icon or check glyph, then the text.
ElegantCard *scopeRow(const QString &text, bool selected, bool allRow, std::function<void()> onTap)
{
    // The card is returned without a parent; addWithInset brings it under the column's body.
    auto *card = new ElegantCard;
    card->setPadding(QMargins(12, 12, 12, 12));
    card->setRadius(6);
    card->setElevation(ElegantElevation::Standard);
    card->setAccent(selected ? std::optional<QColor>(ShellLook::accent()) : std::nullopt);
    card->setOnTap(std::move(onTap));
    card->setCursor(Qt::PointingHandCursor);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *icon = new QLabel(content);
    icon->setFixedSize(16, 16);
    if (allRow) {
        icon->setPixmap(ShellLook::svgIcon(QStringLiteral("assets/icons/target.svg"), 16,
            selected ? ShellLook::accent() : ShellLook::txtSecondary(), card->devicePixelRatioF()));
    } else {
        // Transparent when not selected, so every name starts at the same x.
        icon->setFont(ShellLook::iconFont(16));
        icon->setText(QString(QChar(ShellLook::Glyph::Check)));
        // Captures the flag by value; a row's selection never changes in place, since the whole
        // column is rebuilt instead.
        setColor(icon, [selected] { return selected ? ShellLook::accent() : QColor(Qt::transparent); });
    }
    row->addWidget(icon);
    QLabel *label = plainLabel(text, content);
    label->setObjectName(QStringLiteral("scopeRowText"));
    // Selection outranks the kind of row: the all-row is demi-bold when selected and medium
    // otherwise, while an unselected subject is normal.
    const int weight = selected ? QFont::DemiBold : (allRow ? QFont::Medium : QFont::Normal);
    label->setFont(ShellLook::textFont(14, weight));
    setColor(label, &ShellLook::txtPrimary);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label, 1);
    card->setChild(content);
    return card;
}

void addWithInset(QVBoxLayout *layout, QWidget *widget, const QMargins &margins)
{
    auto *wrap = new QHBoxLayout;
    wrap->setContentsMargins(margins);
    // The widget gets its parent when the wrapping layout joins the body's layout in the next
    // step.
    wrap->addWidget(widget);
    layout->addLayout(wrap);
}
} // namespace

ScopeMenuColumn::ScopeMenuColumn(ScopeContextViewModel *scope, QWidget *parent)
    : QWidget(parent)
    , m_scope(scope)
{
    setObjectName(QStringLiteral("scopeColumn"));
    setFixedWidth(kColumnWidth);
    m_scroll = makeScroll(this);
    // The column also works without a view model: it then shows the header "What you run" and the
    // all-row, which does nothing when tapped.
    if (scope)
        connect(scope, &ScopeContextViewModel::changed, this, &ScopeMenuColumn::rebuild);
    rebuild();
}

void ScopeMenuColumn::rebuild()
{
    // Both lists are filled as the rows are created, so without clearing them each rebuild would
    // append a second set of texts.
    m_headings.clear();
    m_rows.clear();
    QVBoxLayout *layout = freshBody(QMargins(0, 12, 0, 20));
    const QList<Subject> subjects = m_scope ? ScopeMenu::alphabetical(m_scope->available()) : QList<Subject>();
    const std::optional<QString> current = m_scope ? m_scope->currentSubjectId() : std::nullopt;
    const auto groups = ScopeMenu::groupByCategory(subjects);
    m_header = ScopeMenu::headerLabel(groups);

    QLabel *header = plainLabel(m_header, layout->parentWidget());
    header->setFont(ShellLook::textFont(14, QFont::DemiBold));
    setColor(header, &ShellLook::txtPrimary);
    header->setContentsMargins(20, 8, 20, 4);
    layout->addWidget(header);
    layout->addSpacing(8);

    // The tap callbacks hold this guarded pointer instead of the column. It turns null when the
    // view model is destroyed, and a later tap then does nothing.
    const QPointer<ScopeContextViewModel> scope = m_scope;
    const QString allText = QStringLiteral("Everything you run");
    m_rows.append(allText);
    // No current subject means the scope covers everything, so this row is the selected one;
    // tapping it clears the current subject.
    addWithInset(layout,
        scopeRow(allText, !current, true,
            [scope] {
                if (scope)
                    detachTask(scope->setCurrent(std::nullopt), scope, "choosing the scope");
            }),
        QMargins(12, 2, 12, 2));
    layout->addSpacing(12);

    for (const auto &[category, members] : groups) {
        // With a single group the header already names the category, so a heading would say it
        // twice.
        if (groups.size() >= 2) {
            const QString heading = ScopeMenu::groupHeading(category);
            m_headings.append(heading);
            ElegantLabel *label = makeElegantSectionLabel(heading);
            addWithInset(layout, label, QMargins(20, 12, 20, 8));
        }
        for (const Subject &subject : members) {
            m_rows.append(subject.name);
            // Copied for the callback, because the subject belongs to a list that ends with this
            // method.
            const QString id = subject.id;
            addWithInset(layout,
                scopeRow(subject.name, current && *current == id, false,
                    [scope, id] {
                        if (scope)
                            detachTask(scope->setCurrent(id), scope, "choosing the scope");
                    }),
                QMargins(12, 2, 12, 2));
        }
        // Each group ends with one such row, so without subjects there is none. One farm named
        // "Ash" gives the row texts "Everything you run", "Ash", "+ Add another farm".
        const QString addText = QStringLiteral("+ Add another ") + ScopeMenu::categorySingular(category);
        m_rows.append(addText);
        auto *add = new QLabel(addText);
        add->setTextFormat(Qt::PlainText);
        add->setFont(ShellLook::textFont(14, QFont::Medium));
        setColor(add, &ShellLook::accent);
        add->setCursor(Qt::PointingHandCursor);
        add->setContentsMargins(20, 8, 20, 4);
        // A QLabel has no click signal, so the column watches the label's events. The property set
        // next is how eventFilter() recognises it.
        add->installEventFilter(this);
        add->setProperty("scopeAddRow", true);
        layout->addWidget(add);
        layout->addSpacing(12);
    }
    layout->addStretch(1);
    installBody(m_scroll, layout);
}

QString ScopeMenuColumn::headerText() const
{
    return m_header;
}

QStringList ScopeMenuColumn::groupHeadings() const
{
    return m_headings;
}

QStringList ScopeMenuColumn::rowTexts() const
{
    return m_rows;
}

void ScopeMenuColumn::paintEvent(QPaintEvent *)
{
    paintColumn(this);
}

void ScopeMenuColumn::changeEvent(QEvent *event)
{
    // The all-row's icon and the accent of the selected card are given as fixed colours at build
    // time, so a theme switch needs new rows.
    if (event->type() == QEvent::ApplicationPaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

bool ScopeMenuColumn::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of the release here; other events go on to the label as
    // usual. Every add-row leads to the same page, whatever its category.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("scopeAddRow").toBool()) {
        go(QStringLiteral("/profile/operates-subjects"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
