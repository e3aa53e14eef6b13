#include "widgets/transcript/message_row_widget.h"

#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/markdown/markdown_link_router.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/chat/message_row.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>
#include <cmath>

MessageRowWidget::MessageRowWidget(std::unique_ptr<MessageRow> row, QWidget *parent)
    : QWidget(parent)
    , m_row(std::move(row))
{
    setObjectName(QStringLiteral("messageRow"));
    setMouseTracking(true);
    m_row->setRepaintRequest([this] { update(); });
    if (m_row->wantsLiveWidget())
        m_row->createLiveWidget(this);
}

MessageRowWidget::~MessageRowWidget()
{
    // The live widget is a child; the row lets go of it first so it is
    // destroyed once, with this widget.
    if (m_row)
        m_row->releaseLiveWidget();
}

void MessageRowWidget::setRow(std::unique_ptr<MessageRow> row)
{
    const QString oldBody = m_row ? m_row->bodyKey() : QString();
    const QString newBody = row->bodyKey();
    // A revision in the middle of a reveal goes on from where it stands.
    if (isRevealingBody() && newBody == oldBody)
        row->setBodyReveal(m_row->bodyReveal());
    QWidget *live = m_row ? m_row->releaseLiveWidget() : nullptr;
    const QString oldKey = m_row ? m_row->liveWidgetKey() : QString();
    if (live && row->wantsLiveWidget() && !oldKey.isEmpty() && row->liveWidgetKey() == oldKey) {
        row->adoptLiveWidget(live);
    } else {
        if (live) {
            live->hide();
            live->deleteLater(); // a notice may come from inside its own click
        }
        if (row->wantsLiveWidget())
            row->createLiveWidget(this);
    }
    if (m_row && m_row->kind() == row->kind() && m_row->message().id == row->message().id)
        row->takeOver(*m_row);
    m_row = std::move(row);
    m_row->setRepaintRequest([this] { update(); });
    if (QWidget *widget = m_row->liveWidget())
        widget->show();
    if (oldBody == MessageRow::emptyBodyKey() && !newBody.isEmpty() && newBody != oldBody && isVisible())
        revealBody();
    placeLiveWidget();
    updateGeometry();
    update();
}

bool MessageRowWidget::isRevealingBody() const
{
    return m_reveal && m_reveal->state() == QAbstractAnimation::Running;
}

void MessageRowWidget::revealBody()
{
    const int ms = KitMotion::duration(MessageRow::bodyRevealMs);
    if (ms <= 0)
        return;
    if (!m_reveal) {
        m_reveal = new QVariantAnimation(this);
        m_reveal->setStartValue(0.0);
        m_reveal->setEndValue(1.0);
        m_reveal->setEasingCurve(KitMotion::easeOut());
        connect(m_reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_row->setBodyReveal(value.toReal());
            update();
        });
    }
    m_reveal->stop();
    m_reveal->setDuration(ms);
    m_row->setBodyReveal(0);
    m_reveal->start();
}

int MessageRowWidget::heightForWidth(int width) const
{
    return int(std::ceil(m_row->layout(width)));
}

QSize MessageRowWidget::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 600;
    return { width, heightForWidth(width) };
}

void MessageRowWidget::placeLiveWidget()
{
    QWidget *widget = m_row->liveWidget();
    if (!widget || width() <= 0)
        return;
    m_row->layout(width());
    widget->setGeometry(m_row->liveWidgetGeometry());
}

void MessageRowWidget::paintEvent(QPaintEvent *event)
{
    SmoothPainter painter(this);
    m_row->layout(width());
    m_row->paint(painter, event->rect());
}

void MessageRowWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLiveWidget();
}

void MessageRowWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    setCursor(m_row->isClickableAt(pos) || !m_row->linkAt(pos).isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void MessageRowWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (const QString link = m_row->linkAt(pos); !link.isEmpty()) {
        MarkdownLinkRouter::open(link, this);
        return;
    }
    if (m_row->click(pos)) {
        // A toggle changed the row's height: the list measures it again.
        m_row->invalidateLayout();
        placeLiveWidget();
        updateGeometry();
        update();
    }
}

bool MessageRowWidget::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // A row lays its text out in the theme's colours: a theme switched
        // while it is shown lays it out again (an answer stayed in the
        // light theme's dark text on the dark background).
        m_row->invalidateLayout();
        placeLiveWidget();
        updateGeometry();
        update();
    }
    if (event->type() == QEvent::LayoutRequest) {
        // The live widget's size changed from inside (a field appeared, a
        // text was set after it was measured): measure the row again, or
        // the widget stays at its old height and squeezes its content.
        m_row->invalidateLayout();
        placeLiveWidget();
        updateGeometry();
        update();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = m_row->toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), kit::plainToolTip(tip), this);
        return true;
    }
    return QWidget::event(event);
}
