/*
 * Shows the proposed competitors as tickable cards and sends the user's choice when they continue.
 * The constructor draws the page once and then calls retry(). bootstrap() gives load() a closure
 * that copies the title, proposals, progress and kept ids out of the walker state, and rebuild()
 * draws the column from those members alone. Proposals and ticks are tied together by id: m_kept
 * decides which cards start ticked, and onContinue() weighs the same set against all proposal ids.
 * The static helpers only turn raw strings into display text and hold no page state.
 */
#include "pages/onboarding_v2/onboarding_competitors_page.h"

#include "models/onboarding/onboarding_json.h"
#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/notice_sink.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// Named apart: the folder's sources are compiled in batches, where two
// pages' file-local pieces would otherwise meet.
namespace competitorsview {

const QString kModule = QStringLiteral("competitors");

// A small rounded chip with a platform and its handle.
class PlatformChip : public QWidget
{
public:
    explicit PlatformChip(const QString &text)
        : m_text(text)
    {
        setObjectName(QStringLiteral("platform-chip"));
        // Set on the widget itself so that sizeHint() measures with the same font that
        // paintEvent() draws with; otherwise the text could outgrow the chip.
        setFont(AppTheme::textStyle(TextRole::LabelMedium).font());
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        // The additions are the room around the text, 10 pixels on each side and 4 above and
        // below, because paintEvent() centres the text in the whole rectangle. A text 60 wide and
        // 16 high gives a chip of 80 by 24.
        const QFontMetrics metrics(font());
        return { metrics.horizontalAdvance(m_text) + 20, metrics.height() + 8 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedRoundedRect(
            painter, QRectF(rect()), AppTheme::bgSecondary(), AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.4), 10);
        painter.setPen(AppTheme::txtSecondary());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// Stacks the name, the angle, the platform chips and the website in that order, leaving out
// whichever of the last three the proposal lacks. The card is created without a parent, so the
// caller has to place it in a layout.
confirmviews::TickCard *competitorCard(
    const OnboardingCompetitorsPage::Proposal &proposal, bool ticked, bool alternate, std::function<void()> onToggle)
{
    auto *card = new confirmviews::TickCard(ticked, alternate, std::move(onToggle));
    // The constructor passes the same "competitor-" prefix to the base page, so the two belong
    // together if either changes.
    card->setObjectName(QStringLiteral("competitor-") + proposal.id);
    card->body()->addWidget(confirmviews::cardTitle(proposal.name));
    if (!proposal.angle.isEmpty())
        card->body()->addWidget(confirmviews::bodyLine(proposal.angle, QStringLiteral("angle")));
    if (!proposal.platforms.isEmpty()) {
        // The chips get a widget of their own, so that the flow layout takes up a single slot in
        // the card's column.
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8, 4);
        for (const auto &handle : proposal.platforms)
            flow->addWidget(new PlatformChip(OnboardingCompetitorsPage::chipText(handle)));
        card->body()->addWidget(chips);
    }
    // fromJson() leaves this unset for a blank website, so such a proposal gets no row and no lone
    // link icon.
    if (proposal.website) {
        auto [line, row] = kit::rowBox(QString(), { 0, 2, 0, 0 }, 6);
        auto *icon = new QLabel;
        icon->setPixmap(Icon::pixmap(QStringLiteral("link"), AppTheme::txtTertiary(), 14, icon->devicePixelRatioF()));
        row->addWidget(icon);
        auto *site = new ElegantLabel(OnboardingCompetitorsPage::stripUrlScheme(*proposal.website));
        site->setObjectName(QStringLiteral("website"));
        site->setStyle(AppTheme::textStyle(TextRole::BodySmall));
        // The text colour is handed over as a function, whereas the icon's pixmap above is
        // rendered once with the colour of that moment.
        site->setColorFunction([] { return AppTheme::txtTertiary(); });
        site->setMaxLines(1);
        row->addWidget(site, 1);
        card->body()->addWidget(line);
    }
    return card;
}

} // namespace competitorsview
} // namespace

OnboardingCompetitorsPage::PlatformHandle OnboardingCompetitorsPage::PlatformHandle::fromJson(const QJsonObject &json)
{
    return { json::string(json, QStringLiteral("platform")), json::string(json, QStringLiteral("handle")) };
}

OnboardingCompetitorsPage::Proposal OnboardingCompetitorsPage::Proposal::fromJson(const QJsonObject &json)
{
    Proposal proposal;
    proposal.id = json::string(json, QStringLiteral("id"));
    proposal.name = json::string(json, QStringLiteral("name"));
    proposal.angle = json::string(json, QStringLiteral("angle"));
    proposal.platforms = onboardingjson::records(json, QStringLiteral("platforms"), &PlatformHandle::fromJson);
    // Trimmed before the test, so a website of spaces alone counts as none and the optional stays
    // unset.
    const QString website = json::string(json, QStringLiteral("website")).trimmed();
    if (!website.isEmpty())
        proposal.website = website;
    return proposal;
}

