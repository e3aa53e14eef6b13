/*
 * Swaps the application's widget for an update screen once the service says an update is required.
 * The gate keeps both in a stacked layout and creates the screen when it is first needed. The
 * screen builds its widgets once; after that, its sync sets their texts and visibility from the
 * service's current update and progress, so the result is the same whichever signal led there. The
 * button starts the service's update task, and changes in progress come back through a signal.
 */
#include "widgets/update/force_update_gate.h"

#include "services/update/update_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/update/update_progress_card.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <functional>

namespace {
// The 64 × 64 accent tile with the version icon in white.
class VersionTile : public QWidget
{
public:
    explicit VersionTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(AppTheme::accentRgb));
        gradient.setColorAt(1, QColor::fromRgba(AppTheme::accentDeepRgb));
        painter.fillPath(roundedRectPath(QRectF(rect()), 16), gradient);
        // The 28-pixel icon is centred in the 64-pixel tile: (64 - 28) / 2 = 18.
        painter.drawPixmap(
            18, 18, ShellLook::svgIcon(QStringLiteral("assets/icons/version.svg"), 28, Qt::white, devicePixelRatioF()));
    }
};

class RoundedBox : public QWidget
{
public:
    explicit RoundedBox(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        // A one-pixel pen straddles its path, so the path is pulled in by half a pixel; otherwise
        // the outer half of the border would be clipped at the widget's edge.
        const QPainterPath path = roundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
        painter.fillPath(path, AppTheme::bgCard());
        painter.setPen(QPen(AppTheme::bdrLight(), 1));
        painter.drawPath(path);
    }
};

ElegantLabel *centredText(const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    auto *label = new ElegantLabel(QString(), style, std::move(color), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}
} // namespace

