#pragma once

#include "theme/ui/keyed_column.h"

#include <QAction>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppScaffold;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;
class ResourceBase;

// A failure in the page's own words; what is unset keeps the translated
// words and the "Try again" button.
struct PageFailureWords
{
    std::optional<QString> title;
    std::optional<QString> message;
    // A button of the page's own in place of "Try again" (leaving a record
    // that is gone, say), and what it does.
    std::optional<QString> actionLabel;
    std::function<void()> action;
};

// What a page declares of its frame.
struct PageFrameSpec
{
    QString title;
    QList<QAction *> actions;
    bool showBack = true;
    std::function<void()> onBack;
    std::optional<double> maxWidth;
    // The body spans the page's whole width (content that centres itself,
    // a board of columns) instead of the centred column of `maxWidth`.
    bool fullBleed = false;
    // Lists that scroll themselves say false.
    bool scrollable = true;
    // Around the header and the rows, inside the scrolled column.
    QMargins padding;
    // The content rows take the height the header leaves (a list that
    // scrolls itself), instead of sitting at the top.
    bool fillHeight = false;
    // Stays above the states (a search field, an introduction card).
    QWidget *header = nullptr;
    // A dismissible introduction above the page that does not scroll.
    QWidget *introCard = nullptr;
    // Of a frame that scrolls: above the scrolled column, in the centred
    // column, staying while the header and the rows scroll under it (a tab
    // bar and a list's own controls).
    QWidget *fixedHeader = nullptr;
    // The header takes the height left (a page whose body scrolls by itself,
    // with `scrollable` false).
    bool headerFills = false;
    // While the first answer is on its way; placeholder bars when unset.
    std::function<QWidget *()> skeleton;
    // The card for an answer with nothing in it; a plain one when unset.
    std::function<QWidget *()> empty;
    // What that card is drawn from, when it can differ from one empty answer
    // to the next (a changed print builds it again).
    std::function<QByteArray()> emptyPrint;
    // The failure card in the page's own words (the page names what it
    // could not load).
    PageFailureWords failure;
    // A record the service says is not there (404): these words in place of
    // the failure's, Retry included unless they name their own action.
    std::optional<PageFailureWords> notFound;
    // The rows of the content while the resource is ready, by key; asked
    // again on every change, so only rows whose key or fingerprint changed
    // are built again.
    std::function<QList<KeyedColumn::Entry>()> content;
    // Called when the user scrolled past this share of the scroll range, or
    // when the content does not fill the view (a list's next page).
    double nearEndAt = 0.85;
    // When set, the call comes once the user is this many pixels or fewer
    // from the end instead (a long list asks before its last screen).
    std::optional<int> nearEndWithin;
    // Between the rows of the content (none for a table's rows).
    int rowSpacing = 12;
    std::function<void()> onNearEnd;

    // A full-window frame of the page's own in place of the app's scaffold
    // (the onboarding pages' chrome with its own bar). It is handed the
    // body — the centred column of at most `maxWidth` inside `padding`,
    // in a scroll area when `scrollable` — and returns what holds it. The
    // title and actions then go nowhere: that frame's bar is the page's.
    std::function<QWidget *(QWidget *body)> chrome;
    // With a chrome: a column shorter than the window sits in its middle.
    bool centreVertically = false;
};

// The one frame of a page: an AppScaffold (which publishes the title and
// actions to the top bar through PageScaffold) around a column that shows
// the resource's state — placeholder, the failure with Retry, the empty
// card, or the content. Without a resource the content is always shown.
class PageFrame : public QWidget
{
    Q_OBJECT

public:
    PageFrame(PageFrameSpec spec, ResourceBase *resource, QWidget *parent = nullptr);
    ~PageFrame() override;

    void setTitle(const QString &title);
    void setActions(QList<QAction *> actions);
    // Draws again from the resource and the content rows (the page's own
    // state changed, a selection say).
    void refresh();

    // The app's scaffold; null in a frame with a chrome of its own.
    AppScaffold *scaffold() const { return m_scaffold; }
    // The scroll area of a frame with a chrome of its own, when scrollable.
    QScrollArea *chromeScroll() const { return m_chromeScroll; }
    // The keys shown, state rows ("state:…") or content rows; and how many
    // rows the last refresh built or updated.
    QStringList shownKeys() const { return m_column.keys(); }
    int lastRebuilt() const { return m_lastRebuilt; }
    // Whether the near-end call running now came from the user scrolling
    // (not from a redraw), so a failed further page is asked again only then.
    bool nearEndByScroll() const { return m_byScroll; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<KeyedColumn::Entry> entries() const;
    void watchScrolling();
    void checkNearEnd();
    QScrollArea *scrollArea() const;
    // Keeps the body as tall as the rows it showed while a reload's
    // placeholder stands in for them, so the page keeps its width (the
    // scroll bar does not come and go) and the rows come back laid out.
    void holdRoomWhileReloading();

    PageFrameSpec m_spec;
    QPointer<ResourceBase> m_resource;
    AppScaffold *m_scaffold = nullptr;
    QScrollArea *m_chromeScroll = nullptr;
    // The rows' own scroll area under a fixed header.
    QScrollArea *m_underHeader = nullptr;
    // The rows' layout before the body that holds it.
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_body = nullptr;
    KeyedColumn m_column;
    int m_lastRebuilt = 0;
    QPointer<QScrollBar> m_watched;
    bool m_byScroll = false;
    bool m_rowsShown = false;
    std::optional<int> m_heldFrom;
};
