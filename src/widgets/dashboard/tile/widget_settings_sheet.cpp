/*
 * Reads a widget's settings out of its metadata, lets the user edit them and sends back a JSON
 * object that holds just the differences. The starting values stay untouched in m_inputs, so that
 * save can compare the fields with them through widgetSettingsChangeSet. While a request runs,
 * m_saving turns save, cancel and clearSubject into no-ops and, through isSaving, makes the
 * modal's canClose answer no. Each path that ends the sheet emits finished first and calls
 * closeModal after it.
 */
#include "widgets/dashboard/tile/widget_settings_sheet.h"

#include "services/http/http_types.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "widgets/dashboard/tile/tile_parts.h"

#include <QBoxLayout>
#include <QJsonValue>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>

namespace {

// Stands in when there is no API to call, when the request throws something other than an
// HttpError, and when an error body carries no usable text.
const QString kSaveFallback = QStringLiteral("Couldn't save just now — try again");

// A missing key and a value of another type both read as nullopt, so a number is ignored rather
// than turned into text. An empty string is still a value here; the callers decide what it means.
std::optional<QString> metaTextOf(const QJsonObject &meta, const char *key)
{
    const QJsonValue value = meta.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Blank text becomes an explicit null, so an emptied field is sent as null and "  " compares equal
// to a field that was not set. " peak hours " becomes "peak hours".
QJsonValue normalised(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// Cut at the limit without splitting a surrogate pair.
QString clipped(const QString &text)
{
    // Two counters, because the limit counts code points while QString is cut by UTF-16 units. A
    // text of 500 emoji outside the basic plane is kept whole although it holds 1000 units.
    int units = 0;
    int codePoints = 0;
    while (units < text.size() && codePoints < kWidgetSettingsTextLimit) {
        // A high surrogate in the last position counts as one unit, so units cannot run past the
        // end of the text.
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        ++codePoints;
    }
    return units < text.size() ? text.left(units) : text;
}

// Counts the way clipped does, so the counter and the cut agree: one emoji outside the basic plane
// is 1 here, where size() would give 2.
int codePointCount(const QString &text)
{
    return int(text.toUcs4().size());
}

// Prefers a string "message" in the JSON body, then a string "error". A body that is not an
// object, or has neither, falls through to the general sentence.
QString saveErrorText(const HttpError &error)
{
    const QJsonValue body = error.jsonBody();
    if (body.isObject()) {
        const QJsonObject object = body.toObject();
        if (object.value(QStringLiteral("message")).isString())
            return object.value(QStringLiteral("message")).toString();
        if (object.value(QStringLiteral("error")).isString())
            return object.value(QStringLiteral("error")).toString();
    }
    // The failure's own text is a log line (method, address); users get the
    // plain sentence instead.
    return kSaveFallback;
}

// Returns the editor and hands its counter label back through the last argument. Both are children
// of parent, but neither is in a layout yet; the caller places them.
QPlainTextEdit *textArea(const QString &hint, int lines, QWidget *parent, ElegantLabel **counter)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setPlaceholderText(hint);
    // Tab moves on to the next control instead of being typed into the text.
    edit->setTabChangesFocus(true);
    const QFontMetrics metrics(edit->font());
    // Fixed height from the font: at a line spacing of 16, three lines give 16 * 3 + 18 = 66
    // pixels.
    edit->setFixedHeight(metrics.lineSpacing() * lines + 18);
    *counter = new ElegantLabel(QStringLiteral("0/%1").arg(kWidgetSettingsTextLimit), parent);
    (*counter)->setStyle(TextStyle { 11, 400, 0, 1.3, {} });
    (*counter)->setColorFunction([] { return AppTheme::txtTertiary(); });
    (*counter)->setAlignment(Qt::AlignRight);
    // The handler below captures this copy, since counter points at a local variable of the caller
    // that is gone by the time the user types.
    ElegantLabel *label = *counter;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, label] {
        const QString text = edit->toPlainText();
        const QString cut = clipped(text);
        if (cut != text) {
            // Without the block, putting the cut text back would fire textChanged and enter this
            // handler again. Replacing the text also sends the cursor to the start, hence the move
            // to the end.
            const QSignalBlocker block(edit);
            edit->setPlainText(cut);
            edit->moveCursor(QTextCursor::End);
        }
        // Also runs when the constructor fills in the stored text, which is how the label leaves
        // its initial zero.
        label->setText(QStringLiteral("%1/%2").arg(codePointCount(cut)).arg(kWidgetSettingsTextLimit));
    });
    return edit;
}

ElegantLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(
        text, TextStyle { 13, 600, 0, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, parent);
    return label;
}

} // namespace

