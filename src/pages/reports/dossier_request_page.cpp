#include "pages/reports/dossier_request_page.h"

#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "services/reports/mentions_dossier_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "utils/error_translation.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/form_page.h"
#include "widgets/page/page_host.h"

#include <QVBoxLayout>
#include <stdexcept>

namespace dossier_request {
namespace {

const QStringList kPersonal { QStringLiteral("subject"), QStringLiteral("recipient"), QStringLiteral("aliases"),
    QStringLiteral("twitter"), QStringLiteral("linkedin") };

std::function<QString(const QJsonObject &)> readKey(const QString &key)
{
    return [key](const QJsonObject &record) { return record.value(key).toString(); };
}

mentionsrules::DossierForm formOf(const FormPage::Values &values)
{
    mentionsrules::DossierForm form;
    form.subject = values.value(QStringLiteral("subject"));
    form.recipient = values.value(QStringLiteral("recipient"));
    form.aliases = values.value(QStringLiteral("aliases"));
    form.twitter = values.value(QStringLiteral("twitter"));
    form.linkedin = values.value(QStringLiteral("linkedin"));
    form.regions = values.value(QStringLiteral("regions"));
    form.languages = values.value(QStringLiteral("languages"));
    form.period = values.value(QStringLiteral("period"), form.period);
    return form;
}

std::optional<QString> handleOf(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace
} // namespace dossier_request

using namespace dossier_request;

// clang-tidy 16 takes this constructor's parameters for a coroutine's.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
MentionsDossierPage::MentionsDossierPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("mentionsDossierPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::optional<QString> role;
    if (m_setup.role)
        role = m_setup.role();
    else if (m_context.session.user())
        role = m_context.session.user()->role;
    // The service enforces who may order one; the form only spares others
    // a request it would refuse.
    if (!mentionsrules::isAdministrator(role)) {
        layout->addWidget(notice());
    } else {
        FormPage::Spec spec;
        spec.title = QStringLiteral("Mentions Dossier");
        spec.initial = QJsonObject { { QStringLiteral("regions"), QStringLiteral("IN, US") },
            { QStringLiteral("languages"), QStringLiteral("en") }, { QStringLiteral("period"), QStringLiteral("7d") } };
        spec.fields = {
            { QStringLiteral("subject"), QStringLiteral("Subject name"),
                QStringLiteral("e.g. Mara Quill, Dunmir, OSKA"), 1, true, readKey(QStringLiteral("subject")),
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [](const QString &value) { return mentionsrules::subjectProblem(value); } },
            { QStringLiteral("recipient"), QStringLiteral("Recipient email"), QStringLiteral("comms@example.com"), 1,
                false, readKey(QStringLiteral("recipient")),
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [](const QString &value) { return mentionsrules::recipientProblem(value); } },
            { QStringLiteral("aliases"), QStringLiteral("Aliases (comma-separated, optional)"),
                QStringLiteral("Other names, brand variations, abbreviations"), 1, false,
                readKey(QStringLiteral("aliases")), {} },
            { QStringLiteral("twitter"), QStringLiteral("Twitter handle (optional)"), QStringLiteral("@handle"), 1,
                false, readKey(QStringLiteral("twitter")), {} },
            { QStringLiteral("linkedin"), QStringLiteral("LinkedIn handle (optional)"),
                QStringLiteral("username or profile slug"), 1, false, readKey(QStringLiteral("linkedin")), {} },
            { QStringLiteral("regions"), QStringLiteral("Regions (comma-separated)"), QStringLiteral("IN, US, GB"), 1,
                false, readKey(QStringLiteral("regions")), {} },
            { QStringLiteral("languages"), QStringLiteral("Languages (comma-separated)"), QStringLiteral("en, hi, te"),
                1, false, readKey(QStringLiteral("languages")), {} },
        };
        spec.introCard = new PageIntroCard(QStringLiteral("mentions"), QStringLiteral("Mentions dossier"),
            QStringLiteral("Admin tool. Pick a Subject and I'll search news and social across the chosen regions, "
                           "write up the highlights with sentiment, and email a PDF to whoever needs it."),
            QStringLiteral("Generate a one-off"),
            QStringLiteral("the dossier for Mara before tomorrow's investor meeting, sent to the comms team."));
        spec.heading = QStringLiteral("Request a real-time mentions report");
        spec.headingSubtitle
            = QStringLiteral("Admin tool. We'll search news and social platforms for the subject across the chosen "
                             "regions and languages, then email the PDF to the recipient (cc: %1). Manual dossiers "
                             "stay outside the recipient’s dashboard.")
                  .arg(mentionsrules::dossierCopyAddress());
        spec.choices = { { QStringLiteral("period"), QStringLiteral("Look-back window"), {},
            { { QStringLiteral("1d"), QStringLiteral("Last 24 hours") },
                { QStringLiteral("7d"), QStringLiteral("Last 7 days") },
                { QStringLiteral("30d"), QStringLiteral("Last 30 days") } },
            readKey(QStringLiteral("period")) } };
        spec.submitLabel = QStringLiteral("Request dossier");
        DioClient *client = m_setup.client;
        spec.submit = [this, client](FormPage::Values values) -> QCoro::Task<FormOutcome> {
            const mentionsrules::DossierForm form = formOf(values);
            DossierRequest request;
            request.subjectName = form.subject.trimmed();
            request.recipientEmail = form.recipient.trimmed();
            request.aliases = mentionsrules::splitCsv(form.aliases);
            request.regions = mentionsrules::splitCsv(form.regions);
            request.languages = mentionsrules::splitCsv(form.languages);
            request.period = form.period;
            request.twitterHandle = handleOf(form.twitter);
            request.linkedinHandle = handleOf(form.linkedin);
            QPointer<MentionsDossierPage> self(this);
            std::exception_ptr failure;
            try {
                if (!client)
                    throw std::runtime_error("no service client");
                MentionsDossierService service(*client);
                co_await service.requestDossier(request);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return FormOutcome { false, std::nullopt };
            if (failure) {
                m_context.toast(
                    ToastVariant::Error, QStringLiteral("Failed to dispatch dossier"), friendlyErrorMessage(failure));
                co_return FormOutcome { false, std::nullopt };
            }
            m_context.toast(ToastVariant::Success, QStringLiteral("Dossier requested"),
                QStringLiteral("PDF will be emailed to %1 (cc: %2).")
                    .arg(request.recipientEmail, mentionsrules::dossierCopyAddress()));
            // Regions, languages and the period stay for the next request.
            FormPage::Values kept = m_form->values();
            for (const QString &key : kPersonal) {
                if (ElegantTextField *field = m_form->field(key))
                    field->clear();
                kept.insert(key, QString());
            }
            m_form->setBaseline(kept);
            co_return FormOutcome { false, std::nullopt };
        };
        spec.onBack = pagehost::backPops(m_context);
        m_form = new FormPage(m_context, std::move(spec));
        layout->addWidget(m_form);
    }
    ActiveScreenContext *holder = m_context.screenContext;
    if (holder) {
        m_screen = std::make_unique<ScreenContextRegistrar>(
            this, holder, [this]() -> std::optional<ScreenSnapshot> { return buildScreenSnapshot(); },
            QStringLiteral("/mentions"));
    }
}

MentionsDossierPage::~MentionsDossierPage()
{
    m_screen.reset();
}

mentionsrules::DossierForm MentionsDossierPage::values() const
{
    if (!m_form)
        return {};
    return formOf(m_form->values());
}

ScreenSnapshot MentionsDossierPage::buildScreenSnapshot() const
{
    const mentionsrules::DossierForm form = values();
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("mentions.dossier");
    snapshot.capturedAt = m_context.now().toUTC().toString(Qt::ISODateWithMs);
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("mentions.dossier");
    module.title = QStringLiteral("Mentions dossier request");
    module.itemCount = 1;
    if (!form.subject.trimmed().isEmpty())
        module.summary = QStringLiteral("Drafting a dossier on ") + form.subject.trimmed();
    module.envelope = mentionsrules::snapshotEnvelope(form);
    snapshot.modules.append(module);
    return snapshot;
}

QWidget *MentionsDossierPage::notice()
{
    PageFrameSpec spec;
    spec.title = QStringLiteral("Mentions Dossier");
    spec.scrollable = false;
    spec.onBack = pagehost::backPops(m_context);
    spec.content = []() -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("adminOnly"), {},
            [](QWidget *) -> QWidget * {
                auto [box, column] = kit::columnBox(QStringLiteral("dossierAdminOnly"), { 24, 80, 24, 24 }, 10);
                auto *glyph
                    = kit::text(TextRole::DisplaySmall, QStringLiteral("🔒"), [] { return AppTheme::txtTertiary(); });
                glyph->setAlignment(Qt::AlignHCenter);
                column->addWidget(glyph);
                auto *title = kit::text(
                    TextRole::BodyLarge, QStringLiteral("Admin tool"), [] { return AppTheme::txtPrimary(); }, 700);
                title->setAlignment(Qt::AlignHCenter);
                column->addWidget(title);
                auto *line = kit::text(TextRole::BodyMedium,
                    QStringLiteral("Ad-hoc mention dossiers can only be triggered by administrators. Reach out if "
                                   "you need one generated for a meeting."),
                    [] { return AppTheme::txtSecondary(); });
                line->setWordWrap(true);
                line->setAlignment(Qt::AlignHCenter);
                column->addWidget(line);
                column->addStretch();
                return box;
            },
            {} } };
    };
    auto *frame = new PageFrame(spec, nullptr);
    frame->refresh();
    return frame;
}
