#include "widgets/pending_action/pending_action_review_list.h"

#include "services/pending_actions/pending_action_card_texts.h"
#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/review_link_opener.h"
#include "services/pending_actions/review_list_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/lazy_widget_list.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/tinted_svg_view.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using reviewlist::PendingActionRowAction;

namespace {

const char *const kActionId = "actionId";

QString glyphFor(pendingcards::CardIcon icon)
{
    using pendingcards::CardIcon;
    switch (icon) {
    case CardIcon::Message:
        return QStringLiteral("💬");
    case CardIcon::Review:
        return QStringLiteral("★");
    case CardIcon::Email:
        return QStringLiteral("✉");
    case CardIcon::Budget:
        return QStringLiteral("$");
    case CardIcon::Task:
        return QStringLiteral("☑");
    case CardIcon::WatchingRule:
        return QStringLiteral("◉");
    case CardIcon::DecisionOptions:
        return QStringLiteral("?");
    case CardIcon::DecisionDraft:
        return QStringLiteral("✎");
    case CardIcon::Reconnect:
        return QStringLiteral("↻");
    case CardIcon::Subject:
        return QStringLiteral("◎");
    case CardIcon::Library:
        return QStringLiteral("❖");
    case CardIcon::Calendar:
        return QStringLiteral("▦");
    }
    return QStringLiteral("💬");
}

ElegantLabel *label(const QString &text, std::function<QColor()> color, qreal px = 14, int weight = 400)
{
    auto *l = new ElegantLabel(
        text, AppTheme::textStyle(TextRole::BodyMedium).withSize(px).withWeight(weight), std::move(color));
    l->setWordWrap(true);
    return l;
}

QWidget *tile(QWidget *content)
{
    auto *box = new CleanContainer(content);
    box->setPadding(QMargins());
    box->setFixedBoxSize(32, 32);
    box->setRadius(8);
    box->setBackgroundColor(AppTheme::withOpacity(AppTheme::primary(), 0.12));
    return box;
}

QWidget *glyphTile(const QString &glyph)
{
    ElegantLabel *mark = label(
        glyph, [] { return AppTheme::primary(); }, 15, 600);
    mark->setWordWrap(false);
    mark->setAlignment(Qt::AlignCenter);
    return tile(mark);
}

QWidget *platformTile(const QString &platform)
{
    const std::optional<QString> asset = AppTheme::providerIconAsset(platform);
    if (!asset)
        return glyphTile(QStringLiteral("💬"));
    auto *icon = new TintedSvgView(*asset, 18, [] { return AppTheme::txtSecondary(); });
    QWidget *box = tile(icon);
    box->layout()->setAlignment(icon, Qt::AlignCenter);
    return box;
}

ElegantLabel *selectionMark(bool selected)
{
    ElegantLabel *mark = selected ? label(
                             QStringLiteral("●"), [] { return AppTheme::accent(); }, 18)
                                  : label(
                                      QStringLiteral("○"), [] { return AppTheme::txtSecondary(); }, 18);
    mark->setObjectName(selected ? QStringLiteral("selectedMark") : QStringLiteral("unselectedMark"));
    mark->setWordWrap(false);
    return mark;
}

// A row that reacts to a click on any part its buttons do not take.
class TapSurface : public QWidget
{
public:
    explicit TapSurface(std::function<void()> onTap, QColor tint)
        : m_onTap(std::move(onTap))
        , m_tint(tint)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
        QWidget::mouseReleaseEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void paintEvent(QPaintEvent *) override
    {
        // An invalid colour reads as opaque and fills black.
        if (!m_tint.isValid() || m_tint.alpha() == 0)
            return;
        QPainter p(this);
        p.fillRect(rect(), m_tint);
    }

private:
    std::function<void()> m_onTap;
    QColor m_tint;
};

// Only an explicit yes goes on; a list gone meanwhile answers no.
QCoro::Task<bool> askConfirm(QPointer<QWidget> context, ReviewListController::ConfirmRequest request)
{
    if (!context)
        co_return false;
    ElegantConfirmOptions options;
    options.title = request.title;
    options.body = request.body;
    options.confirmLabel = request.confirmLabel;
    QCoro::Task<std::optional<bool>> asking = showElegantConfirm(context, std::move(options));
    const std::optional<bool> answer = co_await asking;
    co_return answer == true;
}

} // namespace

