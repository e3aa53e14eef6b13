#include "pages/reports/audit_page.h"

#include "pages/reports/report_cards.h"
#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "services/reports/audit_service.h"
#include "services/work/competitor_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/select_chip.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace audit_page {
namespace {

const QColor kIndigo = QColor::fromRgb(0x4F, 0x46, 0xE5);

// The audit glyph in its tinted box.
class AuditGlyph : public QWidget
{
public:
    explicit AuditGlyph(int size, qreal opacity = 1.0)
        : m_size(size)
        , m_opacity(opacity)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        paintFilledRoundedRect(painter, QRectF(rect()), AppTheme::accentBgTint(AppTheme::infoClr()), 10);
        const qreal inner = m_size * 0.55;
        const QImage glyph = tintedSvg(
            QStringLiteral("assets/icons/audit.svg"), QSizeF(inner, inner), AppTheme::infoClr(), devicePixelRatioF());
        painter.drawImage(QRectF((m_size - inner) / 2, (m_size - inner) / 2, inner, inner), glyph);
    }

private:
    int m_size;
    qreal m_opacity;
};

// The include-competitors mark: a ring, filled with a tick when on.
class CheckMark : public QWidget
{
public:
    explicit CheckMark(bool on)
        : m_on(on)
    {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(m_on ? kIndigo : AppTheme::bdrStrong(), 1.5));
        painter.setBrush(m_on ? kIndigo : Qt::transparent);
        painter.drawEllipse(box);
        if (m_on) {
            painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(QPolygonF { { 6, 10.5 }, { 9, 13.5 }, { 14.5, 7.5 } });
        }
    }

private:
    bool m_on;
};

QString dayText(const QDateTime &time)
{
    return QLocale(QLocale::English).toString(time.date(), QStringLiteral("MMM d, yyyy"));
}

ElegantLabel *muted(TextRole role, const QString &text)
{
    return kit::text(role, text, [] { return AppTheme::txtSecondary(); });
}

// The reads keep their services alive until they answer.
QCoro::Task<QList<Competitor>> readCompetitors(DioClient *http)
{
    CompetitorService competitors(*http);
    co_return co_await competitors.listCompetitors();
}

QCoro::Task<QList<AuditReport>> readReports(DioClient *http)
{
    AuditService audits(*http);
    co_return co_await audits.listReports();
}

// The hero card's placeholder: four grey bars.
QWidget *heroSkeleton()
{
    auto *hero = new ElegantCard;
    hero->contentLayout()->addWidget(new SkeletonColumn(
        { { SkeletonBar::Width::WindowShare, 0.3, 20, 12 }, { SkeletonBar::Width::WindowShare, 0.5, 14, 16 },
            { SkeletonBar::Width::Column, 0, 32, 12 }, { SkeletonBar::Width::Column, 0, 44, 0 } }));
    return hero;
}

// The past audits' placeholder: a short title bar and three report cards.
QWidget *reportsSkeleton()
{
    return cardSkeletons(3,
        { { SkeletonBar::Width::WindowShare, 0.4, 14, 8 }, { SkeletonBar::Width::Column, 0, 12, 0 } },
        SkeletonBar { SkeletonBar::Width::Fixed, 120, 12, 0 });
}

QWidget *noAudits()
{
    auto [box, column] = kit::columnBox(QString(), { 0, 32, 0, 32 }, 8);
    column->addWidget(new AuditGlyph(56, 0.45), 0, Qt::AlignHCenter);
    auto *title = kit::text(TextRole::HeadlineSmall, QStringLiteral("No audits yet"), {}, 600);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *line = muted(TextRole::BodyMedium, QStringLiteral("Your intelligence reports will appear here"));
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    return box;
}

} // namespace
} // namespace audit_page

// clang-tidy 16 takes this constructor's parameters for a coroutine's.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
AuditPage::AuditPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent)
    : AuditPage(context, std::move(setup), new QAction(QStringLiteral("Refresh")), parent)
{ }

