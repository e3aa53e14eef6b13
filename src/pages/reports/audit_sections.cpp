/*
 * Builds the widgets that show an audit's analysis from its JSON. overview lays out the part
 * shared by the whole audit and perUser the part of one user; both hand pieces of the JSON to a
 * builder per section and wrap the resulting body in an accordion. The builders check types as
 * they go, so a missing or mistyped piece mostly leaves out its own widgets and does not stop the
 * rest. Cut-offs, shares and word colours come from auditrules, and the helpers at the top set the
 * common look. Nothing is kept between calls, and no parent is passed in, so the caller has to
 * place the returned widget.
 */
#include "pages/reports/audit_sections.h"

#include "pages/reports/audit_rules.h"
#include "theme/app_theme.h"
#include "theme/ui/colour_dot.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace auditsections {
namespace {

using auditrules::textAt;

// These three have the same values as the constants in audit_rules.cpp, which colour trends and
// priorities. Change both places together, or one section will show two different greens or reds.
const QColor kGreen = QColor::fromRgba(0xFF0F7B0F);
const QColor kRed = QColor::fromRgba(0xFFE53E3E);
const QColor kOrange = QColor::fromRgba(0xFFCA5D00);
const QColor kAdvice = QColor::fromRgba(0xFFD97548);

// Used for text of unknown length, which has to wrap. Short headings, badges and legend entries
// call kit::text directly and do not get wrapping from here.
ElegantLabel *line(TextRole role, const QString &text, std::function<QColor()> colour = {}, int weight = 0)
{
    // The colour is a function, not a value, so it can be worked out again whenever it is asked
    // for.
    auto *label = kit::text(role, text, std::move(colour), weight);
    label->setWordWrap(true);
    return label;
}

std::function<QColor()> fixed(QColor colour)
{
    // Captured by value, because the function lives on in a label after the caller's variable is
    // gone.
    return [colour] { return colour; };
}

std::function<QColor()> secondary()
{
    // Asks the theme at each call; capturing the colour once would freeze the one in force when
    // the label was built.
    return [] { return AppTheme::txtSecondary(); };
}

ElegantLabel *advice(const QString &text)
{
    auto *label = line(TextRole::BodySmall, text, fixed(kAdvice));
    label->setItalic(true);
    return label;
}

// Hands back two things: the box as the result, to be placed by the caller, and its layout through
// the pointer, to be filled by the caller. The pointer must not be null.
QWidget *column(QVBoxLayout **layout, int spacing = 8)
{
    auto [box, inner] = kit::columnBox(QString(), { 0, 0, 0, 0 }, spacing);
    *layout = inner;
    return box;
}

QWidget *section(const QString &title, QWidget *body, bool open)
{
    ElegantAccordionOptions options;
    options.header = kit::text(TextRole::BodyLarge, title, {}, 600);
    options.body = body;
    options.initiallyExpanded = open;
    auto *accordion = new ElegantAccordion(options);
    // The visible title is part of the object name, as in "auditSection:Narratives", so rewording
    // a title also changes the name that a lookup has to use.
    accordion->setObjectName(QStringLiteral("auditSection:") + title);
    return accordion;
}

QWidget *smallCard(QWidget *content)
{
    auto *card = new ElegantCard;
    card->setElevation(ElegantElevation::Flat);
    card->setPadding({ 12, 10, 12, 10 });
    card->contentLayout()->addWidget(content);
    return card;
}

// A dot in a tone, drawn beside an item.
// The thin sentiment bar: three segments weighted by their shares.
class SentimentBar : public QWidget
{
public:
    // Keeps its own copy of the split, so the caller's may go away. Only the height is fixed; the
    // width comes from the layout, and paintEvent shares it out anew at each paint.
    explicit SentimentBar(const auditrules::SentimentSplit &split)
        : m_split(split)
    {
        setFixedHeight(8);
        setObjectName(QStringLiteral("sentimentBar"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The divisor is the sum of the rounded weights, not 100. Weights of 33, 33 and 33 add up
        // to 99 and still fill the bar to its end.
        const qreal total = m_split.positive + m_split.neutral + m_split.negative;
        // A default SentimentSplit holds three zeros; nothing is drawn for it, and the division
        // below is avoided.
        if (total <= 0)
            return;
        // A radius of 4 on a height of 8 makes the ends half circles. Clipping before the fills
        // rounds only the outer ends and leaves the joins between segments straight.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 4, 4);
        painter.setClipPath(clip);
        qreal x = 0;
        const std::pair<int, QColor> parts[]
            = { { m_split.positive, kGreen }, { m_split.neutral, kOrange }, { m_split.negative, kRed } };
        for (const auto &[weight, colour] : parts) {
            // With a width of 200 and weights 50, 25 and 25 the segments are 100, 50 and 50 wide.
            // Positions stay fractional, so rounding errors do not pile up from one segment to the
            // next.
            const qreal w = width() * weight / total;
            painter.fillRect(QRectF(x, 0, w, height()), colour);
            x += w;
        }
    }

private:
    auditrules::SentimentSplit m_split;
};

QWidget *heading(const QString &text, QColor colour)
{
    return kit::text(TextRole::LabelLarge, text, fixed(colour), 700);
}

// Expects "headToHeadVerdict" as text and "narrativeOverlap" as a list of objects with "topic" and
// "insight". With neither present the box comes back empty, not null, so section still has a body.
QWidget *competitiveAnalysis(const QJsonObject &value)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout);
    if (const std::optional<QString> verdict = textAt(value, "headToHeadVerdict"))
        layout->addWidget(line(TextRole::BodyMedium, *verdict));
    // toArray gives an empty array for a missing key or another type, so one test covers all these
    // cases and no heading stands without a list.
    const QJsonArray overlap = value.value(QStringLiteral("narrativeOverlap")).toArray();
    if (!overlap.isEmpty()) {
        layout->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Narrative Overlap"), {}, 600));
        for (const QJsonValue &item : overlap) {
            if (!item.isObject())
                continue;
            QVBoxLayout *inner = nullptr;
            QWidget *content = column(&inner, 4);
            // The topic label is added even without a topic, so every card keeps a title line; the
            // insight is added only when there is one.
            inner->addWidget(line(TextRole::BodyMedium, textAt(item.toObject(), "topic").value_or(QString()), {}, 600));
            if (const std::optional<QString> insight = textAt(item.toObject(), "insight"))
                inner->addWidget(line(TextRole::BodySmall, *insight, secondary()));
            layout->addWidget(smallCard(content));
        }
    }
    return box;
}

// Takes the raw value because the user's entry is a list here, not an object. Anything but an
// array yields no cards.
QWidget *narratives(const QJsonValue &value)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout);
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject narrative = item.toObject();
        QVBoxLayout *inner = nullptr;
        QWidget *content = column(&inner, 4);
        auto *first = new QHBoxLayout;
        // The stretch of 1 gives the title the spare width and pushes the trend to the right edge,
        // where it stays at the top when the title wraps.
        first->addWidget(line(TextRole::BodyMedium, textAt(narrative, "narrative").value_or(QString()), {}, 600), 1);
        const QString trend = textAt(narrative, "engagementTrend").value_or(QString());
        // The word is shown as sent and copied into the colour function, which looks up its tone
        // through trendColour at each call.
        if (!trend.isEmpty())
            first->addWidget(kit::text(
                                 TextRole::LabelMedium, trend, [trend] { return auditrules::trendColour(trend); }, 600),
                0, Qt::AlignTop);
        inner->addLayout(first);
        if (const std::optional<QString> description = textAt(narrative, "description"))
            inner->addWidget(line(TextRole::BodySmall, *description, secondary()));
        if (const std::optional<QString> recommendation = textAt(narrative, "recommendation"))
            inner->addWidget(advice(*recommendation));
        layout->addWidget(smallCard(content));
    }
    return box;
}

