/*
 * Turns a calendar record into a column of cards: header, event details, reasoning, suggested next
 * step and a closing block. The three builders differ mainly in where they look for values, since
 * the same fact may sit in the payload, in nested event data or under several key names; firstOf
 * and present settle which one wins. Each builder hands its button list to closingBlock, which
 * decides whether the buttons are shown at all. Nothing is kept between calls, so a change of
 * busy, processed or leader state shows only when the content is built again.
 */
#include "widgets/pending_action/calendar_layouts.h"

#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>

using namespace reviewblocks;

namespace {

// Tells a value that was sent from one that wasn't. An empty string, zero or false counts as
// present, and the fallback rules below rest on that difference.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// The first of the keys that is present, as text; the fallback otherwise.
QString firstOf(const QJsonObject &object, std::initializer_list<const char *> keys, const QString &fallback = {})
{
    // Key order is priority, and presence decides, not content. With an empty "title" and a
    // "summary" of "Standup", asking for title then summary gives the empty string, neither
    // "Standup" nor the fallback.
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (present(value))
            return pendingaction::text(value);
    }
    return fallback;
}

// One side of a clash, already turned to display text. An empty organizer, when or duration means
// unknown, and conflictRow leaves that line out. The values are filled by position, so the order
// of the fields matters to conflictEvent and to the conflict builder.
struct ConflictEvent
{
    QString title;
    QString organizer;
    QString when;
    QString duration;
};

// Accepts several key names for each field, the preferred one first. A value that isn't an object
// reads as an empty object, so the result then has just the fallback title and no details.
ConflictEvent conflictEvent(const QJsonValue &value, const QString &fallbackTitle = QStringLiteral("Event"))
{
    const QJsonObject m = value.toObject();
    return { firstOf(m, { "title", "summary" }, fallbackTitle), firstOf(m, { "organizer", "organizerEmail" }),
        firstOf(m, { "startTime", "proposedTime", "when" }), firstOf(m, { "duration", "durationLabel" }) };
}

// Takes a list that may mix event objects and bare titles. An object with an empty title still
// gets an entry, because the invitation card shows the number of conflicts; empty strings and
// other types are skipped. For example, an object titled "Standup", an object with an empty title,
// "Lunch" and "" give "Standup", "(untitled)" and "Lunch".
QStringList conflictTitles(const QJsonValue &value)
{
    QStringList titles;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject()) {
            const QString title = pendingaction::field(entry.toObject(), QStringLiteral("title"));
            titles.append(title.isEmpty() ? QStringLiteral("(untitled)") : title);
        } else if (entry.isString() && !entry.toString().isEmpty()) {
            titles.append(entry.toString());
        }
    }
    return titles;
}

struct Suggestion
{
    QString text;
    ElegantTone tone;
};

// Maps the service's word to a chip text and tone. The comparison is exact and in lower case, so
// callers must lower the word first, as both builders that show this chip do.
Suggestion suggestion(const QString &word)
{
    if (word == QLatin1String("accept"))
        return { QStringLiteral("Accept"), ElegantTone::Success };
    if (word == QLatin1String("decline"))
        return { QStringLiteral("Decline"), ElegantTone::Warning };
    // Two spellings stand for the same suggestion. The invitation builder tests the same pair to
    // choose its buttons, and the conflict builder does so for the keep_ pairs below, so a new
    // spelling has to be added in both places.
    if (word == QLatin1String("propose_alternative") || word == QLatin1String("propose_new_time"))
        return { QStringLiteral("Propose a different time"), ElegantTone::Info };
    if (word == QLatin1String("keep_new") || word == QLatin1String("keep_new_decline_existing"))
        return { QStringLiteral("Keep the new invite, decline the existing one"), ElegantTone::Info };
    if (word == QLatin1String("keep_existing") || word == QLatin1String("keep_existing_decline_new"))
        return { QStringLiteral("Keep the existing event, decline the new invite"), ElegantTone::Neutral };
    if (word == QLatin1String("tentative"))
        return { QStringLiteral("Tentatively accept"), ElegantTone::Neutral };
    if (word.isEmpty())
        return { QStringLiteral("Awaiting your call"), ElegantTone::Neutral };
    // An unknown word is shown as it came, in a neutral tone, so a new kind of suggestion stays
    // visible instead of being taken for one of the known ones.
    return { word, ElegantTone::Neutral };
}