// Nullopt means the widget cannot be tuned: it has no metadata, or no non-empty widgetInstanceId
// to address the update to. The other settings may be absent one by one.
std::optional<WidgetSettingsInputs> widgetSettingsInputs(const HomeWidget &widget)
{
    if (!widget.metadata)
        return std::nullopt;
    const QJsonObject &meta = *widget.metadata;
    const auto id = metaTextOf(meta, "widgetInstanceId");
    if (!id || id->isEmpty())
        return std::nullopt;
    WidgetSettingsInputs inputs { *id, metaTextOf(meta, "synthesisFocus"), metaTextOf(meta, "actionPolicy"), {} };
    const QJsonValue subject = meta.value(QStringLiteral("subject"));
    if (subject.isObject()) {
        const QJsonObject s = subject.toObject();
        const QJsonValue sid = s.value(QStringLiteral("id"));
        const QJsonValue name = s.value(QStringLiteral("name"));
        // A subject is taken whole or not at all: a non-empty string id and a string name, which
        // may be empty. Otherwise the widget counts as having no subject.
        if (sid.isString() && !sid.toString().isEmpty() && name.isString())
            inputs.subject = WidgetSubject { sid.toString(), name.toString() };
    }
    return inputs;
}

// Both sides go through normalised, so edits in outer blanks are no change. Given "sales", the
// field " sales " adds nothing, while an empty field adds synthesisFocus as null. An empty object
// means there is nothing to send.
QJsonObject widgetSettingsChangeSet(const WidgetSettingsInputs &given, const QString &focus, const QString &policy,
    const std::optional<WidgetSubject> &subject)
{
    QJsonObject changes;
    const QJsonValue newFocus = normalised(focus);
    if (newFocus != normalised(given.synthesisFocus.value_or(QString())))
        changes.insert(QStringLiteral("synthesisFocus"), newFocus);
    const QJsonValue newPolicy = normalised(policy);
    if (newPolicy != normalised(given.actionPolicy.value_or(QString())))
        changes.insert(QStringLiteral("actionPolicy"), newPolicy);
    // Subjects are compared by id alone, so another name under the same id is no change. A cleared
    // subject goes out as a null subjectId.
    const std::optional<QString> oldId = given.subject ? std::optional(given.subject->id) : std::nullopt;
    const std::optional<QString> newId = subject ? std::optional(subject->id) : std::nullopt;
    if (oldId != newId)
        changes.insert(QStringLiteral("subjectId"), newId ? QJsonValue(*newId) : QJsonValue(QJsonValue::Null));
    return changes;
}

// 599 gives the bottom sheet and 600 the dialog. A width of 0, which the opener uses when it has
// no window, gives the bottom sheet.
WidgetSettingsForm widgetSettingsFormFor(int windowWidth)
{
    return windowWidth >= 600 ? WidgetSettingsForm::dialog : WidgetSettingsForm::bottomSheet;
}