QWidget *opportunities(const QJsonObject &value)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout);
    // The order here is the order on screen, whatever order the JSON has, and each tone colours
    // both the heading and the dots below it.
    const std::tuple<const char *, QString, QColor> groups[] = { { "captured", QStringLiteral("Captured"), kGreen },
        { "missed", QStringLiteral("Missed"), kRed }, { "upcoming", QStringLiteral("Upcoming"), kOrange } };
    for (const auto &[key, title, tone] : groups) {
        const QJsonArray items = value.value(QLatin1String(key)).toArray();
        if (items.isEmpty())
            continue;
        layout->addWidget(heading(title, tone));
        for (const QJsonValue &item : items) {
            if (!item.isObject())
                continue;
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            // tone refers into the local array, which ends with this function, while the dot keeps
            // the lambda; the lambda therefore needs its own copy.
            row->addWidget(new ColourDot([colour = tone] { return colour; }, 8), 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(line(TextRole::BodyMedium, textAt(item.toObject(), "topic").value_or(QString()), {}, 500));
            // opportunityDetail returns empty text when it finds nothing, and the test keeps a
            // blank line from being added below the topic.
            if (const QString detail = auditrules::opportunityDetail(item.toObject()); !detail.isEmpty())
                texts->addWidget(line(TextRole::BodySmall, detail, secondary()));
            row->addLayout(texts, 1);
            layout->addLayout(row);
        }
    }
    return box;
}

