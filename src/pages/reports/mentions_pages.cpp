#include "pages/reports/mentions_pages.h"

#include "pages/reports/mentions_report_body.h"
#include "pages/reports/mentions_rules.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "services/reports/mentions_dossier_service.h"
#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "widgets/page/page_host.h"

#include <QJsonDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace mentions_pages {
namespace {

QWidget *message(const QString &name, const QString &label, const QString &text)
{
    auto *card = new ElegantCard;
    card->setObjectName(name);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);
    if (!label.isEmpty())
        column->addWidget(makeElegantSectionLabel(label));
    auto *line = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtTertiary(); });
    line->setWordWrap(true);
    column->addWidget(line);
    return card;
}

QWidget *placeholders()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 120, 0 } }));
    for (int i = 0; i < 4; ++i)
        layout->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 56, 0 } }));
    return column;
}

QByteArray printOf(const QJsonObject &data)
{
    return QJsonDocument(data).toJson(QJsonDocument::Compact);
}

} // namespace
} // namespace mentions_pages

// clang-tidy 16 takes this constructor's parameters for a coroutine's.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
MentionsCurrentPage::MentionsCurrentPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("mentionsCurrentPage"));
    DioClient *client = m_setup.client;
    DetailPage<LiveMentions>::Spec spec;
    spec.subject = QStringLiteral("your mentions");
    spec.precondition = [client] { return client != nullptr; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [client]() -> QCoro::Task<LiveMentions> {
        MentionsDossierService service(*client);
        QCoro::Task<QJsonObject> reading = service.getCurrentMentions();
        LiveMentions mentions;
        mentions.data = co_await std::move(reading);
        co_return mentions;
    };
    spec.title = [](const LiveMentions *) { return QStringLiteral("Mentions of you"); };
    spec.maxWidth = 820;
    spec.failure = PageFailureWords { QStringLiteral("I couldn't load your mentions."), QString(),
        QStringLiteral("Try again"), {} };
    spec.skeleton = [] { return mentions_pages::placeholders(); };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const LiveMentions &mentions) -> QList<KeyedColumn::Entry> {
        const QJsonObject data = mentions.data;
        return { { QStringLiteral("body"), mentions_pages::printOf(data),
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [this, data](QWidget *) {
                return mentionsReportBody(
                    mentionsrules::liveViewModel(data, m_context.now()),
                    [] {
                        return mentions_pages::message(QStringLiteral("mentionsEmpty"),
                            QStringLiteral("NOTHING HERE YET"), QStringLiteral("No mentions so far today."));
                    },
                    m_context.navigator, m_context.now());
            },
            {} } };
    };
    spec.onBack = pagehost::backPops(m_context);
    // A pull shows the placeholder again until the answer comes.
    spec.pullToRefresh = true;
    spec.pullShowsPlaceholder = true;
    m_view = new DetailPage<LiveMentions>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
}

