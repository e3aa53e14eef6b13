#pragma once

#include "models/dashboard/home_widget_preview_item.h"
#include "widgets/dashboard/sections/review_sheets.h"
#include "widgets/dashboard/tile/widget_tile_audio_state.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class DioClient;
class ElegantLabel;
class QVBoxLayout;

// The entries of a review section the user has decided on. The tile keeps
// one per section of its widget, so a handled entry stays hidden across
// redraws while the widget's data still lists it.
class ReviewHandledRows : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool contains(const QString &id) const { return m_ids.contains(id); }
    void add(const QString &id);

signals:
    void changed();

private:
    QSet<QString> m_ids;
};

// What a tap on an entry hands to its sheet, read from the item.
struct MemorySheetRequest
{
    QString id;
    QString title;
    QString content; // meta.content, else the subtitle, else the title
    std::optional<QString> subjectName;
    bool operator==(const MemorySheetRequest &) const = default;
};
struct TrackingSheetRequest
{
    QString id;
    QString title;
    QString subtitle;
    QString severity; // meta.severity when it is text, else "quiet"
    std::optional<QString> lastError;
    bool operator==(const TrackingSheetRequest &) const = default;
};
MemorySheetRequest memorySheetRequestFor(const HomeWidgetPreviewItem &item);
TrackingSheetRequest trackingSheetRequestFor(const HomeWidgetPreviewItem &item);

// A list of a widget's entries that each wait for a decision: the
// assistant's memory captures ("From our chats — keep these?") or trackers
// that need a look ("Tracking Health"). A tap opens the entry's sheet; a
// decision hides the entry at once and asks the tile for a refresh.
class ReviewSection : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { memoryReview, trackingHealth };
    // The sheet openers, replaceable for tests; none means dismissed.
    using MemoryOpener = std::function<QCoro::Task<std::optional<MemoryReviewResult>>(QWidget *, MemorySheetRequest)>;
    using TrackingOpener
        = std::function<QCoro::Task<std::optional<TrackingHealthDecision>>(QWidget *, TrackingSheetRequest)>;

    // The sheets send their decisions over `http`.
    ReviewSection(Kind kind, DioClient &http, QList<HomeWidgetPreviewItem> items, QColor color,
        ReviewHandledRows *handled, std::function<void()> onRefresh = {}, QWidget *parent = nullptr);

    void setItems(QList<HomeWidgetPreviewItem> items);
    // The page's audio snapshot, for entries that play a digest.
    void setAudioState(std::optional<WidgetTileAudioState> audio);
    void setMemoryOpener(MemoryOpener opener) { m_memoryOpener = std::move(opener); }
    void setTrackingOpener(TrackingOpener opener) { m_trackingOpener = std::move(opener); }

    QStringList shownIds() const;
    // The entry row, keyed "memory-review-" or "tracking-health-" + id.
    QWidget *entry(const QString &id) const;
    void openEntry(const QString &id);

private:
    void rebuild();
    QCoro::Task<void> runOpen(HomeWidgetPreviewItem item);
    QString keyPrefix() const;

    Kind m_kind;
    QList<HomeWidgetPreviewItem> m_items;
    QColor m_color;
    QPointer<ReviewHandledRows> m_handled;
    std::function<void()> m_onRefresh;
    std::optional<WidgetTileAudioState> m_audio;
    MemoryOpener m_memoryOpener;
    TrackingOpener m_trackingOpener;
    QVBoxLayout *m_column;
    ElegantLabel *m_caption;
    QHash<QString, QWidget *> m_rows;
    bool m_opening = false;
    bool m_hiddenEmpty = false;
};
