/*
 * Builds the parts that the template forms have in common and carries a save to its end. A form
 * collects its fields from nameField() and languageChoice(), lets wire() add the button, save and
 * back handling to the spec, and gives the finished spec to host(), which creates the FormPage. A
 * form's submit can pass its running request to finishSave(), which waits for it and, on success,
 * goes through saved() to show the toast and pop the page with a result. The remaining functions
 * lay out extra rows below the fields.
 */
#include "pages/templates/template_form_parts.h"

#include "models/message_template.h"
#include "pages/templates/template_row.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/form_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"

#include <QHBoxLayout>
#include <QJsonObject>

namespace templateform {

// The key is also the name of the value in the stored record and the anchor that languageChoice()
// places itself after, so the three must change together. A read-only name does not take the
// focus.
FormPageField nameField(const QString &hint, bool readOnly)
{
    FormPageField name;
    name.readOnly = readOnly;
    name.key = QStringLiteral("templateName");
    name.section = QStringLiteral("Template details");
    name.label = QStringLiteral("Template name");
    name.hint = hint;
    name.autofocus = !readOnly;
    name.read = [](const QJsonObject &record) { return record.value(QStringLiteral("templateName")).toString(); };
    // Trimming serves the check alone: "   " is refused, while " Promo " passes and is not altered
    // here.
    name.validator = [](const QString &text) -> std::optional<QString> {
        return text.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("Please enter a name")) : std::nullopt;
    };
    return name;
}

QString languageLockedReason()
{
    return QStringLiteral("The language can't change once the template is created.");
}

FormPageChoice languageChoice(std::optional<QString> lockedReason)
{
    FormPageChoice language;
    language.key = QStringLiteral("language");
    language.label = QStringLiteral("Language");
    // An open choice warns in advance that the language will be fixed. A locked one carries its
    // reason in lockedReason instead, so the two are not shown together.
    if (!lockedReason)
        language.subtitle = languageLockedReason();
    language.lockedReason = std::move(lockedReason);
    for (const char *code :
        { "en", "en_US", "en_GB", "hi", "bn", "ta", "te", "mr", "gu", "kn", "ml", "pa", "es", "ar" })
        language.options.append(
            { QString::fromLatin1(code), MessageTemplate::languageDisplayName(QString::fromLatin1(code)) });
    language.read = [](const QJsonObject &record) { return record.value(QStringLiteral("language")).toString(); };
    // In the details card, under the name; a stored code outside the list
    // shows as itself.
    language.dropDown = true;
    // Must equal the key set in nameField().
    language.afterField = QStringLiteral("templateName");
    return language;
}

void wire(FormPage::Spec &spec, const PageContext &context, QString submitLabel, std::function<QWidget *()> extra,
    std::function<QCoro::Task<FormOutcome>(FormPage::Values)> submit)
{
    // The record handed to the spec's builder is dropped, so a form that shows stored values in
    // its extra rows has to capture them in its own closure. Without a builder, spec.extra is left
    // untouched.
    if (extra)
        spec.extra = [extra = std::move(extra)](const QJsonObject &) { return extra(); };
    // What the extra rows hold is asked again on every save; leaving asks
    // only about the fields.
    spec.extraDirty = [] { return false; };
    spec.submitLabel = std::move(submitLabel);
    // The form's own button, at its foot under the channel's cards.
    spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
    spec.submit = std::move(submit);
    // The context is captured by reference and read when the user goes back, so it must outlive
    // the form.
    spec.onBack = [&context] {
        if (context.navigator)
            context.navigator->pop();
    };
}

FormOutcome saved(const PageContext &context, const QString &toast)
{
    context.toast(ToastVariant::Success, toast);
    // The true travels to whoever opened the form and awaits its result.
    if (context.navigator)
        context.navigator->popWith(true);
    return FormOutcome { true, std::nullopt };
}

// The parameters are taken by value because the coroutine runs on after its caller has returned;
// references could dangle once it resumes.
QCoro::Task<FormOutcome> finishSave(
    PageContext context, QPointer<QObject> form, QCoro::Task<std::optional<MessageTemplate>> request, QString toast)
{
    try {
        // Failure is told by an exception alone. The returned optional is not looked at, so an
        // empty one closes the form as well.
        co_await std::move(request);
    } catch (const std::exception &failure) {
        if (form)
            context.toast(ToastVariant::Error, templaterow::failureMessage(failure));
        co_return FormOutcome {};
    }
    // The save went through although the form has gone. Toast and pop are skipped, since the pop
    // would then act on a page other than this form.
    if (!form)
        co_return FormOutcome { true, std::nullopt };
    co_return saved(context, toast);
}

FormPage *host(QWidget *owner, const PageContext &context, FormPage::Spec spec)
{
    // Adding the form to the layout makes owner its parent, which then deletes it. The owner must
    // not have a layout yet, because Qt does not install a second one.
    auto *form = new FormPage(context, std::move(spec));
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    return form;
}

QVBoxLayout *column(QWidget *box, int spacing)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Returns the column inside the new card, not the one it was added to; heading and subtitle are
// already in it, so rows added later land beneath them.
QVBoxLayout *card(QVBoxLayout *into, const QString &heading, const QString &subtitle)
{
    auto *box = new FormCard;
    QVBoxLayout *inside = box->contentLayout();
    inside->setSpacing(12);
    inside->addWidget(kit::text(TextRole::LabelLarge, heading, {}, 600));
    inside->addWidget(kit::text(TextRole::BodySmall, subtitle, [] { return AppTheme::txtSecondary(); }));
    into->addWidget(box);
    return inside;
}

QWidget *addBlankButton(std::function<void()> insert)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *add = new TextActionButton(QStringLiteral("Add a blank"), std::move(insert));
    add->setObjectName(QStringLiteral("templateAddBlank"));
    add->setTextStyleColor([] { return QColor::fromRgba(0xFFD97548); });
    line->addWidget(add);
    // The stretch takes up the spare width and keeps the button at its natural size.
    line->addStretch(1);
    return row;
}

} // namespace templateform