// Wraps the child in a row whose trailing stretch takes the spare width, so a chip added to a
// vertical card layout needn't fill the whole line.
QWidget *leftAligned(QWidget *child)
{
    auto *host = new QWidget;
    auto *row = kit::rowLayout(host, { 0, 0, 0, 0 });
    row->addWidget(child);
    row->addStretch(1);
    return host;
}

QWidget *suggestionChip(const QString &word)
{
    const Suggestion s = suggestion(word);
    auto *chip = new ElegantToneChip(s.text, s.tone, true);
    chip->setObjectName(QStringLiteral("suggestedActionChip"));
    return leftAligned(chip);
}

// Shows the paragraph first and then the bullets, and either may be missing. The caller's fallback
// appears only when both are empty, so the card never stands there with a title alone.
QWidget *reasoningCard(const QJsonObject &payload, const QString &fallback)
{
    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    c->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")));
    const QString reasoning = firstOf(payload, { "reasoning" });
    const QStringList bullets = pendingaction::asStringList(payload.value(QStringLiteral("reasoningBullets")));
    if (!reasoning.isEmpty())
        c->addWidget(text(reasoning));
    for (const QString &bullet : bullets)
        c->addWidget(new ElegantBulletRow(bullet));
    if (reasoning.isEmpty() && bullets.isEmpty())
        c->addWidget(text(fallback, true));
    return box;
}

// Stands in for the buttons when the viewer isn't the leader. It takes no handlers, so nothing on
// it can decide the record.
QWidget *supporterCard()
{
    auto [inner, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 10);
    ElegantLabel *icon = text(QStringLiteral("ℹ"), false, 600, 16);
    icon->setWordWrap(false);
    icon->setColorFunction(&AppTheme::infoClr);
    // Aligned to the top so the icon stays beside the first line when the text next to it wraps.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->addWidget(text(QStringLiteral("Draft sent to leader for approval"), false, 700));
    lines->addWidget(
        text(QStringLiteral("Calendar decisions are leader-only in V1. They'll see your draft and confirm."), true, 400,
            13));
    row->addLayout(lines, 1);
    auto *container = new CleanContainer(inner);
    container->setObjectName(QStringLiteral("calendarSupporterCard"));
    return container;
}

// Describes one decision button before any widget exists, so that closingBlock can drop the list
// without having built anything. The builders fill it by position: label, object name, variant,
// handler. The variant also has a meaning beyond looks, since buttonRow treats the Primary one as
// the button that shows progress.
struct Button
{
    QString label;
    const char *name;
    CleanButtonVariant variant;
    std::function<void()> onTap;
};

// The decision buttons at the end of the row; every one is off while a
// decision is on its way.
QWidget *buttonRow(const PendingReviewController &review, const QList<Button> &buttons)
{
    // Read once for the whole row, so the buttons can't disagree about whether a decision is on
    // its way.
    const bool busy = review.busy();
    auto *inner = new QWidget;
    auto *flow = new FlowLayout(inner);
    for (const Button &b : buttons) {
        const bool primary = b.variant == CleanButtonVariant::Primary;
        // While busy, each button gets an empty handler, so neither a second approval nor a
        // decline can start from this row. Just the primary one changes its label to "Sending..."
        // and shows the loader; the others keep their words.
        auto *button = new CleanButton(busy && primary ? QStringLiteral("Sending...") : b.label, b.variant,
            busy ? std::function<void()> {} : b.onTap);
        button->setObjectName(QString::fromLatin1(b.name));
        if (primary)
            button->setLoading(busy);
        flow->addWidget(button);
    }
    auto *host = new QWidget;
    auto *row = kit::rowLayout(host, { 0, 0, 0, 0 });
    // The stretch comes before the buttons and so pushes them to the right edge.
    row->addStretch(1);
    row->addWidget(inner);
    return new CleanContainer(host);
}

