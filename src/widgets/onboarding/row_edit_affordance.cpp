/*
 * Wraps a row with an edit control: the user opens a panel, types an instruction, and sees the
 * service's answer as a before and after line. submit builds the request, send awaits it and
 * stores a result or an error, and refresh redraws the widgets from that state. On persisted
 * surfaces the service has already stored the edit, so leaving the result by the glyph, Done or
 * Edit again passes it to onPatched; on other surfaces only Keep does. m_sequence and
 * m_abandonedUpTo mark answers to requests whose panel was closed meanwhile.
 */
#include "widgets/onboarding/row_edit_affordance.h"

#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/grapheme_limit.h"
#include "utils/json_reader.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/reveal_box.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// Shown for failures that have no more specific message in send.
const QString kRowEditFailed = QStringLiteral("Something went wrong. Please try again.");

// The edit glyph at the end of the row line; its opacity comes from the
// control on every paint.
class RowEditGlyph : public QWidget
{
public:
    RowEditGlyph(std::function<qreal()> opacity, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_opacity(std::move(opacity))
        , m_onTap(std::move(onTap))
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Edit this row"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal opacity = m_opacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(opacity);
        Icon::paint(painter, QStringLiteral("square-pen"), AppTheme::txtTertiary(), QRectF(2, 2, 16, 16));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must land inside the glyph, so dragging off it before letting go cancels the
        // tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<qreal()> m_opacity;
    std::function<void()> m_onTap;
};

// Strings as the service wrote them; other kinds by their JSON text.
QString rowValueText(const QJsonValue &value)
{
    // Null, missing values, arrays and objects all give an empty string, which rowLine then leaves
    // out.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
    case QJsonValue::Double:
        return json::textForm(value);
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QString();
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return QString();
}

// A JSON number counts as a whole number when it has no fraction: the wire
// cannot tell 3 from 3.0, and the service sends minutes as whole numbers.
std::optional<qint64> rowWholeMinutes(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 90 passes and 90.5 does not. The 1e12 bound keeps the number well inside what a double holds
    // exactly and a qint64 can store, so the cast below loses nothing.
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 1e12)
        return std::nullopt;
    return qint64(number);
}

