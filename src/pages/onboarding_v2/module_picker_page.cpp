/*
 * Builds two walk pages that each put one card into the shared step frame. In the picker, the
 * card's callback reaches onCommit(), which locks the page and detaches commit(); that coroutine
 * sends the edited outputs, then either leaves for the walker route or unlocks the card and shows
 * an error. The invites page sends nothing itself: its card is handed the API, and the page
 * navigates when the card reports. m_saving is the lock between the picker's callback and its
 * coroutine.
 */
#include "pages/onboarding_v2/module_picker_page.h"

#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/ordered_json_writer.h"
#include "widgets/onboarding/substeps/module_picker_card.h"
#include "widgets/onboarding/team_invites_card.h"

#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The walk's frame around one card: no Back, the options menu, the progress
// strip reading the walk itself, the card centred in a scrolling column.
void frameCard(QWidget *page, QWidget *card, int maxWidth, std::shared_ptr<OnboardingWalkerApi> api)
{
    stepframe::Options options;
    options.progressApi = std::move(api);
    options.maxWidth = maxWidth;
    options.margins = QMargins(24, 24, 24, 24);
    const stepframe::Frame frame = stepframe::build(page, std::move(options));
    frame.column->addWidget(card);
}

SubstepDescriptor pickerDescriptor()
{
    SubstepDescriptor descriptor;
    descriptor.moduleId = QStringLiteral("module-picker");
    descriptor.substepId = QStringLiteral("picker");
    descriptor.answerType = SubstepAnswerType::multiSelect;
    return descriptor;
}

} // namespace

const QString ModulePickerPage::kSaveFailure = QStringLiteral("Couldn't save your selections. Please try again.");

ModulePickerPage::ModulePickerPage(DioClient &http, std::shared_ptr<OnboardingWalkerApi> commitApi,
    std::shared_ptr<OnboardingWalkerApi> catalogApi, QWidget *parent)
    : QWidget(parent)
    , m_commitApi(commitApi ? std::move(commitApi) : std::make_shared<OnboardingWalkerApi>(http))
{
    // Settled before the card is built, because the card and the progress strip share this one
    // object; the card gets a copy first and the frame then takes the pointer by move.
    if (!catalogApi)
        catalogApi = std::make_shared<OnboardingWalkerApi>(http);
    setObjectName(QStringLiteral("modulePickerPage"));
    m_card = new ModulePickerCard(
        pickerDescriptor(), [this](const SubstepResult &result) { onCommit(result); }, catalogApi);
    frameCard(this, m_card, kMaxBodyWidth, std::move(catalogApi));
}

ModulePickerPage::~ModulePickerPage() = default;

void ModulePickerPage::onCommit(const SubstepResult &result)
{
    // Disabling the card stops its input, while this check also covers direct calls to the public
    // method during a running commit.
    if (m_saving)
        return;
    m_saving = true;
    m_card->setEnabled(false);
    detachTask(commit(result), this, "module picker commit", [] {});
}

// The result is taken by value, so the coroutine frame holds its own copy and the card's reference
// may expire during the request.
QCoro::Task<void> ModulePickerPage::commit(SubstepResult result)
{
    QPointer<ModulePickerPage> self(this);
    QString failure;
    try {
        const QJsonObject edited = ordered_json::toQtObject(result.editedOutputs);
        const QString moduleIdText = QStringLiteral("module-picker");
        const QString substepIdText = QStringLiteral("picker");
        const QJsonObject reply = co_await m_commitApi->commitSubstep(edited, moduleIdText, substepIdText);
        Q_UNUSED(reply);
    } catch (const DemoRunRefusal &refusal) {
        failure = QString::fromUtf8(refusal.what());
    } catch (...) {
        qDebug().noquote() << "[ModulePickerPage] commit failed: " + exceptionText(std::current_exception());
        failure = kSaveFailure;
    }
    if (!failure.isEmpty()) {
        if (!self)
            co_return;
        // The lock opens on failure alone; after a success the card stays disabled while the route
        // changes, so the same picks can't be sent twice.
        m_saving = false;
        m_card->setEnabled(true);
        showError(this, failure);
        co_return;
    }
    if (self)
        walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
}

TeamInvitesPage::TeamInvitesPage(DioClient &http, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("teamInvitesPage"));
    m_card = new TeamInvitesCard(
        [](const TeamInvitesSaveResult &) { walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute)); },
        OnboardingTeamInvitesApi(http));
    frameCard(this, m_card, kMaxBodyWidth, std::make_shared<OnboardingWalkerApi>(http));
}