// The order of the checks matters. A processed record shows its status to everyone, leader or not;
// then a viewer who isn't the leader gets the waiting card; only an open record seen by the leader
// reaches the buttons.
QWidget *closingBlock(
    const PendingReviewController &review, const ReviewLayoutActions &actions, const QList<Button> &buttons)
{
    if (review.processed())
        return alreadyProcessedCard(pendingaction::field(review.record(), QStringLiteral("status")));
    // A display rule only: the service decides who may approve.
    if (!actions.calendarLeader)
        return supporterCard();
    return buttonRow(review, buttons);
}

QString status(const PendingReviewController &review)
{
    return pendingaction::field(review.record(), QStringLiteral("status"));
}

// Draws one side of the clash. The tone colours the chip in either case, and when the side is
// highlighted also the "keep" words and the background, so the three match.
QWidget *conflictRow(const ConflictEvent &event, bool highlighted, const QString &chip, ElegantTone tone)
{
    auto [inner, c] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 6);
    auto *top = new QHBoxLayout;
    top->addWidget(new ElegantToneChip(chip, tone));
    if (highlighted) {
        ElegantLabel *keep = text(QStringLiteral("I'd keep this one"), false, 600, 12);
        // The colour is worked out here and captured by value, because the label calls the
        // function after this method has returned; a reference to the local would dangle by then.
        const QColor colour = toneColor(tone);
        keep->setColorFunction([colour] { return colour; });
        keep->setObjectName(QStringLiteral("keepThisOne"));
        top->addWidget(keep);
    }
    top->addStretch(1);
    c->addLayout(top);
    c->addWidget(text(event.title, false, 600));
    // Lines with an empty value are left out, so an event known only by its title takes up just
    // the chip and the title.
    for (const auto &[label, value] :
        { std::pair { QStringLiteral("Organizer"), event.organizer }, std::pair { QStringLiteral("When"), event.when },
            std::pair { QStringLiteral("Duration"), event.duration } }) {
        if (!value.isEmpty())
            c->addWidget(keyValue(label, value));
    }
    auto *box = new CleanContainer(inner);
    box->setPadding(QMargins(10, 8, 10, 8));
    box->setRadius(8);
    if (highlighted) {
        QColor tint = toneColor(tone);
        // Eight percent opacity keeps the tint faint enough for the text on top to stay readable.
        tint.setAlphaF(0.08);
        box->setBackgroundColor(tint);
    }
    return box;
}

} // namespace

