/*
 * Builds the edit form for one rule and sends the changes to the service. The constructor checks
 * permission first: without it the page shows a loading indicator and moves on to the rule's own
 * page, otherwise it fills a spec and hands it to a FormPage. That spec ties the parts together:
 * load turns a Decision into a flat JSON record, each field reads its text from that record, and
 * refusal and save look the edited values up by the same keys. A successful save navigates through
 * the event loop, so the form gets its outcome first.
 */
#include "pages/rules/decision_edit_page.h"

#include "pages/rules/rule_pieces.h"
#include "services/goals/decision_repository.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/skeletons.h"
#include "utils/path_segment.h"
#include "widgets/page/page_host.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace decision_edit {

// A key that is absent or holds something other than a string gives an empty string, so a field
// still gets a value.
QString recordText(const QJsonObject &record, const char *key)
{
    return record.value(QString::fromLatin1(key)).toString();
}

// The keys written here are the ones the fields and choices read back, so renaming one means
// changing it in the spec, in refusal and in save too. The id is taken by value so that it lives
// in the coroutine frame and not in the caller.
QCoro::Task<QJsonObject> loadForEdit(DioClient *http, QString id)
{
    // Held in the coroutine frame, so the repository is still alive when the fetch resumes.
    DecisionRepository decisions(*http);
    const Decision decision = co_await decisions.fetchDecision(std::move(id));
    co_return QJsonObject { { QStringLiteral("description"), decision.description },
        { QStringLiteral("condition"), decision.condition }, { QStringLiteral("action"), decision.action },
        { QStringLiteral("priority"), toWire(decision.priority) },
        { QStringLiteral("status"), toWire(decision.status) } };
}

} // namespace decision_edit
} // namespace

using namespace decision_edit;

DecisionEditPage::DecisionEditPage(const PageContext &context, QString id, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("decisionEditPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!rulepieces::permits(m_context, QStringLiteral("mandates_management"))) {
        // Read-only: the rule's own page, after this one is on screen.
        AppScaffoldOptions waiting;
        waiting.title = QStringLiteral("Edit Decision");
        waiting.child = new LoadingIndicator;
        layout->addWidget(new AppScaffold(waiting));
        QPointer<DecisionEditPage> self(this);
        // A zero timer fires only once control is back in the event loop, so navigation never
        // starts inside this constructor. With this page as context object, the call is dropped if
        // the page is destroyed first.
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->m_context.navigator)
                return;
            if (const std::optional<QString> location = pathsegment::location(QStringLiteral("/decisions"), self->m_id))
                self->m_context.navigator->go(*location);
        });
        // No form is built on this path, and m_form is not assigned here.
        return;
    }
    FormPage::Spec spec;
    spec.title = QStringLiteral("Edit Decision");
    spec.subject = QStringLiteral("this decision");
    // The read closure keeps the bare key pointer, not a copy, so pass only string literals or
    // other text that outlives the form. Key and label are decoded as Latin-1, subtitle and hint
    // as UTF-8, so non-ASCII text belongs in the latter two.
    const auto field = [](const char *key, const char *label, const char *subtitle, const char *hint, int lines) {
        FormPageField made;
        made.key = QString::fromLatin1(key);
        made.label = QString::fromLatin1(label);
        made.subtitle = QString::fromUtf8(subtitle);
        made.hint = QString::fromUtf8(hint);
        made.lines = lines;
        made.read = [key](const QJsonObject &record) { return recordText(record, key); };
        return made;
    };
    spec.fields = { field("description", "Description", "A brief name for this decision",
                        "e.g., Auto-amplify chosen tweets", 1),
        field("condition", "Condition (IF)", "When should this decision trigger?",
            "e.g., If it is an original tweet from @username...", 3),
        field("action", "Action (THEN)", "What should happen when the condition is met?",
            "e.g., Amplify it from 80% of my supporters...", 3) };
    FormPageChoice priority;
    priority.key = QStringLiteral("priority");
    priority.label = QStringLiteral("Priority");
    priority.subtitle = QStringLiteral("How important is this decision?");
    priority.options = { { QStringLiteral("LOW"), QStringLiteral("Low") },
        { QStringLiteral("MEDIUM"), QStringLiteral("Medium") }, { QStringLiteral("HIGH"), QStringLiteral("High") },
        { QStringLiteral("CRITICAL"), QStringLiteral("Critical") } };
    priority.read = [](const QJsonObject &record) { return recordText(record, "priority"); };
    FormPageChoice status;
    status.key = QStringLiteral("status");
    status.label = QStringLiteral("Status");
    status.subtitle = QStringLiteral("Is this decision active?");
    status.options = { { QStringLiteral("ACTIVE"), QStringLiteral("Active") },
        { QStringLiteral("PAUSED"), QStringLiteral("Paused") } };
    status.read = [](const QJsonObject &record) { return recordText(record, "status"); };
    spec.choices = { priority, status };
    const QString ruleId = m_id;
    // Captures the client's address and a copy of the id instead of the page, so a load in
    // progress reads no page members.
    spec.load = [http = &m_context.http, ruleId] { return loadForEdit(http, ruleId); };
    spec.validate = &DecisionEditPage::refusal;
    spec.submit = [this](FormPage::Values values) { return save(std::move(values)); };
    spec.submitLabel = QStringLiteral("Update Decision");
    spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
    spec.leaveTitle = QStringLiteral("Unsaved changes");
    spec.leaveQuestion = QStringLiteral("Do you want to save your decision before leaving?");
    spec.onBack = [this] { leave(); };
    m_form = new FormPage(m_context, spec);
    layout->addWidget(m_form);
}

