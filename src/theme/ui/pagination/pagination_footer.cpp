/*
 * Builds a wrapping, centred set of page buttons: Prev, a window of page numbers with gaps, and
 * Next. PaginationWindow::windowedPages() picks the numbers, using 0 for a gap, and the
 * constructor turns them into widgets that m_items keeps in shown order. Each button keeps the
 * enabled and selected state it was built with; a press only passes its page number to
 * onPageSelected. The label lookups walk m_items.
 */
#include "theme/ui/pagination/pagination_footer.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

const QColor kIndigo = QColor::fromRgba(0xFF3D4A94);
const QString kGap = QStringLiteral("\u2026");

// One button of the footer: inert when disabled or selected.
class PageButton : public KitButtonBase
{
public:
    PageButton(QString label, bool enabled, bool selected, std::function<void()> onTap, QWidget *parent)
        : KitButtonBase(parent)
        , m_label(std::move(label))
        , m_enabled(enabled)
        , m_selected(selected)
    {
        setObjectName(QStringLiteral("pageButton"));
        setAccessibleName(m_label);
        // The current page and a disabled Prev or Next get no handler, so pressing them never
        // reports a page.
        if (enabled && !selected)
            setOnPressed(std::move(onTap));
        setCursor(isActionable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    QString label() const { return m_label; }
    bool isEnabledPage() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override
    {
        // Measured at weight 600 even though unselected labels are drawn at 500, so a button is
        // equally wide in both states. The height is 14 * 1.4 = 19.6, rounded up to 20, plus 12,
        // which makes 32.
        const QFontMetricsF metrics(font(600));
        return { int(std::ceil(metrics.horizontalAdvance(m_label))) + 24, int(std::ceil(14 * 1.4)) + 12 };
    }

protected:
    void stateChanged() override
    {
        KitButtonBase::stateChanged();
        setCursor(isActionable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QPainterPath box = roundedRectPath(QRectF(rect()), 4);
        // The selected tint wins over hover and press, and a press shows stronger than a hover.
        if (m_selected)
            p.fillPath(box, AppTheme::withOpacity(kIndigo, 0.10));
        else if (isActionable() && (m_hovered || m_pressed))
            p.fillPath(box, AppTheme::subtleOverlay(m_pressed ? 0.10 : 0.05));
        QColor color = AppTheme::txtPrimary();
        if (!m_enabled)
            color = AppTheme::withOpacity(AppTheme::txtTertiary(), 0.40);
        else if (m_selected)
            color = AppTheme::accentAdapted(kIndigo);
        p.setFont(font(m_selected ? 600 : 500));
        p.setPen(color);
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_label);
    }
    qreal focusRingRadius() const override { return 4; }

private:
    static QFont font(int weight) { return TextStyle { 14, weight, 0.2, 1.4, {} }.font(); }

    QString m_label;
    bool m_enabled;
    bool m_selected;
};

} // namespace

// Returns nothing for a single page and every number up to 7 pages. Beyond that it keeps the
// first, the last and two on either side of the current one: page 10 of 20 gives 1, 0, 8, 9, 10,
// 11, 12, 0, 20.
QList<qint64> PaginationWindow::windowedPages(qint64 currentPage, qint64 totalPages)
{
    QList<qint64> pages;
    if (totalPages <= 1)
        return pages;
    if (totalPages <= 7) {
        for (qint64 p = 1; p <= totalPages; ++p)
            pages.append(p);
        return pages;
    }
    QList<qint64> numbers { 1 };
    // Clamping to 2 and totalPages - 1 keeps the first and last page from appearing twice. Page 1
    // of 20 leaves only 2 and 3 here.
    const qint64 from = std::max<qint64>(2, currentPage - 2);
    const qint64 to = std::min<qint64>(totalPages - 1, currentPage + 2);
    for (qint64 p = from; p <= to; ++p)
        numbers.append(p);
    numbers.append(totalPages);
    for (int i = 0; i < numbers.size(); ++i) {
        // Real pages start at 1, so 0 is free to mark a gap. Even one skipped page gets a gap:
        // page 5 of 8 starts 1, 0, 3.
        if (i > 0 && numbers.at(i) - numbers.at(i - 1) > 1)
            pages.append(0);
        pages.append(numbers.at(i));
    }
    return pages;
}

PaginationFooter::PaginationFooter(
    qint64 currentPage, qint64 totalPages, std::function<void(qint64)> onPageSelected, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paginationFooter"));
    // With nothing to page through there is no layout and m_items stays empty, so labels() is
    // empty and button() finds nothing.
    if (totalPages <= 1) {
        m_empty = true;
        setFixedSize(0, 0);
        return;
    }
    auto *flow = new FlowLayout(this, 4, 4);
    flow->setContentsMargins(24, 12, 24, 12);
    flow->setCentered(true);
    // Each handler holds its own copy of the callback and page number, because it runs long after
    // the constructor's locals are gone.
    const auto select = [onPageSelected](qint64 page) {
        return [onPageSelected, page] {
            if (onPageSelected)
                onPageSelected(page);
        };
    };
    const auto add = [&](QWidget *item) {
        flow->addWidget(item);
        m_items.append(item);
    };
    // On page 1 the target would be 0, but the button is then disabled and drops its handler. Next
    // does the same on the last page.
    add(new PageButton(QStringLiteral("Prev"), currentPage > 1, false, select(currentPage - 1), this));
    for (const qint64 page : PaginationWindow::windowedPages(currentPage, totalPages)) {
        if (page == 0) {
            auto *gap = new ElegantLabel(kGap, this);
            gap->setObjectName(QStringLiteral("pageGap"));
            gap->setStyle(TextStyle { 14, 300, 0.25, 1.4, {} });
            gap->setColorFunction([] { return AppTheme::txtTertiary(); });
            gap->setWordWrap(false);
            gap->setContentsMargins(6, 6, 6, 6);
            add(gap);
            continue;
        }
        add(new PageButton(QString::number(page), true, page == currentPage, select(page), this));
    }
    add(new PageButton(QStringLiteral("Next"), currentPage < totalPages, false, select(currentPage + 1), this));
}

// Anything in m_items that is not a PageButton is a gap, so page 1 of 20 reads Prev, 1, 2, 3, …,
// 20, Next.
QStringList PaginationFooter::labels() const
{
    QStringList out;
    for (QWidget *item : m_items) {
        if (auto *button = dynamic_cast<PageButton *>(item))
            out.append(button->label());
        else
            out.append(kGap);
    }
    return out;
}

KitButtonBase *PaginationFooter::button(const QString &label) const
{
    for (QWidget *item : m_items)
        if (auto *button = dynamic_cast<PageButton *>(item); button && button->label() == label)
            return button;
    return nullptr;
}

bool PaginationFooter::isButtonEnabled(const QString &label) const
{
    // An unknown label gives null, which passes through the cast and makes the answer false.
    auto *b = dynamic_cast<PageButton *>(button(label));
    return b && b->isEnabledPage();
}

bool PaginationFooter::isButtonSelected(const QString &label) const
{
    auto *b = dynamic_cast<PageButton *>(button(label));
    return b && b->isSelected();
}

QSize PaginationFooter::sizeHint() const
{
    if (m_empty)
        return { 0, 0 };
    return QWidget::sizeHint();
}
