#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QStackedLayout;

// Whole pages behind one row of tabs, for a page whose tabs each hold a
// full-height list of its own (a ListPage, or a page that scrolls itself):
// every tab's page is built once and kept while another is in view, so its
// rows, its scroll and its pull stay as they were; F5, Ctrl+R and a pull
// reach only the page in view, since the others are hidden.
//
// Each page draws the tab row where its layout puts it (its intro): bar()
// makes one copy per call, and every copy follows the tab in view. A click
// on a tab, or Left, Right, Home and End on a focused bar, shows that tab;
// the bar of the page shown then takes the focus, so the keys go on working
// (and a field's focus goes on to the first field of the page shown).
class TabbedPages : public QWidget
{
    Q_OBJECT

public:
    enum class BarStyle {
        // A sliding thumb over a track.
        Segmented,
        // Labels over an underline.
        Strip,
    };

    struct Spec
    {
        QStringList titles;
        // The object name of every bar.
        QString barName;
        BarStyle style = BarStyle::Segmented;
        // The tab in view at first (one the route names, say).
        int start = 0;
    };

    explicit TabbedPages(Spec spec, QWidget *parent = nullptr);

    // A new bar for a page to place; it is the page's from then on.
    QWidget *bar();
    // The page of the next tab, in the order of the titles.
    void addPage(QWidget *page);

    int count() const { return int(m_pages.size()); }
    int currentIndex() const { return m_current; }
    QWidget *page(int tab) const { return m_pages.value(tab); }
    QWidget *currentPage() const { return page(m_current); }
    // Shows the tab, every bar following; out of range is ignored.
    void setCurrentIndex(int tab);

signals:
    // The tab in view changed, by a bar or by setCurrentIndex.
    void currentChanged(int tab);
    // The user picked a tab on a bar (the one in view too).
    void tabChosen(int tab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int tab);
    bool isBar(const QWidget *widget) const;
    void followBars();

    Spec m_spec;
    QStackedLayout *m_stack = nullptr;
    QList<QWidget *> m_pages;
    QList<QPointer<QWidget>> m_bars;
    int m_current = 0;
    bool m_following = false;
};
