/*
 * Builds the closing page of the walk once, in the constructor, from a completion record that may
 * be absent. heroLine() and summaryRows() are static and turn that record into text; heroLine()
 * takes the current time as an argument and leaves the wording of the report time to
 * formatFirstBriefingAt(). The page's one action is its button, which runs openDashboard(): that
 * clears the client override, drops the session and only then navigates.
 */
#include "pages/onboarding_v2/onboarding_complete_page.h"

#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/onboarding/onboarding_http.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "utils/app_route_context.h"
#include "utils/iso8601.h"
#include "utils/role_based_navigation.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr char32_t kDoneGlyph = 0xE07C; // circle-check

// Twelve-hour clock in which hours 0 and 12 both show as 12. The minute is padded to two digits:
// 0:05 gives "12:05 AM", 12:30 gives "12:30 PM" and 13:07 gives "1:07 PM".
QString clockText(const QTime &time)
{
    const int hour = time.hour();
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// The summary: rows in a card, every second one shaded.
class SummaryCard : public QWidget
{
public:
    SummaryCard(const QList<OnboardingCompletePage::Row> &rows, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("completion-summary"));
        auto *layout = new QVBoxLayout(this);
        // No margins or spacing, so the rows meet each other and a row's shading spans the card;
        // the padding sits inside each row instead.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < rows.size(); ++i)
            layout->addWidget(summaryRow(rows.at(i), i % 2 == 1));
    }

protected:
    // Runs before the child rows paint, so this background shows through every row that leaves
    // itself unpainted.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrHairline(), 14);
    }

private:
    // Can use ShadedRow although it is declared further down, because member function bodies are
    // compiled as if they followed the whole class.
    QWidget *summaryRow(const OnboardingCompletePage::Row &row, bool shaded)
    {
        auto *box = new ShadedRow(shaded, this);
        box->setObjectName(QStringLiteral("completion-row"));
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(18, 14, 18, 14);
        layout->setSpacing(12);
        auto *count = onboardingtext::colored(
            row.count, [] { return AppTheme::primary(); }, 24, 700, box);
        count->setObjectName(QStringLiteral("completion-row-count"));
        // A fixed width makes the titles of all rows start at the same place, whether the count is
        // "3" or "128".
        count->setFixedWidth(56);
        layout->addWidget(count, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(onboardingtext::colored(
            row.title, [] { return AppTheme::txtPrimary(); }, 15, 600, box));
        auto *detail = onboardingtext::colored(
            row.detail, [] { return AppTheme::txtTertiary(); }, 12, 400, box);
        // The first row's detail can be a joined list of module names of any length, so the height
        // is capped.
        detail->setMaxLines(2);
        texts->addWidget(detail);
        layout->addLayout(texts, 1);
        return box;
    }

    class ShadedRow : public QWidget
    {
    public:
        ShadedRow(bool shaded, QWidget *parent)
            : QWidget(parent)
            , m_shaded(shaded)
        { }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            // Painting nothing lets the card's own background show.
            if (!m_shaded)
                return;
            QPainter painter(this);
            // Inset by one pixel on the left and right so the fill doesn't cover the card's
            // outline: a row 300 wide is filled over 298.
            painter.fillRect(rect().adjusted(1, 0, -1, 0), AppTheme::bgSecondary());
        }

    private:
        bool m_shaded;
    };
};

} // namespace