// clang-tidy 16 takes this constructor's parameters for a coroutine's.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
AuditPage::AuditPage(const PageContext &context, ReportPagesSetup setup, QAction *refresh, QWidget *parent)
    : SectionsPage(context, spec(this, context, refresh), parent)
    , m_context(context)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("auditPage"));
    // The top bar's action is made before the page it belongs to.
    refresh->setParent(this);
    refresh->setObjectName(QStringLiteral("refreshAudits"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QAction::triggered, this, &AuditPage::fetchData);
    const auto range = auditrules::presetRange(QStringLiteral("30d"), m_context.now());
    m_choices.start = range->first;
    m_choices.end = range->second;
    DioClient *http = &m_context.http;

    Section<QList<Competitor>> hero;
    hero.key = QStringLiteral("hero");
    hero.fetch = [http] { return audit_page::readCompetitors(http); };
    // No competitors is an answer: the card then says all are included.
    hero.isEmpty = [](const QList<Competitor> &) { return false; };
    hero.rows = [this](const QList<Competitor> &) { return heroRows(); };
    hero.skeleton = [] { return audit_page::heroSkeleton(); };
    hero.failure.title = QStringLiteral("I had trouble loading your competitors");
    m_competitors = addSection(std::move(hero));
    connect(m_competitors, &ResourceBase::changed, this, &AuditPage::takeCompetitors);

    Section<QList<AuditReport>> past;
    past.key = QStringLiteral("audits");
    past.fetch = [http] { return audit_page::readReports(http); };
    past.rows = [this](const QList<AuditReport> &reports) { return reportRows(reports); };
    past.skeleton = [] { return audit_page::reportsSkeleton(); };
    past.empty = [] { return audit_page::noAudits(); };
    past.failure.title = QStringLiteral("I had trouble loading your audits");
    m_reports = addSection(std::move(past));
}

AuditPage::~AuditPage() = default;

SectionsPage::Spec AuditPage::spec(AuditPage *page, const PageContext &context, QAction *refresh)
{
    Spec made;
    made.title = [] { return QStringLiteral("Competitive Intelligence"); };
    made.actions = [refresh] { return QList<QAction *> { refresh }; };
    made.onBack = pagehost::backPops(context);
    made.maxWidth = 880;
    made.header = [] {
        return QList<KeyedColumn::Entry> { { QStringLiteral("intro"), {},
            [](QWidget *) -> QWidget * {
                return new PageIntroCard(QStringLiteral("audit"), QStringLiteral("SM audit"),
                    QStringLiteral("A point-in-time scan of your social accounts and your competitors' — what's "
                                   "working, what's missing."),
                    QStringLiteral("What is your"),
                    QStringLiteral("your competitors are posting 4× more than you on Instagram; you're missing a "
                                   "YouTube presence entirely."));
            },
            {} } };
    };
    // F5 reads every section again, as the Refresh action does.
    made.pullToRefresh = true;
    made.screenSnapshot = [page] { return page->buildScreenSnapshot(); };
    made.screenRoute = QStringLiteral("/audit");
    return made;
}

const QList<Competitor> &AuditPage::competitors() const
{
    static const QList<Competitor> none;
    return m_competitors && m_competitors->value() ? *m_competitors->value() : none;
}

QList<AuditReport> AuditPage::reports() const
{
    return m_reports && m_reports->value() ? *m_reports->value() : QList<AuditReport> {};
}

void AuditPage::takeCompetitors()
{
    // Every answer selects every competitor again, a pull's or a Retry's
    // included; the selection waits while a read is on its way.
    if (m_competitors->state() == ResourceState::Loading || m_competitors->isRefreshing()) {
        m_selectOnAnswer = true;
        return;
    }
    if (!m_selectOnAnswer || m_competitors->state() != ResourceState::Ready)
        return;
    m_selectOnAnswer = false;
    m_choices.selected = auditrules::everyone(competitors());
    refresh();
}

void AuditPage::fetchData()
{
    // Both sections show their placeholders again until their answers.
    m_competitors->load();
    m_reports->load();
}

std::optional<ScreenSnapshot> AuditPage::buildScreenSnapshot() const
{
    return auditrules::auditSnapshot(m_choices, competitors().size(), reports(), m_context.now());
}

void AuditPage::selectPreset(const QString &key)
{
    const auto range = auditrules::presetRange(key, m_context.now());
    if (!range)
        return;
    m_choices.start = range->first;
    m_choices.end = range->second;
    m_choices.rangeKey = key;
    m_customOpen = false;
    refresh();
}

void AuditPage::openCustom()
{
    m_choices.rangeKey = QStringLiteral("custom");
    m_customOpen = true;
    refresh();
}

void AuditPage::toggleInclude()
{
    m_choices.includeCompetitors = !m_choices.includeCompetitors;
    refresh();
}

void AuditPage::toggleCompetitor(const QString &competitorUserId)
{
    auditrules::toggleCompetitor(m_choices, competitorUserId);
    refresh();
}

void AuditPage::toggleAll()
{
    if (auditrules::allSelected(competitors(), m_choices.selected))
        m_choices.selected.clear();
    else
        m_choices.selected = auditrules::everyone(competitors());
    refresh();
}

QCoro::Task<void> AuditPage::pickCustomStart()
{
    ElegantDatePickerOptions options;
    options.title = QStringLiteral("Start of the period");
    options.firstDate = m_context.now().addDays(-365).date();
    options.lastDate = m_choices.end.date();
    QPointer<AuditPage> self(this);
    const std::optional<QDateTime> picked = co_await showElegantDatePicker(this, m_choices.start, options);
    if (!self || !picked)
        co_return;
    m_choices.start = *picked;
    refresh();
}