ForceUpdateBlocker::ForceUpdateBlocker(UpdateService *service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("forceUpdateBlocker"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, which lets the stretches centre the column, and it
    // scrolls when the notes make it taller than the window.
    scroll->setWidgetResizable(true);
    // The scroll area and its page stay see-through so that the colour filled in paintEvent shows
    // behind the content.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    auto *page = new QWidget(scroll);
    auto *centre = kit::columnLayout(page, { 32, 48, 32, 48 });
    centre->addStretch(1);
    auto *column = new QWidget(page);
    column->setMaximumWidth(480);
    column->setMinimumWidth(280);
    auto *items = kit::columnLayout(column, { 0, 0, 0, 0 }, 0);
    items->addWidget(new VersionTile(column), 0, Qt::AlignHCenter);
    items->addSpacing(24);
    auto *title = centredText(
        TextStyle { 20, 600, 0, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, column);
    title->setObjectName(QStringLiteral("forceUpdateTitle"));
    title->setText(QStringLiteral("A required update is available"));
    items->addWidget(title);
    items->addSpacing(12);
    m_message = centredText(
        TextStyle { 15, 400, 0, 1.5, {} }, [] { return AppTheme::txtSecondary(); }, column);
    m_message->setObjectName(QStringLiteral("forceUpdateMessage"));
    items->addWidget(m_message);
    items->addSpacing(20);

    m_notesBox = new RoundedBox(column);
    auto *notesLayout = kit::columnLayout(m_notesBox, { 16, 14, 16, 14 });
    m_notes = centredText(
        TextStyle { 13, 400, 0, 1.5, {} }, [] { return AppTheme::txtPrimary(); }, m_notesBox);
    m_notes->setObjectName(QStringLiteral("forceUpdateNotes"));
    notesLayout->addWidget(m_notes);
    items->addWidget(m_notesBox);
    items->addSpacing(24);

    m_check = new PrimaryButton(QStringLiteral("Check for Update"), {}, column);
    m_check->setObjectName(QStringLiteral("forceUpdateCheck"));
    // The handler holds a weak pointer, so a click after the service is destroyed does nothing.
    QPointer<UpdateService> updates = m_service;
    m_check->setOnPressed([updates] {
        if (updates)
            detachTask(updates->triggerDesktopUpdate(), updates, "updating");
    });
    items->addWidget(m_check, 0, Qt::AlignHCenter);
    items->addSpacing(12);

    m_manual = centredText(
        TextStyle { 13, 400, 0, 1.5, {} }, [] { return AppTheme::txtTertiary(); }, column);
    m_manual->setObjectName(QStringLiteral("forceUpdateManual"));
    m_manual->setText(QStringLiteral("I can't install this update by myself. Please download the new version of "
                                     "Dunmir Tavo from its download page."));
    items->addWidget(m_manual);

    m_progressBox = new RoundedBox(column);
    auto *progressLayout = kit::columnLayout(m_progressBox, { 16, 14, 16, 16 });
    m_progress = new UpdateProgressBody(UpdateProgressBody::Actions::on(updates, false), m_progressBox);
    progressLayout->addWidget(m_progress);
    items->addSpacing(8);
    items->addWidget(m_progressBox);

    // The column takes up to four sixths of the row within its limits of 280 and 480. A row 600
    // wide gives it about 400; from 720 on it stays at 480 and the side stretches take the rest.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column, 4);
    row->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    scroll->setWidget(page);

    if (m_service) {
        connect(m_service, &UpdateService::availableUpdateChanged, this, &ForceUpdateBlocker::sync);
        connect(m_service, &UpdateService::progressChanged, this, &ForceUpdateBlocker::sync);
    }
    // The signals report later changes only, so the state that already holds is read here.
    sync();
}

// A missing version and an empty one both give the general sentence. With "2.4.0" the text begins
// "Version 2.4.0 includes critical improvements."
QString ForceUpdateBlocker::messageFor(const std::optional<QString> &version)
{
    if (version && !version->isEmpty())
        return QStringLiteral("Version ") + *version
            + QStringLiteral(" includes critical improvements. Please update to keep using Dunmir Tavo.");
    return QStringLiteral("This version is no longer supported. Please update to keep using Dunmir Tavo.");
}

// Reads everything afresh from the service and copes with a null one, which counts as no update
// and idle progress.
void ForceUpdateBlocker::sync()
{
    const std::optional<UpdateInfo> update = m_service ? m_service->availableUpdate() : std::nullopt;
    m_message->setText(messageFor(update ? std::optional<QString>(update->version) : std::nullopt));
    // Trimming makes notes of blanks alone count as empty, so no empty box is shown for them.
    const QString notes = update && update->notes ? update->notes->trimmed() : QString();
    m_notes->setText(notes);
    m_notesBox->setVisible(!notes.isEmpty());
    const bool canDownload = update && update->descriptor;
    // The manual note needs a known update that has no descriptor. With no update at all it stays
    // hidden, since there is nothing yet to download by hand.
    m_manual->setVisible(update && !canDownload);

    const UpdateProgress progress = m_service ? m_service->progress() : UpdateProgress::idle();
    // An error counts as following too, so the failure stays on screen in the progress body
    // instead of vanishing behind the button.
    const bool following = progress.phase == UpdatePhase::Downloading || progress.phase == UpdatePhase::ReadyToInstall
        || progress.phase == UpdatePhase::Error;
    m_progressBox->setVisible(following);
    if (following)
        m_progress->setProgress(progress, update ? std::optional<QString>(update->version) : std::nullopt);
    // Once a download runs, the progress body carries the next step.
    m_check->setVisible(!following);
}

void ForceUpdateBlocker::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
}

ForceUpdateGate::ForceUpdateGate(QWidget *child, UpdateService *service, QWidget *parent)
    : QWidget(parent)
    , m_service(service ? service : &UpdateService::instance())
    , m_child(child)
{
    setObjectName(QStringLiteral("forceUpdateGate"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The layout takes the child under this widget, and as the first one added it becomes the
    // current page.
    m_stack->addWidget(child);
    connect(m_service, &UpdateService::forceUpdateRequiredChanged, this, &ForceUpdateGate::sync);
    // The requirement may already hold before the connection is made, in which case the blocker
    // goes up at once.
    sync();
}

bool ForceUpdateGate::isBlocking() const
{
    return m_blocker && m_stack->currentWidget() == m_blocker;
}

// Works in one direction: when no update is required it returns without touching the stack, so a
// blocker already on show stays there.
void ForceUpdateGate::sync()
{
    if (!m_service || !m_service->forceUpdateRequired())
        return;
    // Built on the first requirement and reused after that, so a repeated signal adds no second
    // page. The child stays in the stack, hidden but alive.
    if (!m_blocker) {
        m_blocker = new ForceUpdateBlocker(m_service, this);
        m_stack->addWidget(m_blocker);
    }
    m_stack->setCurrentWidget(m_blocker);
}