PendingActionReviewList::PendingActionReviewList(DioClient &http, Params params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_controller(new ReviewListController(http, this))
{
    setObjectName(QStringLiteral("pendingActionReviewList"));
    const QPointer<PendingActionReviewList> self(this);
    m_controller->setOnRefresh(m_params.onRefresh);
    m_controller->setOnResolved(m_params.onResolved);
    m_controller->setConfirm(
        [self](ReviewListController::ConfirmRequest request) { return askConfirm(self.data(), std::move(request)); });

    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    m_content = new QWidget;
    outer->addWidget(m_content);
    m_column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 8);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *select = new TextActionButton(QStringLiteral("Select"), [this] { m_controller->toggleSelectionMode(); });
    select->setObjectName(QStringLiteral("reviewSelectToggle"));
    auto *done = new TextActionButton(QStringLiteral("Done"), [this] { m_controller->toggleSelectionMode(); });
    done->setObjectName(QStringLiteral("reviewDoneToggle"));
    m_selectToggle = select;
    m_doneToggle = done;
    top->addWidget(select);
    top->addWidget(done);
    m_column->addLayout(top);

    m_list = new LazyWidgetList;
    m_list->setObjectName(QStringLiteral("reviewListBody"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEstimatedRowHeight(160);
    m_list->setBuilder([this](QWidget *rowParent, int index) { return buildRow(rowParent, index); });
    m_column->addWidget(m_list, 1);
    m_pull = new PullToRefresh(m_list, m_params.onRefresh, this);

    connect(m_controller, &ReviewListController::changed, this, [this] {
        refreshChrome();
        refreshRows();
    });
    connect(m_controller, &ReviewListController::itemsChanged, this, &PendingActionReviewList::itemsReplaced);
    m_controller->setItems(m_params.items, m_params.hasMore);
}

PendingActionReviewList::~PendingActionReviewList()
{
    // The end row tells this list when it goes: it must go while the list
    // is still whole, not from QWidget's destructor, when only the base of
    // this object is left.
    // deleted at once: the list itself is going
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void PendingActionReviewList::setItems(QList<QJsonObject> items, bool hasMore)
{
    m_controller->setItems(std::move(items), hasMore);
}

QSize PendingActionReviewList::sizeHint() const
{
    return m_controller->items().isEmpty() ? QSize(0, 0) : QWidget::sizeHint();
}

QSize PendingActionReviewList::minimumSizeHint() const
{
    return m_controller->items().isEmpty() ? QSize(0, 0) : QWidget::minimumSizeHint();
}

void PendingActionReviewList::itemsReplaced()
{
    const bool empty = m_controller->items().isEmpty();
    // With nothing to show the list is an empty box: the inbox draws its own
    // empty state.
    m_content->setVisible(!empty);
    updateGeometry();
    m_loadMoreAsked = false;
    const int count = int(m_controller->rows().size()) + (m_controller->hasMore() ? 1 : 0);
    m_list->setCount(count);
    for (int i = 0; i < count; ++i) {
        if (m_list->rowWidget(i))
            m_list->rebuild(i);
    }
    refreshChrome();
}

void PendingActionReviewList::refreshRows()
{
    const int rows = int(m_controller->rows().size());
    for (int i = 0; i < rows; ++i) {
        if (m_list->rowWidget(i))
            m_list->rebuild(i);
    }
}

void PendingActionReviewList::refreshChrome()
{
    const bool selecting = m_controller->selectionMode();
    m_selectToggle->setVisible(!selecting);
    m_doneToggle->setVisible(selecting);
    if (m_bulkBar) {
        m_bulkBar->hide();
        m_bulkBar->deleteLater();
        m_bulkBar = nullptr;
    }
    if (!selecting || m_controller->items().isEmpty())
        return;

    const bool busy = m_controller->bulkBusy();
    const bool any = !m_controller->items().isEmpty();
    const qsizetype selected = m_controller->selectedIds().size();
    auto *bar = new ElegantCard;
    bar->setObjectName(QStringLiteral("bulkBar"));
    bar->setElevation(ElegantElevation::Lifted);
    auto *first = new QHBoxLayout;
    auto *approveAll = new CleanButton(busy ? QStringLiteral("Working…") : QStringLiteral("Approve all"),
        CleanButtonVariant::Primary,
        !busy && any ? std::function<void()>(
            [this] { detachTask(m_controller->approveAllWithFriction(), this, "approve every loaded item"); })
                     : std::function<void()>());
    approveAll->setObjectName(QStringLiteral("bulkApproveAll"));
    auto *approveSelected = new CleanButton(
        selected > 0 ? QStringLiteral("Approve selected (%1)").arg(selected) : QStringLiteral("Approve selected"),
        CleanButtonVariant::Outline,
        !busy && selected > 0 ? std::function<void()>(
            [this] { detachTask(m_controller->approveSelected(), this, "approve the selected items"); })
                              : std::function<void()>());
    approveSelected->setObjectName(QStringLiteral("bulkApproveSelected"));
    first->addWidget(approveAll, 1);
    first->addWidget(approveSelected, 1);
    bar->contentLayout()->addLayout(first);
    auto *second = new QHBoxLayout;
    second->addStretch(1);
    auto *declineAll = new TextActionButton(QStringLiteral("Decline all"),
        !busy && any ? std::function<void()>(
            [this] { detachTask(m_controller->declineAllWithConfirm(), this, "decline every loaded item"); })
                     : std::function<void()>());
    declineAll->setObjectName(QStringLiteral("bulkDeclineAll"));
    second->addWidget(declineAll);
    bar->contentLayout()->addLayout(second);
    m_bulkBar = bar;
    m_column->addWidget(bar);
    // A child added to a shown widget appears only after the event loop
    // runs; the bar must answer a press in the same turn as the change.
    bar->show();
}

QWidget *PendingActionReviewList::buildRow(QWidget *parent, int index)
{
    const QList<reviewlist::ReviewRow> &rows = m_controller->rows();
    QWidget *row = nullptr;
    if (index >= rows.size())
        row = buildLoadMoreRow(parent);
    else if (rows.at(index).kind == reviewlist::ReviewRow::Kind::Group)
        row = buildGroupCard(index);
    else
        row = buildCard(rows.at(index).action);
    row->setParent(parent);
    return row;
}

QWidget *PendingActionReviewList::buildLoadMoreRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("loadMoreRow"));
    auto *layout = new QHBoxLayout(row);
    layout->addStretch(1);
    layout->addWidget(new CircularLoader(row, 22, 2));
    layout->addStretch(1);
    if (!m_loadMoreAsked) {
        m_loadMoreAsked = true;
        // After this frame, and only while the list is still there.
        QTimer::singleShot(0, this, [this] {
            if (m_params.onLoadMore && m_controller->hasMore())
                m_params.onLoadMore();
        });
    }
    // Scrolled away and back is a new appearance, which may ask again; a row
    // replaced by a newer one (deleted later) must not reset the newer one.
    const int generation = ++m_endRowGeneration;
    connect(row, &QObject::destroyed, this, [this, generation] {
        if (generation == m_endRowGeneration)
            m_loadMoreAsked = false;
    });
    return row;
}

void PendingActionReviewList::tapItem(const QString &id)
{
    if (id.isEmpty() || m_controller->rowAction(id) != PendingActionRowAction::None)
        return;
    if (m_controller->selectionMode()) {
        m_controller->toggleSelected(id);
        return;
    }
    if (const std::optional<QString> route = reviewlinks::entityRoute(QStringLiteral("/pending-action/"), id))
        reviewlinks::pushRoute(*route);
}

QWidget *PendingActionReviewList::rowButtons(const QJsonObject &item, bool broadcast, bool chooseReply)
{
    const QString id = reviewlist::idOf(item);
    const PendingActionRowAction inFlight = m_controller->rowAction(id);
    const bool idle = !id.isEmpty() && inFlight == PendingActionRowAction::None;
    auto *host = new QWidget;
    auto *row = kit::rowLayout(host, { 0, 0, 0, 0 });
    row->addStretch(1);
    auto *decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::Outline,
        idle ? std::function<void()>([this, id, broadcast] {
            detachTask(m_controller->respondToItem(id, broadcast, false), this, "decline one item");
        })
             : std::function<void()>());
    decline->setObjectName(QStringLiteral("rowDecline"));
    decline->setPadding(QMargins(16, 8, 16, 8));
    decline->setLoading(inFlight == PendingActionRowAction::Decline);
    row->addWidget(decline);
    CleanButton *primary = nullptr;
    if (chooseReply) {
        primary = new CleanButton(QStringLiteral("Choose reply"), CleanButtonVariant::Primary,
            idle ? std::function<void()>([id] {
                if (const std::optional<QString> route
                    = reviewlinks::entityRoute(QStringLiteral("/pending-action/"), id))
                    reviewlinks::pushRoute(*route);
            })
                 : std::function<void()>());
        primary->setObjectName(QStringLiteral("rowChooseReply"));
    } else {
        // A reply whose draft is not written yet has nothing to approve.
        const bool approvable = reviewlist::approvableFromList(item);
        primary = new CleanButton(QStringLiteral("Approve"), CleanButtonVariant::Primary,
            idle && approvable ? std::function<void()>([this, id, broadcast] {
                detachTask(m_controller->respondToItem(id, broadcast, true), this, "approve one item");
            })
                               : std::function<void()>());
        primary->setObjectName(QStringLiteral("rowApprove"));
        primary->setLoading(inFlight == PendingActionRowAction::Approve);
    }
    primary->setPadding(QMargins(16, 8, 16, 8));
    row->addWidget(primary);
    return host;
}