// A missing key and a value that is not a string both give an empty string, so callers need only
// test for emptiness.
QString rowText(const QJsonObject &row, const char *key)
{
    const QJsonValue value = row.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

// Builds the row line, the hidden panel and both of its pages once; afterwards refresh only
// switches pages and changes texts and visibility.
RowEditAffordance::RowEditAffordance(QWidget *child, RowEditParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_longPress(KitTimer::create())
{
    if (!m_params.http)
        m_params.http = OnboardingHttp::shared();

    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);

    m_line = new QWidget(this);
    auto *line = kit::rowLayout(m_line, { 0, 0, 0, 0 }, 6);
    // Starts at its target value, so the first refresh finds nothing to fade.
    m_glyphShown = glyphOpacity();
    m_glyph = new RowEditGlyph([this] { return m_glyphShown; },
        [this] {
            // The glyph toggles the panel. It closes through dismissPanel, not closePanel, so that
            // a result already stored by the service still reaches the page.
            if (m_panelOpen)
                dismissPanel();
            else
                openPanel();
        },
        m_line);
    line->addWidget(m_glyph, 0, Qt::AlignVCenter);
    column->addWidget(m_line);

    auto *holder = new QWidget;
    auto *holderColumn = kit::columnLayout(holder, { 0, 8, 0, 4 });
    m_panel = new ElegantCard(holder);
    m_panel->setPadding(QMargins(12, 12, 12, 12));
    m_panel->setElevation(ElegantElevation::Flat);
    holderColumn->addWidget(m_panel);
    // The panel grows down from the row line as it opens and shrinks back.
    m_reveal = new RevealBox(holder, this);
    m_reveal->setObjectName(QStringLiteral("rowEditPanel"));
    m_reveal->setShare(0);
    m_reveal->hide();
    column->addWidget(m_reveal);
    m_panelResize = new QVariantAnimation(this);
    m_panelResize->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_panelResize, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_reveal->setShare(value.toReal()); });
    // This fires after opening as well as closing; the share tells which, and only a fully closed
    // panel is hidden.
    connect(m_panelResize, &QVariantAnimation::finished, this, [this] {
        if (m_reveal->share() <= 0)
            m_reveal->hide();
    });
    m_glyphFade = new QVariantAnimation(this);
    connect(m_glyphFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_glyphShown = value.toReal();
        m_glyph->update();
    });
    m_pages = new QStackedWidget(m_panel);
    m_panel->contentLayout()->addWidget(m_pages);

    // The input panel.
    auto *input = new QWidget(m_pages);
    auto *inputColumn = kit::columnLayout(input, { 0, 0, 0, 0 }, 8);
    auto *prompt = new ElegantLabel(
        QStringLiteral("What should I do differently here?"), AppTheme::textStyle(TextRole::BodySmall),
        [] { return AppTheme::txtSecondary(); }, input);
    inputColumn->addWidget(prompt);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    m_field = new QLineEdit(input);
    m_field->setPlaceholderText(QStringLiteral("Tell me in one line"));
    m_field->setObjectName(QStringLiteral("rowEditInstruction"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 6px; padding: 6px "
                                          "8px; }")
                               .arg(AppTheme::bgSecondary().name()));
    // textEdited reports only the user's edits, so the setText below does not trigger this handler
    // again. The limit counts graphemes, so the cut does not split a character made of several
    // code units.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (graphemeCount(text) > kInstructionLimit) {
            // setText moves the cursor to the end, so its old position is put back, held within
            // the shortened text.
            const int cursor = m_field->cursorPosition();
            m_field->setText(leftGraphemes(text, kInstructionLimit));
            m_field->setCursorPosition(std::min(cursor, int(m_field->text().size())));
        }
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    fieldRow->addWidget(m_field, 1);
    m_spinner = new CircularLoader(input, 16, 2);
    fieldRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_send = new OnboardingGlyph(
        onboardingglyph::kArrowRight, [] { return AppTheme::accent(); }, 18, input);
    m_send->setCursor(Qt::PointingHandCursor);
    // Clicks on the send glyph arrive through eventFilter, which calls submit.
    m_send->installEventFilter(this);
    fieldRow->addWidget(m_send, 0, Qt::AlignVCenter);
    inputColumn->addLayout(fieldRow);
    m_errorLine = new ElegantLabel(QString(), input);
    m_errorLine->setStyle(AppTheme::textStyle(TextRole::BodySmall));
    m_errorLine->setColorFunction([] { return toneColor(ElegantTone::Critical); });
    inputColumn->addWidget(m_errorLine);
    // Cancel sits on the input page, which shows only while there is no result, so it has nothing
    // to hand back. It stays usable during a request, which then counts as abandoned.
    m_cancel = new TextActionButton(
        QStringLiteral("Cancel"), [this] { closePanel(); }, input);
    inputColumn->addWidget(m_cancel, 0, Qt::AlignRight);
    m_pages->addWidget(input);

    // The difference.
    auto *diff = new QWidget(m_pages);
    auto *diffColumn = kit::columnLayout(diff, { 0, 0, 0, 0 }, 6);
    // Plain text only: the lines are the service's words.
    m_before = new QLabel(diff);
    m_before->setTextFormat(Qt::PlainText);
    m_before->setWordWrap(true);
    QFont struck = AppTheme::textStyle(TextRole::BodyMedium).font();
    struck.setStrikeOut(true);
    m_before->setFont(struck);
    diffColumn->addWidget(m_before);
    m_after = new ElegantLabel(QString(), diff);
    m_after->setStyle(AppTheme::textStyle(TextRole::BodyMedium).withWeight(600));
    m_after->setColorFunction([] { return AppTheme::txtPrimary(); });
    diffColumn->addWidget(m_after);
    m_summary = new ElegantLabel(QString(), diff);
    m_summary->setStyle(AppTheme::textStyle(TextRole::BodySmall));
    m_summary->setItalic(true);
    m_summary->setColorFunction([] { return AppTheme::txtTertiary(); });
    diffColumn->addWidget(m_summary);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Undo and Edit again share one handler that branches on isPersisted; refresh shows just one
    // of the two.
    m_undo = new TextActionButton(
        QStringLiteral("Undo"), [this] { undoOrEditAgain(); }, diff);
    buttons->addWidget(m_undo);
    m_editAgain = new TextActionButton(
        QStringLiteral("Edit again"), [this] { undoOrEditAgain(); }, diff);
    buttons->addWidget(m_editAgain);
    m_primary = new PrimaryButton(
        QString(), [this] { keep(); }, diff);
    m_primary->setHeight(34);
    m_primary->setPadding(QMargins(14, 7, 14, 7));
    buttons->addWidget(m_primary);
    diffColumn->addLayout(buttons);
    m_pages->addWidget(diff);

    // These come last: setChild needs the row line's layout, and refresh touches nearly every
    // widget built above.
    setChild(child);
    refresh();
}

