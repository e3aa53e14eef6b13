/*
 * Shows a list of rows as a modal at the pointer and turns its closing into an optional row index.
 * showRows creates the panel, opens it through ModalHost and waits; a release over a row calls
 * closeModal with that row's index, which comes back through ModalHost::result. Painting and hit
 * testing both use rowRect, so the highlighted row is the one chosen. The position is worked out
 * from the row count alone, while the size comes from the panel.
 */
#include "theme/ui/custom_popup_menu.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/popup_placement.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <functional>

namespace {

constexpr int kMenuWidth = 180;
// Used above and below the rows; the two together are the 12 that estimatedSize adds, so they have
// to change together.
constexpr int kPadding = 6;
constexpr int kRowHeight = 40;
constexpr int kRowInset = 4;
constexpr int kRowPadding = 12;
constexpr int kIconPx = 16;
constexpr int kIconGap = 10;

QFont labelFont()
{
    return TextStyle { 13, 400, 0, 1.4, {} }.font();
}

// The window stands for the screen: the menu stays inside it.
std::function<QRect(const QSize &)> placedAtPointer(QPointer<CustomPopupPanel> panel, QPoint local, int rowCount)
{
    // Holds a QPointer, so a call after the panel is deleted yields an invalid size instead of
    // reading a dead widget.
    return [panel = std::move(panel), local, rowCount](const QSize &overlay) {
        const QSize size = panel ? panel->sizeHint() : QSize();
        return QRect(PopupPlacement::atPointer(local, overlay, CustomPopupMenu::estimatedSize(rowCount)), size);
    };
}

} // namespace

// A negative count is taken as 0. Three rows give 180 by 40 * 3 + 12 = 132, the same height as the
// panel's sizeHint.
QSize CustomPopupMenu::estimatedSize(int rowCount)
{
    return { kMenuWidth, kRowHeight * std::max(rowCount, 0) + 12 };
}

CustomPopupPanel::CustomPopupPanel(QList<CustomPopupRow> rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("customPopupMenu"));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

// Grows past 180 when a label needs it: a 150 px label with an icon takes 16 + 10 + 150 + 2 * (4 +
// 12) = 208. Fractions round up so the text keeps its full width.
QSize CustomPopupPanel::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    qreal widest = 0;
    for (const CustomPopupRow &row : m_rows) {
        const qreal icon = row.icon ? kIconPx + kIconGap : 0;
        widest = std::max(widest, icon + metrics.horizontalAdvance(row.label));
    }
    const int width = std::max(kMenuWidth, int(std::ceil(widest)) + 2 * (kRowInset + kRowPadding));
    return { width, 2 * kPadding + kRowHeight * int(m_rows.size()) };
}

QRect CustomPopupPanel::rowRect(int index) const
{
    return QRect(kRowInset, kPadding + index * kRowHeight, width() - 2 * kRowInset, kRowHeight);
}

// Gives -1 over the top and bottom padding and the side insets, which belong to no row.
int CustomPopupPanel::rowAt(QPoint pos) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowRect(i).contains(pos))
            return i;
    return -1;
}

void CustomPopupPanel::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Mouse tracking reports each small move, so the repaint waits until the row really changes.
    if (row != m_hovered) {
        m_hovered = row;
        setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CustomPopupPanel::leaveEvent(QEvent *)
{
    m_hovered = -1;
    update();
}

void CustomPopupPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted between rows too, so a release on the padding picks nothing and does not travel on
    // to the parent widget.
    event->accept();
    if (const int row = rowAt(event->position().toPoint()); row >= 0)
        closeModal(this, row);
}

void CustomPopupPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const int ms = KitMotion::duration(120);
    // m_entered lets the entry run once, however often the panel is shown. With no duration
    // m_entry stays at its initial 1 and the panel paints in full.
    if (m_entered || ms <= 0)
        return;
    m_entered = true;
    auto *entry = new QVariantAnimation(this);
    entry->setDuration(ms);
    entry->setEasingCurve(KitMotion::easeOut());
    entry->setStartValue(0.0);
    entry->setEndValue(1.0);
    connect(entry, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_entry = v.toReal();
        update();
    });
    m_entry = 0;
    entry->start(QAbstractAnimation::DeleteWhenStopped);
}

void CustomPopupPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_entry < 1) {
        // Fades in and grows from its top-left corner.
        const qreal scale = 0.95 + 0.05 * m_entry;
        p.setOpacity(m_entry);
        p.scale(scale, scale);
    }
    // Half the 0.5 px pen lies outside the path, so the inset of 0.25 keeps the border within the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.12), 0.5));
    p.setBrush(AppTheme::bgCard());
    p.drawRoundedRect(box, 10, 10);
    p.setFont(labelFont());
    for (int i = 0; i < m_rows.size(); ++i) {
        const CustomPopupRow &row = m_rows.at(i);
        const QRectF r = rowRect(i);
        if (i == m_hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::subtleOverlay(0.06));
            p.drawRoundedRect(r, 6, 6);
        }
        qreal x = r.left() + kRowPadding;
        // A row without an icon reserves no slot, so its label starts 26 px further left.
        if (row.icon) {
            Icon::paintGlyph(
                p, row.icon, row.iconColor, QRectF(x, r.center().y() - kIconPx / 2.0, kIconPx, kIconPx), kIconPx);
            x += kIconPx + kIconGap;
        }
        p.setPen(row.textColor.isValid() ? row.textColor : AppTheme::txtPrimary());
        p.drawText(QRectF(x, r.top(), r.right() - kRowPadding - x, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.label);
    }
}

QCoro::Task<std::optional<int>> CustomPopupMenu::showRows(
    QWidget *context, QList<CustomPopupRow> rows, QPoint globalPos)
{
    // Counted before the list is moved into the panel.
    const int rowCount = int(rows.size());
    auto *panel = new CustomPopupPanel(std::move(rows));
    QPointer<CustomPopupPanel> guard(panel);
    QWidget *window
        = ModalHost::instance().window() ? ModalHost::instance().window() : (context ? context->window() : nullptr);
    // Placement works in window coordinates; with neither a host window nor a context, the global
    // position is used as it is.
    const QPoint local = window ? window->mapFromGlobal(globalPos) : globalPos;
    ModalOptions options;
    options.countsForPresence = false;
    options.barrierColor = QColor(Qt::transparent);
    options.placement = ModalPlacement::Custom;
    options.place = placedAtPointer(guard, local, rowCount);
    QPointer<ModalOverlay> overlay = ModalHost::instance().open(context, panel, std::move(options));
    if (!overlay)
        co_return std::nullopt;
    const std::optional<QVariant> result = co_await ModalHost::result(overlay);
    // No result, or one that cannot be read as a number, counts as no choice.
    if (!result || !result->canConvert<int>())
        co_return std::nullopt;
    co_return result->toInt();
}