// Serves three action types with one layout. CALENDAR_CREATE and CALENDAR_DELETE are told apart by
// name, and anything else is treated as an update, which sets the wording, the glyph and the tone
// further down.
QWidget *buildCalendarEventChangeContent(
    const PendingReviewController &review, const ReviewLayoutActions &actions, const QString &actionType)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const QJsonObject event = payload.value(QStringLiteral("eventData")).toObject();
    const bool create = actionType == QLatin1String("CALENDAR_CREATE");
    const bool remove = actionType == QLatin1String("CALENDAR_DELETE");
    const QString fallbackTitle = create ? QStringLiteral("New event")
        : remove                         ? QStringLiteral("Cancel event")
                                         : QStringLiteral("Update event");
    QString title = firstOf(event, { "title", "summary" });
    // The event's own title wins if either key was sent, even with empty text. Otherwise the
    // payload's title is used, and after that the wording for the action: a create request with no
    // title anywhere is headed "New event".
    if (!present(event.value(QStringLiteral("title"))) && !present(event.value(QStringLiteral("summary"))))
        title = firstOf(payload, { "title" }, fallbackTitle);
    // The event data and the payload use different key names for the same fact. The choice goes by
    // presence, so a startTime in the event data hides the payload's proposedTime; duration and
    // durationLabel follow the same rule.
    const QString when = present(event.value(QStringLiteral("startTime"))) ? firstOf(event, { "startTime" })
                                                                           : firstOf(payload, { "proposedTime" });
    const QString duration = present(event.value(QStringLiteral("duration"))) ? firstOf(event, { "duration" })
                                                                              : firstOf(payload, { "durationLabel" });
    // Collected in a lambda that is called at once, so the list can be const. Only non-empty
    // strings are taken; an attendee sent as an object is passed over, and if none remain the line
    // is left out below.
    const QStringList attendees = [&event] {
        QStringList out;
        for (const QJsonValue &a : event.value(QStringLiteral("attendees")).toArray()) {
            if (a.isString() && !a.toString().isEmpty())
                out.append(a.toString());
        }
        return out;
    }();

    ElegantCard *eventCard = card();
    QVBoxLayout *c = eventCard->contentLayout();
    c->addWidget(heading(title));
    for (const auto &[label, value] :
        { std::pair { QStringLiteral("When"), when }, std::pair { QStringLiteral("Duration"), duration },
            std::pair { QStringLiteral("Where"), firstOf(event, { "location" }) } }) {
        if (!value.isEmpty())
            c->addWidget(keyValue(label, value));
    }
    if (!attendees.isEmpty())
        c->addWidget(keyValue(QStringLiteral("Attendees"), attendees.join(QStringLiteral(", "))));

    // Used twice, as the advice in the next-step card and as the label of the approve button, so
    // the reader approves in the same words that were proposed.
    const QString primary = create ? QStringLiteral("Create this event")
        : remove                   ? QStringLiteral("Cancel this event")
                                   : QStringLiteral("Update this event");
    ElegantCard *next = card();
    next->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("What I would do next")));
    // A cancellation is marked "Now" with a warning tone, to set it apart from the milder create
    // and update.
    next->contentLayout()->addWidget(new ElegantAdvisoryCard(remove ? QStringLiteral("Now") : QStringLiteral("Today"),
        primary, remove ? ElegantTone::Warning : ElegantTone::Neutral));
    const QString draft = firstOf(payload, { "draftMessage" });
    if (!draft.isEmpty())
        next->contentLayout()->addWidget(draftMessageBlock(draft));

    const QString header = create ? QStringLiteral("I drafted a new event")
        : remove                  ? QStringLiteral("I drafted a cancellation")
                                  : QStringLiteral("I drafted an update");
    const QString glyph = create ? QStringLiteral("📅") : remove ? QStringLiteral("🗑") : QStringLiteral("✎");
    // The button list is built whatever the viewer's role, and closingBlock decides whether it is
    // used. The approve entry must remain the Primary one, since that is the button buttonRow puts
    // into its loading state.
    return column({ actionTypeHeader(header, glyph, QString(), status(review)), eventCard,
        reasoningCard(payload,
            remove ? QStringLiteral("This event hasn't been earning its slot — I drafted a cancellation.")
                   : QStringLiteral("I drafted this based on your recent calendar pattern — review before sending.")),
        next,
        closingBlock(review, actions,
            { { QStringLiteral("Skip"), "declineButton", CleanButtonVariant::Outline, actions.decline },
                { QStringLiteral("Edit on calendar"), "editOnCalendarButton", CleanButtonVariant::Outline,
                    actions.editOnCalendar },
                { primary, "approveButton", CleanButtonVariant::Primary, actions.approve } }) });
}