// m_subject is copied from m_inputs, not from the parameter, which has been moved from by then.
// This relies on m_inputs being declared before m_subject.
WidgetSettingsSheet::WidgetSettingsSheet(WidgetSettingsInputs inputs, WidgetInstanceSettingsApi *api, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_api(api)
    , m_subject(m_inputs.subject)
{
    setObjectName(QStringLiteral("widgetSettingsSheet"));
    auto *card = new ElegantCard(this);
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Tune this widget"), card));

    column->addWidget(fieldLabel(QStringLiteral("What is this watching?"), card));
    auto *subjectRow = new QWidget(card);
    auto *subjectLayout = kit::rowLayout(subjectRow, { 12, 8, 8, 8 });
    m_subjectName = new ElegantLabel(QString(), subjectRow);
    m_subjectName->setMaxLines(1);
    m_subjectName->setStyle(TextStyle { 14, 400, 0, 1.4, {} });
    subjectLayout->addWidget(m_subjectName, 1);
    auto *clear = new tileparts::GlyphButton(
        tileparts::Glyph::cross, QStringLiteral("Stop watching this"), [this] { clearSubject(); }, subjectRow);
    m_clearSubject = clear;
    subjectLayout->addWidget(clear);
    column->addWidget(subjectRow);

    ElegantLabel *focusCounter = nullptr;
    column->addWidget(fieldLabel(QStringLiteral("What I'm watching for"), card));
    m_focus
        = textArea(QStringLiteral("e.g. spikes in mortality, anything off-trend at peak hour"), 4, card, &focusCounter);
    m_focus->setPlainText(clipped(m_inputs.synthesisFocus.value_or(QString())));
    column->addWidget(m_focus);
    column->addWidget(focusCounter);

    ElegantLabel *policyCounter = nullptr;
    column->addWidget(fieldLabel(QStringLiteral("How I should help"), card));
    m_policy = textArea(QStringLiteral("e.g. ping me on WhatsApp when anything looks wrong"), 3, card, &policyCounter);
    m_policy->setPlainText(clipped(m_inputs.actionPolicy.value_or(QString())));
    column->addWidget(m_policy);
    column->addWidget(policyCounter);

    m_error = new ElegantLabel(QString(), card);
    m_error->setObjectName(QStringLiteral("settingsError"));
    m_error->setWordWrap(true);
    m_error->setStyle(TextStyle { 13, 500, 0, 1.4, {} });
    m_error->setColorFunction([] { return AppTheme::error(); });
    m_error->hide();
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new TextActionButton(
        QStringLiteral("Cancel"), [this] { cancel(); }, card);
    m_save = new PrimaryButton(
        QStringLiteral("Save"), [this] { save(); }, card);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // The editors take Enter as a new line themselves, so it would not reach keyPressEvent; the
    // filter sees the key first.
    m_focus->installEventFilter(this);
    m_policy->installEventFilter(this);
    refreshSubject();
}

void WidgetSettingsSheet::refreshSubject()
{
    const bool has = m_subject.has_value();
    m_subjectName->setText(has ? m_subject->name : QStringLiteral("Nothing in particular yet"));
    // The colour function is kept and called later, so it captures has by value and is set anew on
    // each change of subject.
    m_subjectName->setColorFunction([has] { return has ? AppTheme::txtPrimary() : AppTheme::txtTertiary(); });
    m_clearSubject->setVisible(has);
}

void WidgetSettingsSheet::clearSubject()
{
    if (m_saving)
        return;
    m_subject.reset();
    refreshSubject();
}

QString WidgetSettingsSheet::errorText() const
{
    // isHidden looks at the label's own flag, so the text can be read even while the sheet itself
    // is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

void WidgetSettingsSheet::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Locks or unlocks the whole form together. The buttons lose their handlers for the time of the
// request and get them back afterwards.
void WidgetSettingsSheet::setSaving(bool saving)
{
    m_saving = saving;
    m_focus->setReadOnly(saving);
    m_policy->setReadOnly(saving);
    m_focus->setEnabled(!saving);
    m_policy->setEnabled(!saving);
    m_clearSubject->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_save->setOnPressed(saving ? std::function<void()>() : [this] { save(); });
    m_cancel->setOnPressed(saving ? std::function<void()>() : [this] { cancel(); });
}

void WidgetSettingsSheet::cancel()
{
    if (m_saving)
        return;
    emit finished(false);
    closeModal(this);
}

void WidgetSettingsSheet::save()
{
    if (m_saving)
        return;
    const QJsonObject changes
        = widgetSettingsChangeSet(m_inputs, m_focus->toPlainText(), m_policy->toPlainText(), m_subject);
    // Nothing to send: the sheet closes without a request and reports false, as after a cancel.
    if (changes.isEmpty()) {
        emit finished(false);
        closeModal(this);
        return;
    }
    if (!m_api) {
        setError(kSaveFallback);
        return;
    }
    setSaving(true);
    setError({});
    // The lambda captures nothing on purpose. Parameters taken by value are copied into the
    // coroutine's frame, whereas captures would live in run, which is gone once save returns at
    // the first suspension.
    const auto run = [](QPointer<WidgetSettingsSheet> self, WidgetInstanceSettingsApi *api, QString id,
                         QJsonObject changes) -> QCoro::Task<void> {
        QString error;
        try {
            QCoro::Task<int> request = api->updateSettings(id, changes);
            const int status = co_await std::move(request);
            if (status != 200)
                error = QStringLiteral("Unexpected response (%1)").arg(status);
        } catch (const HttpError &failure) {
            error = saveErrorText(failure);
        } catch (...) {
            error = kSaveFallback;
        }
        // The sheet may have been destroyed while the request ran, so members are reached through
        // self from here on, after this check.
        if (!self)
            co_return;
        // Unlocked before anything else: after a failure the user can edit and try again, and
        // canClose reads this same flag.
        self->setSaving(false);
        if (!error.isEmpty()) {
            self->setError(error);
            co_return;
        }
        showSuccess(self->window(), QStringLiteral("Saved."));
        emit self->finished(true);
        closeModal(self);
    };
    detachTask(run(QPointer(this), m_api, m_inputs.widgetInstanceId, changes), this, "[WidgetSettingsSheet] save");
}

bool WidgetSettingsSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key, so the Enter that saves does not also add a line to the
    // text.
    if (event->type() == QEvent::KeyPress && (watched == m_focus || watched == m_policy)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        // Key_Enter is the one on the keypad. Ctrl+Enter saves as well, since Shift is the one
        // modifier that is looked at.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter saves unless Shift asks for a new line.
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            save();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Covers the keys that arrive while focus is outside the two editors; there Enter saves whatever
// the modifiers.
void WidgetSettingsSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void openWidgetSettingsSheet(QWidget *context, const WidgetSettingsInputs &inputs, WidgetInstanceSettingsApi *api)
{
    auto *sheet = new WidgetSettingsSheet(inputs, api);
    const int width = context && context->window() ? context->window()->width() : 0;
    if (widgetSettingsFormFor(width) == WidgetSettingsForm::dialog) {
        ModalOptions options;
        options.maxWidth = 520;
        options.edgeMargin = 24;
        // The guard lets the callback outlive the sheet: once the sheet is gone it no longer holds
        // the modal open.
        options.canClose = [guard = QPointer(sheet)] { return !guard || !guard->isSaving(); };
        ModalHost::of(context).open(context, sheet, options);
    } else {
        ElegantSheetOptions options;
        options.scrollable = true;
        options.canClose = [guard = QPointer(sheet)] { return !guard || !guard->isSaving(); };
        openElegantSheet(context, sheet, options);
    }
    // Comes after opening, since the sheet is created without a parent and has to be in its window
    // before an editor can take the focus there.
    sheet->focusEditor()->setFocus();
}