// Takes over the widget and puts it in front of the glyph with all the stretch. The previous child
// is deleted, so callers must not keep using it. A null child leaves the glyph alone on the line.
void RowEditAffordance::setChild(QWidget *child)
{
    auto *line = static_cast<QHBoxLayout *>(m_line->layout());
    if (m_child == child)
        return;
    if (m_child) {
        m_child->removeEventFilter(this);
        m_child->deleteLater();
        m_child->hide();
    }
    m_child = child;
    if (child) {
        child->setParent(m_line);
        line->insertWidget(0, child, 1);
        child->installEventFilter(this);
        child->show();
    }
}

// Takes effect with the next submit; a request under way and a result on show keep the row they
// started from.
void RowEditAffordance::setRow(std::optional<QJsonObject> row)
{
    m_params.row = std::move(row);
}

void RowEditAffordance::setLocked(bool locked)
{
    if (m_params.locked == locked)
        return;
    m_params.locked = locked;
    // Clearing the flag, and not just hiding the panel, keeps a later unlock from opening it
    // again.
    if (locked)
        m_panelOpen = false;
    refresh();
}

// Tells the surfaces whose edits the service stores at once from those where an edit lives only in
// the answer. Closing, undoing and the button labels all depend on this split.
bool RowEditAffordance::isPersistedSurface(const QString &surface)
{
    return surface == QLatin1String("plan-sheet") || surface == QLatin1String("decision-rule");
}

bool RowEditAffordance::isPersisted() const
{
    return isPersistedSurface(m_params.surface);
}

// Locked wins over open, and open wins over hovering, so the glyph stays lit while its panel is in
// use.
qreal RowEditAffordance::glyphOpacity() const
{
    if (m_params.locked)
        return 0;
    if (m_panelOpen)
        return 1;
    // A desktop has no touch platform; hovering shows the glyph.
    return m_hovering ? 1 : 0;
}

void RowEditAffordance::openPanel()
{
    if (m_params.locked)
        return;
    m_panelOpen = true;
    m_result.reset();
    m_error.reset();
    m_field->clear();
    refresh();
    // Focus is asked for after refresh, because a hidden or disabled field could not take it.
    m_field->setFocus();
}

void RowEditAffordance::closePanel()
{
    // A request still running is left to finish: its answer is handled as
    // one the user walked away from.
    if (m_submitting)
        m_abandonedUpTo = m_sequence;
    m_panelOpen = false;
    m_result.reset();
    m_error.reset();
    refresh();
}

// Closes the panel without losing a stored edit: on a persisted surface the page still receives
// the result, elsewhere an unkept result is dropped.
void RowEditAffordance::dismissPanel()
{
    if (m_result && isPersisted())
        handBack();
    closePanel();
}

void RowEditAffordance::handBack()
{
    if (m_result && m_params.onPatched) {
        // The callback gets a copy because it may destroy this widget or change m_result while
        // still reading its argument. m_result is not cleared here; callers do that, or the same
        // result could be handed over twice.
        const RowPatchResult result = *m_result;
        m_params.onPatched(result);
    }
}

void RowEditAffordance::keep()
{
    if (!m_result)
        return;
    // onPatched may delete this widget, for example by rebuilding the list, so the pointer is
    // checked before any member is touched again.
    QPointer<RowEditAffordance> self(this);
    handBack();
    if (self)
        closePanel();
}

