#pragma once

#include "theme/ui/keyed_column.h"
#include "theme/ui/page_frame.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QAction>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FramePull;
class PullToRefresh;
class ScreenContextRegistrar;
struct ScreenSnapshot;

// A hub of several loads in one column: every section reads on its own and
// shows its own state (its placeholder while it loads, its failure in its
// own words with a Retry of its own, its empty card or nothing, its rows),
// so one failed read leaves the other sections shown. A pull, F5 or the
// refresh bus reads every section again, each keeping what it shows until
// its own answer comes.
class SectionsPage : public QWidget
{
    Q_OBJECT

public:
    struct Spec
    {
        std::function<QString()> title;
        std::function<QList<QAction *>()> actions;
        std::function<void()> onBack;
        // The column's width on wide windows, centred; none: the frame's own.
        std::optional<double> maxWidth;
        // Around the rows, inside the scrolled column.
        QMargins padding;
        // Between the rows.
        int rowSpacing = 12;
        // Above the sections, in every state (a greeting, a search field).
        std::function<QList<KeyedColumn::Entry>()> header;
        // Below the sections (a footer of links, say).
        std::function<QList<KeyedColumn::Entry>()> footer;
        // A dismissible introduction above the page that does not scroll.
        QWidget *introCard = nullptr;
        // Above the sections in every state, outside the rows (an
        // introduction the page keeps).
        QWidget *headerCard = nullptr;
        // The rows scroll by themselves (a list or a board of the page's
        // own, which centre themselves): the frame neither scrolls nor
        // centres them, the rows take the height the header leaves, and the
        // pull goes on those views through pullOn.
        bool rowsScrollThemselves = false;
        // Rows that scroll by themselves but do not centre themselves (a
        // transcript) stay in the frame's centred column of `maxWidth`.
        bool centreRows = false;
        // A full-window frame of the page's own in place of the app's
        // scaffold, handed the hub's column (a page with a bar of its own
        // in its header; the title and actions then go nowhere).
        std::function<QWidget *(QWidget *body)> chrome;
        // F5, Ctrl+R or a wheel pull past the top reads every section again.
        bool pullToRefresh = false;
        // Run before the sections read again on a pull or from the bus
        // (what the page keeps beside the answers goes with them).
        std::function<void()> onReload;
        // Reads every section again when the counter moves.
        std::function<int(const EntityRefreshBus &)> refreshCounter;
        // What the assistant is told the page shows, under the route.
        std::function<std::optional<ScreenSnapshot>()> screenSnapshot;
        QString screenRoute;
    };

    // How a section stands in the hub beside its rows.
    struct SectionLook
    {
        // Above the section in every state it shows (none while it is left out).
        std::function<QWidget *()> heading;
        // While it loads; the page's placeholder bars when unset.
        std::function<QWidget *()> skeleton;
        // An answer with nothing in it; unset: the section shows nothing
        // then, its heading included.
        std::function<QWidget *()> empty;
        // What the empty card is drawn from, when it can differ from one
        // empty answer to the next (a changed print builds it again).
        std::function<QByteArray()> emptyPrint;
        // The failure in the section's own words; unset parts keep the
        // translated ones and Retry reads only this section again.
        PageFailureWords failure;
        // The failure in a look of the section's own in place of the card,
        // given the Retry that reads only this section again.
        std::function<QWidget *(std::function<void()> retry)> failureView;
    };

    // One load of the hub and how it shows.
    template<typename T> struct Section : SectionLook
    {
        // Unique in the page; the section's rows are keyed under it.
        QString key;
        std::function<QCoro::Task<T>()> fetch;
        // False leaves the section out (a blank id, a role without it).
        std::function<bool()> precondition;
        // Whether an answer has nothing to show; by default isEmpty() where T has one.
        std::function<bool(const T &)> isEmpty;
        // The rows of the answer shown.
        std::function<QList<KeyedColumn::Entry>(const T &)> rows;
        // A failure shows nothing instead of the card (a section that is
        // only a bonus to the page).
        bool quietOnFailure = false;
        // A pull, F5 or the refresh bus shows the section's placeholder
        // again until its answer comes, in place of keeping its rows shown.
        bool reloadShowsPlaceholder = false;
    };