// Checks in the order the fields are shown and returns the first message only: with description
// "Pause" and both condition and action blank, the user sees "Please enter a condition". Text made
// of spaces counts as blank. No value means nothing is refused.
std::optional<QString> DecisionEditPage::refusal(const FormPage::Values &values)
{
    if (values.value(QStringLiteral("description")).trimmed().isEmpty())
        return QStringLiteral("Please enter a description");
    if (values.value(QStringLiteral("condition")).trimmed().isEmpty())
        return QStringLiteral("Please enter a condition");
    if (values.value(QStringLiteral("action")).trimmed().isEmpty())
        return QStringLiteral("Please enter an action");
    return std::nullopt;
}

QCoro::Task<FormOutcome> DecisionEditPage::save(FormPage::Values values)
{
    // Taken before the first suspension, because the page can be destroyed while the update is
    // under way.
    QPointer<DecisionEditPage> self(this);
    DecisionRepository::RuleEdit edit;
    edit.id = m_id;
    // Trimmed the same way as in refusal, so text that passed there cannot become empty here; "
    // Amplify  " is sent as "Amplify".
    edit.description = values.value(QStringLiteral("description")).trimmed();
    edit.condition = values.value(QStringLiteral("condition")).trimmed();
    edit.action = values.value(QStringLiteral("action")).trimmed();
    // A rule loaded as completed or archived keeps that status unless a chip was picked.
    edit.status = decisionStatusFromString(values.value(QStringLiteral("status")));
    edit.priority = decisionPriorityFromString(values.value(QStringLiteral("priority")));
    DecisionRepository decisions(m_context.http);
    const std::optional<Decision> saved = co_await decisions.updateDecision(edit);
    // Once the page is gone, neither m_context nor any other member may be touched, so this test
    // has to come before the toasts.
    if (!self)
        co_return FormOutcome {};
    if (!saved) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to update decision"));
        co_return FormOutcome {};
    }
    m_context.toast(ToastVariant::Success, QStringLiteral("Decision updated"));
    // After the form has taken the saved values as its own, so leaving asks nothing.
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/decisions"), saved->id);
    // Without a usable location the save still counts as successful and no navigation is queued.
    if (location) {
        const QString &target = *location;
        QMetaObject::invokeMethod(
            this,
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [self, target] {
                if (self && self->m_context.navigator)
                    self->m_context.navigator->go(target);
            },
            Qt::QueuedConnection);
    }
    co_return FormOutcome { true, std::nullopt };
}

void DecisionEditPage::leave()
{
    pagehost::goBack(m_context, QStringLiteral("/decisions"));
}