void RowEditAffordance::undoOrEditAgain()
{
    // Nothing was stored here, so dropping the result is the whole undo.
    if (!isPersisted()) {
        closePanel();
        return;
    }
    QPointer<RowEditAffordance> self(this);
    handBack();
    if (!self)
        return;
    // The stored edit is now with the page, so the panel stays open and returns to an empty input
    // for the next instruction.
    m_result.reset();
    m_error.reset();
    m_field->clear();
    refresh();
    m_field->setFocus();
}

// Starts one request at a time: m_submitting turns away a second Enter or click until send has its
// answer. An instruction of blanks alone is ignored.
void RowEditAffordance::submit()
{
    const QString instruction = m_field->text().trimmed();
    if (instruction.isEmpty() || m_submitting)
        return;
    m_submitting = true;
    m_error.reset();
    RowPatchRequest request;
    request.surface = m_params.surface;
    request.instruction = instruction;
    request.sheetId = m_params.sheetId;
    request.rowKey = m_params.rowKey;
    request.row = m_params.row;
    request.rulesRowType = m_params.rulesRowType;
    const int sequence = ++m_sequence;
    refresh();
    detachTask(send(std::move(request), sequence), this, "row edit");
}

// The request is taken by value so that it lives in the coroutine's own frame, past the return of
// submit.
QCoro::Task<void> RowEditAffordance::send(RowPatchRequest request, int sequence)
{
    // The widget may be destroyed during the wait, so nothing after the co_await may touch a
    // member until this pointer has been checked.
    QPointer<RowEditAffordance> self(this);
    std::optional<RowPatchResult> result;
    bool conflict = false;
    QString failure;
    try {
        // A demonstration run promises not to touch the account, and the
        // stored surfaces would keep this edit.
        OnboardingClientOverride::refuseDuringRun();
        const OnboardingRowPatchApi api(m_params.http);
        result = co_await api.patchRow(std::move(request));
    } catch (const DemoRunRefusal &refusal) {
        failure = QString::fromUtf8(refusal.what());
    } catch (const RowPatchConflictException &) {
        conflict = true;
        failure = QStringLiteral("This has already been locked in.");
    } catch (const RowPatchUnprocessableException &refusal) {
        failure = refusal.message();
    } catch (const std::exception &) {
        failure = kRowEditFailed;
    }
    if (!self)
        co_return;
    // Cleared for abandoned requests too, or a reopened panel would stay disabled.
    m_submitting = false;
    const bool abandoned = sequence <= m_abandonedUpTo;
    if (result && abandoned) {
        // The user closed the panel while the service worked. A stored
        // surface has kept the edit all the same, so the page takes it over:
        // otherwise its stale copy would go back with the approval. A
        // watch row is not kept anywhere, so its answer is dropped.
        if (isPersisted() && m_params.onPatched) {
            const RowPatchResult kept = *result;
            m_params.onPatched(kept);
        }
        // onPatched may have deleted the widget.
        if (self)
            refresh();
        co_return;
    }
    if (result) {
        m_result = std::move(result);
        m_error.reset();
        refresh();
        co_return;
    }
    // A failure the user walked away from is not shown in a panel opened since.
    if (!abandoned)
        m_error = failure;
    refresh();
    // A conflict is reported even when the request was abandoned. The call comes last because the
    // callback may delete this widget.
    if (conflict && m_params.onConflict)
        m_params.onConflict();
}

// Empty when the old row has no text or reads the same as the new one; refresh then hides the
// struck-out line.
QString RowEditAffordance::beforeLine() const
{
    if (!m_result)
        return QString();
    const QString before = rowLine(m_result->previous);
    const QString after = rowLine(m_result->patched);
    return (!before.isEmpty() && before != after) ? before : QString();
}

QString RowEditAffordance::afterLine() const
{
    return m_result ? rowLine(m_result->patched) : QString();
}

