/*
 * Shows a modal sheet where the user drags the dashboard's visible widgets into a new order. The
 * constructor copies the model's visible widgets into m_draft; a drag makes ReorderableRows emit
 * moved, moveDraft changes the draft and rebuildRows draws the rows again from it. The model hears
 * of the new order when save() sends the draft's ids in a detached task. While that task runs,
 * m_saving turns away moves, cancel and a second save. The value given to closeModal becomes the
 * result of showReorderWidgetsSheet.
 */
#include "widgets/dashboard/config/reorder_widgets_sheet.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "view_models/dashboard_config_view_model.h"
#include "widgets/dashboard/config/layout_rows.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {

const QString kSaveOrderFallback = QStringLiteral("Couldn't save order");

ElegantLabel *sheetText(const QString &text, qreal px, int weight, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, TextStyle { px, weight, 0, 1.35, {} }, std::move(color), parent);
}

// The sheet's surface: rounded top corners and the small grab bar.
class ReorderSheetSurface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        QPainterPath path;
        // The box reaches 16 px below the widget, so the lower rounded corners are clipped away
        // and the bottom edge looks square.
        const QRectF box = QRectF(rect()).adjusted(0, 0, 0, 16);
        path.addRoundedRect(box, 16, 16);
        painter.fillPath(path, AppTheme::bg());
        paintFilledRoundedRect(painter, QRectF(width() / 2.0 - 18, 8, 36, 4), AppTheme::bdrStrong(), 2);
    }
};

} // namespace

// A null model gives an empty draft. The scroll area and the notice for an empty dashboard are
// both built, and which one shows is settled here once, as moves do not change the draft's length.
ReorderWidgetsSheet::ReorderWidgetsSheet(
    DashboardConfigViewModel *model, QHash<QString, QString> titles, QWidget *context, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_titles(std::move(titles))
    , m_context(context)
    , m_draft(model ? model->visibleCustomizations() : QList<WidgetCustomization>())
{
    auto *surface = new ReorderSheetSurface(this);
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    outer->addWidget(surface);

    auto *column = kit::columnLayout(surface, { 20, 24, 20, 16 }, 12);

    auto *header = new QHBoxLayout;
    auto *headings = new QVBoxLayout;
    headings->setSpacing(2);
    headings->addWidget(sheetText(
        QStringLiteral("Reorder widgets"), 18, 700, [] { return AppTheme::txtPrimary(); }, surface));
    headings->addWidget(sheetText(
        QStringLiteral("Drag the handle to reorder"), 13, 400, [] { return AppTheme::txtSecondary(); }, surface));
    header->addLayout(headings, 1);
    m_cancel = new TextActionButton(
        QStringLiteral("Cancel"), [this] { cancel(); }, surface);
    m_save = new CleanButton(
        QStringLiteral("Save"), CleanButtonVariant::Primary, [this] { save(); }, surface);
    header->addWidget(m_cancel);
    header->addWidget(m_save);
    column->addLayout(header);

    auto *scroll = new QScrollArea(surface);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *holder = new QWidget(scroll);
    auto *holderColumn = kit::columnLayout(holder, { 0, 0, 0, 0 });
    m_rows = new ReorderableRows(holder);
    holderColumn->addWidget(m_rows);
    holderColumn->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    auto *empty = sheetText(
        QStringLiteral("Your dashboard is empty. Add widgets first."), 14, 400, [] { return AppTheme::txtSecondary(); },
        surface);
    empty->setAlignment(Qt::AlignCenter);
    m_empty = empty;
    column->addWidget(m_empty, 1);
    scroll->setVisible(!m_draft.isEmpty());
    m_empty->setVisible(m_draft.isEmpty());

    connect(m_rows, &ReorderableRows::moved, this, &ReorderWidgetsSheet::moveDraft);
    rebuildRows();
    // The sheet itself can hold the focus, so keyPressEvent works before a row or button is
    // chosen.
    setFocusPolicy(Qt::StrongFocus);
}

QStringList ReorderWidgetsSheet::draftShapeIds() const
{
    QStringList ids;
    for (const WidgetCustomization &entry : m_draft)
        ids.append(entry.shapeId);
    return ids;
}

QStringList ReorderWidgetsSheet::shownTitles() const
{
    QStringList titles;
    // An id without a title is shown as the id itself.
    for (const QString &id : draftShapeIds())
        titles.append(m_titles.value(id, id));
    return titles;
}

void ReorderWidgetsSheet::rebuildRows()
{
    QList<QWidget *> contents;
    for (const QString &title : shownTitles()) {
        // The labels have no parent yet; setRows puts them into rows, which take ownership.
        auto *label = sheetText(
            title, 14, 500, [] { return AppTheme::txtPrimary(); }, nullptr);
        label->setObjectName(QStringLiteral("reorderTitle"));
        contents.append(label);
    }
    m_rows->setRows(contents);
}

// `to` is a slot counted with the moved row still in its place, so the draft's size is a valid
// value and means the end. With A B C D, from 0 and to 3, takeAt leaves B C D, `at` becomes 2 and
// the result is B C A D.
void ReorderWidgetsSheet::moveDraft(int from, int to)
{
    if (m_saving || from < 0 || from >= m_draft.size() || to < 0 || to > m_draft.size())
        return;
    const WidgetCustomization moving = m_draft.takeAt(from);
    const int at = to > from ? to - 1 : to;
    m_draft.insert(at, moving);
    rebuildRows();
    // The rebuild replaced the row that had the focus. Its successor gets it, so Alt+Up or
    // Alt+Down can be pressed again to move the same widget on.
    if (QWidget *row = m_rows->row(at))
        row->setFocus(Qt::OtherFocusReason);
}

void ReorderWidgetsSheet::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setLoading(saving);
    m_cancel->setOnPressed(saving ? std::function<void()>() : [this] { cancel(); });
}

