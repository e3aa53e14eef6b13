/*
 * Shows how far an app update has come, in a small card laid over its parent widget. Each signal
 * from the update service leads to sync(), which reads the current progress, hides the card or
 * hands the progress to the body, then places, shows and raises the card. The body turns a phase
 * into title, bar, detail line and button. Clicks travel the other way, through the callbacks in
 * Actions to the service. The bar keeps its own target and shown values, so it can glide between
 * reports.
 */
#include "widgets/update/update_progress_card.h"

#include "services/update/update_service.h"
#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

DownloadProgressBar::DownloadProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("updateProgressBar"));
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
}

// No fraction counts as 0, and values outside 0 to 1 are clamped. The test is against the target,
// not the shown value, so a repeated report of 0.5 in the middle of a glide to 0.5 doesn't restart
// the animation.
void DownloadProgressBar::setFraction(std::optional<double> fraction)
{
    const double target = std::clamp(fraction.value_or(0.0), 0.0, 1.0);
    if (target == m_target)
        return;
    m_target = target;
    m_animation->stop();
    const int duration = KitMotion::duration(100);
    // With no motion there is no valueChanged to wait for, so the shown value jumps to the target
    // here and asks for its own repaint.
    if (duration == 0) {
        m_shown = target;
        update();
        return;
    }
    m_animation->setDuration(duration);
    // Starting from what is on screen keeps the fill from jumping when a glide is cut short: a
    // move from 0.2 to 0.6 stopped at 0.4 by a report of 0.8 goes on from 0.4.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(target);
    m_animation->start();
}

void DownloadProgressBar::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QRectF track(rect());
    painter.fillPath(roundedRectPath(track, 2), AppTheme::withOpacity(AppTheme::txtSecondary(), 0.15));
    if (m_shown <= 0)
        return;
    // The fill is a share of the track: 200 px wide at 0.25 gives a 50 px fill.
    const QRectF fill(track.left(), track.top(), track.width() * m_shown, track.height());
    // The gradient spans the fill and not the track, so both end colours show however short the
    // fill is.
    QLinearGradient gradient(fill.topLeft(), fill.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(AppTheme::accentRgb));
    gradient.setColorAt(1, QColor::fromRgba(AppTheme::accentDeepRgb));
    const QPainterPath fillPath = roundedRectPath(fill, 2);
    painter.fillPath(fillPath, gradient);
}

namespace {
class Monogram : public QWidget
{
public:
    explicit Monogram(int size, QWidget *parent)
        : QWidget(parent)
        , m_size(size)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The icon is rendered for the screen's pixel ratio at paint time, so it stays sharp if
        // the widget moves to a screen with another scale.
        painter.drawPixmap(0, 0,
            ShellLook::svgIcon(
                QStringLiteral("assets/dunmir/monogram.svg"), m_size, ShellLook::accent(), devicePixelRatioF()));
    }

private:
    int m_size;
};
} // namespace

// Each callback holds a QPointer copy and tests it when clicked, because the service may be
// destroyed while the buttons still exist. Without dismissable, dismiss stays an empty function,
// which setProgress() reads as "no close control".
UpdateProgressBody::Actions UpdateProgressBody::Actions::on(QPointer<UpdateService> updates, bool dismissable)
{
    Actions actions;
    actions.restart = [updates] {
        if (updates)
            detachTask(updates->restartToUpdate(), updates, "restarting to update");
    };
    actions.retry = [updates] {
        if (updates)
            detachTask(updates->startDownloadAndPrepare(), updates, "downloading the update");
    };
    if (dismissable) {
        actions.dismiss = [updates] {
            if (updates)
                updates->dismissProgress();
        };
    }
    return actions;
}

// Builds the rows with empty texts and a button without a callback; setProgress() must run before
// the body says anything.
UpdateProgressBody::UpdateProgressBody(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("updateProgressBody"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new Monogram(20, this), 0, Qt::AlignVCenter);
    m_title = new ElegantLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("updateProgressTitle"));
    m_title->setStyle(TextStyle { 14, 600, 0, 1.3, {} });
    m_title->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_title->setMaxLines(2);
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    m_close = new ChromeIconButton(this);
    m_close->setObjectName(QStringLiteral("updateProgressClose"));
    m_close->setGlyph(ShellLook::Glyph::Close);
    m_close->setBoxSize(24);
    m_close->setIconSize(14);
    connect(m_close, &ChromeIconButton::clicked, this, [this] {
        if (m_actions.dismiss)
            m_actions.dismiss();
    });
    titleRow->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    m_bar = new DownloadProgressBar(this);
    column->addWidget(m_bar);
    m_detail = new ElegantLabel(QString(), this);
    m_detail->setObjectName(QStringLiteral("updateProgressDetail"));
    m_detail->setColorFunction([] { return AppTheme::txtSecondary(); });
    column->addWidget(m_detail);
    m_action = new PrimaryButton(QString(), {}, this);
    m_action->setObjectName(QStringLiteral("updateProgressAction"));
    m_action->setHeight(38);
    m_action->setPadding(QMargins(18, 8, 18, 8));
    column->addWidget(m_action, 0, Qt::AlignLeft);
}

// The version matters only while downloading, and a missing or empty one gives the general
// wording. Idle and Installing have no title and return an empty string.
QString UpdateProgressBody::titleFor(const UpdateProgress &progress, const std::optional<QString> &version)
{
    switch (progress.phase) {
    case UpdatePhase::ReadyToInstall:
        return QStringLiteral("Update ready");
    case UpdatePhase::Error:
        return QStringLiteral("Update failed");
    case UpdatePhase::Downloading:
        return version && !version->isEmpty() ? QStringLiteral("Downloading Dunmir Tavo ") + *version
                                              : QStringLiteral("Downloading update");
    case UpdatePhase::Idle:
    case UpdatePhase::Installing:
        break;
    }
    return {};
}