QCoro::Task<void> AuditPage::pickCustomEnd()
{
    ElegantDatePickerOptions options;
    options.title = QStringLiteral("End of the period");
    options.firstDate = m_choices.start.date();
    options.lastDate = m_context.now().date();
    QPointer<AuditPage> self(this);
    const std::optional<QDateTime> picked = co_await showElegantDatePicker(this, m_choices.end, options);
    if (!self || !picked)
        co_return;
    m_choices.end = *picked;
    refresh();
}

std::optional<QString> AuditPage::effectiveUserId() const
{
    if (m_setup.team && m_setup.team->leaderId() && !m_setup.team->leaderId()->isEmpty())
        return *m_setup.team->leaderId();
    if (m_context.session.user() && !m_context.session.user()->id.isEmpty())
        return m_context.session.user()->id;
    return std::nullopt;
}

QCoro::Task<void> AuditPage::triggerAudit()
{
    const std::optional<QString> userId = effectiveUserId();
    // Without the competitors' answer the choices are not shown, and an
    // audit would go out for nobody.
    if (!userId || m_triggering || !m_competitors->value())
        co_return;
    m_triggering = true;
    refresh();
    QPointer<AuditPage> self(this);
    AuditService audits(m_context.http);
    const AuditTriggerRequest request = auditrules::triggerRequest(*userId, m_choices, competitors());
    const AuditTriggerResult result = co_await audits.triggerAudit(request);
    if (!self)
        co_return;
    m_triggering = false;
    if (result.success) {
        m_context.toast(ToastVariant::Success, QStringLiteral("Audit started"),
            QStringLiteral("You'll be notified when it's ready."));
        fetchData();
        co_return;
    }
    m_context.toast(ToastVariant::Error, result.message.value_or(QStringLiteral("Failed to start audit")));
    refresh();
}

QList<KeyedColumn::Entry> AuditPage::heroRows()
{
    QByteArray hero = m_choices.rangeKey.toUtf8() + '|' + m_choices.start.toString(Qt::ISODate).toUtf8() + '|'
        + m_choices.end.toString(Qt::ISODate).toUtf8() + '|' + (m_customOpen ? "open" : "shut") + '|'
        + (m_choices.includeCompetitors ? "with" : "without") + '|' + (m_triggering ? "busy" : "idle") + '|';
    for (const Competitor &row : competitors())
        hero += (row.id + u'/' + row.competitorUserId + u'/' + row.name + u'/' + row.platform).toUtf8()
            + (m_choices.selected.contains(row.competitorUserId) ? "+" : "-") + ';';
    return { { QStringLiteral("card"), hero, [this](QWidget *) { return heroCard(); }, {} } };
}

QList<KeyedColumn::Entry> AuditPage::reportRows(const QList<AuditReport> &reports)
{
    QList<KeyedColumn::Entry> entries { { QStringLiteral("pastLabel"), {},
        [](QWidget *) { return makeElegantSectionLabel(QStringLiteral("PAST AUDITS")); }, {} } };
    for (const AuditReport &report : reports) {
        const QByteArray print = (report.id + u'|' + report.status + u'|' + report.displaySummary().value_or(QString())
                                     + u'|' + report.platforms.join(u',') + u'|' + auditrules::cardPeriod(report))
                                     .toUtf8()
            + QByteArray::number(report.userCount);
        entries.append({ QStringLiteral("audit:") + report.id, print,
            [this, report](QWidget *) { return reportCard(report); }, {} });
    }
    return entries;
}