MentionsDossierReportPage::MentionsDossierReportPage(
    // clang-tidy 16 takes this constructor's parameters for a coroutine's.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const PageContext &context, QString reportId, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(reportId))
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("mentionsDossierReportPage"));
    DioClient *client = m_setup.client;
    const QString id = m_id;
    Resource<QJsonObject>::TypedOptions options;
    options.base.subject = QStringLiteral("this dossier");
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    options.base.precondition = [client, id] { return client && pathsegment::usable(id); };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    options.isEmpty = [](const QJsonObject &) { return false; };
    m_resource = new Resource<QJsonObject>(
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [client, id]() -> QCoro::Task<QJsonObject> {
            MentionsDossierService service(*client);
            co_return co_await service.getReport(id);
        },
        options, this);
    m_pdf = new QAction(QStringLiteral("Download PDF"), this);
    m_pdf->setObjectName(QStringLiteral("downloadDossierPdf"));
    connect(m_pdf, &QAction::triggered, this, [this] { detachTask(downloadPdf(), this, "opening a dossier's PDF"); });
    m_refresh = new QAction(QStringLiteral("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("refreshDossier"));
    // The body shows the spinner again while the title and the actions keep
    // the dossier read before.
    connect(m_refresh, &QAction::triggered, this, [this] { m_resource->load(); });

    PageFrameSpec spec;
    spec.title = mentionsrules::dossierTitle(nullptr);
    spec.failure.title = QStringLiteral("Could not load dossier");
    spec.actions = { m_refresh };
    spec.maxWidth = 820;
    spec.skeleton = [] {
        auto *spinner = new CircularLoader;
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 64, 0, 64);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        return box;
    };
    spec.content = [this]() -> QList<KeyedColumn::Entry> {
        if (!m_resource->value())
            return {};
        const QJsonObject dossier = *m_resource->value();
        if (mentionsrules::dossierCollecting(dossier)) {
            const QString status = dossier.value(QStringLiteral("status")).toString().toUpper();
            return { { QStringLiteral("collecting"), status.toUtf8(),
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [status](QWidget *) -> QWidget * {
                    auto *box = new QWidget;
                    box->setObjectName(QStringLiteral("dossierCollecting"));
                    auto *column = new QVBoxLayout(box);
                    column->setContentsMargins(24, 48, 24, 48);
                    column->setSpacing(10);
                    column->addWidget(new CircularLoader, 0, Qt::AlignHCenter);
                    auto *line = kit::text(TextRole::BodyMedium, QStringLiteral("Dossier ") + status,
                        [] { return AppTheme::txtSecondary(); });
                    line->setObjectName(QStringLiteral("dossierStatus"));
                    line->setAlignment(Qt::AlignHCenter);
                    column->addWidget(line);
                    auto *hint = kit::text(TextRole::BodySmall,
                        QStringLiteral("Mentions are being collected. Refresh to check progress."),
                        [] { return AppTheme::txtTertiary(); });
                    hint->setAlignment(Qt::AlignHCenter);
                    column->addWidget(hint);
                    return box;
                },
                {} } };
        }
        return { { QStringLiteral("body"), mentions_pages::printOf(dossier),
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [this, dossier](QWidget *) {
                return mentionsReportBody(
                    mentionsrules::dossierViewModel(dossier),
                    [] {
                        auto *line = kit::text(TextRole::BodyMedium, QStringLiteral("No mentions in this dossier."),
                            [] { return AppTheme::txtTertiary(); });
                        line->setAlignment(Qt::AlignHCenter);
                        return line;
                    },
                    m_context.navigator, m_context.now());
            },
            {} } };
    };
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/reports/mentions"));
    m_frame = pagehost::fillWithFrame(this, spec, m_resource);
    connect(m_resource, &ResourceBase::changed, this, &MentionsDossierReportPage::changed);
    m_resource->load();
}

void MentionsDossierReportPage::changed()
{
    if (m_resource->value())
        m_lastRead = m_resource->value();
    const std::optional<QJsonObject> &dossier = m_lastRead;
    m_frame->setTitle(mentionsrules::dossierTitle(dossier ? &*dossier : nullptr));
    m_offersPdf = dossier && dossier->contains(QStringLiteral("pdfFileName"))
        && !dossier->value(QStringLiteral("pdfFileName")).isNull();
    m_frame->setActions(m_offersPdf ? QList<QAction *> { m_pdf, m_refresh } : QList<QAction *> { m_refresh });
    m_frame->refresh();
}

QCoro::Task<void> MentionsDossierReportPage::downloadPdf()
{
    if (!m_setup.client)
        co_return;
    QPointer<MentionsDossierReportPage> self(this);
    MentionsDossierService service(*m_setup.client);
    std::optional<QString> link;
    std::optional<QString> failure;
    try {
        link = co_await service.getReportPdfUrl(m_id);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not open PDF"), *failure);
        co_return;
    }
    if (!link) {
        m_context.toast(ToastVariant::Error, QStringLiteral("PDF not available yet"));
        co_return;
    }
    ExternalUrlOpener::open(QUrl(*link, QUrl::TolerantMode));
}
