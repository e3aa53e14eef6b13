/*
 * Keeps a stack of pages and the bars that switch between them on one index, m_current. A pick on
 * a bar, by click or key, goes through choose(), which reports it and calls setCurrentIndex().
 * That stores the index and brings the bars to it; if the tab changed, it also shows the page,
 * moves the focus and emits currentChanged.
 */
#include "widgets/page/tabbed_pages.h"

#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/kit_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedLayout>

// A negative start counts as 0. The index is read from m_spec after the move, so m_spec must stay
// declared before m_current.
TabbedPages::TabbedPages(Spec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_current(std::max(0, m_spec.start))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
}

QWidget *TabbedPages::bar()
{
    QWidget *made = nullptr;
    if (m_spec.style == BarStyle::Strip) {
        auto *strip = new ElegantTabStrip(m_spec.titles);
        strip->setCurrentIndex(m_current);
        // Connected after the first index is set, so that isn't taken for a pick. m_following does
        // the same for the changes followBars() makes.
        connect(strip, &ElegantTabStrip::currentChanged, this, [this](int tab) {
            if (!m_following)
                choose(tab);
        });
        made = strip;
    } else {
        auto *segments = new ElegantSegmentedControlBase;
        segments->setLabels(m_spec.titles);
        segments->setSelectedIndex(m_current);
        // A stop on the Tab chain that takes the arrow keys (see
        // eventFilter); a click leaves the focus where it was.
        segments->setFocusPolicy(Qt::TabFocus);
        segments->installEventFilter(this);
        connect(segments, &ElegantSegmentedControlBase::segmentTapped, this, &TabbedPages::choose);
        made = segments;
    }
    if (!m_spec.barName.isEmpty())
        made->setObjectName(m_spec.barName);
    // The page owns the bar and may delete it; the guarded pointer then reads null and
    // followBars() passes over it.
    m_bars.append(made);
    return made;
}

void TabbedPages::addPage(QWidget *page)
{
    m_pages.append(page);
    m_stack->addWidget(page);
    // With start 2, the first two pages are only added; the third makes the size 3, and 3 - 1 = 2
    // brings it into view.
    if (m_pages.size() - 1 == m_current)
        m_stack->setCurrentWidget(page);
}

void TabbedPages::choose(int tab)
{
    if (tab < 0 || tab >= m_spec.titles.size())
        return;
    // Sent before the switch, so a listener still reads the former tab from currentIndex().
    emit tabChosen(tab);
    setCurrentIndex(tab);
}

void TabbedPages::setCurrentIndex(int tab)
{
    if (tab < 0 || tab >= m_spec.titles.size())
        return;
    const bool changed = tab != m_current;
    // Taken before m_current changes, because currentPage() looks the page up by it.
    QWidget *hidden = currentPage();
    m_current = tab;
    // The focus is read before the stack switches, since hiding a page takes the focus away from
    // its widgets.
    QWidget *focused = QApplication::focusWidget();
    const bool barFocused = isBar(focused);
    const bool focusHidden = focused && hidden && hidden->isAncestorOf(focused);
    followBars();
    if (!changed)
        return;
    // Null while the tab's page has not been added; the index is kept and addPage() shows the page
    // when it comes.
    if (QWidget *shown = page(tab)) {
        m_stack->setCurrentWidget(shown);
        // The user went on from the bar of the page now hidden: the keys go
        // on to the bar of the page shown; from a field, to the first field
        // of the page shown (its search, say), not to its bar.
        if (barFocused || focusHidden)
            for (QWidget *next = shown->nextInFocusChain(); next && next != shown; next = next->nextInFocusChain())
                if (shown->isAncestorOf(next) && isBar(next) == barFocused && next->isEnabled()
                    && next->isVisibleTo(shown) && (next->focusPolicy() & Qt::TabFocus)) {
                    // The focus chain is a ring, so the walk ends back at the shown page if
                    // nothing fits.
                    next->setFocus(Qt::TabFocusReason);
                    break;
                }
    }
    emit currentChanged(tab);
}

bool TabbedPages::isBar(const QWidget *widget) const
{
    // A null widget is turned away first, or it would equal the pointer of a deleted bar.
    return widget && std::any_of(m_bars.cbegin(), m_bars.cend(), [widget](const QPointer<QWidget> &bar) {
        return bar == widget;
    });
}

void TabbedPages::followBars()
{
    m_following = true;
    for (const QPointer<QWidget> &bar : std::as_const(m_bars)) {
        if (auto *strip = qobject_cast<ElegantTabStrip *>(bar.data()))
            strip->setCurrentIndex(m_current);
        else if (auto *segments = qobject_cast<ElegantSegmentedControlBase *>(bar.data()))
            segments->setSelectedIndex(m_current);
    }
    m_following = false;
}

bool TabbedPages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<ElegantSegmentedControlBase *>(watched)) {
        const int last = int(m_spec.titles.size()) - 1;
        // Stays -1 for other keys, which go on to the base class. The arrows stop at the ends:
        // with three tabs, Right on tab 2 gives min(2, 3) = 2.
        int next = -1;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
            next = std::max(0, m_current - 1);
            break;
        case Qt::Key_Right:
            next = std::min(last, m_current + 1);
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = last;
            break;
        default:
            break;
        }
        if (next >= 0) {
            choose(next);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
