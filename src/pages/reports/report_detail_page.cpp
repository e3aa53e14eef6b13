/*
 * Shows a single report on a page of its own. The constructor fills a DetailPage spec with
 * closures that check the id, fetch, title and lay out the record, then hands it to m_view. For a
 * loaded record, sections() returns keyed entries whose closures build the widgets: a
 * content-missing card, the sections reportrules::sectionsOf picks, or a quiet-period card, with
 * the footer last. serialize() reads the same record for the screen context, so m_view is created
 * before m_screen.
 */
#include "pages/reports/report_detail_page.h"

#include "pages/reports/report_rules.h"
#include "pages/reports/report_sections.h"
#include "services/navigator.h"
#include "services/reports/reports_service.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QJsonDocument>
#include <QVBoxLayout>

namespace report_detail {
namespace {

// Returns the card without a parent, so ownership passes to whoever asked for it. With no heading
// the title label is left out altogether, as the quiet-period card wants, rather than added empty.
QWidget *messageCard(const QString &name, const std::optional<QString> &heading, const QString &text)
{
    auto *card = new ElegantCard;
    card->setObjectName(name);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(6);
    if (heading) {
        auto *title = kit::text(TextRole::HeadlineSmall, *heading, {}, 600);
        title->setWordWrap(true);
        column->addWidget(title);
    }
    auto *body = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    body->setWordWrap(true);
    column->addWidget(body);
    return card;
}

// What a section is drawn from, so a reload with the same report keeps it.
QByteArray printOf(const ReportDetail &report)
{
    return QJsonDocument(reportrules::serializeReport(report)).toJson(QJsonDocument::Compact);
}

} // namespace
} // namespace report_detail

// The context is kept as a reference, not copied, so it must outlive the page and the closures set
// up here.
ReportDetailPage::ReportDetailPage(
    // clang-tidy 16 takes this constructor's parameters for a coroutine's.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const PageContext &context, QString reportId, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(reportId))
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("reportDetailPage"));
    DetailPage<ReportDetail>::Spec spec;
    spec.subject = QStringLiteral("this report");
    // A local copy lets the precondition and fetch closures hold the id by value instead of
    // reaching through the page.
    const QString id = m_id;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.precondition = [id] { return pathsegment::usable(id); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [id, client = &m_context.http]() -> QCoro::Task<ReportDetail> {
        // The service lives in the coroutine frame, and awaiting here keeps it alive until
        // getReport finishes. Returning that task without co_await would destroy the service while
        // the request could still need it.
        ReportsService service(*client);
        co_return co_await service.getReport(id);
    };
    // The pointer may be null, so it is tested before the title is read; a report with an empty
    // title gets the same "Report" fallback.
    spec.title = [](const ReportDetail *report) {
        return report && !report->title.isEmpty() ? report->title : QStringLiteral("Report");
    };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const ReportDetail &report) { return sections(report); };
    spec.maxWidth = 800;
    // A report that is not there reads the same as one that did not load.
    spec.failure = PageFailureWords { QStringLiteral("I couldn't load this report."),
        QStringLiteral("Try again in a moment, or check your connection."), QStringLiteral("Try again"), {} };
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/reports/by-subject"));
    m_view = new DetailPage<ReportDetail>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    if (m_context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("reports.detail");
        config.serialize = [this] { return serialize(); };
        // When no location can be made from the id, the screen is registered under "/reports"
        // instead.
        m_screen = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/reports"), m_id).value_or(QStringLiteral("/reports")));
    }
}

// Defined here rather than in the header, where SingleEntityScreenContext is only forward-declared
// and unique_ptr could not delete it.
ReportDetailPage::~ReportDetailPage() = default;

// Gives nothing until a record is held, so the caller has to cope with an empty result.
std::optional<QJsonObject> ReportDetailPage::serialize() const
{
    if (!m_view->record())
        return std::nullopt;
    return reportrules::serializeReport(*m_view->record());
}

