#pragma once

#include "theme/ui/keyed_column.h"
#include "theme/ui/page_frame.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QAction>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class FramePull;
class PullToRefresh;

// The frame side of a detail page: the title and actions follow the
// loaded record (actions only once there is one), and the page loads again
// when the refresh bus's counter for its kind moves ("entity_changed").
class DetailPageBase : public QWidget
{
    Q_OBJECT

public:
    ~DetailPageBase() override;

    PageFrame *frame() const { return m_frame; }
    void reload();
    // The pull on the page's scroll area (none unless the spec asks for one).
    PullToRefresh *pull() const;

protected:
    struct Frame
    {
        std::function<QString()> title;
        std::function<QList<QAction *>()> actions;
        std::function<QList<KeyedColumn::Entry>()> sections;
        std::function<void()> onBack;
        std::function<int(const EntityRefreshBus &)> refreshCounter;
        std::optional<double> maxWidth;
        PageFailureWords failure;
        std::optional<PageFailureWords> notFound;
        std::function<QWidget *()> skeleton;
        std::function<QWidget *()> empty;
        QWidget *introCard = nullptr;
        QWidget *header = nullptr;
        QMargins padding;
        QList<QAction *> standingActions;
        bool pullToRefresh = false;
        bool pullShowsPlaceholder = false;
    };

    DetailPageBase(const PageContext &context, QWidget *parent);
    void attach(ResourceBase *resource, Frame frame);
    // The title and actions again (the page's own state changed).
    void republish();

    const PageContext &m_context;

private:
    QCoro::Task<void> pulled();

    ResourceBase *m_resource = nullptr;
    Frame m_spec;
    PageFrame *m_frame = nullptr;
    FramePull *m_pull = nullptr;
};

// A page showing one record: a header and sections drawn from it by key,
// the actions of the record in the top bar, the failure with Retry.
template<typename T> class DetailPage : public DetailPageBase
{
public:
    struct Spec
    {
        std::function<QCoro::Task<T>()> fetch;
        std::optional<QString> subject;
        // False (a blank id) loads nothing.
        std::function<bool()> precondition;
        std::function<QString(const T *record)> title;
        std::function<QList<QAction *>(const T &)> actions;
        // The header first, then the sections, by key.
        std::function<QList<KeyedColumn::Entry>(const T &)> sections;
        std::function<void()> onBack;
        std::function<int(const EntityRefreshBus &)> refreshCounter;
        // The column's width on wide windows, centred; none: the frame's own.
        std::optional<double> maxWidth;
        // The failure card in the page's own words, and for a record the
        // service says is not there (404): "Back to …" in place of Retry.
        PageFailureWords failure;
        std::optional<PageFailureWords> notFound;
        // While the record loads, in place of the placeholder bars.
        std::function<QWidget *()> skeleton;
        // A dismissible introduction above the page that does not scroll.
        QWidget *introCard = nullptr;
        // Above every state, scrolling with the record (an introduction
        // card that is part of the page).
        QWidget *header = nullptr;
        // Around the header and the sections, inside the scrolled column.
        QMargins padding;
        // Whether an answer holds nothing to show (by default isEmpty()
        // where T has one), and the card shown for it in place of the
        // sections (a plain one when unset).
        std::function<bool(const T &)> isEmpty;
        std::function<QWidget *()> empty;
        // Zero: read once. Otherwise the record is read again this long
        // after each answer while keepPolling says it is still under way
        // (a job the service is running); a failure or another answer ends it.
        std::chrono::milliseconds pollInterval { 0 };
        std::function<bool(const T &)> keepPolling;
        // In the top bar in every state (loading, failure, empty), after the
        // record's own actions: a Refresh, say.
        QList<QAction *> standingActions;
        // F5, Ctrl+R or a wheel pull past the top reads the record again
        // while the one shown stays until the answer comes.
        bool pullToRefresh = false;
        // The pull shows the loading placeholder again until the answer
        // comes, in place of keeping the record shown.
        bool pullShowsPlaceholder = false;
        // The title and the record's actions keep the record read last
        // while a read shows the placeholder, and after a read failed, in
        // place of those of no record.
        bool headKeepsLastRecord = false;
    };

    DetailPage(const PageContext &context, Spec spec, QWidget *parent = nullptr)
        : DetailPageBase(context, parent)
        , m_detail(std::move(spec))
    {
        typename Resource<T>::TypedOptions options;
        options.base.subject = m_detail.subject;
        options.base.precondition = m_detail.precondition;
        options.base.pollInterval = m_detail.pollInterval;
        options.isEmpty = m_detail.isEmpty;
        options.keepPolling = m_detail.keepPolling;
        m_resource = new Resource<T>(m_detail.fetch, options, this);
        if (m_detail.headKeepsLastRecord)
            // Before the frame's own handler, which reads the title from it.
            connect(m_resource, &ResourceBase::changed, this, [this] {
                if (record())
                    m_last = *record();
            });
        Frame frame;
        frame.title = [this] { return m_detail.title(headRecord()); };
        frame.actions = [this] {
            const T *head = headRecord();
            return head && m_detail.actions ? m_detail.actions(*head) : QList<QAction *> {};
        };
        frame.sections = [this] {
            return record() && m_detail.sections ? m_detail.sections(*record()) : QList<KeyedColumn::Entry> {};
        };
        frame.onBack = m_detail.onBack;
        frame.refreshCounter = m_detail.refreshCounter;
        frame.maxWidth = m_detail.maxWidth;
        frame.failure = m_detail.failure;
        frame.notFound = m_detail.notFound;
        frame.pullToRefresh = m_detail.pullToRefresh;
        frame.pullShowsPlaceholder = m_detail.pullShowsPlaceholder;
        frame.skeleton = m_detail.skeleton;
        frame.introCard = m_detail.introCard;
        frame.header = m_detail.header;
        frame.padding = m_detail.padding;
        frame.empty = m_detail.empty;
        frame.standingActions = m_detail.standingActions;
        attach(m_resource, std::move(frame));
    }

    const T *record() const { return m_resource->value() ? &*m_resource->value() : nullptr; }
    Resource<T> *resource() const { return m_resource; }
    // What the title and the actions are drawn from.
    const T *headRecord() const
    {
        if (const T *shown = record())
            return shown;
        return m_detail.headKeepsLastRecord && m_last ? &*m_last : nullptr;
    }

private:
    Spec m_detail;
    Resource<T> *m_resource = nullptr;
    std::optional<T> m_last;
};