// Serves both the best and the underperforming posts; which reason is shown depends on the keys in
// the post, not on the list it came from.
QWidget *postItem(const QJsonObject &post)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout, 2);
    auto *content = line(TextRole::BodyMedium, auditrules::postText(textAt(post, "content").value_or(QString())));
    // A second limit after postText: the text is cut to 100 characters first, and a narrow page
    // may then still shorten it to two lines.
    content->setMaxLines(2);
    content->setObjectName(QStringLiteral("postContent"));
    layout->addWidget(content);
    std::optional<QString> why = textAt(post, "whyItWorked");
    // "whyItFailed" is read only when "whyItWorked" is absent or no text, so a post with both
    // shows the first.
    if (!why)
        why = textAt(post, "whyItFailed");
    if (why)
        layout->addWidget(advice(*why));
    return box;
}

QWidget *contentEffectiveness(const QJsonObject &value)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout);
    const std::tuple<const char *, QString, QColor> lists[]
        = { { "bestPerformingPosts", QStringLiteral("Best Performing"), kGreen },
              { "underperformingPosts", QStringLiteral("Underperforming"), kRed } };
    for (const auto &[key, title, tone] : lists) {
        const QJsonArray posts = value.value(QLatin1String(key)).toArray();
        if (posts.isEmpty())
            continue;
        layout->addWidget(heading(title, tone));
        // Looks at the first three places of the list, and an entry that is no object uses up its
        // place. The type is spelled out for std::min because 3 is an int and size() a qsizetype,
        // which it could not deduce as one type.
        for (qsizetype i = 0; i < std::min<qsizetype>(3, posts.size()); ++i)
            if (posts.at(i).isObject())
                layout->addWidget(postItem(posts.at(i).toObject()));
    }
    if (value.value(QStringLiteral("contentMix")).isObject()) {
        layout->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Content Mix"), {}, 600));
        layout->addWidget(line(TextRole::BodySmall,
            textAt(value.value(QStringLiteral("contentMix")).toObject(), "recommendation").value_or(QString()),
            secondary()));
    }
    return box;
}

QWidget *audienceIntelligence(const QJsonObject &value)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout);
    if (const std::optional<QString> profile = textAt(value, "audienceProfile"))
        layout->addWidget(line(TextRole::BodyMedium, *profile));
    if (value.value(QStringLiteral("sentimentBreakdown")).isObject()) {
        // No split means no usable figures; heading, bar and legend are then left out together.
        if (const auto split
            = auditrules::sentimentSplit(value.value(QStringLiteral("sentimentBreakdown")).toObject())) {
            layout->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Sentiment"), {}, 600));
            layout->addWidget(new SentimentBar(*split));
            auto *legend = new QHBoxLayout;
            legend->setSpacing(14);
            // Colours and order match the parts in SentimentBar::paintEvent. The legend is the
            // only key to the bar, so a change in one has to be made in the other.
            const std::pair<QString, QColor> entries[] = { { split->positiveLabel, kGreen },
                { split->neutralLabel, kOrange }, { split->negativeLabel, kRed } };
            for (const auto &[text, tone] : entries) {
                legend->addWidget(new ColourDot([colour = tone] { return colour; }, 10, ColourDot::Shape::Square));
                auto *label = kit::text(TextRole::BodySmall, text, secondary());
                label->setObjectName(QStringLiteral("sentimentLegend"));
                legend->addWidget(label);
            }
            // Takes up the spare width, so the entries stay together on the left.
            legend->addStretch(1);
            layout->addLayout(legend);
        }
    }
    const QJsonArray risks = value.value(QStringLiteral("riskSignals")).toArray();
    if (!risks.isEmpty()) {
        layout->addWidget(heading(QStringLiteral("Risk Signals"), kRed));
        for (const QJsonValue &risk : risks) {
            // An entry need not be text: the number 3 goes through QVariant and shows as "3".
            const QString text = risk.isString() ? risk.toString() : risk.toVariant().toString();
            layout->addWidget(line(TextRole::BodySmall, QStringLiteral("⚠ ") + text, fixed(kRed)));
        }
    }
    return box;
}