QWidget *AuditPage::heroCard()
{
    using audit_page::muted;
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("auditHero"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(14);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new audit_page::AuditGlyph(44));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("New Intelligence Audit"), {}, 700));
    auto *lead
        = muted(TextRole::BodyMedium, QStringLiteral("AI-powered competitive analysis across your social presence"));
    lead->setWordWrap(true);
    titles->addWidget(lead);
    top->addLayout(titles, 1);
    column->addLayout(top);

    column->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Analysis Period"), {}, 600));
    auto *periods = new QWidget;
    auto *periodFlow = new FlowLayout(periods);
    for (const auditrules::Preset &preset : auditrules::presets()) {
        const QString key = preset.key;
        auto *chip = new SelectChip(preset.label, m_choices.rangeKey == key, [this, key] {
            if (key == QLatin1String("custom"))
                openCustom();
            else
                selectPreset(key);
        });
        chip->setObjectName(QStringLiteral("period:") + key);
        periodFlow->addWidget(chip);
    }
    column->addWidget(periods);

    if (m_customOpen) {
        auto *dates = new QHBoxLayout;
        dates->setSpacing(10);
        auto dateField = [this](const QString &name, const QDateTime &value, bool start) {
            auto *field = new TapArea([this, start] {
                detachTask(start ? pickCustomStart() : pickCustomEnd(), this, "picking an audit date");
            });
            field->setObjectName(name);
            field->setCursor(Qt::PointingHandCursor);
            auto *inner = new QHBoxLayout(field);
            inner->setContentsMargins(12, 8, 12, 8);
            inner->addWidget(kit::text(TextRole::BodyMedium, audit_page::dayText(value)));
            return field;
        };
        dates->addWidget(dateField(QStringLiteral("customStart"), m_choices.start, true));
        dates->addWidget(muted(TextRole::BodyMedium, QStringLiteral("—")));
        dates->addWidget(dateField(QStringLiteral("customEnd"), m_choices.end, false));
        dates->addStretch(1);
        column->addLayout(dates);
    }

    auto *include = new TapArea([this] { toggleInclude(); });
    include->setObjectName(QStringLiteral("includeCompetitors"));
    include->setCursor(Qt::PointingHandCursor);
    auto *includeRow = new QHBoxLayout(include);
    includeRow->setContentsMargins(0, 4, 0, 4);
    includeRow->setSpacing(10);
    includeRow->addWidget(new audit_page::CheckMark(m_choices.includeCompetitors));
    includeRow->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("Include competitor analysis"), {}, 500), 1);
    column->addWidget(include);

    const QList<Competitor> &rows = competitors();
    if (m_choices.includeCompetitors && rows.isEmpty()) {
        auto *note = muted(TextRole::BodySmall,
            QStringLiteral("No competitors configured. All active competitors will be included automatically."));
        note->setObjectName(QStringLiteral("noCompetitorsNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    } else if (m_choices.includeCompetitors) {
        auto *panelHeader = new QHBoxLayout;
        panelHeader->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Competitors"), {}, 600), 1);
        auto *all
            = new TextActionButton(auditrules::allSelected(rows, m_choices.selected) ? QStringLiteral("Deselect all")
                                                                                     : QStringLiteral("Select all"),
                [this] { toggleAll(); });
        all->setObjectName(QStringLiteral("selectAllCompetitors"));
        panelHeader->addWidget(all);
        column->addLayout(panelHeader);
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips);
        for (const Competitor &row : rows) {
            const QString person = row.competitorUserId;
            auto *chip = new SelectChip(row.name + u' ' + row.platform.toLower(), m_choices.selected.contains(person),
                [this, person] { toggleCompetitor(person); });
            chip->setObjectName(QStringLiteral("competitor:") + row.id);
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }

    auto *start = new CleanButton(QStringLiteral("Generate Intelligence Audit"), CleanButtonVariant::Primary);
    start->setObjectName(QStringLiteral("generateAudit"));
    start->setLoading(m_triggering);
    if (!m_triggering)
        start->setOnPressed([this] { detachTask(triggerAudit(), this, "starting an audit"); });
    start->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(start);
    return card;
}

QWidget *AuditPage::reportCard(const AuditReport &report)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("auditCard:") + report.id);
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/audit"), report.id);
    if (location)
        card->setOnTap([this, target = *location] {
            if (m_context.navigator)
                m_context.navigator->push(target);
        });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(6);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    const QColor tone = auditrules::statusColour(report.status);
    auto *dot = new QWidget;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(tone.name()));
    first->addWidget(dot, 0, Qt::AlignVCenter);
    auto *status = kit::text(
        TextRole::LabelLarge, auditrules::cardStatus(report.status), [tone] { return tone; }, 600);
    status->setObjectName(QStringLiteral("auditStatus"));
    first->addWidget(status);
    first->addWidget(audit_page::muted(TextRole::BodySmall, auditrules::cardPeriod(report)), 1);
    if (report.userCount > 1) {
        auto *people
            = audit_page::muted(TextRole::LabelMedium, QStringLiteral("👥 ") + QString::number(report.userCount));
        people->setObjectName(QStringLiteral("auditUsers"));
        first->addWidget(people);
    }
    first->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("›"), [] { return AppTheme::txtTertiary(); }));
    column->addLayout(first);
    if (const std::optional<QString> summary = report.displaySummary()) {
        auto *text = kit::text(TextRole::BodyMedium, *summary);
        text->setWordWrap(true);
        text->setMaxLines(2);
        column->addWidget(text);
    }
    if (!report.platforms.isEmpty()) {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(6);
        for (const QString &platform : report.platforms)
            chips->addWidget(new ElegantToneChip(platform.toLower(), ElegantTone::Neutral, false));
        chips->addStretch(1);
        column->addLayout(chips);
    }
    return card;
}
