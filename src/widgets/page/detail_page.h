#pragma once

#include "theme/ui/keyed_column.h"
#include "theme/ui/page_frame.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QAction>
#include <QPointer>
#include <QWidget>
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
        QMargins padding;
        PageFailureWords failure;
        std::optional<PageFailureWords> notFound;
        std::function<QWidget *()> skeleton;
        std::function<QWidget *()> empty;
        QWidget *introCard = nullptr;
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
        // Around the header and the sections, inside the scrolled column.
        QMargins padding;
        // The failure card in the page's own words, and for a record the
        // service says is not there (404): "Back to …" in place of Retry.
        PageFailureWords failure;
        std::optional<PageFailureWords> notFound;
        // While the record loads, in place of the placeholder bars.
        std::function<QWidget *()> skeleton;
        // A record with nothing in it (isEmpty() where T has one), in place
        // of the frame's "Nothing here yet".
        std::function<QWidget *()> empty;
        // A dismissible introduction above the page that does not scroll.
        QWidget *introCard = nullptr;
        // F5, Ctrl+R or a wheel pull past the top reads the record again
        // while the one shown stays until the answer comes.
        bool pullToRefresh = false;
        // The pull shows the loading placeholder again until the answer
        // comes, in place of keeping the record shown.
        bool pullShowsPlaceholder = false;
    };

    DetailPage(const PageContext &context, Spec spec, QWidget *parent = nullptr)
        : DetailPageBase(context, parent)
        , m_detail(std::move(spec))
    {
        typename Resource<T>::TypedOptions options;
        options.base.subject = m_detail.subject;
        options.base.precondition = m_detail.precondition;
        m_resource = new Resource<T>(m_detail.fetch, options, this);
        Frame frame;
        frame.title = [this] { return m_detail.title(record()); };
        frame.actions
            = [this] { return record() && m_detail.actions ? m_detail.actions(*record()) : QList<QAction *> {}; };
        frame.sections = [this] {
            return record() && m_detail.sections ? m_detail.sections(*record()) : QList<KeyedColumn::Entry> {};
        };
        frame.onBack = m_detail.onBack;
        frame.refreshCounter = m_detail.refreshCounter;
        frame.maxWidth = m_detail.maxWidth;
        frame.padding = m_detail.padding;
        frame.failure = m_detail.failure;
        frame.notFound = m_detail.notFound;
        frame.pullToRefresh = m_detail.pullToRefresh;
        frame.pullShowsPlaceholder = m_detail.pullShowsPlaceholder;
        frame.skeleton = m_detail.skeleton;
        frame.empty = m_detail.empty;
        frame.introCard = m_detail.introCard;
        attach(m_resource, std::move(frame));
    }

    const T *record() const { return m_resource->value() ? &*m_resource->value() : nullptr; }
    Resource<T> *resource() const { return m_resource; }

private:
    Spec m_detail;
    Resource<T> *m_resource = nullptr;
};