QWidget *recommendations(const QJsonValue &value)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout, 10);
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject recommendation = item.toObject();
        const QString priority = textAt(recommendation, "priority").value_or(QString());
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        // Only the shown text is upper case. The colour function keeps the word as sent, since
        // priorityColour knows "critical" but not "CRITICAL".
        auto *badge = kit::text(
            TextRole::LabelSmall, priority.toUpper(), [priority] { return auditrules::priorityColour(priority); }, 700);
        // Gives badges of up to 64 pixels the same width, so the texts beside them start at one
        // edge. A missing priority still leaves an empty badge that holds the place.
        badge->setMinimumWidth(64);
        badge->setObjectName(QStringLiteral("priority"));
        row->addWidget(badge, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(line(TextRole::BodyMedium, textAt(recommendation, "action").value_or(QString()), {}, 500));
        if (const std::optional<QString> rationale = textAt(recommendation, "rationale"))
            texts->addWidget(line(TextRole::BodySmall, *rationale, secondary()));
        row->addLayout(texts, 1);
        layout->addLayout(row);
    }
    return box;
}

// Each per-user part of the analysis is an object keyed by user id, as in "narratives", then the
// id, then that user's data. Only the presence of the id is tested, not the type of what it holds.
bool hasUserData(const QJsonObject &analysis, const char *key, const QString &userId)
{
    const QJsonValue value = analysis.value(QLatin1String(key));
    return value.isObject() && value.toObject().contains(userId);
}

} // namespace

QWidget *overview(const QJsonObject &analysis)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout, 12);
    box->setObjectName(QStringLiteral("auditOverview"));
    // Trimmed before the test, so a teaser of nothing but spaces gives no headline.
    if (const QString teaser = textAt(analysis, "dashboardTeaser").value_or(QString()).trimmed(); !teaser.isEmpty()) {
        auto *headline = line(TextRole::HeadlineSmall, teaser, {}, 600);
        headline->setObjectName(QStringLiteral("auditHeadline"));
        layout->addWidget(headline);
    }
    const std::optional<QString> briefing = textAt(analysis, "executiveBriefing");
    layout->addWidget(section(QStringLiteral("Executive Briefing"),
        line(TextRole::BodyMedium, briefing.value_or(QStringLiteral("No briefing available."))), true));
    if (analysis.value(QStringLiteral("competitiveAnalysis")).isObject())
        layout->addWidget(section(QStringLiteral("Competitive Analysis"),
            competitiveAnalysis(analysis.value(QStringLiteral("competitiveAnalysis")).toObject()), false));
    return box;
}

QWidget *perUser(const QJsonObject &analysis, const QString &userId)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = column(&layout, 12);
    box->setObjectName(QStringLiteral("auditUser"));
    // Valid only after hasUserData has confirmed the key and the id; otherwise it gives an
    // undefined value. It captures by reference, which is fine while it is called only inside this
    // function and not stored.
    auto valueOf
        = [&analysis, &userId](const char *key) { return analysis.value(QLatin1String(key)).toObject().value(userId); };
    // The order of these tests is the order of the sections on the page. Data of the wrong type
    // under the id turns into an empty array or object, so its section appears with an empty body.
    if (hasUserData(analysis, "narratives", userId))
        layout->addWidget(section(QStringLiteral("Narratives"), narratives(valueOf("narratives")), false));
    if (hasUserData(analysis, "opportunities", userId))
        layout->addWidget(
            section(QStringLiteral("Opportunities"), opportunities(valueOf("opportunities").toObject()), false));
    if (hasUserData(analysis, "contentEffectiveness", userId))
        layout->addWidget(section(QStringLiteral("Content Effectiveness"),
            contentEffectiveness(valueOf("contentEffectiveness").toObject()), false));
    if (hasUserData(analysis, "audienceIntelligence", userId))
        layout->addWidget(section(QStringLiteral("Audience Intelligence"),
            audienceIntelligence(valueOf("audienceIntelligence").toObject()), false));
    if (hasUserData(analysis, "recommendations", userId))
        layout->addWidget(
            section(QStringLiteral("Recommendations"), recommendations(valueOf("recommendations")), false));
    return box;
}

} // namespace auditsections