void ReorderWidgetsSheet::save()
{
    if (m_saving || !m_model)
        return;
    setSaving(true);
    detachTask(m_model->reorderVisible(draftShapeIds()), this, "reorder widgets", [this](bool saved) {
        setSaving(false);
        // The model and the context are guarded pointers and are tested again here, since either
        // may have gone while the request ran. The notice goes on the context because the sheet
        // closes after a refusal too.
        if (!saved && m_context) {
            const std::optional<QString> error = m_model ? m_model->error() : std::nullopt;
            showError(m_context, error.value_or(kSaveOrderFallback));
        }
        emit finished(saved);
        closeModal(this, QVariant(saved));
    });
}

void ReorderWidgetsSheet::cancel()
{
    if (m_saving)
        return;
    emit finished(false);
    closeModal(this, QVariant(false));
}

void ReorderWidgetsSheet::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        save();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Other keys go to the base class, so the usual handling goes on for them.
    QWidget::keyPressEvent(event);
}

QCoro::Task<bool> showReorderWidgetsSheet(
    QWidget *context, DashboardConfigViewModel *model, QHash<QString, QString> titlesByShapeId)
{
    auto *sheet = new ReorderWidgetsSheet(model, std::move(titlesByShapeId), context);
    ModalOptions options;
    options.placement = ModalPlacement::Custom;
    options.place = [](QSize overlay) {
        // An overlay of 1000 by 800 gives a sheet 720 wide and 600 high at x 140, y 200: centred,
        // and resting on the bottom edge.
        const int height = overlay.height() * 3 / 4;
        const int width = std::min(overlay.width(), 720);
        return QRect((overlay.width() - width) / 2, overlay.height() - height, width, height);
    };
    // The guard lets the callback outlive the sheet; once the sheet is gone, closing is allowed.
    options.canClose = [guard = QPointer(sheet)] { return !guard || !guard->isSaving(); };
    const QPointer<ModalOverlay> overlay = ModalHost::of(context).open(context, sheet, options);
    if (!overlay)
        co_return false;
    sheet->setFocus(Qt::OtherFocusReason);
    const std::optional<QVariant> result = co_await ModalHost::result(overlay);
    // A sheet dismissed without a value counts as not saved.
    co_return result && result->toBool();
}
