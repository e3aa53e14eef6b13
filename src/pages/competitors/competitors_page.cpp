#include "pages/competitors/competitors_page.h"

#include "pages/competitors/add_competitor_dialog.h"
#include "pages/competitors/competitor_pieces.h"
#include "pages/playbooks/playbook_pieces.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/team_cards.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/page/page_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <vector>

namespace {
namespace competitors_list {

// The account as a small tinted box: the platform's glyph and "@handle".
class PlatformChip : public QWidget
{
public:
    explicit PlatformChip(const CompetitorAccount &account)
        : m_accent(competitorpieces::platformAccent(account.platform))
    {
        setObjectName(QStringLiteral("platformChip:") + account.platform.toUpper());
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(6);
        row->addWidget(new competitorpieces::PlatformGlyph(account.platform, 12));
        const QColor accent = competitorpieces::readableAccent(account.platform);
        auto *handle = kit::text(
            TextRole::LabelSmall, QStringLiteral("@") + competitorpieces::displayHandle(account.platformHandle),
            [accent] { return accent; }, 600);
        handle->setObjectName(QStringLiteral("chipHandle"));
        row->addWidget(handle);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(box, AppTheme::withOpacity(m_accent, 0.10));
    }

private:
    QColor m_accent;
};

std::optional<QString> firstLabel(const QList<CompetitorAccount> &accounts)
{
    for (const CompetitorAccount &account : accounts)
        if (account.label && !account.label->isEmpty())
            return account.label;
    return std::nullopt;
}

bool holds(const std::optional<QString> &text, const QString &query)
{
    return text && text->toLower().contains(query);
}

} // namespace competitors_list
} // namespace

using namespace competitors_list;

QList<CompetitorPerson> CompetitorsPage::matching(const QList<CompetitorPerson> &persons, const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return persons;
    QList<CompetitorPerson> kept;
    for (const CompetitorPerson &person : persons) {
        const bool matches = person.name.toLower().contains(wanted)
            || std::any_of(person.accounts.begin(), person.accounts.end(), [&wanted](const CompetitorAccount &account) {
                   return account.platformHandle.toLower().contains(wanted) || holds(account.displayName, wanted)
                       || holds(account.label, wanted);
               });
        if (matches)
            kept.append(person);
    }
    return kept;
}

