/*
 * Builds the whole report as a widget tree in one pass from a finished view model: a header card,
 * an optional summary card, then the mentions as the caller's empty widget, as rich tiles or as
 * one card of simple rows. Wording, order and the choice of layout come from mentionsrules, so the
 * functions here only arrange the results. Colours that depend on the theme are passed as
 * functions rather than values, so they can be asked for again when it changes. Taps go through
 * openLink first, and simple rows can then fall back to the navigator. Nothing is kept between
 * calls, so a changed model needs a new body.
 */
#include "pages/reports/mentions_report_body.h"

#include "pages/reports/mentions_rules.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/colour_dot.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/themed_color.h"
#include "theme/ui/tinted_svg_view.h"
#include "utils/format_utils.h"
#include "utils/path_segment.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QUrl>
#include <QVBoxLayout>

namespace mentions_body {
namespace {

// These two match what mentionsrules::sentimentColour returns for positive and negative. Change
// them together, or the counter pills and the sentiment dots will disagree.
const QColor kGreen = QColor::fromRgba(0xFF0F7B0F);
const QColor kRed = QColor::fromRgba(0xFFE53E3E);

// The lambda holds its own copy of the sentiment, because the dot can ask for its colour long
// after the row it came from is gone.
ColourDot *sentimentDot(const std::optional<QString> &sentiment)
{
    return new ColourDot([sentiment] { return mentionsrules::sentimentColour(sentiment); }, 8);
}

// A counter pill: the count in its colour, then the label; its fill and
// colours follow the theme.
QWidget *pill(const QString &label, qint64 count, std::function<QColor()> colour, bool highlighted)
{
    // The name is used as a "#name" selector in the style sheet below, which keeps the fill and
    // border on the box and off the labels inside it. Labels therefore have to stay single words:
    // a space would split the selector.
    auto *box = new QWidget;
    const QString name = QStringLiteral("counter_") + label;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha channel in the colour text. The default name() drops it, and the 0.1
    // tint would come out as a solid fill.
    kit::followThemeStyleSheet(box, [name, colour, highlighted] {
        return highlighted ? QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:10px;}")
                                 .arg(name, AppTheme::withOpacity(colour(), 0.1).name(QColor::HexArgb),
                                     AppTheme::withOpacity(colour(), 0.35).name(QColor::HexArgb))
                           : QStringLiteral("#%1{background:%2;border-radius:10px;}")
                                 .arg(name, AppTheme::bgSecondary().name(QColor::HexArgb));
    });
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(4);
    row->addWidget(kit::text(TextRole::LabelMedium, QString::number(count), colour, 700));
    row->addWidget(kit::text(TextRole::LabelMedium, label, [] { return AppTheme::txtSecondary(); }));
    return box;
}

// The large number is the model's total, not the count of rows drawn below, so the two can differ.
// The date, the counters and the platform chips are each left out when the model has nothing for
// them.
QWidget *header(const MentionsReportViewModel &model)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("mentionsHeader"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    auto *total = kit::text(TextRole::DisplaySmall, QString::number(model.totalMentions), {}, 700);
    total->setObjectName(QStringLiteral("mentionsTotal"));
    first->addWidget(total, 0, Qt::AlignBottom);
    auto *noun = kit::text(TextRole::BodyLarge, mentionsrules::mentionNoun(model.totalMentions));
    noun->setObjectName(QStringLiteral("mentionsNoun"));
    first->addWidget(noun, 0, Qt::AlignBottom);
    first->addStretch(1);
    if (!model.dateLabel.isEmpty()) {
        auto *date = kit::text(TextRole::BodySmall, model.dateLabel, [] { return AppTheme::txtTertiary(); });
        date->setObjectName(QStringLiteral("mentionsDate"));
        first->addWidget(date, 0, Qt::AlignBottom);
    }
    column->addLayout(first);
    // The order of this test matters: counters may only be looked at once the synthesis is known
    // to exist.
    if (model.synthesis && model.synthesis->counters) {
        const MentionsCounters &counters = *model.synthesis->counters;
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("countersStrip"));
        auto *flow = new FlowLayout(strip, 6, 6);
        const auto secondary = [] { return AppTheme::txtSecondary(); };
        const auto tertiary = [] { return AppTheme::txtTertiary(); };
        const auto green = [] { return kGreen; };
        const auto red = [] { return kRed; };
        // A key missing from the map reads as 0, so once there are counters the full strip is
        // drawn, zeros included. The keys are the service's words and need not match the label, as
        // with "Development" and "developmental".
        flow->addWidget(
            pill(QStringLiteral("Casual"), counters.byType.value(QStringLiteral("casual")), tertiary, false));
        flow->addWidget(
            pill(QStringLiteral("Quoted"), counters.byType.value(QStringLiteral("quoted")), secondary, false));
        flow->addWidget(
            pill(QStringLiteral("Featured"), counters.byType.value(QStringLiteral("featured")), secondary, false));
        flow->addWidget(pill(
            QStringLiteral("Development"), counters.byType.value(QStringLiteral("developmental")), secondary, false));
        flow->addWidget(
            pill(QStringLiteral("Positive"), counters.bySentiment.value(QStringLiteral("positive")), green, false));
        flow->addWidget(
            pill(QStringLiteral("Negative"), counters.bySentiment.value(QStringLiteral("negative")), red, false));
        // With 0 urgent mentions this pill is grey and plain; from 1 upwards it turns red with a
        // tinted fill and a border. The count is judged once, when the pill is built, while the
        // grey is read from the theme at each call.
        flow->addWidget(pill(
            QStringLiteral("Urgent"), counters.urgent,
            [urgent = counters.urgent >= 1] { return urgent ? kRed : AppTheme::txtTertiary(); }, counters.urgent > 0));
        column->addWidget(strip);
    }
    const auto chips = mentionsrules::platformChips(model.platformCounts);
    if (!chips.isEmpty()) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("platformChips"));
        auto *flow = new FlowLayout(row, 6, 6);
        for (const auto &[platform, count] : chips)
            flow->addWidget(new ElegantToneChip(platform + QStringLiteral(" · ") + QString::number(count)));
        column->addWidget(row);
    }
    return card;
}