QWidget *PendingActionReviewList::buildCard(const QJsonObject &item)
{
    const QString id = reviewlist::idOf(item);
    const QString type = reviewlist::actionTypeOf(item);
    const pendingcards::CardText text = pendingcards::projectActionType(type, item);

    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("reviewCard"));
    card->setProperty(kActionId, id);
    card->setOnTap([this, id] { tapItem(id); });
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    if (m_controller->selectionMode() && reviewlist::approvableFromList(item))
        row->addWidget(selectionMark(m_controller->isSelected(id)), 0, Qt::AlignTop);
    row->addWidget(glyphTile(glyphFor(text.icon)), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    ElegantLabel *title = label(
        text.title, [] { return AppTheme::txtPrimary(); }, 15, 600);
    title->setObjectName(QStringLiteral("cardTitle"));
    column->addWidget(title);
    const QString platform = pendingaction::field(item, QStringLiteral("platform"));
    if (!platform.isEmpty())
        column->addWidget(label(
            platform.toUpper(), [] { return AppTheme::txtSecondary(); }, 11, 500));
    if (!text.detail.isEmpty()) {
        ElegantLabel *detail = label(
            text.detail, [] { return AppTheme::txtSecondary(); }, 13);
        detail->setObjectName(QStringLiteral("cardDetail"));
        detail->setMaxLines(2);
        column->addWidget(detail);
    }
    const QString strategyId = pendingaction::field(item, QStringLiteral("strategyId"));
    if (!strategyId.isEmpty()) {
        auto *chip = new TextActionButton(
            glyphFor(pendingcards::CardIcon::Budget) + QStringLiteral(" From a strategy"), [strategyId] {
                if (const std::optional<QString> route
                    = reviewlinks::entityRoute(QStringLiteral("/strategies/"), strategyId))
                    reviewlinks::pushRoute(*route);
            });
        chip->setObjectName(QStringLiteral("strategyChip"));
        chip->setFontPx(12, 500);
        chip->setPadding(QMargins(8, 2, 8, 2));
        chip->setTextStyleColor([] { return AppTheme::accent(); });
        column->addWidget(chip, 0, Qt::AlignLeft);
    }
    ElegantLabel *date = label(
        QStringLiteral("🕑 ")
            + reviewlist::formatDate(pendingaction::field(item, QStringLiteral("createdAt")), m_controller->now()),
        [] { return AppTheme::txtTertiary(); }, 12);
    date->setObjectName(QStringLiteral("cardDate"));
    column->addWidget(date);
    column->addWidget(rowButtons(item, type == QLatin1String("BROADCAST_POST"), reviewlist::isOptionsPhaseDraft(item)));
    row->addLayout(column, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

QWidget *PendingActionReviewList::buildGroupCard(int rowIndex)
{
    const reviewlist::ReviewRow &source = m_controller->rows().at(rowIndex);
    const reviewlist::EngagementGroup &group = source.group;
    const QString key = group.key;

    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("reviewGroup"));
    card->setProperty("groupKey", key);
    if (source.critical)
        card->setAccent(toneColor(ElegantTone::Critical));

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(platformTile(group.platform()), 0, Qt::AlignTop);
    QString postText;
    QString postUrl;
    for (const QJsonObject &item : group.items) {
        const QJsonObject payload = pendingaction::payload(item);
        if (postText.isEmpty())
            postText = pendingaction::field(payload, QStringLiteral("parentPostText"));
        if (postUrl.isEmpty())
            postUrl = pendingaction::field(payload, QStringLiteral("parentPostUrl"));
    }
    if (!postText.isEmpty()) {
        ElegantLabel *preview = label(
            postText, [] { return AppTheme::txtPrimary(); }, 14, 600);
        preview->setObjectName(QStringLiteral("groupPostText"));
        preview->setMaxLines(2);
        header->addWidget(preview, 1);
    } else if (!postUrl.isEmpty()) {
        // Opened only as a web address; anything else the service sent is dropped.
        auto *link = new TextActionButton(
            QStringLiteral("↗ View the original post"), [postUrl] { reviewlinks::openExternal(postUrl); });
        link->setObjectName(QStringLiteral("groupPostLink"));
        link->setTextStyleColor([] { return AppTheme::primary(); });
        link->setPadding(QMargins(0, 2, 0, 2));
        header->addWidget(link, 0, Qt::AlignLeft | Qt::AlignTop);
        header->addStretch(1);
    } else {
        header->addWidget(label(QStringLiteral("Post text not available"), [] { return AppTheme::txtTertiary(); }), 1);
    }
    if (source.critical)
        header->addWidget(
            new ElegantToneChip(QStringLiteral("Time-sensitive"), ElegantTone::Critical), 0, Qt::AlignTop);
    card->contentLayout()->addLayout(header);

    const qsizetype n = group.items.size();
    QString count = QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("comment") : QStringLiteral("comments"));
    if (const std::optional<QDateTime> latest = group.mostRecentCreatedAt())
        count
            += QStringLiteral(" · ") + reviewlist::formatDate(latest->toString(Qt::ISODateWithMs), m_controller->now());
    ElegantLabel *countLine = label(
        count, [] { return AppTheme::txtSecondary(); }, 12);
    countLine->setObjectName(QStringLiteral("groupCount"));
    card->contentLayout()->addWidget(countLine);

    // Counts only the replies it would send: one whose draft is still being
    // written is left for its own page.
    const qsizetype approvable = m_controller->groupApproveIds(key).size();
    auto *approveRow = new QHBoxLayout;
    approveRow->addStretch(1);
    auto *approveAll = new CleanButton(QStringLiteral("Approve all (%1)").arg(approvable), CleanButtonVariant::Primary,
        !m_controller->bulkBusy() && approvable > 0 ? std::function<void()>([this, key] {
            detachTask(m_controller->approveGroupWithConfirm(key), this, "approve the replies under one post");
        })
                                                    : std::function<void()>());
    approveAll->setObjectName(QStringLiteral("groupApproveAll"));
    approveAll->setPadding(QMargins(16, 8, 16, 8));
    approveAll->setLoading(m_controller->approvingGroupKey() == key);
    approveRow->addWidget(approveAll);
    card->contentLayout()->addLayout(approveRow);
    card->contentLayout()->addWidget(new ElegantDivider);
    for (int i = 0; i < group.items.size(); ++i)
        card->contentLayout()->addWidget(buildThreadedRow(group.items.at(i), i));
    return card;
}

