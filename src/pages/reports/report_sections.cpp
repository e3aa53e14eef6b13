/*
 * Turns the already loaded parts of a report into widget trees; nothing here fetches data or keeps
 * state between calls. Each public builder gets a labelled column from sectionColumn, fills it
 * with cards and returns the outer widget for the caller to place. Wording, tones and optional
 * labels come from reportrules, while this code decides which pieces appear and in what order. Tap
 * handlers hold copies of the callback and of the id, so they don't depend on the section data,
 * which is passed by reference and may be gone when a tap comes.
 */
#include "pages/reports/report_sections.h"

#include "pages/reports/report_rules.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tap_area.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace reportsections {
namespace {

// Returns the outer widget and hands its column back through body, which must not be null because
// it is written unconditionally. The label already sits in that same column, so whatever the
// caller adds lands beneath it.
QWidget *sectionColumn(const QString &label, QVBoxLayout **body)
{
    auto [section, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    column->addWidget(makeElegantSectionLabel(label));
    *body = column;
    return section;
}

ElegantLabel *wrapped(
    TextRole role, const QString &text, std::function<QColor()> colour = {}, int weight = 0, int maxLines = 0)
{
    auto *label = kit::text(role, text, std::move(colour), weight);
    label->setWordWrap(true);
    label->setMaxLines(maxLines);
    return label;
}

// Returns a function instead of a colour, so the theme is asked each time the function is called
// and not once when the label is built.
std::function<QColor()> secondary()
{
    return [] { return AppTheme::txtSecondary(); };
}

// Same idea as secondary(), with the tone copied into the closure so the function stays usable
// after the caller's local is gone.
std::function<QColor()> toneOf(ElegantTone tone)
{
    return [tone] { return toneColor(tone); };
}

// Adding content to the layout makes area its parent, so the caller places and names the returned
// widget and leaves content alone. The zero margins let the tap area cover exactly the content.
QWidget *tappable(QWidget *content, std::function<void()> onTap)
{
    auto *area = new TapArea(std::move(onTap));
    area->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return area;
}

// One card per goal, with up to two lines: name and status, then metric and horizon. The status
// tone is worked out once and colours both the accent and the status text, so the two can't
// disagree.
QWidget *goalRow(const GoalProgressItem &goal, const QDateTime &now, const Open &open)
{
    const ElegantTone tone = reportrules::goalStatusTone(goal.status);
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("goalRow:") + goal.goalId);
    if (tone != ElegantTone::Neutral)
        card->setAccent(toneColor(tone));
    // goal is a reference into the caller's section, so the id is copied into the handler along
    // with open.
    card->setOnTap([open, id = goal.goalId] { open(QStringLiteral("/goals"), id); });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(4);
    auto *first = new QHBoxLayout;
    // Stretch 1 gives the name all the spare width; the status keeps its own width and, aligned to
    // the top, stays level with the first line when a long name wraps.
    first->addWidget(wrapped(TextRole::BodyLarge, goal.name, {}, 600), 1);
    if (!goal.statusLabel.isEmpty())
        first->addWidget(kit::text(TextRole::LabelSmall, goal.statusLabel, toneOf(tone), 700), 0, Qt::AlignTop);
    column->addLayout(first);
    const std::optional<QString> horizon = reportrules::horizonLabel(goal, now);
    // The second line is left out when it would have nothing in it. With a metric and no horizon
    // it holds the metric alone; with a horizon and no metric it holds a stretch and then the
    // horizon.
    if (!goal.metricName.isEmpty() || horizon) {
        auto *second = new QHBoxLayout;
        if (!goal.metricName.isEmpty()) {
            auto *metric = wrapped(TextRole::BodyMedium, reportrules::metricLine(goal), secondary(), 0, 2);
            metric->setObjectName(QStringLiteral("goalMetric"));
            second->addWidget(metric, 1);
        } else {
            // Takes the place of the missing metric, so the horizon still sits at the right-hand
            // end as it does on other cards.
            second->addStretch(1);
        }
        if (horizon) {
            auto *label = kit::text(TextRole::LabelSmall, *horizon, [] { return AppTheme::txtTertiary(); });
            label->setObjectName(QStringLiteral("goalHorizon"));
            second->addWidget(label, 0, Qt::AlignTop);
        }
        column->addLayout(second);
    }
    return card;
}

} // namespace

