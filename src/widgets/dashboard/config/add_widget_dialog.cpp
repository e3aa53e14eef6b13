/*
 * Builds the modal dialog for adding a widget and the icon button that opens it. The button starts
 * showAddWidgetChatModal as a detached coroutine, which creates the dialog, hands it to the modal
 * host, animates it in and then waits for the overlay's result. The dialog's body comes from a
 * process-wide builder function if one is installed, and otherwise from a plain list of the
 * presets. The onAdded callback travels from button to coroutine to dialog and runs from
 * AddWidgetDialog::done, after the close.
 */
#include "widgets/dashboard/config/add_widget_dialog.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "widgets/dashboard/tile/tile_parts.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

// Holds the one builder shared by the process, in a function-local static so that it exists by the
// first use. It starts empty, which the dialog takes as having no chat. The registrar is set up on
// the first call and hands over a function that empties the slot again.
AddWidgetChatBuilder &chatBuilderSlot()
{
    static AddWidgetChatBuilder builder;
    static const ProcessWide::Registrar reset("AddWidgetDialog.chatBuilder", [] { builder = nullptr; });
    return builder;
}

ElegantLabel *dialogText(const QString &text, qreal px, int weight, std::function<QColor()> color, QWidget *parent)
{
    auto *label = new ElegantLabel(text, TextStyle { px, weight, 0, 1.35, {} }, std::move(color), parent);
    label->setWordWrap(true);
    return label;
}

class AddWidgetMark : public QWidget
{
public:
    explicit AddWidgetMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The inset of 2 leaves an 18 by 18 box and keeps the outer half of the 1.8 px stroke
        // inside the widget.
        paintAddWidgetMark(painter, QRectF(rect()).adjusted(2, 2, -2, -2), AppTheme::accent());
    }
};

// Without the chat: the prompts the user could start from.
QWidget *presetsAlone(const AddWidgetChatSetup &setup, QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *column = kit::columnLayout(body, { 0, 8, 0, 8 });
    column->addWidget(dialogText(
        setup.hintText, 14, 400, [] { return AppTheme::txtSecondary(); }, body));
    for (const InteractionPreset &preset : setup.presets)
        column->addWidget(dialogText(
            preset.label, 14, 500, [] { return AppTheme::txtPrimary(); }, body));
    // The stretch takes up the spare height, so the texts stay together at the top.
    column->addStretch(1);
    return body;
}

} // namespace

void setAddWidgetChatBuilder(AddWidgetChatBuilder builder)
{
    chatBuilderSlot() = std::move(builder);
}

QList<InteractionPreset> addWidgetPresets()
{
    const std::pair<const char *, const char *> presets[] = {
        { "add_widget_supplier", "Watch my supplier Harlow Grain for pricing changes" },
        { "add_widget_competitor", "Keep an eye on what Pinecrest Stores is doing this week" },
        { "add_widget_metric", "Track my daily egg collection across all sheds" },
    };
    QList<InteractionPreset> out;
    for (const auto &[id, label] : presets) {
        InteractionPreset preset;
        preset.id = QString::fromLatin1(id);
        preset.label = QString::fromUtf8(label);
        preset.prompt = preset.label + QLatin1Char('.');
        out.append(preset);
    }
    return out;
}

// Every length but the stroke width scales with the box: at 18 px the corner radius is about 4 and
// each arm of the plus about 4.3. The painter's state is saved and restored, so the caller's pen,
// brush and hints survive.
void paintAddWidgetMark(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, box.width() * 0.22, box.width() * 0.22);
    const QPointF c = box.center();
    const qreal arm = box.width() * 0.24;
    painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    painter.restore();
}

AddWidgetDialog::AddWidgetDialog(std::function<void()> onAdded, QWidget *parent)
    : QWidget(parent)
    , m_onAdded(std::move(onAdded))
{
    setAccessibleName(QStringLiteral("Add a widget"));
    auto *column = kit::columnLayout(this, { 20, 16, 20, 16 }, 12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new AddWidgetMark(this));
    header->addWidget(dialogText(
                          QStringLiteral("Add a widget"), 18, 700, [] { return AppTheme::txtPrimary(); }, this),
        1);
    auto *close = new tileparts::GlyphButton(
        tileparts::Glyph::cross, QStringLiteral("Close"), [this] { done(); }, this);
    close->setObjectName(QStringLiteral("addWidgetClose"));
    header->addWidget(close);
    column->addLayout(header);

    const AddWidgetChatSetup setup { QString::fromUtf8(kAddWidgetHint), addWidgetPresets() };
    // The builder is looked up once, while the dialog is being built; installing another later
    // affects only dialogs created after that. It gets the dialog as the parent for the body it
    // returns.
    const AddWidgetChatBuilder &builder = chatBuilderSlot();
    m_body = builder ? builder(setup, this) : presetsAlone(setup, this);
    // The body has the column's only stretch, so it takes the height left over by header and
    // footer.
    column->addWidget(m_body, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *doneButton = new PrimaryButton(
        QStringLiteral("Done"), [this] { done(); }, this);
    doneButton->setObjectName(QStringLiteral("addWidgetDone"));
    footer->addWidget(doneButton);
    column->addLayout(footer);
}

void AddWidgetDialog::done()
{
    // Held before the close: the dialog may be gone once it has closed.
    const std::function<void()> onAdded = m_onAdded;
    closeModal(this);
    // Calling an empty std::function would throw, so the dialog may be created without a callback.
    if (onAdded)
        onAdded();
}

void AddWidgetDialog::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    // The half-pixel inset puts the 1 px border on pixel centres, where it fills one row of pixels
    // instead of blurring across two.
    const QPainterPath path = roundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14);
    painter.fillPath(path, AppTheme::bg());
    painter.setPen(QPen(AppTheme::bdrLight(), 1));
    painter.drawPath(path);
}