// Compares the incoming event with one existing event and marks the side the suggestion would
// keep. The incoming side is settled first, because its organizer is also needed for the header.
QWidget *buildCalendarConflictContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const QString newTitle = firstOf(payload, { "title", "newEventTitle" }, QStringLiteral("Calendar conflict"));
    const QJsonValue newValue = payload.value(QStringLiteral("newEvent"));
    // If newEvent is missing, the payload itself is read as the event, which works because the
    // same key names are looked up in it. The title found above serves as the fallback in both
    // cases.
    const ConflictEvent incoming = conflictEvent(present(newValue) ? newValue : QJsonValue(payload), newTitle);
    ConflictEvent existing;
    const QJsonValue existingValue = payload.value(QStringLiteral("existingEvent"));
    const QJsonArray conflicts = payload.value(QStringLiteral("conflictsWith")).toArray();
    // The existing event may come in three shapes: an object of its own, the first object in
    // conflictsWith, or a bare title there. They are tried in that order, and further entries in
    // the list aren't shown.
    if (existingValue.isObject()) {
        existing = conflictEvent(existingValue);
    } else if (!conflicts.isEmpty() && conflicts.first().isObject()) {
        // Read by hand instead of through conflictEvent because list entries use other keys:
        // startDate is accepted for the time, and the fallback title is "Existing event" rather
        // than "Event".
        const QJsonObject m = conflicts.first().toObject();
        existing = { firstOf(m, { "title" }, QStringLiteral("Existing event")), firstOf(m, { "organizer" }),
            firstOf(m, { "startTime", "startDate", "when" }), firstOf(m, { "duration", "durationLabel" }) };
    } else if (!conflicts.isEmpty()) {
        existing.title = pendingaction::text(conflicts.first());
    }
    // Lowered so that "KEEP_NEW" matches the tests below and in suggestion. Without a suggestion
    // the new invite is kept, so the chip and the highlighted row still agree.
    const QString word = firstOf(payload, { "suggestedAction" }, QStringLiteral("keep_new")).toLower();
    // At most one of the two flags can be true. For another word, such as "tentative", both are
    // false and neither event is highlighted, though the chip still shows the suggestion.
    const bool keepNew = word == QLatin1String("keep_new") || word == QLatin1String("keep_new_decline_existing");
    const bool keepExisting
        = word == QLatin1String("keep_existing") || word == QLatin1String("keep_existing_decline_new");

    ElegantCard *events = card();
    events->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("Two events want the same slot")));
    events->contentLayout()->addWidget(
        conflictRow(incoming, keepNew, QStringLiteral("The new invite"), ElegantTone::Info));
    events->contentLayout()->addWidget(new ElegantDivider);
    events->contentLayout()->addWidget(
        conflictRow(existing, keepExisting, QStringLiteral("Already on your calendar"), ElegantTone::Neutral));

    ElegantCard *next = card();
    next->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("What I would do next")));
    next->contentLayout()->addWidget(suggestionChip(word));
    const QString draft = firstOf(payload, { "draftMessage" });
    if (!draft.isEmpty())
        next->contentLayout()->addWidget(draftMessageBlock(draft));

    // This list has no edit or new-time button: the leader either declines both events or approves
    // the drafted resolution.
    return column({ actionTypeHeader(QStringLiteral("Resolve a calendar conflict"), QStringLiteral("⚠"),
                        incoming.organizer, status(review)),
        events, reasoningCard(payload, QStringLiteral("Both events want the same window — pick which one stays.")),
        next,
        closingBlock(review, actions,
            { { QStringLiteral("Decline both"), "declineButton", CleanButtonVariant::Outline, actions.decline },
                { QStringLiteral("Resolve as drafted"), "approveButton", CleanButtonVariant::Primary,
                    actions.approve } }) });
}

