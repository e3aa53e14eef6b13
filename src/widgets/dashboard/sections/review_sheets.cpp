/*
 * Two modal sheets that each ask the user for a decision, send it to a service where needed and
 * close with the result. Buttons and the Enter key lead to startCall, which sets the busy flag,
 * and then runCall awaits the request; acknowledging a tracker skips both. Success goes to
 * finishWith, which emits the decision and closes the modal with the enum as an int, while a
 * failure clears the flag and shows an error line. refresh turns the flags into what is seen and
 * what can be pressed, so it must follow a change to them that leaves the sheet open. The show
 * functions at the end turn the int back into the enum.
 */
#include "widgets/dashboard/sections/review_sheets.h"

#include "services/memory_review_api.h"
#include "services/tracking_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/dashboard/sections/section_parts.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Whether the call went through; any failure of it is a no.
QCoro::Task<bool> succeeded(QCoro::Task<void> call)
{
    // With the exception turned into a value, runCall has a single way back from its wait, and
    // there it checks that the sheet still exists.
    try {
        co_await std::move(call);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

// QRgb has the alpha byte first, so the leading FF makes both colours opaque.
constexpr QRgb kWarning = 0xFFCA5D00;
constexpr QRgb kFocusOrange = 0xFFD97548;

const TextStyle kSheetTitle { 16, 600, 0, 1.35, {} };
const TextStyle kSheetBody { 14, 400, 0, 1.5, {} };
const TextStyle kSheetSmall { 12, 400, 0, 1.35, {} };

std::function<QColor()> secondaryText()
{
    // A function and not a colour: the theme is read at each call, not once when the widget is
    // built.
    return [] { return AppTheme::txtSecondary(); };
}

std::function<QColor()> primaryText()
{
    return [] { return AppTheme::txtPrimary(); };
}

// The white ring a primary button shows instead of its label while busy.
void setPrimaryBusy(PrimaryButton *button, const QString &label, bool busy)
{
    // The ring is found by its object name, so the button itself tells whether one is there, and a
    // repeated busy call adds no second ring.
    auto *ring = button->findChild<SpinnerMark *>(QStringLiteral("sheet-busy-ring"));
    if (busy && !ring) {
        ring = new SpinnerMark(Qt::white, 16, button);
        ring->setObjectName(QStringLiteral("sheet-busy-ring"));
        // Centred by the button's present size: on a 100 by 40 button the 16 pixel ring sits at
        // (42, 12).
        ring->move((button->width() - 16) / 2, (button->height() - 16) / 2);
        ring->show();
    } else if (!busy && ring) {
        // Deleted at once, not later, so that the next busy call does not find the old ring by
        // name.
        delete ring;
    }
    button->setText(busy ? QString() : label);
}

void setTextButton(TextActionButton *button, bool busy, std::function<void()> action)
{
    // Busy swaps the action for an empty one; the refresh after the call puts the real one back.
    button->setOnPressed(busy ? std::function<void()>() : std::move(action));
}

// The last error in a faint red box with a monospaced text.
class LastErrorBox : public QWidget
{
public:
    explicit LastErrorBox(const QString &error, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("tracking-last-error"));
        auto *column = kit::columnLayout(this, { 10, 8, 10, 8 });
        auto *label = sectionLabel(QStringLiteral("Last error: ") + error, kSheetSmall, primaryText(), 0);
        label->setMonospace(true);
        column->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::withOpacity(AppTheme::error(), 0.07),
            AppTheme::withOpacity(AppTheme::error(), 0.35), 6);
    }
};

ElegantTextFieldLook memoryEditorLook()
{
    ElegantTextFieldLook look = ElegantTextFieldLook::kit();
    look.focused.color = [] { return QColor::fromRgba(kFocusOrange); };
    look.floatingLabel = false;
    return look;
}

} // namespace