// Does nothing when the id makes no usable location or the context has no navigator; the section
// widgets reach it through the closure built in sections().
void ReportDetailPage::open(const QString &base, const QString &id) const
{
    const std::optional<QString> location = pathsegment::location(base, id);
    if (location && m_context.navigator)
        m_context.navigator->push(*location);
}

QList<KeyedColumn::Entry> ReportDetailPage::sections(const ReportDetail &report) const
{
    const QByteArray print = report_detail::printOf(report);
    // Read once, so the ages in whereYouStand and in the footer are measured from the same moment.
    const QDateTime now = m_context.now();
    QList<KeyedColumn::Entry> entries;
    // Adapts a builder without arguments to the entry's signature, which passes a widget that is
    // ignored here. It captures locals by reference, so it must not be kept after this function
    // returns.
    auto add = [&entries, &print](const QString &key, std::function<QWidget *()> build) {
        entries.append({ key, print, [build = std::move(build)](QWidget *) { return build(); }, {} });
    };
    if (!report.report) {
        add(QStringLiteral("contentMissing"), [] {
            return report_detail::messageCard(QStringLiteral("contentMissing"),
                QStringLiteral("I couldn't read this report's body."),
                QStringLiteral("The metadata is here but the saved content didn't parse. The next scheduled run will "
                               "fix this — nothing for you to do."));
        });
    } else {
        // The builders capture this copy by value because they may run after the report reference
        // has gone.
        const SubjectReport body = *report.report;
        const QList<reportrules::Section> shown = reportrules::sectionsOf(body);
        // The lambda hides the member of the same name, hence the explicit this-> inside it.
        auto open = [this](const QString &base, const QString &id) { this->open(base, id); };
        for (const reportrules::Section section : shown) {
            // The builders dereference their optionals unchecked, relying on sectionsOf to list a
            // section only when its part of the body is present. A new section needs the same
            // guarantee there.
            switch (section) {
            case reportrules::Section::whatImSeeing:
                add(QStringLiteral("whatImSeeing"),
                    [body] { return reportsections::whatImSeeing(*body.whatImSeeing); });
                break;
            case reportrules::Section::whereYouStand:
                add(QStringLiteral("whereYouStand"),
                    [body, now, open] { return reportsections::whereYouStand(*body.whereYouStand, now, open); });
                break;
            case reportrules::Section::whatMoved:
                add(QStringLiteral("whatMoved"),
                    [body, open] { return reportsections::whatMoved(*body.whatMoved, open); });
                break;
            case reportrules::Section::whoElseMoved:
                add(QStringLiteral("whoElseMoved"),
                    [body] { return reportsections::whoElseMoved(*body.whoElseMoved); });
                break;
            case reportrules::Section::whatIdDoNext:
                add(QStringLiteral("whatIdDoNext"), [body, period = report.period] {
                    return reportsections::whatIdDoNext(*body.whatIdDoNextWeek, period);
                });
                break;
            }
        }
        // A body that parsed but has nothing to show ends up here, unlike a missing body, which
        // gets the card above.
        if (shown.isEmpty())
            add(QStringLiteral("quiet"), [] {
                return report_detail::messageCard(QStringLiteral("quietPeriod"), std::nullopt,
                    QStringLiteral("This period was quiet — no movement worth flagging."));
            });
    }
    // Added on each path, so even a report without a body says when it was generated, for example
    // "Generated 2 hours ago".
    add(QStringLiteral("footer"), [generated = report.generatedAt, now] {
        auto *footer
            = kit::text(TextRole::BodySmall, QStringLiteral("Generated ") + reportrules::timeAgo(generated, now),
                [] { return AppTheme::txtTertiary(); });
        footer->setObjectName(QStringLiteral("generatedAt"));
        footer->setAlignment(Qt::AlignHCenter);
        footer->setContentsMargins(0, 16, 0, 16);
        return footer;
    });
    return entries;
}