CompetitorsPage::CompetitorsPage(const PageContext &context, DioClient &client, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_client(client)
    , m_service(client)
{
    setObjectName(QStringLiteral("competitorsPage"));
    Resource<QList<CompetitorPerson>>::TypedOptions options;
    // The page draws its own empty state.
    options.isEmpty = [](const QList<CompetitorPerson> &) { return false; };
    m_read = new Resource<QList<CompetitorPerson>>([this] { return m_service.listCompetitorPersons(); }, options, this);
    connect(m_read, &ResourceBase::changed, this, &CompetitorsPage::takeRead);
    m_search = new PageSearchField(QStringLiteral("Search your competitors"));
    m_search->setObjectName(QStringLiteral("competitorSearch"));
    connect(m_search, &PageSearchField::textChanged, this, [this] { redraw(); });
    ElegantListControlsOptions controls;
    controls.search = m_search;
    auto *add = new PrimaryButton(
        QStringLiteral("Add competitor"), [this] { detachTask(this->add(), this, "adding a competitor"); });
    add->setObjectName(QStringLiteral("addCompetitor"));
    add->setIcon(QStringLiteral("plus"));
    controls.primaryAction = add;
    m_controls = new ElegantListControls(controls);
    m_controls->setObjectName(QStringLiteral("competitorControls"));
    m_controls->hide();

    PageFrameSpec spec;
    spec.title = QStringLiteral("Competitors");
    spec.padding = { 16, 16, 16, 24 };
    spec.header = m_controls;
    spec.introCard = new PageIntroCard(QStringLiteral("profile.competitors"), QStringLiteral("Competitors"),
        QStringLiteral("The people, brands, or candidates I should watch on your behalf."), QStringLiteral("Who are"),
        QStringLiteral("the two opponents in your race, OR the three clothing shops on your street."));
    spec.content = [this] { return content(); };
    m_frame = pagehost::fillWithFrame(this, spec, nullptr);
    load();
}

QList<CompetitorPerson> CompetitorsPage::displayedPersons() const
{
    return matching(m_persons, m_search->text());
}

void CompetitorsPage::redraw()
{
    m_controls->setVisible(!m_loading && !m_persons.isEmpty());
    m_frame->refresh();
}

void CompetitorsPage::load()
{
    m_loading = true;
    redraw();
    m_read->reload();
}

void CompetitorsPage::takeRead()
{
    // Only the newest read settles the resource; an older answer arriving
    // later never reaches here.
    if (m_read->isRefreshing() || m_read->state() == ResourceState::Loading)
        return;
    if (m_read->state() == ResourceState::Ready && m_read->value()) {
        m_persons = *m_read->value();
        m_failed = false;
    } else if (m_read->state() == ResourceState::Error) {
        // A failed read must not show as "No competitors added yet". A
        // failed reload keeps the cards already shown; with none shown the
        // failure is said, with a way to ask again. (The service wrote the
        // line.)
        m_failed = m_persons.isEmpty();
    } else {
        return;
    }
    m_loading = false;
    redraw();
}

QList<KeyedColumn::Entry> CompetitorsPage::content() const
{
    auto *self = const_cast<CompetitorsPage *>(this);
    if (m_loading) {
        return { { QStringLiteral("loading"), {},
            [](QWidget *) -> QWidget * {
                auto *holder = new QWidget;
                holder->setObjectName(QStringLiteral("competitorsLoading"));
                auto *row = new QHBoxLayout(holder);
                row->setContentsMargins(0, 48, 0, 48);
                row->addStretch(1);
                row->addWidget(new CircularLoader(nullptr, 28));
                row->addStretch(1);
                return holder;
            },
            {} } };
    }
    if (m_failed) {
        return { { QStringLiteral("failed"), {},
            [self](QWidget *) -> QWidget * {
                auto *holder = new QWidget;
                holder->setObjectName(QStringLiteral("competitorsFailed"));
                auto *column = new QVBoxLayout(holder);
                column->setContentsMargins(0, 48, 0, 48);
                column->setSpacing(12);
                auto *text = kit::text(TextRole::BodyMedium, QStringLiteral("I couldn't load your competitors."),
                    [] { return AppTheme::txtSecondary(); });
                text->setAlignment(Qt::AlignCenter);
                column->addWidget(text);
                auto *retry = new TextActionButton(QStringLiteral("Retry"), [self] { self->load(); });
                retry->setObjectName(QStringLiteral("retryCompetitors"));
                column->addWidget(retry, 0, Qt::AlignHCenter);
                return holder;
            },
            {} } };
    }
    if (m_persons.isEmpty()) {
        return { { QStringLiteral("empty"), {},
            [self](QWidget *) -> QWidget * {
                auto *holder = new QWidget;
                holder->setObjectName(QStringLiteral("competitorsEmpty"));
                auto *column = new QVBoxLayout(holder);
                column->setContentsMargins(0, 48, 0, 48);
                column->setSpacing(12);
                column->addWidget(
                    new GlyphView(playbookglyph::kUsers, 32, AppTheme::txtSecondary()), 0, Qt::AlignHCenter);
                auto *text = kit::text(TextRole::BodyMedium, QStringLiteral("No competitors added yet"),
                    [] { return AppTheme::txtSecondary(); });
                text->setAlignment(Qt::AlignCenter);
                column->addWidget(text);
                auto *add = new PrimaryButton(
                    QStringLiteral("Add competitor"), [self] { detachTask(self->add(), self, "adding a competitor"); });
                add->setObjectName(QStringLiteral("emptyAddCompetitor"));
                column->addWidget(add, 0, Qt::AlignHCenter);
                return holder;
            },
            {} } };
    }
    const QList<CompetitorPerson> shown = displayedPersons();
    if (shown.isEmpty()) {
        return { { QStringLiteral("noMatch"), {},
            [](QWidget *) -> QWidget * {
                auto *text = kit::text(TextRole::BodyMedium, QStringLiteral("Nothing matches your search."),
                    [] { return AppTheme::txtSecondary(); });
                text->setObjectName(QStringLiteral("competitorsNoMatch"));
                return text;
            },
            {} } };
    }
    QStringList print { QString::number(m_columns) };
    for (const CompetitorPerson &person : shown) {
        print.append(person.competitorUserId + u'\t' + person.name);
        for (const CompetitorAccount &account : person.accounts)
            print.append(account.id + u'\t' + account.platform + u'\t' + account.platformHandle + u'\t'
                + account.label.value_or(QString()));
    }
    return { { QStringLiteral("grid"), print.join(u'\n').toUtf8(),
        [self, shown](QWidget *) { return self->grid(shown); }, {} } };
}

QWidget *CompetitorsPage::grid(const QList<CompetitorPerson> &shown)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("competitorGrid"));
    auto *layout = new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(16);
    for (qsizetype i = 0; i < shown.size(); ++i)
        layout->addWidget(card(shown.at(i)), int(i / m_columns), int(i % m_columns), Qt::AlignTop);
    for (int column = 0; column < m_columns; ++column)
        layout->setColumnStretch(column, 1);
    return holder;
}