// The card is added even when the headline is blank and there are no bullets.
QWidget *whatImSeeing(const WhatImSeeing &section)
{
    QVBoxLayout *body = nullptr;
    QWidget *outer = sectionColumn(QStringLiteral("What I am seeing"), &body);
    outer->setObjectName(QStringLiteral("section:whatImSeeing"));
    auto *card = new ElegantCard;
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(6);
    // A missing headline and one made of spaces both become an empty string here, so the checks
    // below need to test for one case only.
    const QString headline = section.headline.value_or(QString()).trimmed();
    if (!headline.isEmpty())
        column->addWidget(wrapped(TextRole::HeadlineSmall, headline, {}, 600));
    // The extra gap separates headline from bullets, so it is added only when both are there.
    if (!headline.isEmpty() && !section.bullets.isEmpty())
        column->addSpacing(6);
    for (const QString &bullet : section.bullets)
        column->addWidget(new ElegantBulletRow(bullet));
    body->addWidget(card);
    return outer;
}

// An empty goal list leaves the section label with nothing under it.
QWidget *whereYouStand(const WhereYouStand &section, const QDateTime &now, const Open &open)
{
    QVBoxLayout *body = nullptr;
    QWidget *outer = sectionColumn(QStringLiteral("Where you stand"), &body);
    outer->setObjectName(QStringLiteral("section:whereYouStand"));
    for (const GoalProgressItem &goal : section.goals)
        body->addWidget(goalRow(goal, now, open));
    return outer;
}

// Puts up to three groups into a single card: notes, mentions and the counters line. A group
// without content adds neither a heading nor a divider.
QWidget *whatMoved(const WhatMoved &section, const Open &open)
{
    QVBoxLayout *body = nullptr;
    QWidget *outer = sectionColumn(QStringLiteral("What moved this period"), &body);
    outer->setObjectName(QStringLiteral("section:whatMoved"));
    auto *card = new ElegantCard;
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);
    // True once a group has been added, which tells the next group whether it needs a divider
    // above it. With no notes, two mentions and a counters line, Mentions gets no divider and the
    // counters get one.
    bool filled = false;
    if (!section.notes.isEmpty()) {
        column->addWidget(kit::text(TextRole::LabelMedium, QStringLiteral("Notes"), {}, 700));
        for (const WhatMovedNote &note : section.notes) {
            auto [row, rowColumn] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 2);
            rowColumn->addWidget(wrapped(TextRole::BodyMedium, note.title, {}, 600));
            // A snippet that is missing or only whitespace adds no second line; otherwise it is
            // limited to 3 lines.
            if (const QString snippet = note.snippet.value_or(QString()).trimmed(); !snippet.isEmpty())
                rowColumn->addWidget(wrapped(TextRole::BodySmall, snippet, secondary(), 0, 3));
            QWidget *host = tappable(row, [open, id = note.id] { open(QStringLiteral("/notes"), id); });
            host->setObjectName(QStringLiteral("noteRow:") + note.id);
            column->addWidget(host);
        }
        filled = true;
    }
    if (!section.mentions.isEmpty()) {
        if (filled)
            column->addWidget(new ElegantDivider);
        column->addWidget(kit::text(TextRole::LabelMedium, QStringLiteral("Mentions"), {}, 700));
        for (const WhatMovedMention &mention : section.mentions) {
            auto [row, rowColumn] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 2);
            auto *first = new QHBoxLayout;
            first->addWidget(wrapped(TextRole::BodyMedium, mention.title, {}, 600), 1);
            if (const QString sentiment = mention.sentiment.value_or(QString()).trimmed(); !sentiment.isEmpty())
                first->addWidget(
                    new ElegantToneChip(sentiment, reportrules::sentimentTone(sentiment), false), 0, Qt::AlignTop);
            rowColumn->addLayout(first);
            if (const QString snippet = mention.snippet.trimmed(); !snippet.isEmpty())
                rowColumn->addWidget(wrapped(TextRole::BodySmall, snippet, secondary(), 0, 3));
            // The tap leads to the conversation and not to the mention itself, so two mentions
            // from one conversation open the same place and also share an object name.
            QWidget *host
                = tappable(row, [open, id = mention.conversationId] { open(QStringLiteral("/conversation"), id); });
            host->setObjectName(QStringLiteral("mentionRow:") + mention.conversationId);
            column->addWidget(host);
        }
        filled = true;
    }
    // The rule returns no value when there is nothing to count up, and then both the divider and
    // the line are left out.
    if (const std::optional<QString> counters = reportrules::countersLine(section)) {
        if (filled)
            column->addWidget(new ElegantDivider);
        auto *line = wrapped(TextRole::BodySmall, *counters, secondary());
        line->setObjectName(QStringLiteral("movedCounters"));
        column->addWidget(line);
    }
    body->addWidget(card);
    return outer;
}

