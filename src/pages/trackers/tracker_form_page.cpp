/*
 * Builds the form that adds a tracker and sends what was entered. specFor describes the form as
 * texts and closures before the page itself is built; the submit closure hands the values to send,
 * which posts them and then queues leave(true), while going back calls leave(false). A type word
 * without a tracking path gets a validate rule that returns an error whatever the values are. The
 * page keeps only a pointer to the context, so the context must outlive it.
 */
#include "pages/trackers/tracker_form_page.h"

#include "services/navigator.h"
#include "services/personalize_client.h"
#include "theme/responsive_utils.h"

#include <QMetaObject>
#include <QPointer>
#include <QUrl>

namespace {

struct AddressKind
{
    const char *type;
    const char *label;
    const char *hint;
};

constexpr AddressKind kAddressKinds[] = {
    { "news", "RSS Feed URL", "https://example.com/rss.xml" },
    { "twitter", "Twitter Profile/Handle URL", "https://x.com/username" },
    { "youtube", "YouTube Channel URL", "https://youtube.com/@channel" },
    { "facebook", "Facebook Page URL", "https://facebook.com/page" },
    { "instagram", "Instagram Profile URL", "https://instagram.com/username" },
    { "reddit", "Reddit Subreddit URL", "https://reddit.com/r/subreddit" },
};

// The match is exact and case-sensitive, so "News" finds nothing. The result points into the
// static table and is not to be freed; on null the callers fall back to a plain label and hint.
const AddressKind *addressKindOf(const QString &type)
{
    for (const AddressKind &kind : kAddressKinds)
        if (type == QLatin1String(kind.type))
            return &kind;
    return nullptr;
}

QString capitalized(const QString &word)
{
    return word.left(1).toUpper() + word.mid(1);
}

} // namespace

// The base is initialised first, so specFor still reads type whole before the last initialiser
// moves it away. The page is not finished at that moment: specFor may store the pointer in
// closures but must not call through it.
TrackerFormPage::TrackerFormPage(const PageContext &context, QString type, QWidget *parent)
    : FormPage(context, specFor(context, type, this), parent)
    , m_ctx(&context)
    , m_type(std::move(type))
{
    setObjectName(QStringLiteral("trackerFormPage"));
}

QString TrackerFormPage::titleFor(const QString &type)
{
    return QStringLiteral("Add ") + capitalized(type) + QStringLiteral(" Tracker");
}

QString TrackerFormPage::addressLabel(const QString &type)
{
    const AddressKind *kind = addressKindOf(type);
    return kind ? QLatin1String(kind->label) : QStringLiteral("URL");
}

QString TrackerFormPage::addressHint(const QString &type)
{
    const AddressKind *kind = addressKindOf(type);
    return kind ? QLatin1String(kind->hint) : QStringLiteral("https://example.com");
}

std::optional<QString> TrackerFormPage::addressProblem(const QString &text, const QString &label)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return label + QStringLiteral(" is required");
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !url.path().startsWith(u'/'))
        return QStringLiteral("Please enter a valid URL");
    return std::nullopt;
}

FormPage::Spec TrackerFormPage::specFor(const PageContext &context, const QString &type, TrackerFormPage *page)
{
    Spec spec;
    spec.title = titleFor(type);
    spec.heading = QStringLiteral("Track ") + type + QStringLiteral(" content");
    spec.headingSubtitle
        = QStringLiteral("Add a ") + type + QStringLiteral(" source to track for relevant content and updates.");
    spec.submitLabel = QStringLiteral("Add Tracker");
    spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
    const QString label = addressLabel(type);
    spec.fields = {
        FormPageField { .key = QStringLiteral("name"),
            .label = QStringLiteral("Name"),
            .hint = QStringLiteral("Enter a name for this tracker"),
            .autofocus = true,
            .validator = [](const QString &text) -> std::optional<QString> {
                if (text.trimmed().isEmpty())
                    return QStringLiteral("Name is required");
                return std::nullopt;
            } },
        FormPageField { .key = QStringLiteral("url"),
            .label = label,
            .hint = addressHint(type),
            // The wide form names the field plainly, the compact one by its label.
            .validator =
                [label, page](const QString &text) {
                    const bool wide = page && ResponsiveUtils::isExpanded(page);
                    return addressProblem(text, wide ? QStringLiteral("URL") : label);
                } },
        FormPageField { .key = QStringLiteral("description"),
            .label = QStringLiteral("Description (Optional)"),
            .hint = QStringLiteral("Add a description for this tracker"),
            .lines = 3 },
    };
    // A stale or mistyped link names no tracker type: nothing to send it to.
    if (!personalize::trackerAddPath(type))
        spec.validate = [type](const Values &) -> std::optional<QString> {
            return QStringLiteral("I can't add a tracker of type \"") + type + QStringLiteral("\".");
        };
    const PageContext *ctx = &context;
    // The pointer is wrapped in a QPointer when the submit starts, with the page still alive; from
    // then on send can tell whether the page was closed.
    spec.submit = [ctx, type, page](
                      Values values) { return send(ctx, type, QPointer<TrackerFormPage>(page), std::move(values)); };
    spec.onBack = [page] { page->leave(false); };
    return spec;
}

// Can run on after the page is closed, so it takes its arguments by value and checks page after
// the await. A throw from addTracker leaves sent false. With the page gone, no toast is shown and
// context is not touched again; only the outcome is returned.
QCoro::Task<FormOutcome> TrackerFormPage::send(
    const PageContext *context, QString type, QPointer<TrackerFormPage> page, Values values)
{
    bool sent = false;
    // Named before the await: GCC keeps the temporaries of an awaited
    // expression wrongly across the suspension.
    personalize::TrackerFields fields { values.value(QStringLiteral("name")), values.value(QStringLiteral("url")),
        values.value(QStringLiteral("description")) };
    try {
        QCoro::Task<void> adding = personalize::addTracker(&context->http, type, std::move(fields));
        co_await std::move(adding);
        sent = true;
    } catch (...) {
        sent = false;
    }
    if (!sent) {
        if (page)
            context->toast(
                ToastVariant::Error, QStringLiteral("Failed to add tracker"), QStringLiteral("Please try again."));
        co_return FormOutcome { false, std::nullopt };
    }
    if (!page)
        co_return FormOutcome { true, std::nullopt };
    context->toast(ToastVariant::Success, QStringLiteral("Tracker added"),
        QStringLiteral("New content will appear after the next refresh — usually within the hour."));
    // After this submit has let go of the form.
    QMetaObject::invokeMethod(
        page,
        [page] {
            // Checked again, since the page can be deleted between the queueing and this call.
            if (page)
                page->leave(true);
        },
        Qt::QueuedConnection);
    co_return FormOutcome { true, std::nullopt };
}

// popWith(true) is the result TrackerListPage::add reloads on; a plain pop brings no reload. With
// nothing to pop back to it goes to "/profile", and without a navigator it does nothing.
void TrackerFormPage::leave(bool saved)
{
    Navigator *navigator = m_ctx->navigator;
    if (!navigator)
        return;
    if (!navigator->canPop()) {
        navigator->go(QStringLiteral("/profile"));
        return;
    }
    if (saved)
        navigator->popWith(true);
    else
        navigator->pop();
}