// A non-empty summary wins over the pending note. With neither, the result is null and the caller
// adds no card.
QWidget *synthesis(const MentionsReportViewModel &model)
{
    if (model.synthesis && !model.synthesis->executiveSummary.value_or(QString()).isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("executiveSummary"));
        QVBoxLayout *column = card->contentLayout();
        column->setSpacing(8);
        column->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")));
        auto *summary = kit::text(TextRole::BodyLarge, *model.synthesis->executiveSummary);
        summary->setWordWrap(true);
        column->addWidget(summary);
        // The time is shown in the user's zone but always in English form, so 13:05 local reads
        // "1:05 PM" whatever the system language.
        if (model.synthesis->composedAt)
            column->addWidget(kit::text(TextRole::BodySmall,
                QStringLiteral("Summary updated ")
                    + QLocale(QLocale::English).toString(model.synthesis->composedAt->toLocalTime().time(), "h:mm AP"),
                [] { return AppTheme::txtTertiary(); }));
        return card;
    }
    // The note only selects this card: its own text is not drawn.
    if (!model.pendingNote.value_or(QString()).isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("summaryPending"));
        card->contentLayout()->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("Summary is being prepared."),
            [] { return AppTheme::txtSecondary(); }));
        return card;
    }
    return nullptr;
}

// Returns true only when the opener accepted the link. An absent, empty or unparseable URL gives
// false, as does a refusal by the opener, and simpleRow takes that as its cue to open the
// conversation instead.
bool openLink(const std::optional<QString> &url)
{
    if (!url || url->isEmpty())
        return false;
    const QUrl parsed(*url, QUrl::TolerantMode);
    return parsed.isValid() && ExternalUrlOpener::open(parsed);
}

// A tile reacts to taps only when it has a URL. Absent and empty texts are treated alike, so
// neither leaves a blank line in the card.
QWidget *richTile(const MentionRowItem &row)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("richMention"));
    // The URL is copied into the handler because the row belongs to the temporary sorted list in
    // mentionsReportBody, which is gone once its loop ends.
    if (row.sourceUrl && !row.sourceUrl->isEmpty())
        card->setOnTap([url = row.sourceUrl] { openLink(url); });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(6);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(sentimentDot(row.sentiment), 0, Qt::AlignVCenter);
    // The stretch of 1 gives the author all the spare width, which pushes the meta text to the
    // right edge.
    first->addWidget(kit::text(TextRole::BodyMedium, row.author.value_or(QStringLiteral("Unknown")), {}, 700), 1);
    auto *meta = kit::text(TextRole::LabelSmall, mentionsrules::richMeta(row), [] { return AppTheme::txtTertiary(); });
    meta->setObjectName(QStringLiteral("mentionMeta"));
    first->addWidget(meta);
    column->addLayout(first);
    if (!row.content.value_or(QString()).isEmpty()) {
        auto *content = kit::text(TextRole::BodyMedium, *row.content, [] { return AppTheme::txtSecondary(); });
        content->setWordWrap(true);
        column->addWidget(content);
    }
    if (!row.rationale.value_or(QString()).isEmpty()) {
        auto *rationale = kit::text(TextRole::BodySmall, *row.rationale, [] { return AppTheme::txtTertiary(); });
        rationale->setItalic(true);
        rationale->setWordWrap(true);
        column->addWidget(rationale);
    }
    return card;
}

