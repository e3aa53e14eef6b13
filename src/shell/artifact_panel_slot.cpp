/*
 * Sizes a side panel, creates and discards it, and slides it open and shut as the controller's
 * state changes. The controller's signal and the setters for window width, compact mode and
 * suppression all end in sync(), which works out whether a panel is wanted, creates it on demand
 * and picks between fixed, sliding and full-pane widths. Each width change comes back through
 * resizeEvent() to placeChildren(). A closing panel lives until the slide ends, and then
 * letGoOfPanel() drops it.
 */
#include "shell/artifact_panel_slot.h"

#include "services/documents/artifact_panel_controller.h"
#include "state/floating_composer_session.h"
#include "theme/ui/kit_motion.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/artifact_panel.h"
#include "widgets/artifact_panel/artifact_panel_drag_handle.h"

#include <QResizeEvent>
#include <QVariantAnimation>
#include <algorithm>

double ArtifactPanelSlot::maxWidth(int windowWidth)
{
    const double room = std::max(0, windowWidth - kReservedWidth);
    // The floor keeps the upper bound from falling below kMinWidth, which std::clamp needs in the
    // callers. At 800 wide the room is 504 and its share 378, so the result is 430.
    return std::max<double>(kMinWidth, kMaxShare * room);
}

int ArtifactPanelSlot::panelWidth(std::optional<int> stored, int windowWidth)
{
    const double room = std::max(0, windowWidth - kReservedWidth);
    // With nothing stored, a 1280 window leaves 984 of room and 442.8 is wanted, cut to 442; a
    // stored 900 is held to the maximum of 738.
    const double wanted = stored ? double(*stored) : kDefaultShare * room;
    return int(std::clamp(wanted, double(kMinWidth), maxWidth(windowWidth)));
}

double ArtifactPanelSlot::draggedWidth(double current, double delta, int windowWidth)
{
    return std::clamp(current - delta, double(kMinWidth), maxWidth(windowWidth));
}

ArtifactPanelSlot::ArtifactPanelSlot(ArtifactPanelController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("artifactPanelSlot"));
    m_windowWidth = parent && parent->window() ? parent->window()->width() : 0;
    ArtifactPanelDragHandle::Callbacks callbacks;
    callbacks.dragStart = [this] {
        m_dragging = true;
        // Starts from the width on screen, not the stored one, so a stored width beyond the bounds
        // causes no dead travel.
        m_dragWidth = currentPanelWidth();
        m_handle->setActive(true);
    };
    callbacks.dragUpdate = [this](double delta) {
        if (!m_controller)
            return;
        // The fraction is carried here because the controller gets whole pixels: from 500, two
        // moves of -0.6 give 500.6 and 501.2, so the second one shows as 501.
        m_dragWidth = draggedWidth(m_dragWidth, delta, m_windowWidth);
        m_controller->setWidth(int(m_dragWidth));
    };
    callbacks.dragEnd = [this] {
        m_dragging = false;
        m_handle->setActive(false);
    };
    // Closing from the strip asks about unsaved changes like Close does.
    callbacks.doubleTap = [this] {
        if (m_panel)
            detachTask(m_panel->requestClose(), m_panel, "close the side panel");
    };
    m_handle = new ArtifactPanelDragHandle(std::move(callbacks), this);

    m_slide->setEasingCurve(KitMotion::easeOutCubic());
    connect(m_slide, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setFixedWidth(value.toInt()); });
    // Runs when a slide reaches its end, not on stop(), so a close reversed midway keeps its
    // panel.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            letGoOfPanel();
    });
    setFixedWidth(0);
    hide();
    if (m_controller)
        connect(m_controller, &ArtifactPanelController::changed, this, &ArtifactPanelSlot::sync);
    sync();
}

ArtifactPanelSlot::~ArtifactPanelSlot() = default;

ArtifactPanelController *ArtifactPanelSlot::controller() const
{
    return m_controller;
}