OnboardingCompetitorsPage::OnboardingCompetitorsPage(DioClient &http, QWidget *parent)
    : ConfirmPicksPage(http, competitorsview::kModule, QStringLiteral("competitor-"),
        QStringLiteral("Keep an eye on your competitors"),
        { "[OnboardingCompetitors] load", "[OnboardingCompetitors] commit", "[OnboardingCompetitors] skip" }, parent)
{
    setObjectName(QStringLiteral("onboarding-competitors-page"));
    // Called here and not left to the base constructor, because virtual calls made there would not
    // yet reach this class's rebuild() and bootstrap().
    rebuild();
    retry();
}

OnboardingCompetitorsPage::~OnboardingCompetitorsPage() = default;

QString OnboardingCompetitorsPage::stripUrlScheme(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    static const QRegularExpression trailing(QStringLiteral("/$"));
    QString out = url;
    out.replace(scheme, QString());
    out.replace(trailing, QString());
    return out;
}

QString OnboardingCompetitorsPage::titleCasePlatform(const QString &platform)
{
    if (platform.isEmpty())
        return platform;
    const QString lower = platform.toLower();
    // This name needs a case of its own because of its inner capital; the general rule below would
    // give "Youtube". Any other name follows that rule, so "abC" becomes "Abc".
    if (lower == QLatin1String("youtube"))
        return QStringLiteral("YouTube");
    return lower.left(1).toUpper() + lower.mid(1);
}

// Platform "youtube" with handle "acme" gives "YouTube · @acme"; with an empty handle it gives
// just "YouTube", without a dangling separator.
QString OnboardingCompetitorsPage::chipText(const PlatformHandle &handle)
{
    QString text = titleCasePlatform(handle.platform);
    if (!handle.handle.isEmpty())
        text += QStringLiteral(" · @") + handle.handle;
    return text;
}

// The proposals are all this page has to show, so the same emptiness test answers both arguments
// of viewOf().
OnboardingCompetitorsPage::View OnboardingCompetitorsPage::view() const
{
    return viewOf(m_proposals.isEmpty(), m_proposals.isEmpty());
}

QCoro::Task<void> OnboardingCompetitorsPage::bootstrap()
{
    return load([this](const WalkerState &state) {
        const QJsonObject config = walkerstep::substepConfig(state);
        const QList<Proposal> proposals
            = onboardingjson::records(config, QStringLiteral("competitorProposals"), &Proposal::fromJson);
        m_title = json::string(config, QStringLiteral("title"), QStringLiteral("Keep an eye on your competitors"));
        m_proposals = proposals;
        m_progress = state.progress;
        // Every proposal starts out kept, so the user unticks what they don't want. A later load
        // replaces the set, and with it any ticks changed before.
        m_kept = confirmviews::idsOf(proposals);
    });
}

// Passes all the ids together with the kept ones, so the dropped ones can be told apart: with a, b
// and c proposed and b unticked, a and c are kept and b is dropped.
void OnboardingCompetitorsPage::onContinue()
{
    sendPicks(confirmviews::keptAnswer(confirmviews::idsOf(m_proposals), m_kept));
}

void OnboardingCompetitorsPage::rebuild()
{
    QVBoxLayout *column = startRebuild(view(), QStringLiteral("We couldn't load your competitors yet."));
    // A null column means there is nothing for this page to add in the current view.
    if (!column)
        return;
    if (view() == View::empty) {
        addEmptyView(column, QStringLiteral("We didn't find any competitors to suggest yet."),
            QStringLiteral("You can always add some to keep an eye on later."),
            m_saving ? QStringLiteral("Saving...") : QStringLiteral("Continue"));
        return;
    }
    column->addWidget(confirmviews::hero(m_title,
        QStringLiteral("We found these while researching your business. Keep the ones you want us to watch for you.")));
    for (qsizetype i = 0; i < m_proposals.size(); ++i) {
        const Proposal &proposal = m_proposals.at(i);
        // Copied, not referenced: the closure below lives as long as the card, while a later load
        // replaces m_proposals and would leave a reference into it dangling.
        const QString id = proposal.id;
        addCard(column, competitorsview::competitorCard(proposal, m_kept.contains(id), i % 2 == 1, [this, id] {
            toggleProposal(id);
        }));
    }
    addFooter(column, [this] { onContinue(); });
}