// Brings the widgets in line with the current state. It can run at any time after construction,
// since followPanel and followGlyph return early when already at or heading for their target.
void RowEditAffordance::refresh()
{
    const bool open = m_panelOpen && !m_params.locked;
    followPanel(open);
    m_glyph->setVisible(!m_params.locked);
    followGlyph();
    // A closing panel keeps what it showed while it shrinks away.
    if (!open)
        return;
    // Without a result the input page shows, with the spinner in place of the send glyph while a
    // request runs.
    if (!m_result) {
        m_pages->setCurrentIndex(0);
        m_field->setEnabled(!m_submitting);
        m_spinner->setVisible(m_submitting);
        m_send->setVisible(!m_submitting);
        m_errorLine->setText(m_error.value_or(QString()));
        m_errorLine->setVisible(m_error.has_value());
        return;
    }
    m_pages->setCurrentIndex(1);
    const QString before = beforeLine();
    m_before->setText(before);
    m_before->setVisible(!before.isEmpty());
    // A plain QLabel has no colour function like the other lines, so its colour is read from the
    // theme at each refresh of this page.
    QPalette palette = m_before->palette();
    palette.setColor(QPalette::WindowText, AppTheme::txtTertiary());
    m_before->setPalette(palette);
    m_after->setText(afterLine());
    m_summary->setText(m_result->summary);
    m_summary->setVisible(!m_result->summary.isEmpty());
    m_undo->setVisible(!isPersisted());
    m_editAgain->setVisible(isPersisted());
    m_primary->setText(isPersisted() ? QStringLiteral("Done") : QStringLiteral("Keep"));
}

void RowEditAffordance::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    followGlyph();
    QWidget::enterEvent(event);
}

void RowEditAffordance::leaveEvent(QEvent *event)
{
    m_hovering = false;
    followGlyph();
    QWidget::leaveEvent(event);
}

void RowEditAffordance::followGlyph()
{
    const qreal target = glyphOpacity();
    const bool running = m_glyphFade->state() == QAbstractAnimation::Running;
    // While a fade runs, what counts is where it is heading, so repeated calls don't restart it.
    // If the pointer leaves at 0.4 on the way to 1, the aim 1 differs from the target 0 and a new
    // fade runs from 0.4 down.
    const qreal aim = running ? m_glyphFade->endValue().toReal() : m_glyphShown;
    // qFuzzyCompare is relative and fails against 0, so both sides are shifted by 1.
    if (qFuzzyCompare(1 + aim, 1 + target))
        return;
    m_glyphFade->stop();
    const int ms = KitMotion::duration(kGlyphFadeMs);
    if (ms <= 0) {
        m_glyphShown = target;
        m_glyph->update();
        return;
    }
    m_glyphFade->setStartValue(m_glyphShown);
    m_glyphFade->setEndValue(target);
    m_glyphFade->setDuration(ms);
    m_glyphFade->start();
}

// Moves the panel towards open or closed, turning round from its current share if it is already
// moving. The box is shown before it grows, and hidden only once it has shrunk to 0.
void RowEditAffordance::followPanel(bool open)
{
    const qreal target = open ? 1 : 0;
    if (open)
        m_reveal->show();
    const bool running = m_panelResize->state() == QAbstractAnimation::Running;
    const qreal aim = running ? m_panelResize->endValue().toReal() : m_reveal->share();
    if (qFuzzyCompare(1 + aim, 1 + target)) {
        if (!open && !running)
            m_reveal->hide();
        return;
    }
    m_panelResize->stop();
    const int ms = KitMotion::duration(kPanelResizeMs);
    // With no duration, or while this widget is not on screen, the panel jumps straight to its end
    // state.
    if (ms <= 0 || !isVisible()) {
        m_reveal->setShare(target);
        m_reveal->setVisible(open);
        return;
    }
    m_panelResize->setStartValue(m_reveal->share());
    m_panelResize->setEndValue(target);
    m_panelResize->setDuration(ms);
    m_panelResize->start();
}

qreal RowEditAffordance::panelShare() const
{
    // isHidden looks at the box's own flag, so the share is also right while the window around it
    // is not shown.
    return m_reveal->isHidden() ? 0 : m_reveal->share();
}

// Null whenever no fade is running, although the animation object itself is kept and reused.
QVariantAnimation *RowEditAffordance::glyphFade() const
{
    return m_glyphFade->state() == QAbstractAnimation::Running ? m_glyphFade : nullptr;
}

QVariantAnimation *RowEditAffordance::panelResize() const
{
    return m_panelResize->state() == QAbstractAnimation::Running ? m_panelResize : nullptr;
}