ArtifactPanel *ArtifactPanelSlot::panel() const
{
    return m_panel;
}

void ArtifactPanelSlot::setComposerSession(FloatingComposerSession *composer)
{
    // Kept for panels that sync() creates later; the one already open is told directly.
    m_composer = composer;
    if (m_panel)
        m_panel->setComposerSession(composer);
}

void ArtifactPanelSlot::setWindowWidth(int width)
{
    if (m_windowWidth == width)
        return;
    m_windowWidth = width;
    sync();
}

void ArtifactPanelSlot::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    sync();
}

void ArtifactPanelSlot::setSuppressed(bool suppressed)
{
    if (m_suppressed == suppressed)
        return;
    m_suppressed = suppressed;
    sync();
}

int ArtifactPanelSlot::currentPanelWidth() const
{
    if (m_compact)
        return width();
    return panelWidth(m_controller ? m_controller->width() : std::nullopt, m_windowWidth);
}

void ArtifactPanelSlot::sync()
{
    const bool wanted = m_controller && m_controller->isShown() && !m_suppressed;
    if (wanted && !m_panel) {
        m_panel = new ArtifactPanel(m_controller, this);
        m_panel->setComposerSession(m_composer);
        m_panel->show();
    }
    // Must be read before m_open is overwritten, or an opening would look like a plain width
    // change.
    const bool opening = wanted && !m_open;
    m_open = wanted;
    m_handle->setVisible(!m_compact);
    if (m_compact) {
        m_slide->stop();
        // Undoes the earlier setFixedWidth(), which pinned both limits and would keep the layout
        // from stretching the slot.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setVisible(wanted);
        if (!wanted)
            letGoOfPanel();
    } else {
        const int full = wanted ? ArtifactPanelDragHandle::kWidth + currentPanelWidth() : 0;
        if (wanted)
            show();
        // A drag or a new window width follows at once; opening and
        // closing slide.
        if (opening || !wanted || m_slide->state() == QAbstractAnimation::Running)
            slideTo(full);
        else
            setFixedWidth(full);
    }
    placeChildren();
    // m_covers holds the last value announced, so repeated syncs emit nothing until the answer
    // flips.
    if (m_covers != coversPage()) {
        m_covers = coversPage();
        emit coversPageChanged(m_covers);
    }
}

void ArtifactPanelSlot::slideTo(int target)
{
    // sync() can run many times during one slide; restarting towards the same target would stretch
    // it out.
    if (m_slide->state() == QAbstractAnimation::Running && m_slide->endValue().toInt() == target)
        return;
    m_slide->stop();
    const int ms = KitMotion::duration(kSlideMs);
    // No animation runs on this path, so finished never fires and a closed panel has to be
    // released here.
    if (ms <= 0 || width() == target) {
        setFixedWidth(target);
        if (!m_open)
            letGoOfPanel();
        return;
    }
    m_slide->setDuration(ms);
    // Starting at the present width lets a reversed slide turn round without a jump.
    m_slide->setStartValue(width());
    m_slide->setEndValue(target);
    m_slide->start();
}

void ArtifactPanelSlot::letGoOfPanel()
{
    hide();
    setFixedWidth(0);
    if (m_panel) {
        // Deleted later: the close may come from inside the panel's own work.
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
}

void ArtifactPanelSlot::placeChildren()
{
    // Laid out at the full width and clipped by the slot while it slides.
    if (m_compact) {
        if (m_panel) {
            m_panel->setPanelWidth(width());
            m_panel->setGeometry(0, 0, width(), height());
        }
        return;
    }
    const int panel = currentPanelWidth();
    m_handle->setGeometry(0, 0, ArtifactPanelDragHandle::kWidth, height());
    if (m_panel) {
        m_panel->setPanelWidth(panel);
        m_panel->setGeometry(ArtifactPanelDragHandle::kWidth, 0, panel, height());
    }
}

void ArtifactPanelSlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}