// The title follows the framing of the section, and each subject gets a card of its own.
QWidget *whoElseMoved(const WhoElseMoved &section)
{
    QVBoxLayout *body = nullptr;
    QWidget *outer = sectionColumn(reportrules::whoElseMovedTitle(section.framing), &body);
    outer->setObjectName(QStringLiteral("section:whoElseMoved"));
    for (const TouchedSubjectActivity &subject : section.touchedSubjects) {
        auto *card = new ElegantCard;
        QVBoxLayout *column = card->contentLayout();
        column->setSpacing(6);
        auto *first = new QHBoxLayout;
        first->addWidget(wrapped(TextRole::BodyLarge, subject.subjectName, {}, 600), 1);
        // A relationship for which the rule has no label gets no chip, and the name then has the
        // whole row.
        if (const std::optional<QString> chip = reportrules::relationshipLabel(subject.relationship))
            first->addWidget(new ElegantToneChip(*chip, reportrules::relationshipTone(subject.relationship), false), 0,
                Qt::AlignTop);
        column->addLayout(first);
        if (const QString headline = subject.briefHeadline.value_or(QString()).trimmed(); !headline.isEmpty())
            column->addWidget(wrapped(TextRole::BodyMedium, headline));
        for (const QString &bullet : subject.briefBullets)
            column->addWidget(new ElegantBulletRow(bullet));
        if (subject.untracked) {
            auto *note
                = wrapped(TextRole::BodySmall, QStringLiteral("Not being tracked closely — tap to start tracking."),
                    [] { return AppTheme::txtTertiary(); });
            note->setItalic(true);
            column->addWidget(note);
        }
        body->addWidget(card);
    }
    return outer;
}

// Has two outcomes: a single calm card when no action is suggested, or one card per action in the
// order given.
QWidget *whatIdDoNext(const WhatIdDoNext &section, ReportPeriod period)
{
    QVBoxLayout *body = nullptr;
    QWidget *outer = sectionColumn(reportrules::nextActionsTitle(period), &body);
    outer->setObjectName(QStringLiteral("section:whatIdDoNext"));
    if (section.actions.isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("calmNextActions"));
        card->contentLayout()->addWidget(wrapped(TextRole::BodyMedium,
            QStringLiteral("I don't have specific suggestions for the next period — the briefing is calm."),
            secondary()));
        body->addWidget(card);
        // Leaves early with the calm card in place, so the section is never just a title.
        return outer;
    }
    for (const NextWeekAction &action : section.actions) {
        // Label and tone come from one lookup, so the chip and the card's accent agree. A neutral
        // tone keeps its chip but sets no accent.
        const reportrules::ActionChip chip = reportrules::nextActionChip(action.tone);
        auto *card = new ElegantCard;
        if (chip.tone != ElegantTone::Neutral)
            card->setAccent(toneColor(chip.tone));
        QVBoxLayout *column = card->contentLayout();
        column->setSpacing(6);
        column->addWidget(new ElegantToneChip(chip.label, chip.tone, true), 0, Qt::AlignLeft);
        column->addWidget(wrapped(TextRole::BodyLarge, action.title, {}, 600));
        if (const QString rationale = action.rationale.trimmed(); !rationale.isEmpty())
            column->addWidget(wrapped(TextRole::BodyMedium, rationale, secondary()));
        body->addWidget(card);
    }
    return outer;
}

} // namespace reportsections