    // What a model the page does not own (a view model the window keeps, a
    // view model of the page's own) tells of its read; asked on every redraw.
    struct ShownState
    {
        // Its first read runs and it holds nothing yet: the placeholder.
        bool loading = false;
        // Its last read failed, in its own words.
        std::optional<QString> failure;
        // It holds nothing to show: the empty card, or nothing.
        bool empty = false;
    };

    // A section over such a model. The hub draws its states as it draws a
    // section's own load (placeholder, failure card with a Retry that reads
    // it again, empty card, rows), redraws whenever the model says it
    // changed, and reads it again through `reload` on a pull, F5, Ctrl+R or
    // the refresh bus, the pull ending when that read has answered.
    struct Shown : SectionLook
    {
        QString key;
        std::function<ShownState()> state;
        // Reads the model again; the section's placeholder, failure and
        // empty card come from `state` meanwhile.
        std::function<QCoro::Task<void>()> reload;
        std::function<QList<KeyedColumn::Entry>()> rows;
        // A failure stands above the rows, which stay (what the model still
        // holds is worth showing), in place of replacing them.
        bool failureAboveRows = false;
    };

    SectionsPage(const PageContext &context, Spec spec, QWidget *parent = nullptr);
    ~SectionsPage() override;

    // Adds a section below the ones added before; it loads at once.
    template<typename T> Resource<T> *addSection(Section<T> section)
    {
        typename Resource<T>::TypedOptions options;
        options.base.precondition = section.precondition;
        options.isEmpty = section.isEmpty;
        auto *resource = new Resource<T>(section.fetch, options, this);
        Entry entry;
        static_cast<SectionLook &>(entry) = section;
        entry.key = section.key;
        entry.resource = resource;
        entry.quietOnFailure = section.quietOnFailure;
        entry.reloadShowsPlaceholder = section.reloadShowsPlaceholder;
        if (section.rows)
            entry.rows = [resource, rows = section.rows] {
                return resource->value() ? rows(*resource->value()) : QList<KeyedColumn::Entry> {};
            };
        add(std::move(entry));
        return resource;
    }

    // Adds a section over a model the page hands in, below the ones added
    // before; it asks the model for nothing until a pull or Retry.
    template<typename Model> void addShownSection(Model *model, void (Model::*changed)(), Shown section)
    {
        connect(model, changed, this, &SectionsPage::refresh);
        addShown(std::move(section));
    }

    // Adds rows that need no load (links, a heading between sections)
    // below the sections added before, keyed under key and built again with
    // every refresh; a pull or Retry never reads them.
    void addRows(QString key, std::function<QList<KeyedColumn::Entry>()> rows);

    PageFrame *frame() const { return m_frame; }
    // The pull on the page's scroll area (none unless the spec asks for one).
    PullToRefresh *pull() const;
    // Puts the page's pull on a view of the rows that scrolls by itself (a
    // list, a board): a wheel past its top, F5 or Ctrl+R there reads every
    // section again. The pull goes with the view.
    PullToRefresh *pullOn(QWidget *view);
    // What a pull runs: every section again, done once each has answered.
    QCoro::Task<void> pullRefresh();
    // Every section again, each keeping what it shows until its answer
    // (or showing its placeholder again, as the spec says).
    void reload();
    // The title, the actions and the rows again (the page's own state changed).
    void refresh();
    // The keys of the rows shown, in order.
    QStringList shownKeys() const;

private:
    struct Entry : SectionLook
    {
        QString key;
        // None for fixed rows.
        ResourceBase *resource = nullptr;
        std::function<QList<KeyedColumn::Entry>()> rows;
        bool quietOnFailure = false;
        bool reloadShowsPlaceholder = false;
        // A section over a model the page hands in (no resource then).
        std::function<ShownState()> shownState;
        std::function<QCoro::Task<void>()> shownReload;
        bool failureAboveRows = false;
    };

    void add(Entry entry);
    void addShown(Shown section);
    QList<KeyedColumn::Entry> shownRows(const Entry &section, const QString &prefix) const;
    void readShown(const Entry &section) const;
    // A section's own resource read again: its rows kept until the answer,
    // or its placeholder when it is not shown yet or asks for it.
    static void readAgain(const Entry &section);
    static KeyedColumn::Entry ownFailure(const Entry &section, const QString &prefix);
    QList<KeyedColumn::Entry> content() const;

    const PageContext &m_context;
    Spec m_spec;
    std::vector<Entry> m_sections;
    PageFrame *m_frame = nullptr;
    FramePull *m_pull = nullptr;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