OnboardingCompletePage::OnboardingCompletePage(
    std::optional<WalkerCompletion> completion, DropSession dropSession, QWidget *parent)
    : QWidget(parent)
    , m_completion(std::move(completion))
    , m_dropSession(std::move(dropSession))
{
    setObjectName(QStringLiteral("onboardingCompletePage"));

    stepframe::Options options;
    options.maxWidth = kMaxBodyWidth;
    options.margins = QMargins(24, 40, 24, 40);
    options.spacing = 14;
    options.showSkip = false;
    const stepframe::Frame frame = stepframe::build(this, std::move(options));
    // The widget that the frame's column lays out; the page's content is parented to it, not to
    // the page directly.
    QWidget *host = frame.column->parentWidget();
    QVBoxLayout *column = frame.column;

    auto *glyph = new OnboardingGlyph(
        kDoneGlyph, [] { return AppTheme::primary(); }, 56, host);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    auto *heading = onboardingtext::heading(QStringLiteral("You're set up. The engine is at work for you."), host, 26);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    // The time is read once, here, so "today" and "tomorrow" are relative to the moment the page
    // was built.
    auto *line = onboardingtext::colored(
        heroLine(m_completion, QDateTime::currentDateTime()), [] { return AppTheme::txtSecondary(); }, 15, 400, host);
    line->setObjectName(QStringLiteral("completion-hero-line"));
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    column->addSpacing(10);
    column->addWidget(new SummaryCard(summaryRows(m_completion), host));
    column->addSpacing(10);
    auto *open = new PrimaryButton(
        QStringLiteral("Open dashboard"), [this] { openDashboard(); }, host);
    open->setObjectName(QStringLiteral("open-dashboard-button"));
    open->setHeight(44);
    column->addWidget(open, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

std::optional<QString> OnboardingCompletePage::formatFirstBriefingAt(const QString &text, const QDateTime &now)
{
    const std::optional<QDateTime> parsed = parseIso8601(text);
    // Text that can't be read as a date-time yields none, and heroLine() then falls back to its
    // wording based on the counts.
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    // Both times are brought to local time before their dates are compared. For a user two hours
    // ahead of UTC, 23:30 UTC is 1:30 AM on the following day, so it must read as "tomorrow" and
    // not "today".
    const QDateTime local = parsed->toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString clock = clockText(local.time());
    // Calendar days, not 24-hour steps: on a day the clocks change,
    // midnight plus a day's seconds is not tomorrow.
    if (local.date() == today)
        return QStringLiteral("today at ") + clock;
    if (local.date() == today.addDays(1))
        return QStringLiteral("tomorrow at ") + clock;
    // The day name is taken from the English locale whatever the system's language, to match the
    // fixed English words around it.
    return QLocale(QLocale::English).dayName(local.date().dayOfWeek(), QLocale::LongFormat) + QStringLiteral(" at ")
        + clock;
}

// The cases run from most to least specific: no record gives the neutral text, a readable report
// time is named, any stream or connection promises first signals, and otherwise the user is asked
// to connect an account.
QString OnboardingCompletePage::heroLine(const std::optional<WalkerCompletion> &completion, const QDateTime &now)
{
    if (!completion) {
        return QStringLiteral("Here's what we'll be doing for you. Numbers will firm up as the engine finishes "
                              "setting things up.");
    }
    // The inner test has no else on purpose of the flow: a time that is present but unreadable
    // drops through to the counts below.
    if (completion->firstBriefingAt) {
        if (const std::optional<QString> when = formatFirstBriefingAt(*completion->firstBriefingAt, now))
            return QStringLiteral("Your first morning report is set for ") + *when + u'.';
    }
    if (completion->streamsCount > 0 || completion->connectionsCount > 0)
        return QStringLiteral("First signals usually land within a day.");
    return QStringLiteral("I'll get to work as soon as you connect an account.");
}

QList<OnboardingCompletePage::Row> OnboardingCompletePage::summaryRows(
    const std::optional<WalkerCompletion> &completion)
{
    // An absent record is replaced by a default one, so the rows below need no separate branch for
    // it.
    const WalkerCompletion counts = completion.value_or(WalkerCompletion {});
    QList<Row> rows;
    // This row appears only when there are modules, so the list has five rows or four. Shading
    // goes by position: the "Calls" row is shaded when it comes second and plain when it comes
    // first. Modules A, B and C give the count "3" and the detail "A · B · C".
    if (!counts.modulesActivated.isEmpty()) {
        rows.append({ QStringLiteral("Ways we're working for you"), QString::number(counts.modulesActivated.size()),
            counts.modulesActivated.join(QStringLiteral(" · ")) });
    }
    rows.append({ QStringLiteral("Calls we'll make on your behalf"), QString::number(counts.mandatesCount),
        QStringLiteral("Judgement calls we'll make so you don't have to think about them") });
    rows.append({ QStringLiteral("What we're watching for you"), QString::number(counts.subjectsCount),
        QStringLiteral("People, organisations, places, and topics on your radar") });
    rows.append({ QStringLiteral("Signals streaming in"), QString::number(counts.streamsCount),
        QStringLiteral("Sources we listen to around the clock so nothing slips past") });
    rows.append({ QStringLiteral("Accounts feeding the engine"), QString::number(counts.connectionsCount),
        QStringLiteral("Accounts we'll post from, reply on, and read signal out of") });
    return rows;
}

void OnboardingCompletePage::openDashboard()
{
    // Done before navigating, so the home that opens next no longer meets the client override or
    // the held session.
    OnboardingClientOverride::clear();
    // The callback defaults to an empty one, and calling an empty std::function throws.
    if (m_dropSession)
        m_dropSession();
    // Uses the width of the top-level window, not of this page, to choose the home that fits the
    // breakpoint.
    walkerstep::go(RoleBasedNavigation::homeForBreakpoint(AppRouteContext::make(this, window()->width())));
}