// The suggested word drives the chip and the button labels, while the action type changes only the
// header. The two are read separately, so a header about a new time doesn't by itself change the
// buttons.
QWidget *buildCalendarInvitationContent(
    const PendingReviewController &review, const ReviewLayoutActions &actions, const QString &actionType)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const QJsonObject event = payload.value(QStringLiteral("eventData")).toObject();
    // Each value from the payload first, then the event data.
    const auto chain = [&payload, &event](std::initializer_list<const char *> payloadKeys,
                           std::initializer_list<const char *> eventKeys, const QString &fallback) {
        // Every payload key is tried before the event data is looked at. If the payload has
        // startTime and the event data has another startTime, the payload's is shown; the fallback
        // counts only when both sources lack the value.
        for (const char *key : payloadKeys) {
            if (present(payload.value(QLatin1String(key))))
                return pendingaction::text(payload.value(QLatin1String(key)));
        }
        return firstOf(event, eventKeys, fallback);
    };
    const QString title = chain({ "title" }, { "title", "summary" }, QStringLiteral("Calendar invite"));
    const QString organizer = chain({ "organizer", "organizerEmail" }, { "organizer" }, QString());
    const QString when = chain({ "proposedTime", "startTime" }, { "startTime" }, QString());
    const QString duration = chain({ "durationLabel", "duration" }, { "duration" }, QString());
    // A missing suggestion is read as "accept", which gives the chip "Accept" and a primary button
    // with the same label.
    const QString word = firstOf(payload, { "suggestedAction" }, QStringLiteral("accept")).toLower();
    const QString draft = firstOf(payload, { "draftMessage", "draftReplyText" });
    const QStringList conflicts = conflictTitles(payload.value(QStringLiteral("conflictsWith")));
    const QString alternative = firstOf(payload, { "proposedAlternativeTime", "alternativeTime" });
    const bool proposing = word == QLatin1String("propose_alternative") || word == QLatin1String("propose_new_time");

    ElegantCard *eventCard = card();
    QVBoxLayout *c = eventCard->contentLayout();
    c->addWidget(heading(title));
    for (const auto &[label, value] : { std::pair { QStringLiteral("Organizer"), organizer },
             std::pair { QStringLiteral("When"), when }, std::pair { QStringLiteral("Duration"), duration } }) {
        if (!value.isEmpty())
            c->addWidget(keyValue(label, value));
    }
    if (!conflicts.isEmpty()) {
        // A single conflict is named, while several are just counted to keep the chip short: one
        // title "Standup" gives "Conflicts with: Standup", two give "Conflicts with 2 events".
        c->addWidget(leftAligned(new ElegantToneChip(conflicts.size() == 1
                ? QStringLiteral("Conflicts with: ") + conflicts.first()
                : QStringLiteral("Conflicts with %1 events").arg(conflicts.size()),
            ElegantTone::Warning)));
    }

    ElegantCard *next = card();
    next->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("What I would do next")));
    next->contentLayout()->addWidget(suggestionChip(word));
    if (!draft.isEmpty())
        next->contentLayout()->addWidget(draftMessageBlock(draft));
    if (!alternative.isEmpty())
        next->contentLayout()->addWidget(keyValue(QStringLiteral("Alternative I drafted"), alternative));

    QList<Button> buttons { { QStringLiteral("Decline"), "declineButton", CleanButtonVariant::Outline,
        actions.decline } };
    // Left out when the draft is already a proposal, because the primary button then sends that
    // proposal.
    if (!proposing)
        buttons.append({ QStringLiteral("Propose new time"), "proposeNewTimeButton", CleanButtonVariant::Outline,
            actions.proposeNewTime });
    // The label follows the suggestion, but the handler is the same approve action each time:
    // approving means sending what was drafted. For "decline" the row reads Decline, Propose new
    // time, Send decline; for "propose_new_time" it reads Decline, Send proposal.
    buttons.append({ proposing                 ? QStringLiteral("Send proposal")
            : word == QLatin1String("decline") ? QStringLiteral("Send decline")
                                               : QStringLiteral("Accept"),
        "approveButton", CleanButtonVariant::Primary, actions.approve });

    return column({ actionTypeHeader(actionType == QLatin1String("CALENDAR_PROPOSE_NEW_TIME")
                            ? QStringLiteral("Propose a different time")
                            : QStringLiteral("Respond to an invite"),
                        QStringLiteral("📨"), organizer, status(review)),
        eventCard, reasoningCard(payload, QStringLiteral("I drafted a response — review it below before sending.")),
        next, closingBlock(review, actions, buttons) });
}
