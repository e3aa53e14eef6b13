#include "theme/ui/page_frame.h"

#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/plain_scroll_area.h"
#include "theme/ui/resource_state_rows.h"
#include "theme/ui/skeletons.h"
#include "utils/resource.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QScrollArea *plainScroll(QWidget *content)
{
    QScrollArea *scroll = kit::plainScrollArea(nullptr, QStringLiteral("pageFrameScroll"));
    scroll->setWidget(content);
    return scroll;
}

QWidget *defaultSkeleton()
{
    QList<SkeletonBar> bars;
    bars.append({ SkeletonBar::Width::Column, 0, 24, 16 });
    for (int i = 0; i < 5; ++i)
        bars.append({ SkeletonBar::Width::Column, 0, 16, 12 });
    bars.append({ SkeletonBar::Width::Fixed, 200, 16, 0 });
    return new SkeletonColumn(bars);
}

QWidget *namedState(QWidget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QVBoxLayout *makeRows(int spacing)
{
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    return rows;
}

QWidget *makeBody(QWidget *header, bool headerFills, QVBoxLayout *rows, const QMargins &padding, bool fill)
{
    auto [body, column] = kit::columnBox(QString(), padding, 16);
    if (header)
        column->addWidget(header, headerFills ? 1 : 0);
    column->addLayout(rows, fill ? 1 : 0);
    // Spare height goes to whichever of header and rows is told to fill; when neither is, this
    // stretch takes it and the rows stay at the top.
    if (!fill && !headerFills)
        column->addStretch(1);
    return body;
}

AppScaffoldOptions scaffoldOptions(const PageFrameSpec &spec, QWidget *body)
{
    AppScaffoldOptions options;
    options.title = spec.title;
    options.actions = spec.actions;
    options.showBack = spec.showBack;
    options.onBack = spec.onBack;
    options.maxWidth = spec.maxWidth;
    options.fullBleed = spec.fullBleed;
    options.scrollable = spec.scrollable;
    options.child = body;
    options.introCard = spec.introCard;
    return options;
}

// A frame with a chrome of its own centres the body itself: at most
// `maxWidth` wide, the padding around it, scrolled when the page scrolls.
QWidget *centredBody(const PageFrameSpec &spec, QWidget *body, QScrollArea **scrolled)
{
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *outer = kit::columnLayout(canvas, spec.padding, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Only a width below Qt's own maximum is applied, so a huge "no limit" value never reaches the
    // conversion to int.
    if (!spec.fullBleed && spec.maxWidth && *spec.maxWidth < QWIDGETSIZE_MAX)
        body->setMaximumWidth(int(*spec.maxWidth));
    // The body takes the width up to its most; only then does the rest go
    // to the sides, so it stays centred.
    row->addStretch(0);
    row->addWidget(body, 1);
    row->addStretch(0);
    if (spec.centreVertically)
        outer->addStretch(1);
    // The || binds tighter than the ?:, so either flag gives the row its stretch.
    outer->addLayout(row, spec.fillHeight || spec.headerFills ? 1 : 0);
    // With centreVertically this pairs with the stretch above to hold the body in the middle;
    // alone, it keeps a body that does not fill at the top.
    if (spec.centreVertically || !(spec.fillHeight || spec.headerFills))
        outer->addStretch(1);
    // The out parameter is left untouched for a page that does not scroll.
    if (!spec.scrollable)
        return canvas;
    *scrolled = plainScroll(canvas);
    return *scrolled;
}

// The fixed header over the body's own scroll area, the two in the
// scaffold's column, which then does not scroll itself.
QWidget *underFixedHeader(const PageFrameSpec &spec, QWidget *body, QScrollArea **scrolled)
{
    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);
    auto *head = new QVBoxLayout;
    // The body's own spacing under its header parts the two.
    head->setContentsMargins(spec.padding.left(), spec.padding.top(), spec.padding.right(), 0);
    head->addWidget(spec.fixedHeader);
    column->addLayout(head);
    *scrolled = plainScroll(body);
    column->addWidget(*scrolled, 1);
    return holder;
}

} // namespace