// Both parameters are held in the coroutine's frame, but context is a plain pointer, so it must be
// valid when the call is made. It is not used again after the overlay has been opened.
QCoro::Task<void> showAddWidgetChatModal(QWidget *context, std::function<void()> onAdded)
{
    auto *dialog = new AddWidgetDialog(std::move(onAdded));
    ModalOptions options;
    options.placement = ModalPlacement::Custom;
    options.barrierColor = QColor(0, 0, 0, 82);
    // Large overlays get a fixed size and smaller ones a share of their own, centred in both
    // cases. Example: 1000 by 700 gives a width of 720 and a height of 700 * 86 / 100 = 602,
    // placed at (140, 49).
    options.place = [](QSize overlay) {
        const int width = overlay.width() >= 900 ? 720 : overlay.width() * 94 / 100;
        const int height = overlay.height() >= 800 ? 640 : overlay.height() * 86 / 100;
        return QRect((overlay.width() - width) / 2, (overlay.height() - height) / 2, width, height);
    };
    const QPointer<ModalOverlay> overlay = ModalHost::of(context).open(context, dialog, options);
    // Without an overlay there is nothing to animate or wait for, so the task completes at once.
    if (!overlay)
        co_return;
    if (KitMotion::animationsEnabled()) {
        auto *fade = new QGraphicsOpacityEffect(dialog);
        dialog->setGraphicsEffect(fade);
        auto *opacity = new QPropertyAnimation(fade, "opacity", dialog);
        opacity->setDuration(KitMotion::duration(220));
        opacity->setEasingCurve(KitMotion::easeOutCubic());
        opacity->setStartValue(0.0);
        opacity->setEndValue(1.0);
        // Removes the effect once the fade is over, because a widget with a graphics effect is
        // painted through an offscreen image each time. Passing the dialog as context drops the
        // connection if the dialog is destroyed before the animation ends.
        QObject::connect(
            opacity, &QPropertyAnimation::finished, dialog, [dialog] { dialog->setGraphicsEffect(nullptr); });
        opacity->start(QAbstractAnimation::DeleteWhenStopped);
        // The end state is read back from the dialog, so this has to come after open. The start is
        // 98 percent of it around the same centre: 720 by 640 grows from 706 by 627.
        const QRect end = dialog->geometry();
        const QSize small = end.size() * 0.98;
        auto *grow = new QPropertyAnimation(dialog, "geometry", dialog);
        grow->setDuration(KitMotion::duration(220));
        grow->setEasingCurve(KitMotion::easeOutCubic());
        grow->setStartValue(
            QRect(QPoint(end.center().x() - small.width() / 2, end.center().y() - small.height() / 2), small));
        grow->setEndValue(end);
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Keeps the task pending while the modal is open, so a caller that awaits it resumes after the
    // close.
    co_await ModalHost::result(overlay);
}

AddWidgetEntryPoint::AddWidgetEntryPoint(std::function<void()> onAdded, QWidget *parent)
    : QWidget(parent)
    , m_onAdded(std::move(onAdded))
{
    setToolTip(QStringLiteral("Add a widget"));
    setAccessibleName(QStringLiteral("Add a widget"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A virtual call in a constructor resolves to this class's own sizeHint, so the button is
    // fixed at 32 by 32 even if a subclass overrides it.
    setFixedSize(sizeHint());
}

void AddWidgetEntryPoint::open()
{
    // Nobody awaits the dialog here, so the task is handed to detachTask. The callback is copied
    // rather than moved, which lets the button open the dialog again later.
    detachTask(showAddWidgetChatModal(this, m_onAdded), this, "add-widget dialog");
}

void AddWidgetEntryPoint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An inset of 7 leaves an 18 px mark. Its colour is the sign of keyboard focus; no frame is
    // drawn.
    paintAddWidgetMark(
        painter, QRectF(rect()).adjusted(7, 7, -7, -7), hasFocus() ? AppTheme::infoClr() : AppTheme::txtSecondary());
}

void AddWidgetEntryPoint::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release inside the button, so a press can be called off by dragging away before
    // letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void AddWidgetEntryPoint::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go to the base
    // class, which leaves them for the parent to handle.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}
