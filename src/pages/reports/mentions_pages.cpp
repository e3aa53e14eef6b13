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
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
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
    auto [column, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    layout->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 120, 0 } }));
    for (int i = 0; i < 4; ++i)
        layout->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 56, 0 } }));
    return column;
}

QByteArray printOf(const QJsonObject &data)
{
    return QJsonDocument(data).toJson(QJsonDocument::Compact);
}

QCoro::Task<QJsonObject> dossierReport(DioClient *client, QString id)
{
    MentionsDossierService service(*client);
    co_return co_await service.getReport(id);
}

// "Download PDF" is offered once the dossier names its file.
bool hasPdf(const QJsonObject &dossier)
{
    return dossier.contains(QStringLiteral("pdfFileName")) && !dossier.value(QStringLiteral("pdfFileName")).isNull();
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
    m_pdf = kit::action(this, QStringLiteral("Download PDF"), QStringLiteral("downloadDossierPdf"),
        [this] { detachTask(downloadPdf(), this, "opening a dossier's PDF"); });
    m_refresh = new QAction(QStringLiteral("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("refreshDossier"));

    DetailPage<QJsonObject>::Spec spec;
    spec.subject = QStringLiteral("this dossier");
    spec.precondition = [id = m_id] { return pathsegment::usable(id); };
    spec.fetch = [client = &m_context.http, id = m_id]() -> QCoro::Task<QJsonObject> {
        return mentions_pages::dossierReport(client, id);
    };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.isEmpty = [](const QJsonObject &) { return false; };
    spec.title = [](const QJsonObject *dossier) { return mentionsrules::dossierTitle(dossier); };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [this](const QJsonObject &dossier) {
        return mentions_pages::hasPdf(dossier) ? QList<QAction *> { m_pdf } : QList<QAction *> {};
    };
    spec.standingActions = { m_refresh };
    // The body shows the spinner again while the title and the actions keep
    // the dossier read before.
    spec.headKeepsLastRecord = true;
    spec.failure.title = QStringLiteral("Could not load dossier");
    spec.maxWidth = 820;
    spec.skeleton = [] {
        auto *spinner = new CircularLoader;
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 64, 0, 64);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        return box;
    };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const QJsonObject &dossier) -> QList<KeyedColumn::Entry> {
        if (mentionsrules::dossierCollecting(dossier)) {
            const QString status = dossier.value(QStringLiteral("status")).toString().toUpper();
            return { { QStringLiteral("collecting"), status.toUtf8(),
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [status](QWidget *) -> QWidget * {
                    auto [box, column] = kit::columnBox(QStringLiteral("dossierCollecting"), { 24, 48, 24, 48 }, 10);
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
    m_view = new DetailPage<QJsonObject>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    // Each press reads again from the spinner; the newest read is shown.
    connect(m_refresh, &QAction::triggered, this, [this] { m_view->resource()->load(); });
}

bool MentionsDossierReportPage::offersPdf() const
{
    const QJsonObject *dossier = m_view->headRecord();
    return dossier && mentions_pages::hasPdf(*dossier);
}

QCoro::Task<void> MentionsDossierReportPage::downloadPdf()
{
    QPointer<MentionsDossierReportPage> self(this);
    MentionsDossierService service(m_context.http);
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