// The initialisers read m_spec because spec has already been moved from. The rows must exist
// before the body that lays them out, and both before the column. C++ initialises members in
// declaration order, so the class must declare them in that order too. With a chrome the body gets
// no margins, since centredBody puts the padding around it.
PageFrame::PageFrame(PageFrameSpec spec, ResourceBase *resource, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_resource(resource)
    , m_rows(makeRows(m_spec.rowSpacing))
    , m_body(makeBody(
          m_spec.header, m_spec.headerFills, m_rows, m_spec.chrome ? QMargins() : m_spec.padding, m_spec.fillHeight))
    , m_column(m_body, m_rows)
{
    setObjectName(QStringLiteral("pageFrame"));
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    if (m_spec.chrome) {
        layout->addWidget(m_spec.chrome(centredBody(m_spec, m_body, &m_chromeScroll)));
    } else if (m_spec.fixedHeader && m_spec.scrollable) {
        AppScaffoldOptions options = scaffoldOptions(m_spec, underFixedHeader(m_spec, m_body, &m_underHeader));
        // The area under the fixed header does the scrolling; a scaffold that scrolled as well
        // would nest one scroll area in another and carry the header away.
        options.scrollable = false;
        m_scaffold = new AppScaffold(options, this);
        layout->addWidget(m_scaffold);
    } else {
        m_scaffold = new AppScaffold(scaffoldOptions(m_spec, m_body), this);
        layout->addWidget(m_scaffold);
    }
    if (m_resource)
        connect(m_resource, &ResourceBase::changed, this, &PageFrame::refresh);
    // The resource may have reached its state before the connection was made, so the first rows
    // are not left to a signal.
    refresh();
}

PageFrame::~PageFrame() = default;

void PageFrame::setTitle(const QString &title)
{
    m_spec.title = title;
    // Under a chrome there is no scaffold, and the title is only kept in the spec.
    if (m_scaffold)
        m_scaffold->setTitle(title);
}

void PageFrame::setActions(QList<QAction *> actions)
{
    m_spec.actions = actions;
    if (m_scaffold)
        m_scaffold->setActions(std::move(actions));
}

void PageFrame::refresh()
{
    // Comes before the sync because it measures the body while the old rows are still in it, and
    // because m_rowsShown still describes the previous refresh.
    holdRoomWhileReloading();
    m_lastRebuilt = m_column.sync(entries());
    // Read by the next refresh: only real rows leave a height worth holding.
    m_rowsShown = !m_resource || m_resource->state() == ResourceState::Ready;
    if (m_spec.onNearEnd) {
        watchScrolling();
        // After the layout has taken the new rows.
        QTimer::singleShot(0, this, &PageFrame::checkNearEnd);
    }
}

void PageFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A change of layout gives the scaffold a new scroll area.
    if (m_spec.onNearEnd)
        watchScrolling();
}

void PageFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_spec.onNearEnd)
        watchScrolling();
}

QScrollArea *PageFrame::scrollArea() const
{
    // With a fixed header the stored area is the answer. Otherwise the scaffold is searched on
    // each call, as its area can be replaced, and under a chrome the stored pointer is used. The
    // result may be null.
    return m_underHeader ? m_underHeader : m_scaffold ? m_scaffold->findChild<QScrollArea *>() : m_chromeScroll;
}

void PageFrame::holdRoomWhileReloading()
{
    const bool reloading = m_resource && m_resource->state() == ResourceState::Loading;
    if (reloading && m_rowsShown && !m_heldFrom && m_body->isVisible()) {
        // m_heldFrom keeps the original minimum and also marks that a hold is on, so a second
        // change during the same load cannot overwrite it with the held height. A body 900 tall
        // with minimum 0 is held at 900 while the shorter placeholder stands, then goes back to 0.
        m_heldFrom = m_body->minimumHeight();
        m_body->setMinimumHeight(std::max(*m_heldFrom, m_body->height()));
        // The placeholder stands where the rows began, as on a first load.
        if (QScrollArea *area = scrollArea())
            area->verticalScrollBar()->setValue(0);
    } else if (!reloading && m_heldFrom) {
        // Any state but Loading ends the hold, an error or an empty result included.
        m_body->setMinimumHeight(*m_heldFrom);
        m_heldFrom.reset();
    }
}

void PageFrame::watchScrolling()
{
    QScrollArea *area = scrollArea();
    QScrollBar *bar = area ? area->verticalScrollBar() : nullptr;
    // This runs on every show, resize and refresh; connecting to the same bar again would repeat
    // the check for each scroll step.
    if (!bar || bar == m_watched)
        return;
    m_watched = bar;
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        // Set just for a check started by the bar's value changing; the checks from refresh and
        // from a range change do not set it.
        m_byScroll = true;
        checkNearEnd();
        m_byScroll = false;
    });
    // Added rows or a resize change the range, so the end can come near without the value moving.
    connect(bar, &QScrollBar::rangeChanged, this, &PageFrame::checkNearEnd);
}