// The row keeps the raw navigator pointer in its tap handler, so the navigator has to outlive the
// widget. A null navigator is accepted: links still open, but the conversation fallback does
// nothing.
QWidget *simpleRow(const MentionRowItem &row, bool shaded, Navigator *navigator, const QDateTime &now)
{
    // Either a link or an id is enough to make the row tappable. With neither it gets no hand
    // cursor, no handler and no trailing arrow.
    const bool tappable = (row.sourceUrl && !row.sourceUrl->isEmpty()) || row.id;
    auto *host = new TapArea;
    host->setObjectName(QStringLiteral("simpleMention:") + row.id.value_or(QString()));
    if (shaded) {
        host->setAttribute(Qt::WA_StyledBackground);
        kit::followThemeStyleSheet(host,
            [] { return QStringLiteral("background:%1;").arg(AppTheme::subtleOverlay(0.04).name(QColor::HexArgb)); });
    }
    if (tappable) {
        host->setCursor(Qt::PointingHandCursor);
        QPointer<TapArea> alive(host);
        // The whole row is copied, since the model may be gone by the time of the tap. The row
        // widget is checked again after openLink, before any navigation.
        host->setOnTap([row, navigator, alive] {
            if (openLink(row.sourceUrl))
                return;
            if (!row.id || !alive || !navigator)
                return;
            // When no location can be made from the id, the tap ends here without navigating.
            if (const std::optional<QString> location = pathsegment::location(QStringLiteral("/conversation"), *row.id))
                navigator->push(*location);
        });
    }
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto *dot = new QVBoxLayout;
    // The top margins here and on the glyph, with the stretch beneath each, hold both beside the
    // first title line when the title wraps to two.
    dot->setContentsMargins(0, 6, 0, 0);
    dot->addWidget(sentimentDot(row.sentiment));
    dot->addStretch(1);
    layout->addLayout(dot);
    auto *glyph = new QVBoxLayout;
    glyph->setContentsMargins(0, 2, 0, 0);
    glyph->addWidget(new TintedSvgView(
        AppTheme::providerIconAsset(row.platform).value_or(QString()), 16, [] { return AppTheme::txtSecondary(); }));
    glyph->addStretch(1);
    layout->addLayout(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = kit::text(TextRole::BodyMedium, mentionsrules::simpleTitle(row), {}, 700);
    title->setObjectName(QStringLiteral("mentionTitle"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    texts->addWidget(title);
    if (row.snippet) {
        auto *snippet = kit::text(TextRole::BodySmall, *row.snippet, [] { return AppTheme::txtSecondary(); });
        snippet->setWordWrap(true);
        snippet->setMaxLines(2);
        texts->addWidget(snippet);
    }
    // The caller supplies the current time, so the ages of all rows are measured from the same
    // moment.
    auto *age = kit::text(
        TextRole::LabelSmall, formatRelativeTime(row.createdAt, now.toUTC()), [] { return AppTheme::txtTertiary(); });
    age->setObjectName(QStringLiteral("mentionAge"));
    texts->addWidget(age);
    layout->addLayout(texts, 1);
    if (tappable) {
        // "↗" marks a row with a link and "›" one that leads to its conversation. A row marked "↗"
        // still falls back to the conversation if its link does not open.
        auto *trailing = kit::text(TextRole::BodyMedium,
            row.sourceUrl && !row.sourceUrl->isEmpty() ? QStringLiteral("↗") : QStringLiteral("›"),
            [] { return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.7); });
        trailing->setObjectName(QStringLiteral("mentionTrailing"));
        layout->addWidget(trailing, 0, Qt::AlignTop);
    }
    return host;
}

} // namespace
} // namespace mentions_body

QWidget *mentionsReportBody(const MentionsReportViewModel &model, const std::function<QWidget *()> &empty,
    Navigator *navigator, const QDateTime &now)
{
    auto [body, column] = kit::columnBox(QStringLiteral("mentionsReportBody"), { 0, 0, 0, 0 }, 16);
    column->addWidget(mentions_body::header(model));
    if (QWidget *synthesis = mentions_body::synthesis(model))
        column->addWidget(synthesis);
    // The choice depends on the rows alone: a model with a total of 5 but no rows still gets the
    // empty widget, under a header that says 5.
    if (model.rows.isEmpty()) {
        if (empty)
            column->addWidget(empty());
    } else if (mentionsrules::richLayout(model.rows)) {
        // This counts the rows listed, not the total in the header. A dossier with a total of 12
        // and 10 readable mentions shows "All mentions (10)" under a 12.
        column->addWidget(kit::text(
            TextRole::LabelMedium, QStringLiteral("All mentions (") + QString::number(model.rows.size()) + u')',
            [] { return AppTheme::txtTertiary(); }, 600));
        for (const MentionRowItem &row : mentionsrules::richOrder(model.rows))
            column->addWidget(mentions_body::richTile(row));
    } else {
        // Padding and spacing are zero so that the shading of alternate rows reaches the card's
        // edges and leaves no gaps between rows.
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("simpleMentions"));
        card->setPadding({});
        card->contentLayout()->setSpacing(0);
        // Rows 0, 2, 4 and so on are shaded, starting with the first. Unlike the rich tiles, they
        // keep the order of the model.
        for (qsizetype i = 0; i < model.rows.size(); ++i)
            card->contentLayout()->addWidget(mentions_body::simpleRow(model.rows.at(i), i % 2 == 0, navigator, now));
        column->addWidget(card);
    }
    return body;
}
