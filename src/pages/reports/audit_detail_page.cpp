#include "pages/reports/audit_detail_page.h"

#include "pages/reports/audit_rules.h"
#include "pages/reports/audit_sections.h"
#include "pages/reports/report_cards.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "services/reports/audit_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace audit_detail {
namespace {

QWidget *centred(const QString &name, QWidget *top, const QString &title, const std::optional<QString> &text)
{
    auto [box, column] = kit::columnBox(name, { 24, 48, 24, 48 }, 12);
    if (top)
        column->addWidget(top, 0, Qt::AlignHCenter);
    auto *heading = kit::text(TextRole::HeadlineSmall, title, {}, 600);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    if (text) {
        auto *line = kit::text(TextRole::BodyMedium, *text, [] { return AppTheme::txtSecondary(); });
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    return box;
}

QWidget *glyph(const QString &text, QColor colour)
{
    auto *label = kit::text(TextRole::DisplaySmall, text, [colour] { return colour; });
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QWidget *statusHeader(const AuditReport &report)
{
    auto [row, layout] = kit::rowBox(QStringLiteral("auditStatusHeader"), { 0, 0, 0, 4 }, 10);
    const ElegantTone tone = report.status == QLatin1String("COMPLETED")
        ? ElegantTone::Success
        : (report.status == QLatin1String("FAILED") ? ElegantTone::Critical : ElegantTone::Warning);
    auto *badge = new ElegantToneChip(report.status, tone, false);
    badge->setObjectName(QStringLiteral("auditStatusBadge"));
    layout->addWidget(badge);
    layout->addWidget(
        kit::text(TextRole::BodyMedium, report.dateRangeLabel(), [] { return AppTheme::txtSecondary(); }));
    if (report.userCount > 1) {
        auto *users = kit::text(TextRole::BodyMedium, QString::number(report.userCount) + QStringLiteral(" users"),
            [] { return AppTheme::txtSecondary(); });
        users->setObjectName(QStringLiteral("auditUserCount"));
        layout->addWidget(users);
    }
    layout->addStretch(1);
    return row;
}

QByteArray printOf(const AuditReport &report)
{
    QJsonObject print = auditrules::serializeAudit(report);
    if (report.aiAnalysis)
        print.insert(QStringLiteral("analysis"), *report.aiAnalysis);
    print.insert(QStringLiteral("error"), report.errorMessage.value_or(QString()));
    return QJsonDocument(print).toJson(QJsonDocument::Compact);
}

QWidget *skeleton()
{
    return cardSkeletons(2,
        { { SkeletonBar::Width::WindowShare, 0.3, 16, 10 }, { SkeletonBar::Width::Column, 0, 12, 8 },
            { SkeletonBar::Width::Column, 0, 12, 8 }, { SkeletonBar::Width::WindowShare, 0.5, 12, 0 } },
        SkeletonBar { SkeletonBar::Width::Fixed, 160, 14, 0 });
}

} // namespace
} // namespace audit_detail

// clang-tidy 16 takes this constructor's parameters for a coroutine's.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
AuditDetailPage::AuditDetailPage(const PageContext &context, QString reportId, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(reportId))
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("auditDetailPage"));
    m_pdf = kit::action(this, QStringLiteral("Download PDF"), QStringLiteral("downloadAuditPdf"),
        [this] { detachTask(downloadPdf(), this, "opening an audit's PDF"); });
    m_pdf->setToolTip(QStringLiteral("Download PDF"));
    m_refresh
        = kit::action(this, QStringLiteral("Refresh"), QStringLiteral("refreshAudit"), [this] { m_view->reload(); });
    m_refresh->setToolTip(QStringLiteral("Refresh"));

    DioClient *client = m_setup.client;
    const QString id = m_id;
    DetailPage<std::optional<AuditReport>>::Spec spec;
    spec.subject = QStringLiteral("this audit");
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.precondition = [client, id] { return client && pathsegment::usable(id); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [client, id]() -> QCoro::Task<std::optional<AuditReport>> {
        AuditService audits(*client);
        QCoro::Task<std::optional<AuditReport>> reading = audits.readReportDetail(id);
        co_return co_await std::move(reading);
    };
    spec.title = [](const std::optional<AuditReport> *) { return QStringLiteral("Audit Report"); };
    // The PDF only while the audit is finished; Refresh in every state.
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [this](const std::optional<AuditReport> &report) {
        return report && report->status == QLatin1String("COMPLETED") ? QList<QAction *> { m_pdf }
                                                                      : QList<QAction *> {};
    };
    spec.standingActions = { m_refresh };
    spec.maxWidth = 880;
    spec.skeleton = [] { return audit_detail::skeleton(); };
    // None is a missing audit; a failed read is the error with Retry.
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.isEmpty = [](const std::optional<AuditReport> &report) { return !report.has_value(); };
    spec.empty = [this]() -> QWidget * {
        auto *box = audit_detail::centred(QStringLiteral("auditNotFound"),
            audit_detail::glyph(QStringLiteral("⚠"), AppTheme::error()), QStringLiteral("Report not found"),
            std::nullopt);
        auto *back = new CleanButton(QStringLiteral("Go Back"), CleanButtonVariant::Primary, [this] {
            if (m_context.navigator && m_context.navigator->canPop())
                m_context.navigator->pop();
            else if (m_context.navigator)
                m_context.navigator->go(QStringLiteral("/audit"));
        });
        back->setObjectName(QStringLiteral("auditGoBack"));
        static_cast<QVBoxLayout *>(box->layout())->addWidget(back, 0, Qt::AlignHCenter);
        return box;
    };
    spec.pollInterval = kPollInterval;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.keepPolling = [](const std::optional<AuditReport> &report) { return report && report->isProcessing(); };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const std::optional<AuditReport> &) { return content(); };
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/audit"));
    m_view = new DetailPage<std::optional<AuditReport>>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    // After the view's own redraw: each finished read sets the tabs up
    // again on the first one.
    connect(m_view->resource(), &ResourceBase::changed, this, &AuditDetailPage::changed);
    if (m_context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("audit.detail");
        config.serialize = [this] { return serialize(); };
        m_screen = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/audit"), m_id).value_or(QStringLiteral("/audit")));
    }
}