// The client is held by reference and must outlive the sheet. m_editor stays null until the user
// first edits.
MemoryReviewSheet::MemoryReviewSheet(DioClient &http, QString pendingActionId, QString title, QString memoryText,
    std::optional<QString> subjectName, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_id(std::move(pendingActionId))
    , m_memoryText(std::move(memoryText))
{
    setObjectName(QStringLiteral("memory-review-sheet"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    // A subject of blanks counts as none. "Invoices" gives "Invoices · From our chats".
    const QString subject = subjectName.value_or(QString()).trimmed();
    const QString origin
        = subject.isEmpty() ? QStringLiteral("From our chats") : subject + QStringLiteral(" · From our chats");
    auto *originLine = sectionLabel(origin, kSheetSmall, secondaryText());
    originLine->setObjectName(QStringLiteral("memory-origin"));
    column->addWidget(originLine);
    column->addWidget(sectionLabel(title, kSheetTitle, primaryText(), 0));
    m_memory = sectionLabel(m_memoryText, kSheetBody, primaryText(), 0);
    m_memory->setObjectName(QStringLiteral("memory-text"));
    column->addWidget(m_memory);
    m_errorLine = sectionLabel(
        QString(), kSheetSmall, [] { return QColor::fromRgba(kWarning); }, 0);
    m_errorLine->setObjectName(QStringLiteral("sheet-error"));
    column->addWidget(m_errorLine);
    auto *actions = new QHBoxLayout;
    m_discard = new TextActionButton(QStringLiteral("Discard"), [this] { discard(); });
    m_discard->setHoverColor(AppTheme::withOpacity(AppTheme::error(), 0.10));
    m_discard->setPressedColor(AppTheme::withOpacity(AppTheme::error(), 0.18));
    m_edit = new TextActionButton(QStringLiteral("Edit"), [this] { toggleEditing(); });
    m_cancel = new TextActionButton(QStringLiteral("Cancel"), [this] { toggleEditing(); });
    m_save = new PrimaryButton(QStringLiteral("Save"), [this] { save(); });
    actions->addWidget(m_discard);
    actions->addStretch(1);
    actions->addWidget(m_edit);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);
    // Has to come last: it reaches for the labels and all four buttons. It also hides the empty
    // error line and the Cancel button.
    refresh();
}

// Brings the widgets in line with m_editing, m_busy and m_error. It can be called at any time
// after construction and changes none of the three.
void MemoryReviewSheet::refresh()
{
    m_memory->setVisible(!m_editing);
    if (m_editor)
        m_editor->setVisible(m_editing);
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    m_edit->setVisible(!m_editing);
    m_cancel->setVisible(m_editing);
    for (TextActionButton *button : { m_discard, m_edit, m_cancel })
        button->setTextStyleColor(m_busy ? secondaryText() : primaryText());
    setTextButton(m_discard, m_busy, [this] { discard(); });
    setTextButton(m_edit, m_busy, [this] { toggleEditing(); });
    setTextButton(m_cancel, m_busy, [this] { toggleEditing(); });
    m_save->setOnPressed(m_busy ? std::function<void()>() : [this] { save(); });
    setPrimaryBusy(m_save, m_editing ? QStringLiteral("Save edits") : QStringLiteral("Save"), m_busy);
    // Showing the editor or the error line changes the sheet's height, so the overlay has to lay
    // out again. There is none yet when the constructor calls this for a sheet made without a
    // parent.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->relayout();
}

void MemoryReviewSheet::toggleEditing()
{
    // The text was already read for the running request, so the mode stays as it is until the
    // answer.
    if (m_busy)
        return;
    m_editing = !m_editing;
    if (m_editing && !m_editor) {
        // Created on first use and kept: leaving the editor keeps the edits.
        ElegantTextFieldOptions options;
        options.minLines = 3;
        options.maxLines = 12;
        m_editor = new ElegantTextField(options, this, memoryEditorLook());
        m_editor->setObjectName(QStringLiteral("memory-editor"));
        m_editor->setText(m_memoryText);
        // Goes right under the memory label it stands in for: origin, title and memory are at 0, 1
        // and 2, so the editor gets 3, above the error line. The cast relies on the column layout
        // made in the constructor.
        static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(m_memory) + 1, m_editor);
    }
    refresh();
    // Only after refresh has made the editor visible.
    if (m_editing)
        m_editor->focusField();
}

void MemoryReviewSheet::save()
{
    std::optional<QString> edited;
    // Edits count only while the editor is open. After Cancel its text is kept, but Save then
    // approves the memory as captured.
    if (m_editing && m_editor) {
        const QString text = m_editor->text().trimmed();
        // Both sides are trimmed, so a blank added at the end is no edit and `edited` stays none.
        if (text != m_memoryText.trimmed())
            edited = text;
    }
    startCall(MemoryReviewResult::approved, edited);
}

void MemoryReviewSheet::discard()
{
    startCall(MemoryReviewResult::rejected, std::nullopt);
}

void MemoryReviewSheet::startCall(MemoryReviewResult result, std::optional<QString> edited)
{
    // One flag guards saving and discarding alike, so the two can't overlap.
    if (m_busy)
        return;
    // The flag is set and drawn before the task starts, because a QCoro task runs at once up to
    // its first wait. Set afterwards, it could overwrite the reset made by a call that failed
    // immediately, and the sheet would stay busy.
    m_busy = true;
    m_error.reset();
    refresh();
    const bool approving = result == MemoryReviewResult::approved;
    detachTask(runCall(result, std::move(edited)), this, approving ? "memory review save" : "memory review discard");
}

QCoro::Task<void> MemoryReviewSheet::runCall(MemoryReviewResult result, std::optional<QString> edited)
{
    // The sheet may be gone when the answer comes, so members are off limits after the wait until
    // this is checked.
    QPointer<MemoryReviewSheet> self(this);
    const bool approving = result == MemoryReviewResult::approved;
    // A local of the coroutine, so it lives on across the wait below.
    const MemoryReviewApi api(m_http);
    QCoro::Task<void> call = approving ? api.approve(m_id, edited) : api.reject(m_id);
    QCoro::Task<bool> calling = succeeded(std::move(call));
    const bool ok = co_await std::move(calling);
    if (!self)
        co_return;
    if (ok) {
        // m_busy stays set here, so another press can't send the decision twice while the sheet
        // goes away.
        finishWith(result);
        co_return;
    }
    // Back to a usable sheet. The mode and the editor's text are untouched, so a retry sends the
    // same edit.
    m_busy = false;
    m_error
        = approving ? QStringLiteral("Could not save — try again?") : QStringLiteral("Could not discard — try again?");
    refresh();
}

void MemoryReviewSheet::finishWith(MemoryReviewResult result)
{
    // Listeners hear of the decision before the modal is told to close. The int is the enum's
    // position: approved is 0, rejected is 1.
    emit decided(result);
    closeModal(this, QVariant::fromValue(int(result)));
}

void MemoryReviewSheet::keyPressEvent(QKeyEvent *event)
{
    // Enter saves, except inside the multi-line editor, where it breaks a line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_editing) {
        // A held key may repeat this; startCall ignores it while busy.
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The severity is compared once, case included, and the result picks the wording, the buttons and
// their actions for the sheet's whole life. As above, the client must outlive the sheet.
TrackingHealthSheet::TrackingHealthSheet(DioClient &http, QString inputStreamId, QString title, QString subtitle,
    QString severity, std::optional<QString> lastError, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_id(std::move(inputStreamId))
    , m_broken(severity == QLatin1String("broken"))
{
    setObjectName(QStringLiteral("tracking-health-sheet"));
    // Lets the sheet itself take the focus, so that Enter reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 8);
    column->addWidget(sectionLabel(title, kSheetTitle, primaryText(), 0));
    if (!subtitle.isEmpty())
        column->addWidget(sectionLabel(subtitle, kSheetSmall, secondaryText(), 0));
    column->addSpacing(4);
    auto *headline = sectionLabel(
        m_broken ? QStringLiteral("This one looks broken.") : QStringLiteral("This tracker has gone quiet."),
        kSheetBody.withWeight(600), primaryText(), 0);
    headline->setObjectName(QStringLiteral("tracking-headline"));
    column->addWidget(headline);
    column->addWidget(sectionLabel(m_broken ? QStringLiteral("I've been getting errors when I try to pull from it. "
                                                             "Want me to flag it for someone to look at?")
                                            : QStringLiteral("Sometimes that's fine — nothing happened in your "
                                                             "business that needs tracking. Other times it's "
                                                             "broken and you don't know yet."),
        kSheetBody, secondaryText(), 0));
    // An error of blanks gets no box.
    if (lastError && !lastError->trimmed().isEmpty())
        column->addWidget(new LastErrorBox(*lastError));
    m_errorLine = sectionLabel(
        QString(), kSheetSmall, [] { return QColor::fromRgba(kWarning); }, 0);
    m_errorLine->setObjectName(QStringLiteral("sheet-error"));
    column->addWidget(m_errorLine);
    // Only the labels are set here; the actions follow in refresh. The order differs by state: a
    // broken tracker offers report, pause, dismiss, a quiet one accept, report, pause.
    if (m_broken) {
        m_primary = new PrimaryButton(QStringLiteral("Looks broken — fix it"));
        m_second = new TextActionButton(QStringLiteral("Pause this tracker"));
        m_third = new TextActionButton(QStringLiteral("Dismiss for now"));
    } else {
        m_primary = new PrimaryButton(QStringLiteral("Yes, expected"));
        m_second = new TextActionButton(QStringLiteral("Looks broken — fix it"));
        m_third = new TextActionButton(QStringLiteral("Pause this tracker"));
    }
    m_primary->setWidth(PrimaryButton::fullWidth);
    m_third->setTextStyleColor(secondaryText());
    column->addSpacing(4);
    column->addWidget(m_primary);
    column->addWidget(m_second, 0, Qt::AlignHCenter);
    column->addWidget(m_third, 0, Qt::AlignHCenter);
    refresh();
}

// Gives the buttons their actions, by the same flag that chose their labels in the constructor.
// The two branches there and here must be changed together, or a button would do what another one
// says.
void TrackingHealthSheet::refresh()
{
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    const std::function<void()> acknowledgeAction = [this] { acknowledge(); };
    const std::function<void()> pauseAction = [this] { pause(); };
    const std::function<void()> reportAction = [this] { reportBroken(); };
    const std::function<void()> none;
    if (m_broken) {
        m_primary->setOnPressed(m_busy ? none : reportAction);
        setTextButton(m_second, m_busy, pauseAction);
        setTextButton(m_third, m_busy, acknowledgeAction);
        // Only this variant needs the ring: the primary button of a quiet tracker acknowledges,
        // which sends no request. The ring also shows here while a pause runs.
        setPrimaryBusy(m_primary, QStringLiteral("Looks broken — fix it"), m_busy);
    } else {
        m_primary->setOnPressed(m_busy ? none : acknowledgeAction);
        setTextButton(m_second, m_busy, reportAction);
        setTextButton(m_third, m_busy, pauseAction);
    }
}

void TrackingHealthSheet::acknowledge()
{
    // Acknowledging closes without a request, so it must not cut in while a pause or report is
    // under way.
    if (m_busy)
        return;
    finishWith(TrackingHealthDecision::acknowledged);
}

void TrackingHealthSheet::pause()
{
    startCall(true);
}

void TrackingHealthSheet::reportBroken()
{
    startCall(false);
}

// True pauses, false reports. The flag is set before the task starts for the same reason as in the
// memory sheet.
void TrackingHealthSheet::startCall(bool pausing)
{
    if (m_busy)
        return;
    m_busy = true;
    m_error.reset();
    refresh();
    detachTask(runCall(pausing), this, pausing ? "tracker pause" : "tracker report");
}

QCoro::Task<void> TrackingHealthSheet::runCall(bool pausing)
{
    // Guards the members after the wait, since the sheet may have been destroyed by then.
    QPointer<TrackingHealthSheet> self(this);
    const TrackingHealthApi api(m_http);
    QCoro::Task<void> call = pausing ? api.pause(m_id) : api.reportBroken(m_id);
    QCoro::Task<bool> calling = succeeded(std::move(call));
    const bool ok = co_await std::move(calling);
    if (!self)
        co_return;
    if (ok) {
        finishWith(pausing ? TrackingHealthDecision::paused : TrackingHealthDecision::reportedBroken);
        co_return;
    }
    // The buttons come back to life in refresh, and the error line names the action that failed.
    m_busy = false;
    m_error = pausing ? QStringLiteral("I couldn't pause this tracker — try again?")
                      : QStringLiteral("I couldn't send the report — try again?");
    refresh();
}

void TrackingHealthSheet::finishWith(TrackingHealthDecision decision)
{
    emit decided(decision);
    // Sent as the enum's position: acknowledged is 0, paused 1, reportedBroken 2.
    closeModal(this, QVariant::fromValue(int(decision)));
}

void TrackingHealthSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through the button, not a fixed method, so Enter reports a broken tracker and
        // accepts a quiet one.
        m_primary->activateAsClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// Shows a review sheet and waits for its answer; while the sheet's request
// runs it cannot be closed.
template<typename Result, typename Sheet>
QCoro::Task<std::optional<Result>> waitForReviewSheet(QWidget *context, Sheet *sheet, QString title)
{
    // The close check below can outlive the sheet; once the sheet is gone, closing is allowed.
    QPointer<Sheet> guard(sheet);
    ElegantSheetOptions options;
    options.title = std::move(title);
    options.scrollable = true;
    options.canClose = [guard] { return !guard || !guard->isBusy(); };
    const std::optional<QVariant> value = co_await showElegantSheet(context, sheet, options);
    // Tests for a valid value, not for a number above zero, because 0 is a real answer: approved
    // or acknowledged.
    if (!value || !value->isValid())
        co_return std::nullopt;
    // Undoes the int cast in finishWith. Result must be the enum of that very sheet, as the
    // compiler can't tell a wrong pairing.
    co_return Result(value->toInt());
}

} // namespace

QCoro::Task<std::optional<MemoryReviewResult>> showMemoryReviewSheet(QWidget *context, DioClient &http,
    QString pendingActionId, QString title, QString memoryText, std::optional<QString> subjectName)
{
    // No coroutine itself: the strings move into the sheet and the task is handed on. The modal's
    // heading is fixed, while the item's own title appears inside the sheet.
    return waitForReviewSheet<MemoryReviewResult>(context,
        new MemoryReviewSheet(
            http, std::move(pendingActionId), std::move(title), std::move(memoryText), std::move(subjectName)),
        QStringLiteral("Keep this?"));
}

QCoro::Task<std::optional<TrackingHealthDecision>> showTrackingHealthSheet(QWidget *context, DioClient &http,
    QString inputStreamId, QString title, QString subtitle, QString severity, std::optional<QString> lastError)
{
    // Result and sheet type must match here too, since the number alone doesn't say which enum it
    // came from.
    return waitForReviewSheet<TrackingHealthDecision>(context,
        new TrackingHealthSheet(http, std::move(inputStreamId), std::move(title), std::move(subtitle),
            std::move(severity), std::move(lastError)),
        QStringLiteral("Tracker check-in"));
}