// Rounds to the nearest whole percent: 0.426 gives "43%", and 0.996 already gives "100%" before
// the download is complete.
QString UpdateProgressBody::percentText(std::optional<double> fraction)
{
    const double f = std::clamp(fraction.value_or(0.0), 0.0, 1.0);
    return QString::number(std::lround(f * 100)) + QLatin1Char('%');
}

void UpdateProgressBody::setProgress(const UpdateProgress &progress, const std::optional<QString> &version)
{
    m_title->setText(titleFor(progress, version));
    const bool downloading = progress.phase == UpdatePhase::Downloading;
    const bool ready = progress.phase == UpdatePhase::ReadyToInstall;
    const bool failed = progress.phase == UpdatePhase::Error;
    // A running download can't be dismissed from here; the close control needs a finished or
    // failed phase and a dismiss callback.
    m_close->setVisible((ready || failed) && bool(m_actions.dismiss));
    m_bar->setVisible(downloading);
    // Outside the download the bar is hidden and keeps its last fraction.
    if (downloading)
        m_bar->setFraction(progress.fraction);
    if (downloading) {
        m_detail->setStyle(TextStyle { 12, 300, 0, 1.4, {} });
        m_detail->setText(percentText(progress.fraction));
    } else {
        m_detail->setStyle(TextStyle { 13, 400, 0, 1.45, {} });
        m_detail->setText(ready ? QStringLiteral("Restart to finish updating.")
                                : progress.message.value_or(QStringLiteral("Something went wrong.")));
    }
    // In the remaining phases the text set above may be the failure wording, so hiding the row is
    // what keeps it off the screen.
    m_detail->setVisible(downloading || ready || failed);
    // The button changes only with the phase, so the stream of download reports leaves it alone.
    // m_phase starts empty, which makes the first call set the button up whatever the phase is.
    if (m_phase != progress.phase) {
        m_phase = progress.phase;
        m_action->setVisible(ready || failed);
        m_action->setText(ready ? QStringLiteral("Restart to update") : QStringLiteral("Try again"));
        m_action->setOnPressed(ready ? m_actions.restart : m_actions.retry);
    }
}

// A null service means the shared instance. The last sync() picks up a download that was already
// running before the signals were connected.
UpdateProgressCard::UpdateProgressCard(UpdateService *service, QWidget *parent)
    : QWidget(parent)
    , m_service(service ? service : &UpdateService::instance())
{
    setObjectName(QStringLiteral("updateProgressCard"));
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    m_card = new ElegantCard(this);
    m_card->setElevation(ElegantElevation::Lifted);
    m_card->setRadius(12);
    m_card->setPadding(QMargins(16, 14, 14, 16));
    layout->addWidget(m_card);
    m_body = new UpdateProgressBody(UpdateProgressBody::Actions::on(m_service, true), m_card);
    m_card->contentLayout()->addWidget(m_body);
    // The card sits outside any layout of its parent, so it has to watch the parent's resize
    // events to keep its corner.
    if (parent)
        parent->installEventFilter(this);
    connect(m_service, &UpdateService::progressChanged, this, &UpdateProgressCard::sync);
    connect(m_service, &UpdateService::availableUpdateChanged, this, &UpdateProgressCard::sync);
    sync();
}

QRect UpdateProgressCard::placementIn(const QSize &size) const
{
    const QMargins room = BoxPainter::shadowMargins(shadowFor(ElegantElevation::Lifted));
    // A quarter of the parent, held between 280 and 340, plus room for the shadow: 1000 px gives
    // 280, 1200 gives 300 and 1600 gives 340. For 1200 the right shadow margin cancels out in the
    // returned x, so the box itself ends at 1184.
    const int width = std::clamp(size.width() / 4, 280, 340) + room.left() + room.right();
    // A row hidden or shown just now (the action button between phases)
    // has only invalidated the layouts; measure what they hold now.
    m_body->layout()->activate();
    // The layouts are activated from the inside out, since each outer one measures the one within
    // it.
    m_card->layout()->activate();
    layout()->activate();
    // Texts wrap, so the height has to be asked for at the chosen width.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // The offsets are to the card's box; its shadow room lies outside them.
    return { size.width() - 16 - width + room.right(), size.height() - 80 - height + room.bottom(), width, height };
}

void UpdateProgressCard::sync()
{
    // A service that is gone reads as idle. The unchecked use of m_service further down relies on
    // idle() being none of the shown phases.
    const UpdateProgress progress = m_service ? m_service->progress() : UpdateProgress::idle();
    const bool shown = progress.phase == UpdatePhase::Downloading || progress.phase == UpdatePhase::ReadyToInstall
        || progress.phase == UpdatePhase::Error;
    if (!shown) {
        hide();
        return;
    }
    const std::optional<UpdateInfo> update = m_service->availableUpdate();
    m_body->setProgress(progress, update ? std::optional<QString>(update->version) : std::nullopt);
    // Placing comes after setProgress(), because the new texts and rows decide the height, and
    // before show(), so the card doesn't appear at its old spot.
    place();
    show();
    raise();
}

void UpdateProgressCard::place()
{
    if (parentWidget())
        setGeometry(placementIn(parentWidget()->size()));
}

// A hidden card is skipped because sync() places it again before showing it. The event is passed
// on, so the parent still handles its own resize.
bool UpdateProgressCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}
