#pragma once

#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/hover_tracked.h"
#include "theme/ui/press_tracked.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantCard;
class FlowLayout;
class PageSearchField;
class PrimaryButton;

// A button drawn as a closed dropdown: optional glyph, label, chevron. It is
// its own anchor: pages open a popup menu under it on `tapped`.
class ElegantDropdownButton : public PressTracked<HoverTracked<QWidget>>
{
    Q_OBJECT
public:
    explicit ElegantDropdownButton(const QString &label, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return m_label; }
    void setIcon(std::optional<char32_t> icon);
    void setButtonHeight(int height);
    // The fill, asked at each paint so it follows the theme; bgCard when
    // unset.
    void setBackground(std::function<QColor()> background);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void pressReleased() override;

private:
    QString m_label;
    std::optional<char32_t> m_icon;
    int m_height = 46;
    std::function<QColor()> m_background;
    std::function<void()> m_onTap;
};

// A platform pill's label: "All platforms" with none picked, the one
// picked's label, else the count and " platforms".
QString platformPillLabel(const QStringList &pickedLabels);

// One filter or sort pill as the toolbar sees it: what it shows, and how it
// opens its menu under an anchor at a width.
struct ListControlsPill
{
    QString label;
    std::optional<char32_t> icon;
    bool multiSelect = false;
    std::function<ElegantPopupHandle(QWidget *anchor, int menuWidth)> open;
};

template<typename T> struct ListControlsDropdown
{
    QString label;
    // The page marks its current choice with `selected`.
    QList<ElegantPopupItem<T>> options;
    std::function<void(const T &)> onSelected;
    std::optional<char32_t> icon;
    bool multiSelect = false;

    void select(const T &value) const
    {
        if (onSelected)
            onSelected(value);
    }

    ListControlsPill pill() const
    {
        ListControlsDropdown copy = *this;
        return { label, icon, multiSelect, [copy](QWidget *anchor, int menuWidth) {
                    return showElegantPopup<T>(anchor, copy.options, [copy](const T &value) { copy.select(value); },
                        { .menuWidth = menuWidth, .multiSelect = copy.multiSelect });
                } };
    }
};

struct ElegantListControlsOptions
{
    // The page's own search box (it listens to it); the toolbar styles and
    // places it. None: no search box.
    PageSearchField *search = nullptr;
    QList<ListControlsPill> filters;
    std::optional<ListControlsPill> sort;
    QList<QWidget *> actions;
    PrimaryButton *primaryAction = nullptr;
};

// The list toolbar: search, filter pills, a sort pill, actions and a primary
// button. From 640 px of its own width it is one row; below, the controls
// wrap under the search box. On an expanded window it sits in a card.
class ElegantListControls : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantListControls(ElegantListControlsOptions options, QWidget *parent = nullptr);

    // A new filter list: the pills are built again (a new count) or relabelled.
    void setFilters(QList<ListControlsPill> filters);
    void setSort(std::optional<ListControlsPill> sort);

    bool isWide() const { return m_wide; }
    bool isCarded() const { return m_card != nullptr; }
    QList<ElegantDropdownButton *> filterPills() const { return m_filterPills; }
    ElegantDropdownButton *sortPill() const { return m_sortPill; }
    // The last menu a pill opened.
    ElegantPopupHandle lastMenu() const { return m_lastMenu; }

    static constexpr int kWideFrom = 640;
    static constexpr int kFilterMenuWidth = 240;
    static constexpr int kSortMenuWidth = 220;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPills();
    void relayout(bool force = false);
    QWidget *gap(int width);
    int toolbarWidth(int width) const;

    ElegantListControlsOptions m_options;
    ElegantCard *m_card = nullptr;
    QWidget *m_content = nullptr;
    QList<ElegantDropdownButton *> m_filterPills;
    QPointer<ElegantDropdownButton> m_sortPill;
    QList<QPointer<QWidget>> m_gaps;
    ElegantPopupHandle m_lastMenu;
    bool m_wide = false;
    bool m_laidOut = false;
};

// A tinted box for a page's own row of filters.
class ElegantFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantFilterBar(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