void PageFrame::checkNearEnd()
{
    // Nothing more is asked for while a load is running or after it failed. While the resource
    // stays Ready, every scroll step near the end calls onNearEnd again, so the callback has to
    // bear repeats.
    if (!m_spec.onNearEnd || !m_resource || m_resource->state() != ResourceState::Ready)
        return;
    // When everything fits there is no scrolling that could reach the end, so the callback runs at
    // once. Otherwise, with a maximum of 2000, nearEndWithin 300 fires from 1700 on; without it,
    // nearEndAt 0.8 fires from 1600 on.
    if (!m_watched || m_watched->maximum() <= 0)
        m_spec.onNearEnd();
    else if (m_spec.nearEndWithin ? m_watched->value() >= m_watched->maximum() - *m_spec.nearEndWithin
                                  : m_watched->value() >= m_spec.nearEndAt * m_watched->maximum())
        m_spec.onNearEnd();
}

std::optional<QList<KeyedColumn::Entry>> resourceStateRows(
    ResourceBase *resource, const ResourceStateLook &look, const QString &prefix)
{
    if (!resource)
        return std::nullopt;
    // The retry button can outlive the resource, so the closure holds it weakly and then does
    // nothing.
    QPointer<ResourceBase> held = resource;
    std::function<void()> retry = [held] {
        if (held)
            held->retry();
    };
    return stateRows(resource->state(), resource->error(), look, std::move(retry), prefix);
}

std::optional<QList<KeyedColumn::Entry>> stateRows(ResourceState state, const std::optional<ResourceError> &failed,
    const ResourceStateLook &look, std::function<void()> retry, const QString &prefix)
{
    switch (state) {
    case ResourceState::Idle:
        // An empty list is not the same as nullopt: Idle shows no rows at all, while nullopt,
        // given for Ready, hands over to the caller's content.
        return QList<KeyedColumn::Entry> {};
    case ResourceState::Loading: {
        // Copied, because look is only borrowed for this call while the entry's closure can
        // outlive it.
        auto build = look.skeleton;
        // The placeholder is the same for every load of the column: the one
        // the rows replaced stands again for the next load.
        return QList<KeyedColumn::Entry> { { prefix + QStringLiteral("state:loading"), {},
            [build](QWidget *) { return namedState(build ? build() : defaultSkeleton(), "pageFrameSkeleton"); },
            [](QWidget *kept) {
                namedState(kept, "pageFrameSkeleton");
                return true;
            },
            (prefix + QStringLiteral("pageFrameSkeleton")).toUtf8() } };
    }
    case ResourceState::Error: {
        FriendlyError error = failed ? failed->friendly() : FriendlyError {};
        // A NotFound failure without notFound words is treated like any other failure.
        const bool gone = failed && failed->kind == ResourceErrorKind::NotFound && look.notFound;
        const PageFailureWords &words = gone ? *look.notFound : look.failure;
        // Each text given replaces only its own field: a title alone leaves the error's own
        // message in place.
        if (words.title)
            error.title = *words.title;
        if (words.message)
            error.message = *words.message;
        const QString actionLabel = words.actionLabel.value_or(QString());
        // The page's own action takes the place of retry rather than running beside it.
        std::function<void()> action = words.action ? words.action : retry;
        // The fingerprint is the failure's words: a second, different
        // failure replaces the card, the same one keeps it.
        return QList<KeyedColumn::Entry> { { prefix + QStringLiteral("state:error"),
            (error.title + u'\n' + error.message + u'\n' + actionLabel).toUtf8(),
            [error, actionLabel, action](QWidget *) -> QWidget * {
                if (!actionLabel.isEmpty())
                    return new FriendlyErrorView(error, actionLabel, action);
                return new FriendlyErrorView(error, action);
            },
            {} } };
    }
    case ResourceState::Empty: {
        auto build = look.empty;
        // As with errors, a changed fingerprint replaces the card, so a page whose empty card
        // varies has to supply emptyPrint.
        return QList<KeyedColumn::Entry> { { prefix + QStringLiteral("state:empty"),
            look.emptyPrint ? look.emptyPrint() : QByteArray(),
            [build](QWidget *) {
                return namedState(build ? build() : new ElegantEmptyState(U'○', QStringLiteral("Nothing here yet")),
                    "pageFrameEmpty");
            },
            {} } };
    }
    case ResourceState::Ready:
        break;
    }
    return std::nullopt;
}

QList<KeyedColumn::Entry> PageFrame::entries() const
{
    // Filled by position, so the order must follow the fields of ResourceStateLook.
    const ResourceStateLook look { m_spec.skeleton, m_spec.empty, m_spec.failure, m_spec.notFound, m_spec.emptyPrint };
    if (std::optional<QList<KeyedColumn::Entry>> rows = resourceStateRows(m_resource, look))
        return *rows;
    // Reached only with no resource or a Ready one, so content is not called during a load or
    // after a failure.
    return m_spec.content ? m_spec.content() : QList<KeyedColumn::Entry> {};
}
