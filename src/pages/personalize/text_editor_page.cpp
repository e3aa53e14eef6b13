/*
 * Wraps a one-field form into a full-page editor and settles how the page is left. The text
 * travels as a record with a single key, so given and loaded texts enter the form the same way.
 * Saving goes from the form to submit, which awaits the caller's save or, without one, closes the
 * page with the text as result. Back goes through handleBack, which may ask first; both paths end
 * in leave.
 */
#include "pages/personalize/text_editor_page.h"

#include "services/navigator.h"
#include "theme/ui/elegant_dialogs.h"
#include "utils/detached_task.h"
#include "widgets/page/page_host.h"

#include <QPointer>

namespace {
namespace text_editor {

const QString kTextKey = QStringLiteral("text");

// Turns a plain text reader into the record reader the form expects. The function is taken by
// value, so it stays alive in the coroutine while the read is pending.
QCoro::Task<QJsonObject> loadAsRecord(std::function<QCoro::Task<QString>()> load)
{
    const QString text = co_await load();
    co_return QJsonObject { { kTextKey, text } };
}

} // namespace text_editor
} // namespace

using namespace text_editor;

TextEditorPage::TextEditorPage(const PageContext &context, Spec spec, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("textEditorPage"));
    FormPage::Spec form;
    form.title = m_spec.title;
    FormPageField field;
    field.key = kTextKey;
    field.hint = QStringLiteral("Start writing...");
    field.lines = 14;
    field.autofocus = true;
    field.read = [](const QJsonObject &record) { return record.value(kTextKey).toString(); };
    form.fields = { field };
    // A given text wins over a reader even when it is empty; with neither, the form starts from an
    // empty text.
    if (m_spec.initialText)
        form.initial = QJsonObject { { kTextKey, *m_spec.initialText } };
    else if (m_spec.load)
        form.load = [load = m_spec.load] { return loadAsRecord(load); };
    else
        form.initial = QJsonObject { { kTextKey, QString() } };
    form.submit = [this](FormPage::Values values) { return submit(std::move(values)); };
    form.onBack = [this] { detachTask(handleBack(), this, "leaving a text editor"); };
    form.introCard = m_spec.introCard;
    m_form = new FormPage(m_context, form);
    pagehost::fill(this, m_form);
}

QString TextEditorPage::text() const
{
    return m_form->values().value(kTextKey);
}

QCoro::Task<FormOutcome> TextEditorPage::submit(FormPage::Values values)
{
    const QString text = values.value(kTextKey);
    if (!m_spec.save) {
        // Handed back once the form has taken the text as its own, so the
        // pop asks nothing.
        QPointer<TextEditorPage> self(this);
        QMetaObject::invokeMethod(
            this,
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [self, text] {
                if (self)
                    self->leave(text);
            },
            Qt::QueuedConnection);
        co_return FormOutcome { true, std::nullopt };
    }
    const bool saved = co_await m_spec.save(text);
    co_return FormOutcome { saved, std::nullopt };
}

QCoro::Task<void> TextEditorPage::handleBack()
{
    QPointer<TextEditorPage> self(this);
    // While a submit is running, back does nothing, so the page isn't closed under the pending
    // save. An unchanged form leaves without a question.
    if (!m_form->isDirty() || m_form->isSubmitting()) {
        if (!m_form->isSubmitting())
            leave(std::nullopt);
        co_return;
    }
    const QString question = QStringLiteral("Do you want to save your changes before leaving?");
    const QString title = QStringLiteral("Unsaved Changes");
    const std::optional<UnsavedChangesChoice> choice = co_await showElegantUnsavedChanges(this, question, title);
    // The page may be destroyed while the dialog is open, so the guard is tested before any member
    // is touched.
    if (!self || !choice || *choice == UnsavedChangesChoice::Cancel)
        co_return;
    if (*choice == UnsavedChangesChoice::Discard) {
        // Taking the current values as the baseline makes the form count as unchanged before the
        // pop.
        m_form->setBaseline(m_form->values());
        leave(std::nullopt);
        co_return;
    }
    if (!m_spec.save) {
        const QString text = self->text();
        m_form->setBaseline(m_form->values());
        leave(text);
        co_return;
    }
    // Goes through the form, which calls submit above, rather than calling the save directly.
    const bool saved = co_await m_form->submit();
    // A failed save keeps the page and the text: leaving would lose it.
    if (self && saved && m_spec.leaveAfterSaving)
        leave(std::nullopt);
}

// With a page beneath, an invalid variant means no result, while an emptied text still arrives as
// a valid, empty string. Without one, the result is dropped and the home location opens.
void TextEditorPage::leave(const std::optional<QString> &result)
{
    if (!m_context.navigator)
        return;
    if (m_context.navigator->canPop())
        m_context.navigator->popWith(result ? QVariant(*result) : QVariant());
    else
        m_context.navigator->go(m_spec.home);
}