QWidget *PendingActionReviewList::buildThreadedRow(const QJsonObject &item, int index)
{
    const QString id = reviewlist::idOf(item);
    const QJsonObject payload = pendingaction::payload(item);
    const bool expanded = m_controller->isExpanded(id);
    auto *surface = new TapSurface([this, id] { tapItem(id); },
        index % 2 == 1 ? AppTheme::withOpacity(AppTheme::txtPrimary(), 0.03) : QColor(Qt::transparent));
    surface->setObjectName(QStringLiteral("threadedRow"));
    surface->setProperty(kActionId, id);
    auto *row = kit::rowLayout(surface, { 8, 8, 8, 8 }, 10);
    if (m_controller->selectionMode() && reviewlist::approvableFromList(item))
        row->addWidget(selectionMark(m_controller->isSelected(id)), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    auto *heading = new QVBoxLayout;
    const QString author = reviewlist::authorLine(pendingaction::field(payload, QStringLiteral("commentAuthorName")),
        pendingaction::field(payload, QStringLiteral("commentAuthorHandle")));
    if (!author.isEmpty() || reviewlist::isRowCritical(item)) {
        auto *authorRow = new QHBoxLayout;
        if (!author.isEmpty()) {
            ElegantLabel *line = label(
                author, [] { return AppTheme::txtPrimary(); }, 13, 600);
            line->setObjectName(QStringLiteral("authorLine"));
            authorRow->addWidget(line);
        }
        if (reviewlist::isRowCritical(item))
            authorRow->addWidget(new ElegantToneChip(QStringLiteral("Time-sensitive"), ElegantTone::Critical));
        authorRow->addStretch(1);
        heading->addLayout(authorRow);
    }
    const QString comment = pendingaction::field(payload, QStringLiteral("commentText"));
    if (!comment.isEmpty()) {
        ElegantLabel *commentLine = label(
            comment, [] { return AppTheme::txtSecondary(); }, 13);
        commentLine->setMaxLines(expanded ? 0 : 4);
        heading->addWidget(commentLine);
    }
    top->addLayout(heading, 1);
    auto *toggle = new TextActionButton(
        expanded ? QStringLiteral("▴") : QStringLiteral("▾"), [this, id] { m_controller->toggleExpanded(id); });
    toggle->setObjectName(QStringLiteral("rowExpand"));
    toggle->setPadding(QMargins(6, 0, 6, 0));
    top->addWidget(toggle, 0, Qt::AlignTop);
    column->addLayout(top);

    const QString draft = pendingaction::field(payload, QStringLiteral("draftText"));
    ElegantLabel *draftLine = draft.trimmed().isEmpty()
        ? label(
            QStringLiteral("Still working on a reply for this one."), [] { return AppTheme::txtTertiary(); }, 13)
        : label(
            draft, [] { return AppTheme::txtPrimary(); }, 13);
    draftLine->setObjectName(QStringLiteral("draftLine"));
    draftLine->setMaxLines(expanded ? 0 : 4);
    column->addWidget(draftLine);
    column->addWidget(rowButtons(item, false, false));
    row->addLayout(column, 1);
    return surface;
}