AuditDetailPage::~AuditDetailPage() = default;

Resource<std::optional<AuditReport>> *AuditDetailPage::resource() const
{
    return m_view->resource();
}

PageFrame *AuditDetailPage::frame() const
{
    return m_view->frame();
}

const AuditReport *AuditDetailPage::report() const
{
    const std::optional<AuditReport> *held = m_view->record();
    return held && *held ? &**held : nullptr;
}

bool AuditDetailPage::offersPdf() const
{
    const AuditReport *held = report();
    return held && held->status == QLatin1String("COMPLETED");
}

void AuditDetailPage::changed()
{
    const Resource<std::optional<AuditReport>> *read = m_view->resource();
    if (read->isRefreshing() || read->state() == ResourceState::Loading || m_tab == 0)
        return;
    m_tab = 0;
    m_view->frame()->refresh();
}

void AuditDetailPage::selectTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_view->frame()->refresh();
}

std::optional<QJsonObject> AuditDetailPage::serialize() const
{
    if (const AuditReport *held = report())
        return auditrules::serializeAudit(*held);
    return std::nullopt;
}

QCoro::Task<void> AuditDetailPage::downloadPdf()
{
    if (!m_setup.client)
        co_return;
    QPointer<AuditDetailPage> self(this);
    AuditService audits(*m_setup.client);
    const std::optional<QString> address = co_await audits.getPdfUrl(m_id);
    if (!self)
        co_return;
    if (!address) {
        m_context.toast(ToastVariant::Error, QStringLiteral("PDF not available"));
        co_return;
    }
    // Only the one opener hands links to the system, and only web links.
    ExternalUrlOpener::open(QUrl(*address, QUrl::StrictMode));
}

QList<KeyedColumn::Entry> AuditDetailPage::content()
{
    const AuditReport *held = report();
    if (!held)
        return {};
    const AuditReport report = *held;
    const QByteArray print = audit_detail::printOf(report);
    if (report.isProcessing()) {
        return { { QStringLiteral("processing"), {},
            [](QWidget *) -> QWidget * {
                auto *spinner = new CircularLoader;
                spinner->setColor(QColor::fromRgba(0xFFD97548));
                return audit_detail::centred(QStringLiteral("auditProcessing"), spinner,
                    QStringLiteral("Generating audit..."),
                    QStringLiteral("This may take a few minutes. The page will refresh automatically."));
            },
            {} } };
    }
    if (report.isFailed()) {
        return { { QStringLiteral("failed"), print,
            [report](QWidget *) {
                return audit_detail::centred(QStringLiteral("auditFailed"),
                    audit_detail::glyph(QStringLiteral("⚠"), QColor::fromRgba(0xFFE53E3E)),
                    QStringLiteral("Audit Failed"), report.errorMessage);
            },
            {} } };
    }
    QList<KeyedColumn::Entry> entries { { QStringLiteral("header"), print,
        [report](QWidget *) { return audit_detail::statusHeader(report); }, {} } };
    if (!report.aiAnalysis)
        return entries;
    const QJsonObject analysis = *report.aiAnalysis;
    const QStringList tabs = auditrules::tabLabels(report);
    if (tabs.isEmpty()) {
        const QString first = report.auditedUserIds.value(0);
        entries.append({ QStringLiteral("overview"), print,
            [analysis](QWidget *) { return auditsections::overview(analysis); }, {} });
        entries.append({ QStringLiteral("user"), print,
            [analysis, first](QWidget *) { return auditsections::perUser(analysis, first); }, {} });
        return entries;
    }
    const int tab = std::clamp(m_tab, 0, int(tabs.size()) - 1);
    entries.append({ QStringLiteral("tabs"), print + QByteArray::number(tab),
        [this, tabs, tab](QWidget *) -> QWidget * {
            auto *bar = new ElegantTabStrip(tabs);
            bar->setCurrentIndex(tab);
            connect(bar, &ElegantTabStrip::currentChanged, this, [this](int picked) {
                // After the tap has returned: the bar is built again.
                QMetaObject::invokeMethod(
                    this, [this, picked] { selectTab(picked); }, Qt::QueuedConnection);
            });
            bar->setObjectName(QStringLiteral("auditTabs"));
            return bar;
        },
        {} });
    if (tab == 0)
        entries.append({ QStringLiteral("tab:overview"), print,
            [analysis](QWidget *) { return auditsections::overview(analysis); }, {} });
    else {
        const QString user = report.auditedUserIds.value(tab - 1);
        entries.append({ QStringLiteral("tab:user:") + user, print,
            [analysis, user](QWidget *) { return auditsections::perUser(analysis, user); }, {} });
    }
    return entries;
}