QWidget *CompetitorsPage::card(const CompetitorPerson &person)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("competitorCard:") + person.competitorUserId);
    card->setRadius(8);
    card->setOnTap([this, person] { openDetail(person); });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new competitorpieces::InitialsAvatar(person.name, 40, 6));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = kit::text(TextRole::BodyLarge, person.name, {}, 600);
    name->setObjectName(QStringLiteral("competitorName"));
    name->setMaxLines(1);
    names->addWidget(name);
    auto *count = kit::text(TextRole::BodySmall, competitorpieces::channels(person.accounts.size()) + " tracked",
        [] { return AppTheme::txtSecondary(); });
    count->setObjectName(QStringLiteral("competitorChannels"));
    names->addWidget(count);
    top->addLayout(names, 1);
    QPointer<CompetitorsPage> self(this);
    top->addWidget(
        playbookpieces::glyphButton(playbookglyph::kClose, QStringLiteral("Remove"), QStringLiteral("removeCompetitor"),
            [self, person] {
                if (self)
                    detachTask(self->remove(person), self, "removing a competitor");
            }),
        0, Qt::AlignTop);
    column->addLayout(top);

    if (const std::optional<QString> label = firstLabel(person.accounts)) {
        auto *shown = kit::text(TextRole::BodySmall, *label, [] { return AppTheme::txtSecondary(); });
        shown->setObjectName(QStringLiteral("competitorLabel"));
        shown->setItalic(true);
        column->addWidget(shown);
    }
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 6);
    for (const CompetitorAccount &account : person.accounts)
        flow->addWidget(new PlatformChip(account));
    column->addWidget(chips);
    return card;
}

void CompetitorsPage::openDetail(const CompetitorPerson &person)
{
    const std::optional<QString> location
        = pathsegment::location(QStringLiteral("/profile/competitors"), person.competitorUserId);
    if (location && m_context.navigator)
        m_context.navigator->push(*location);
}

QCoro::Task<void> CompetitorsPage::add()
{
    QPointer<CompetitorsPage> self(this);
    // No co_await inside a conditional expression: GCC mishandles the
    // temporaries of such a frame.
    std::optional<bool> added;
    if (m_showAdd)
        added = co_await m_showAdd();
    else
        added = co_await AddCompetitorDialog::show(this, m_context, m_client);
    if (!self || added != true)
        co_return;
    load();
}

QCoro::Task<void> CompetitorsPage::remove(CompetitorPerson person)
{
    QPointer<CompetitorsPage> self(this);
    const qsizetype count = person.accounts.size();
    const QString title = QStringLiteral("Remove competitor?");
    const QString body
        = QStringLiteral("Stop tracking %1 across all %2?").arg(person.name, competitorpieces::channels(count));
    const QString confirmLabel = QStringLiteral("Remove");
    if (!co_await confirmDestructive(this, title, body, confirmLabel))
        co_return;
    const QList<CompetitorPerson> before = m_persons;
    m_persons.removeIf(
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [&person](const CompetitorPerson &shown) { return shown.competitorUserId == person.competitorUserId; });
    redraw();
    std::vector<QCoro::Task<bool>> requests;
    requests.reserve(size_t(count));
    for (const CompetitorAccount &account : person.accounts)
        requests.push_back(m_service.removeCompetitor(account.id));
    QList<QString> removed;
    for (qsizetype i = 0; i < count; ++i)
        if (co_await requests[size_t(i)])
            removed.append(person.accounts.at(i).id);
    if (!self)
        co_return;
    if (removed.size() == count) {
        m_context.toast(ToastVariant::Success, QStringLiteral("Removed ") + person.name);
        co_return;
    }
    // The list as it was, less the channels that are gone: a card never
    // offers a channel the service no longer has.
    m_persons = before;
    for (qsizetype i = m_persons.size() - 1; i >= 0; --i) {
        CompetitorPerson &shown = m_persons[i];
        if (shown.competitorUserId != person.competitorUserId)
            continue;
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        shown.accounts.removeIf([&removed](const CompetitorAccount &account) { return removed.contains(account.id); });
        if (shown.accounts.isEmpty())
            m_persons.removeAt(i);
    }
    redraw();
    m_context.toast(ToastVariant::Error, QStringLiteral("Failed to remove competitor"));
}

void CompetitorsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = width() - 32 >= kTwoColumnsFrom ? 2 : 1;
    if (columns != m_columns) {
        m_columns = columns;
        m_frame->refresh();
    }
}