void RowEditAffordance::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on the row line of an unlocked, closed row starts the half-second wait;
    // presses inside the panel are left alone.
    if (event->button() == Qt::LeftButton && m_line->geometry().contains(event->position().toPoint())
        && !m_params.locked && !m_panelOpen) {
        QPointer<RowEditAffordance> self(this);
        m_longPress->start(500ms, [self] {
            if (self)
                self->openPanel();
        });
    }
    QWidget::mousePressEvent(event);
}

void RowEditAffordance::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go before 500 ms have passed cancels the long press.
    m_longPress->stop();
    QWidget::mouseReleaseEvent(event);
}

bool RowEditAffordance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_send && event->type() == QEvent::MouseButtonRelease) {
        submit();
        // The click is used up here, while the child's events below are only watched and still
        // reach the child.
        return true;
    }
    if (watched == m_child) {
        // A long press anywhere on the row's own content opens the panel too.
        if (event->type() == QEvent::MouseButtonPress && !m_params.locked && !m_panelOpen) {
            QPointer<RowEditAffordance> self(this);
            m_longPress->start(500ms, [self] {
                if (self)
                    self->openPanel();
            });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_longPress->stop();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Picks the largest unit that divides the minutes evenly: 20160 gives "every 2 weeks", 1440
// "daily", 1500 "every 25 hours" and 90 "every 90 minutes". Larger units must be tested first,
// since 10080 also divides by 60 and would read "every 168 hours". Missing, fractional, zero or
// negative values give an empty string.
QString RowEditAffordance::cadencePhrase(const QJsonValue &value)
{
    const std::optional<qint64> minutes = rowWholeMinutes(value);
    if (!minutes || *minutes <= 0)
        return QString();
    const qint64 m = *minutes;
    if (m % 10080 == 0) {
        const qint64 weeks = m / 10080;
        return weeks == 1 ? QStringLiteral("weekly") : QStringLiteral("every %1 weeks").arg(weeks);
    }
    if (m % 1440 == 0) {
        const qint64 days = m / 1440;
        return days == 1 ? QStringLiteral("daily") : QStringLiteral("every %1 days").arg(days);
    }
    if (m % 60 == 0) {
        const qint64 hours = m / 60;
        return hours == 1 ? QStringLiteral("every hour") : QStringLiteral("every %1 hours").arg(hours);
    }
    return QStringLiteral("every %1 minutes").arg(m);
}

// Puts a row into one line of text, skipping whatever is empty. Label "Price", value "low",
// matters "high", streams "a" and "b" and a cadence of 1440 give "Price: low (high), a, b, checked
// daily".
QString RowEditAffordance::rowLine(const QJsonObject &row)
{
    QStringList parts;
    const QString label = rowText(row, "label");
    if (!label.isEmpty())
        parts.append(label);
    if (row.contains(QStringLiteral("value"))) {
        const QString value = rowValueText(row.value(QStringLiteral("value")));
        if (!value.isEmpty())
            parts.append(value);
    }
    // These keys are tried only when label and value gave no text, and the first one that is not
    // empty wins.
    if (parts.isEmpty()) {
        for (const char *key : { "identifier", "condition", "text" }) {
            const QString text = rowText(row, key);
            if (!text.isEmpty()) {
                parts.append(text);
                break;
            }
        }
    }
    QString line = parts.join(QStringLiteral(": "));
    const QString matters = rowText(row, "matters");
    if (!matters.isEmpty())
        line = line.isEmpty() ? matters : line + QStringLiteral(" (") + matters + QLatin1Char(')');
    const QJsonValue streamsValue = row.value(QStringLiteral("streams"));
    if (streamsValue.isArray() && !streamsValue.toArray().isEmpty()) {
        QStringList streams;
        for (const QJsonValue &item : streamsValue.toArray()) {
            // Items that are not strings are skipped; if none is left, no separator is added
            // either.
            if (item.isString())
                streams.append(item.toString());
        }
        const QString joined = streams.join(QStringLiteral(", "));
        if (!joined.isEmpty())
            line = line.isEmpty() ? joined : line + QStringLiteral(", ") + joined;
    }
    QString cadence = cadencePhrase(row.value(QStringLiteral("cadenceMinutes")));
    if (cadence.isEmpty())
        return line;
    // A cadence on its own reads just "daily", without "checked".
    if (line.isEmpty())
        return cadence;
    return line + QStringLiteral(", checked ") + cadence;
}
