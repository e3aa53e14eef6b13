/*
 * Builds labels, gaps and layout spacing whose sizes follow the zoom. Each zoom-aware builder
 * captures the unscaled pixel value and registers a callback through Theme::followZoom that
 * computes the size afresh with scaled, so rounding never accumulates over several zoom changes.
 */
#include "pages/dashboard/dashboard_view_parts.h"

#include "theme/app_theme.h"
#include "theme/zoom_scope.h"

#include <QBoxLayout>
#include <QFont>
#include <QPointer>

namespace dashparts {

QString rgba(const QColor &color)
{
    // The alpha is written with three decimals and a point, so 0.18 becomes 0.180.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QLabel *textLabel(const QString &text, int px, int weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgba(color)));
    Theme::followZoom(label, [label, px](qreal zoom) {
        // Starts from the label's current font, so that changes made after construction, such as
        // quietLabel's letter spacing, survive a zoom.
        QFont zoomed = label->font();
        zoomed.setPixelSize(qMax(1, scaled(px, zoom)));
        label->setFont(zoomed);
    });
    return label;
}

int scaled(int px, qreal zoom)
{
    return qRound(px * zoom);
}

void zoomedLayout(QWidget *owner, QBoxLayout *layout, QMargins margins, int spacing)
{
    // The callback is registered on the owner, so the layout may be gone when it runs.
    QPointer<QBoxLayout> guarded(layout);
    Theme::followZoom(owner, [guarded, margins, spacing](qreal zoom) {
        if (!guarded)
            return;
        guarded->setContentsMargins(scaled(margins.left(), zoom), scaled(margins.top(), zoom),
            scaled(margins.right(), zoom), scaled(margins.bottom(), zoom));
        if (spacing >= 0)
            guarded->setSpacing(scaled(spacing, zoom));
    });
}

QWidget *gap(int height, QWidget *parent)
{
    auto *room = new QWidget(parent);
    room->setFixedHeight(height);
    Theme::followZoom(room, [room, height](qreal zoom) { room->setFixedHeight(scaled(height, zoom)); });
    return room;
}

void addZoomedSpacing(QWidget *owner, QBoxLayout *layout, int px)
{
    auto *spacer = new QSpacerItem(0, px, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(spacer);
    QPointer<QBoxLayout> guarded(layout);
    Theme::followZoom(owner, [guarded, spacer, px](qreal zoom) {
        if (!guarded)
            return;
        // A spacer is no QObject and cannot be guarded itself; the layout owns it, so the guard on
        // the layout stands for both. The spacer must therefore stay in that layout. The new size
        // takes effect once the layout is invalidated.
        spacer->changeSize(0, scaled(px, zoom), QSizePolicy::Minimum, QSizePolicy::Fixed);
        guarded->invalidate();
    });
}

QLabel *quietLabel(const QString &text, QWidget *parent)
{
    QLabel *label = textLabel(text.toUpper(), 11, 500, AppTheme::txtTertiary(), parent);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    return label;
}

} // namespace dashparts
