/*
 * Builds the "Edit widgets" drawer: it loads the catalogue, keeps the entries that can be drawn
 * and lists them as on the dashboard or free to add. toggle and reorder do not touch the rows
 * themselves; they ask the layout model, whose changed signal runs rebuild. buildContent then
 * makes the whole content anew from m_entries and the model's visible customizations, while
 * rebuild carries the keyboard focus across. The loading, failed and empty states come from the
 * same buildContent, chosen by m_loading, m_error and m_entries.
 */
#include "widgets/dashboard/config/widget_catalog_drawer.h"

#include "services/dashboard/dashboard_config_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "view_models/dashboard_config_view_model.h"
#include "widgets/dashboard/config/layout_rows.h"
#include "widgets/dashboard/tile/tile_parts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollArea>

namespace {

const QString kUpdateFallback = QStringLiteral("Couldn't update dashboard");
const QString kReorderFallback = QStringLiteral("Couldn't reorder widgets");

ElegantLabel *drawerText(const QString &text, qreal px, int weight, std::function<QColor()> color, QWidget *parent)
{
    auto *label = new ElegantLabel(text, TextStyle { px, weight, 0, 1.35, {} }, std::move(color), parent);
    label->setWordWrap(true);
    return label;
}

QString groupHeading(CatalogGroup group)
{
    switch (group) {
    case CatalogGroup::operating:
        return QStringLiteral("Suggested for your business");
    case CatalogGroup::watching:
        return QStringLiteral("Suggested for who you follow");
    case CatalogGroup::general:
        return QStringLiteral("General");
    }
    // Reached for a value outside the named groups, which the switch lets through.
    return QStringLiteral("General");
}

// A row not on the dashboard: a click anywhere on it adds the entry.
class AddableRow : public QWidget
{
public:
    AddableRow(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("addableRow"));
        // A plain QWidget subclass needs this attribute to paint the background and border from
        // its style sheet.
        setAttribute(Qt::WA_StyledBackground);
        setCursor(Qt::PointingHandCursor);
        // The colours are written into the style sheet as text when the row is made, so the row
        // takes up other theme colours when it is next rebuilt.
        setStyleSheet(QStringLiteral("#addableRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                          .arg(AppTheme::bgCard().name(), AppTheme::bdrLight().name()));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. Testing the position lets the user cancel a click by moving off the row before
        // letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The catalogue, or none with the failure's text kept for the drawer.
QCoro::Task<std::optional<QList<CatalogEntry>>> loadCatalogue(
    std::shared_ptr<DashboardConfigService> service, std::shared_ptr<QString> failure)
{
    // Both kinds of exception end here as text in `failure`, so the caller's callback sees a plain
    // empty result. The shared pointers are held by value in the coroutine, which keeps the
    // service and the text alive across the wait.
    try {
        QCoro::Task<QList<CatalogEntry>> request = service->getWidgetCatalog();
        co_return co_await std::move(request);
    } catch (const DashboardConfigException &error) {
        *failure = error.message();
    } catch (const std::exception &error) {
        *failure = QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

} // namespace

// An entry without a moduleId is dropped, and an empty set of ids keeps nothing.
QList<CatalogEntry> drawableCatalogEntries(const QList<CatalogEntry> &entries, const QSet<QString> &moduleIds)
{
    QList<CatalogEntry> kept;
    for (const CatalogEntry &entry : entries)
        if (entry.moduleId && moduleIds.contains(*entry.moduleId))
            kept.append(entry);
    return kept;
}

WidgetCatalogDrawer::WidgetCatalogDrawer(Params params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("widgetCatalogDrawer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#widgetCatalogDrawer { background: %1; border-left: 1px solid %2; }")
                      .arg(AppTheme::bg().name(), AppTheme::bdrLight().name()));

    auto *column = new QVBoxLayout(this);
    // The drawer runs the full height of the window's right edge, where the
    // window's own minimise, maximise and close buttons sit above every
    // overlay: its header starts below their band, so a click on the
    // drawer's close button can never land on the window's.
    column->setContentsMargins(20, PageTopBar::kHeight, 12, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(drawerText(
                          QStringLiteral("Edit widgets"), 18, 700, [] { return AppTheme::txtPrimary(); }, this),
        1);
    auto *close = new tileparts::GlyphButton(
        tileparts::Glyph::cross, QStringLiteral("Close"), [this] { closeModal(this); }, this);
    close->setObjectName(QStringLiteral("drawerClose"));
    header->addWidget(close);
    column->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *holder = new QWidget(scroll);
    m_body = kit::columnLayout(holder, { 0, 0, 8, 0 });
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    if (m_params.model)
        connect(m_params.model, &DashboardConfigViewModel::changed, this, &WidgetCatalogDrawer::rebuild);
    // This must come after m_body is set, because startLoading calls rebuild at once and
    // buildContent adds the spinner's widget to m_body.
    startLoading();
}

// The first rebuild shows the spinner, the second one the outcome. The string is shared between
// the coroutine and the callback because the empty optional that reports a failure has no room for
// its text.
void WidgetCatalogDrawer::startLoading()
{
    m_loading = true;
    m_error.reset();
    rebuild();
    auto failure = std::make_shared<QString>();
    // Runs its end only while the drawer is open.
    detachTask(loadCatalogue(m_params.service, failure), this, "load widget catalogue",
        [this, failure](std::optional<QList<CatalogEntry>> entries) {
            // Cleared before the rebuild below, since buildContent tests this flag first and would
            // draw the spinner again.
            m_loading = false;
            if (entries)
                m_entries = drawableCatalogEntries(*entries, m_params.drawableModuleIds);
            else
                m_error = *failure;
            rebuild();
        });
}

// The outer loop runs over the model, so the result has the dashboard's order and not the
// catalogue's. With B, X, A visible and a catalogue of A and B, the result is B, A: X has no entry
// and is skipped. The break takes the first entry of a shape id, so a repeated one in the
// catalogue does not double the row.
QList<CatalogEntry> WidgetCatalogDrawer::onDashboard() const
{
    QList<CatalogEntry> shown;
    if (!m_params.model)
        return shown;
    for (const WidgetCustomization &customization : m_params.model->visibleCustomizations())
        for (const CatalogEntry &entry : m_entries)
            if (entry.shapeId == customization.shapeId) {
                shown.append(entry);
                break;
            }
    return shown;
}

void WidgetCatalogDrawer::rebuild()
{
    // Each change rebuilds the rows, the one that has the focus among them
    // (the switch just used, a row just moved). Deleted, it would take the
    // focus out of the drawer, and Esc or Tab would reach nothing; so the
    // focus moves to the rebuilt control of the same entry, or stays with
    // the drawer.
    QString focusKey;
    bool hadFocus = false;
    Qt::FocusReason reason = Qt::TabFocusReason;
    if (QWidget *focused = QApplication::focusWidget(); focused && m_content && m_content->isAncestorOf(focused)) {
        hadFocus = true;
        focusKey = focused->property("catalogFocus").toString();
        // The reason carries over how the focus looked: a button that showed no focus ring hands
        // its focus on as if by mouse, anything else as if by Tab.
        if (const auto *button = qobject_cast<const KitButtonBase *>(focused); button && !button->showsFocusRing())
            reason = Qt::MouseFocusReason;
        // The drawer takes the focus before the old content goes, and keeps it if no new control
        // matches below.
        setFocus(Qt::OtherFocusReason);
    }
    buildContent();
    if (!hadFocus)
        return;
    // m_content is already the new content here, so the old controls waiting for deletion are not
    // searched. The key is empty when the focused control had no catalogFocus property, and then
    // nothing is matched.
    for (QWidget *candidate : m_content->findChildren<QWidget *>())
        if (!focusKey.isEmpty() && candidate->property("catalogFocus").toString() == focusKey) {
            candidate->setFocus(reason);
            return;
        }
}

// Draws one of four states, tested in this order: loading, failed, nothing to offer, or the two
// lists. The first three return early, so m_dashboardRows stays null in them.
void WidgetCatalogDrawer::buildContent()
{
    if (m_content)
        m_content->deleteLater();
    m_dashboardRows = nullptr;
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("catalogContent"));
    auto *column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 8);
    m_body->addWidget(m_content);

    // With one part of stretch above and two below, the line sits about a third of the way down
    // the free space.
    auto centred = [&](const QString &text) {
        auto *label = drawerText(
            text, 14, 400, [] { return AppTheme::txtSecondary(); }, m_content);
        label->setAlignment(Qt::AlignCenter);
        label->setObjectName(QStringLiteral("catalogLine"));
        column->addStretch(1);
        column->addWidget(label);
        column->addStretch(2);
    };
    if (m_loading) {
        auto *spinner = new CircularLoader(m_content, 22, 2, AppTheme::primary());
        column->addStretch(1);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        column->addStretch(2);
        return;
    }
    if (m_error) {
        // The failure's own text stays in loadError(); users get the sentence.
        centred(QStringLiteral("Couldn't load the catalog right now."));
        return;
    }
    if (m_entries.isEmpty()) {
        centred(QStringLiteral("Nothing to set up — there's no widget available for this account yet."));
        return;
    }
    // Adds a bold line with `above` pixels of space before it. The two section titles ask for 15
    // px and the group titles take the default of 13.
    auto heading = [&](const QString &text, int above, qreal px = 13) {
        column->addSpacing(above);
        auto *label = drawerText(
            text, px, 700, [] { return AppTheme::txtPrimary(); }, m_content);
        label->setObjectName(QStringLiteral("catalogLine"));
        column->addWidget(label);
    };

    const QList<CatalogEntry> shown = onDashboard();
    if (!shown.isEmpty()) {
        heading(QStringLiteral("On your dashboard"), 0, 15);
        column->addWidget(drawerText(
            QStringLiteral("Drag to reorder. Toggle off to remove from the dashboard."), 12, 400,
            [] { return AppTheme::txtTertiary(); }, m_content));
        QList<QWidget *> rows;
        for (const CatalogEntry &entry : shown) {
            // Made without a parent: setRows below places it in a row, which then owns it.
            auto *content = new QWidget;
            auto *line = kit::rowLayout(content, { 0, 0, 0, 0 });
            auto *title = drawerText(
                entry.title, 14, 500, [] { return AppTheme::txtPrimary(); }, content);
            title->setObjectName(QStringLiteral("catalogLine"));
            line->addWidget(title, 1);
            auto *onSwitch = new ElegantSwitch(
                true, [this, entry](bool on) { toggle(entry, on); }, content);
            // The same key is given to the entry's switch in the add section. When a widget is
            // switched off and its entry changes section, rebuild finds the switch there and the
            // focus follows it.
            onSwitch->setProperty("catalogFocus", QStringLiteral("switch:") + entry.shapeId);
            line->addWidget(onSwitch);
            rows.append(content);
        }
        m_dashboardRows = new ReorderableRows(m_content);
        m_dashboardRows->setRows(rows);
        // The rows exist only after setRows, so their keys are set here. Row i belongs to
        // shown.at(i) because the contents were appended in that order. The key starts with "row:"
        // to keep a focused row apart from the switch of the same entry.
        for (int i = 0; i < m_dashboardRows->rowCount(); ++i)
            m_dashboardRows->row(i)->setProperty("catalogFocus", QStringLiteral("row:") + shown.at(i).shapeId);
        connect(m_dashboardRows, &ReorderableRows::moved, this, &WidgetCatalogDrawer::reorder);
        column->addWidget(m_dashboardRows);
    }

    QSet<QString> shownIds;
    for (const CatalogEntry &entry : shown)
        shownIds.insert(entry.shapeId);
    // Widgets on the dashboard are kept out of the add section by the model's own ids, whether or
    // not the catalogue could match them.
    if (m_params.model)
        for (const WidgetCustomization &customization : m_params.model->visibleCustomizations())
            shownIds.insert(customization.shapeId);
    QList<CatalogEntry> addable;
    for (const CatalogEntry &entry : m_entries)
        if (!shownIds.contains(entry.shapeId))
            addable.append(entry);
    if (!addable.isEmpty()) {
        // The space above is wanted only when the dashboard section stands before this heading.
        heading(QStringLiteral("Add to your dashboard"), shown.isEmpty() ? 0 : 20, 15);
        // Groups come in this fixed order, with entries in catalogue order inside each. The
        // heading is made at the first entry that matches, so a group without entries gets none.
        for (const CatalogGroup group : { CatalogGroup::operating, CatalogGroup::watching, CatalogGroup::general }) {
            bool headed = false;
            for (const CatalogEntry &entry : addable) {
                if (entry.group != group)
                    continue;
                if (!headed) {
                    heading(groupHeading(group), 8);
                    headed = true;
                }
                auto *row = new AddableRow([this, entry] { toggle(entry, true); }, m_content);
                auto *line = kit::rowLayout(row, { 12, 8, 10, 8 });
                auto *texts = new QVBoxLayout;
                texts->setSpacing(2);
                auto *title = drawerText(
                    entry.title, 14, 500, [] { return AppTheme::txtPrimary(); }, row);
                title->setObjectName(QStringLiteral("catalogLine"));
                texts->addWidget(title);
                if (!entry.matches.isEmpty())
                    texts->addWidget(drawerText(
                        entry.matches.join(QStringLiteral(" · ")), 12, 400, [] { return AppTheme::txtTertiary(); },
                        row));
                line->addLayout(texts, 1);
                // The switch's new value is ignored: in this section a switch can only mean
                // adding, just as a click on the row does.
                auto *offSwitch = new ElegantSwitch(
                    false, [this, entry](bool) { toggle(entry, true); }, row);
                offSwitch->setProperty("catalogFocus", QStringLiteral("switch:") + entry.shapeId);
                line->addWidget(offSwitch);
                column->addWidget(row);
            }
        }
    }
    // Takes up the space left over, so the lists stay at the top.
    column->addStretch(1);
}

// Finds the labels by their object name. Labels made without it, such as the hint under the first
// heading and the line of matches, are left out.
QStringList WidgetCatalogDrawer::shownLines() const
{
    QStringList lines;
    if (!m_content)
        return lines;
    for (const ElegantLabel *label : m_content->findChildren<ElegantLabel *>(QStringLiteral("catalogLine")))
        lines.append(label->text());
    return lines;
}

// The row is not changed here; it is redrawn when the model emits changed. The callback holds just
// the drawer, because `entry` may belong to a row that a rebuild has deleted by the time the
// answer comes. A refusal shows the model's error, or the fallback text when it has none.
void WidgetCatalogDrawer::toggle(const CatalogEntry &entry, bool add)
{
    DashboardConfigViewModel *model = m_params.model;
    if (!model)
        return;
    QCoro::Task<bool> change = add ? model->add(entry.shapeId) : model->hide(entry.shapeId);
    detachTask(std::move(change), this, "change dashboard widgets", [this](bool accepted) {
        if (accepted) {
            if (m_params.onChanged)
                m_params.onChanged();
        } else if (m_params.context) {
            const std::optional<QString> error = m_params.model ? m_params.model->error() : std::nullopt;
            showError(m_params.context, error.value_or(kUpdateFallback));
        }
    });
}

// The positions come from rows built out of onDashboard(), so the ids are read from it again to
// match them. With a, b, c, from 0 and to 2, the order sent is b, a, c, as `to` counts the moved
// row.
void WidgetCatalogDrawer::reorder(int from, int to)
{
    DashboardConfigViewModel *model = m_params.model;
    if (!model)
        return;
    QStringList ids;
    for (const CatalogEntry &entry : onDashboard())
        ids.append(entry.shapeId);
    detachTask(
        model->reorderVisible(movedShapeIds(ids, from, to)), this, "reorder dashboard widgets", [this](bool accepted) {
            if (accepted) {
                if (m_params.onChanged)
                    m_params.onChanged();
            } else if (m_params.context) {
                const std::optional<QString> error = m_params.model ? m_params.model->error() : std::nullopt;
                showError(m_params.context, error.value_or(kReorderFallback));
            }
        });
}

QCoro::Task<void> showWidgetCatalogDrawer(QWidget *context, WidgetCatalogDrawer::Params params)
{
    // The notices need a widget that outlives the drawer, so the caller's context stands in when
    // none was given.
    if (!params.context)
        params.context = context;
    auto *drawer = new WidgetCatalogDrawer(std::move(params));
    drawer->setAccessibleName(QStringLiteral("Edit widgets"));
    ModalOptions options;
    options.placement = ModalPlacement::Custom;
    options.barrierColor = QColor(0, 0, 0, 64);
    options.place = [](QSize overlay) {
        // From 720 px up the drawer is 380 wide, below that it takes 92 % of the overlay: 500 px
        // gives 460. In an overlay of 1200 px it starts at x 820 and ends at the right edge.
        const int width = overlay.width() >= 720 ? 380 : overlay.width() * 92 / 100;
        return QRect(overlay.width() - width, 0, width, overlay.height());
    };
    const QPointer<ModalOverlay> overlay = ModalHost::of(context).open(context, drawer, options);
    // Without an overlay there is nothing to wait for, and the drawer must not be used further.
    if (!overlay)
        co_return;
    if (KitMotion::animationsEnabled()) {
        // The slide starts just past the overlay's right edge and ends where the drawer already
        // stands, so its position has to be read after open() has placed it. The drawer is the
        // animation's parent, so closing early takes the animation along.
        auto *slide = new QPropertyAnimation(drawer, "pos", drawer);
        slide->setDuration(KitMotion::duration(240));
        slide->setEasingCurve(KitMotion::easeOutCubic());
        slide->setStartValue(QPoint(overlay->width(), drawer->y()));
        slide->setEndValue(drawer->pos());
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Puts the keyboard inside the drawer from the start, so Tab and Esc work without a click.
    drawer->setFocus(Qt::OtherFocusReason);
    co_await ModalHost::result(overlay);
}
