/*
 * Draws the entries that wait for a decision and takes one of them from tap to result. New items,
 * new audio state and newly handled ids all lead to rebuild, which drops the rows and makes fresh
 * ones, so a row pointer holds only until the next change. A tap passes the entry's id to
 * openEntry, which starts the runOpen coroutine, and that awaits the sheet opener for the
 * section's kind. A decision goes into the shared handled set, whose signal rebuilds the section,
 * and then the refresh callback runs.
 */
#include "widgets/dashboard/sections/review_sections.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/dashboard/sections/section_parts.h"
#include "widgets/dashboard/tile/preview_item_row.h"

#include <QBoxLayout>
#include <QJsonValue>

namespace {

std::optional<QString> metaText(const HomeWidgetPreviewItem &item, const char *key)
{
    // No meta, a missing key and a value that is not text all give none, so a caller needs one
    // fallback. An empty string is still text and comes back as such.
    if (!item.meta)
        return std::nullopt;
    const QJsonValue value = item.meta->value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// One entry: the tile's preview row for the item, in a focusable area so
// Enter and Space open it as a click does.
QWidget *entryRow(const HomeWidgetPreviewItem &item, const QColor &color,
    const std::optional<WidgetTileAudioState> &audio, const std::function<void()> &onTap)
{
    // The area and the preview row inside it share one action. openEntry turns away a second call
    // while a sheet is open.
    auto *row = new TapArea(onTap);
    row->setAccessibleName(item.title);
    auto *line = kit::columnLayout(row, { 0, 2, 0, 2 });
    PreviewItemRow::Options options;
    options.color = color;
    options.audio = audio;
    options.onTap = [onTap](const HomeWidgetPreviewItem &) { onTap(); };
    line->addWidget(new PreviewItemRow(item, options, row));
    return row;
}

} // namespace

void ReviewHandledRows::add(const QString &id)
{
    // A known id must not emit: the signal makes each connected section rebuild its rows.
    if (m_ids.contains(id))
        return;
    // Insert first, since rebuild asks contains() while the signal is being delivered.
    m_ids.insert(id);
    emit changed();
}

MemorySheetRequest memorySheetRequestFor(const HomeWidgetPreviewItem &item)
{
    QString content = item.title;
    if (const std::optional<QString> text = metaText(item, "content"))
        content = *text;
    else if (item.subtitle)
        content = *item.subtitle;
    return { item.id, item.title, content, metaText(item, "subjectName") };
}

TrackingSheetRequest trackingSheetRequestFor(const HomeWidgetPreviewItem &item)
{
    return { item.id, item.title, item.subtitle.value_or(QString()),
        metaText(item, "severity").value_or(QStringLiteral("quiet")), metaText(item, "lastError") };
}

// The default openers keep the address of `http`, so the client must outlive the section.
// `handled` may be null and is not owned; the QPointer turns null if the set is destroyed first.
ReviewSection::ReviewSection(Kind kind, DioClient &http, QList<HomeWidgetPreviewItem> items, QColor color,
    ReviewHandledRows *handled, std::function<void()> onRefresh, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_items(std::move(items))
    , m_color(color)
    , m_handled(handled)
    , m_onRefresh(std::move(onRefresh))
    , m_memoryOpener([http = &http](QWidget *context, MemorySheetRequest request) {
        return showMemoryReviewSheet(context, *http, request.id, request.title, request.content, request.subjectName);
    })
    , m_trackingOpener([http = &http](QWidget *context, TrackingSheetRequest request) {
        return showTrackingHealthSheet(
            context, *http, request.id, request.title, request.subtitle, request.severity, request.lastError);
    })
{
    setObjectName(kind == Kind::memoryReview ? QStringLiteral("memory-review-section")
                                             : QStringLiteral("tracking-health-section"));
    m_column = kit::columnLayout(this, { 0, 4, 0, 4 }, 0);
    m_caption = sectionLabel(
        kind == Kind::memoryReview ? QStringLiteral("From our chats — keep these?") : QStringLiteral("Tracking Health"),
        TextStyle { 12, 600, 0.3, 1.35, {} }, [] { return AppTheme::txtSecondary(); });
    m_caption->setObjectName(QStringLiteral("review-section-caption"));
    m_column->addWidget(m_caption);
    if (m_handled)
        connect(m_handled, &ReviewHandledRows::changed, this, &ReviewSection::rebuild);
    // Runs after the caption is in the column, because shownIds counts on it being at index 0.
    // With no items this first call already hides the section.
    rebuild();
}

QString ReviewSection::keyPrefix() const
{
    return m_kind == Kind::memoryReview ? QStringLiteral("memory-review-") : QStringLiteral("tracking-health-");
}

void ReviewSection::setAudioState(std::optional<WidgetTileAudioState> audio)
{
    // Rows take the audio state when they are built, so a new state needs new rows.
    m_audio = std::move(audio);
    rebuild();
}

void ReviewSection::setItems(QList<HomeWidgetPreviewItem> items)
{
    // An equal list keeps the present rows, and with them the keyboard focus.
    if (items == m_items)
        return;
    m_items = std::move(items);
    rebuild();
}

QStringList ReviewSection::shownIds() const
{
    QStringList ids;
    // Index 0 is the caption. The id is the object name without its prefix: "memory-review-7"
    // loses 14 characters and leaves "7".
    for (int i = 1; i < m_column->count(); ++i)
        if (QWidget *widget = m_column->itemAt(i)->widget())
            ids.append(widget->objectName().mid(keyPrefix().size()));
    return ids;
}

QWidget *ReviewSection::entry(const QString &id) const
{
    // Null for an id that is unknown or handled.
    return m_rows.value(id);
}

void ReviewSection::rebuild()
{
    // A tap handler of the row itself may still be running, so the row is deleted later, not here.
    // Until then it remains a child widget, hence the hide.
    for (QWidget *row : std::as_const(m_rows)) {
        m_column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const HomeWidgetPreviewItem &item : std::as_const(m_items)) {
        // The first item with an id wins: ids a, b, a give the rows a and b.
        if ((m_handled && m_handled->contains(item.id)) || m_rows.contains(item.id))
            continue;
        // Copied for the lambda, which outlives the loop and may outlive the item in m_items.
        const QString id = item.id;
        QWidget *row = entryRow(item, m_color, m_audio, [this, id] { openEntry(id); });
        row->setObjectName(keyPrefix() + id);
        m_column->addWidget(row);
        m_rows.insert(id, row);
    }
    // No entry left: the section draws nothing, caption included. Shown
    // again only if it was this that hid it (a parentless widget shown
    // would become a window).
    if (m_rows.isEmpty()) {
        m_hiddenEmpty = true;
        hide();
    } else if (m_hiddenEmpty) {
        m_hiddenEmpty = false;
        show();
    }
}

void ReviewSection::openEntry(const QString &id)
{
    if (m_opening)
        return;
    // The id must have a row, so a handled or unknown one opens nothing.
    for (const HomeWidgetPreviewItem &item : std::as_const(m_items))
        if (item.id == id && m_rows.contains(id)) {
            // Set before the coroutine starts; runOpen clears it when the sheet is done.
            m_opening = true;
            detachTask(runOpen(item), this, "review section sheet");
            return;
        }
}

QCoro::Task<void> ReviewSection::runOpen(HomeWidgetPreviewItem item)
{
    // The section can be destroyed while the sheet is open. After the wait no member may be
    // touched until this pointer is checked. The item came by value for a like reason: setItems
    // may replace the list meanwhile.
    QPointer<ReviewSection> self(this);
    bool decided = false;
    try {
        if (m_kind == Kind::memoryReview) {
            QCoro::Task<std::optional<MemoryReviewResult>> sheet = m_memoryOpener(this, memorySheetRequestFor(item));
            decided = (co_await std::move(sheet)).has_value();
        } else {
            QCoro::Task<std::optional<TrackingHealthDecision>> sheet
                = m_trackingOpener(this, trackingSheetRequestFor(item));
            decided = (co_await std::move(sheet)).has_value();
        }
    } catch (...) {
        // A sheet that failed counts as dismissed, so the entry stays in the list.
        decided = false;
    }
    if (!self)
        co_return;
    // Cleared whatever the outcome, or no entry could be opened again.
    m_opening = false;
    if (!decided)
        co_return;
    if (m_handled)
        m_handled->add(item.id);
    if (m_onRefresh)
        m_onRefresh();
}
