/*
 * Turns one pending action record into the icon, title and detail of its card. projectActionType
 * tests the type against the known names in turn; each branch fixes the icon and takes the wording
 * from the payload, from the record itself, or from a fixed phrase. Kinds with richer wording have
 * their own detail helper, and those share firstOf, lines and cut80. Record values reach a card
 * through the pendingaction readers, so a wrong-typed one turns into empty text rather than an
 * error. Nothing is kept between calls except two constant lookup objects.
 */
#include "services/pending_actions/pending_action_card_texts.h"

#include "services/pending_actions/pending_action_record.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <initializer_list>

namespace pendingcards {

namespace {

// Tells a missing or null key apart from one that holds a value. An empty text, 0 and false all
// count as present, which matters to firstOf and to the budget check in adSpendDetail.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// The first of the keys that is present, in its text form.
QString firstOf(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        // Being present ends the search, even if the text form is empty: with draftReplyText ""
        // and replyText "Thanks" the result is "", not "Thanks". Later keys are reached only past
        // missing or null ones.
        if (present(value))
            return pendingaction::text(value);
    }
    return {};
}

// Empty parts are dropped before joining, so a missing first part leaves no blank line on top: ""
// and "Hello" give just "Hello", and two empty parts give "".
QString lines(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(u'\n');
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// The limit counts UTF-16 code units, not visible characters. A text of 80 units comes back
// unchanged; one of 81 keeps its first 80 and gains the ellipsis, or its first 79 when the 80th is
// the leading half of a pair.
QString cut80(const QString &text)
{
    if (text.size() <= 80)
        return text;
    // Only texts longer than 80 units get here, so head is never empty and back() below has a unit
    // to read.
    QString head = text.left(80);
    // Never split a character that takes two code units.
    if (head.back().isHighSurrogate())
        head.chop(1);
    return head + QStringLiteral("…");
}

// The first line names the contact and quotes the incoming text, the second is the draft. Contact
// "Ana" and preview "Hi" give Ana: "Hi"; with either one missing the other stands alone, without
// the colon.
QString dmDetail(const QJsonObject &payload)
{
    const QString contact = pendingaction::field(payload, QStringLiteral("contactDisplay"));
    const QString preview = pendingaction::field(payload, QStringLiteral("inboundPreview"));
    QString first;
    if (!contact.isEmpty() && !preview.isEmpty())
        first = contact + QStringLiteral(": ") + quoted(preview);
    else if (!contact.isEmpty())
        first = contact;
    else if (!preview.isEmpty())
        first = quoted(preview);
    return lines({ first, pendingaction::field(payload, QStringLiteral("draftText")) });
}

// Built like dmDetail, but a subject without a contact is shown without quotes. The last branch
// also covers both being empty, and lines then leaves only the draft body.
QString sequenceDetail(const QJsonObject &payload)
{
    const QString contact = pendingaction::field(payload, QStringLiteral("contactDisplay"));
    const QString subject = pendingaction::field(payload, QStringLiteral("subject"));
    QString first;
    if (!contact.isEmpty() && !subject.isEmpty())
        first = contact + QStringLiteral(": ") + quoted(subject);
    else if (!contact.isEmpty())
        first = contact;
    else
        first = subject;
    return lines({ first, pendingaction::field(payload, QStringLiteral("draftBody")) });
}

QString adSpendDetail(const QJsonObject &record, const QJsonObject &payload)
{
    const QJsonValue current = payload.value(QStringLiteral("currentDailyBudget"));
    const QJsonValue proposed = payload.value(QStringLiteral("proposedDailyBudget"));
    // The change is worded only when both budgets are there; otherwise the record's reason has to
    // explain the card. A budget of 0 is present, so a drop to nothing still reads as "$20 →
    // $0/day".
    if (!present(current) || !present(proposed))
        return pendingaction::field(record, QStringLiteral("reason"));
    // Upper-casing comes before the comparison in amount, so "usd" also gets the dollar sign. With
    // 20 as the number, "eur" gives "EUR 20" and a missing currency gives "$20".
    QString currency = pendingaction::field(payload, QStringLiteral("currency")).toUpper();
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    // The numbers as sent, in their shortest text form (19.99 stays 19.99).
    const auto amount = [&currency](const QJsonValue &value) {
        const QString number = pendingaction::text(value);
        return currency == QLatin1String("USD") ? u'$' + number : currency + u' ' + number;
    };
    const QString label
        = adPlatformLabel(pendingaction::field(payload, QStringLiteral("platform")), QStringLiteral("Ad spend change"));
    const QString account = pendingaction::field(payload, QStringLiteral("adAccountName"));
    const QString change = amount(current) + QStringLiteral(" → ") + amount(proposed) + QStringLiteral("/day");
    return QStringList { label, account, change }.join(QStringLiteral(" · "));
}

// Joins platform label, account and change, with the change worded by kind. A kind other than the
// two below leaves the change empty, and the loop at the end drops it together with its separator.
QString budgetShiftDetail(const QJsonObject &payload)
{
    const QString label
        = adPlatformLabel(pendingaction::field(payload, QStringLiteral("platform")), QStringLiteral("Budget shift"));
    const QString kind = pendingaction::field(payload, QStringLiteral("kind"));
    QString change;
    if (kind == QLatin1String("within-campaign")) {
        // Each step of this chain gives an empty object or array when a level is missing or has
        // another type, so the count falls to 0 and the text reads "0 ad sets reallocated".
        const qsizetype n = payload.value(QStringLiteral("withinCampaign"))
                                .toObject()
                                .value(QStringLiteral("shifts"))
                                .toArray()
                                .size();
        change = QString::number(n) + (n == 1 ? QStringLiteral(" ad set") : QStringLiteral(" ad sets"))
            + QStringLiteral(" reallocated");
    } else if (kind == QLatin1String("cross-campaign")) {
        const QJsonValue cross = payload.value(QStringLiteral("crossCampaign"));
        const QJsonValue from = cross.toObject().value(QStringLiteral("from"));
        const QJsonValue to = cross.toObject().value(QStringLiteral("to"));
        // Both sides must be objects before their budgets are read; otherwise the general phrase
        // below stands in for a sentence without amounts.
        if (cross.isObject() && from.isObject() && to.isObject()) {
            const auto budget = [](const QJsonValue &side, const char *key) {
                return u'$' + pendingaction::text(side.toObject().value(QLatin1String(key)));
            };
            // All four values go in through a single arg call, which replaces the markers in one
            // pass. Chained calls would search the already inserted values for markers too.
            // Example: "Pull $50 → $30, send to $20 → $40".
            change = QStringLiteral("Pull %1 → %2, send to %3 → %4")
                         .arg(budget(from, "currentDailyBudget"), budget(from, "proposedDailyBudget"),
                             budget(to, "currentDailyBudget"), budget(to, "proposedDailyBudget"));
        } else {
            change = QStringLiteral("Cross-campaign shift");
        }
    }
    QStringList parts;
    for (const QString &part : { label, pendingaction::field(payload, QStringLiteral("adAccountName")), change }) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

// Shows the first capture and only counts the rest: three captures, the first with content "Likes
// tea", give "Likes tea (+2 more)". Without a non-empty array the detail is empty.
QString memoryDetail(const QJsonObject &payload)
{
    const QJsonValue captures = payload.value(QStringLiteral("captures"));
    if (!captures.isArray())
        return {};
    const QJsonArray list = captures.toArray();
    if (list.isEmpty())
        return {};
    const QJsonObject first = list.first().toObject();
    QString detail = firstOf(first, { "content", "title" });
    if (list.size() > 1)
        detail += QStringLiteral(" (+%1 more)").arg(list.size() - 1);
    // When the first capture has no wording, the detail starts with the blank of the suffix;
    // trimming turns " (+2 more)" into "(+2 more)".
    return detail.trimmed();
}

// Reads the record's own content rather than the payload, which is why it is handed the whole
// record. Content that is not an object gives an empty detail.
QString postDetail(const QJsonObject &record)
{
    const QJsonValue content = record.value(QStringLiteral("content"));
    if (!content.isObject())
        return {};
    return firstOf(content.toObject(), { "text", "caption" });
}

} // namespace

QString adPlatformLabel(const QString &platform, const QString &fallback)
{
    // Built once, on the first call, and only read afterwards. The lookup is case-sensitive, so
    // "meta" gets the fallback.
    static const QHash<QString, QString> labels {
        { QStringLiteral("META"), QStringLiteral("Meta Ads") },
        { QStringLiteral("GOOGLE"), QStringLiteral("Google Ads") },
        { QStringLiteral("LINKEDIN"), QStringLiteral("LinkedIn Ads") },
        { QStringLiteral("SNAPCHAT"), QStringLiteral("Snapchat Ads") },
        { QStringLiteral("TIKTOK"), QStringLiteral("TikTok Ads") },
    };
    return labels.value(platform, fallback);
}

QString humanizeSlug(const QString &slug)
{
    // A run of separators counts as one, and skipping empty parts removes those at either end:
    // "__google--ads_" gives "Google Ads". The rest of each word is lower-cased, so "tikTOK"
    // becomes "Tiktok".
    static const QRegularExpression separators(QStringLiteral("[_-]+"));
    QStringList words;
    for (const QString &piece : slug.split(separators, Qt::SkipEmptyParts))
        words.append(piece.left(1).toUpper() + piece.mid(1).toLower());
    return words.join(u' ');
}

// The type is compared exactly, so the caller has to upper-case it first; a lower-case name would
// match no branch and be drawn as a post by the last return. The order of the branches does not
// matter, as each name appears once.
CardText projectActionType(const QString &type, const QJsonObject &record)
{
    const QJsonObject payload = pendingaction::payload(record);
    // The payload's title steps in only when the reason is missing or null. A reason that is
    // present but empty is kept and leaves the detail empty.
    const auto reasonElseTitle = [&] {
        const QJsonValue reason = record.value(QStringLiteral("reason"));
        return present(reason) ? pendingaction::text(reason) : pendingaction::field(payload, QStringLiteral("title"));
    };
    const auto title = [&] { return pendingaction::field(payload, QStringLiteral("title")); };

    if (type == QLatin1String("DM_REPLY"))
        return { CardIcon::Message, QStringLiteral("Direct message"), dmDetail(payload) };
    if (type == QLatin1String("REVIEW_REPLY"))
        return { CardIcon::Review, QStringLiteral("Reply to a review"),
            firstOf(payload, { "draftReplyText", "replyText", "reviewBody", "body" }) };
    if (type == QLatin1String("EMAIL_REPLY"))
        return { CardIcon::Email, QStringLiteral("Email reply"), firstOf(payload, { "draftReplyText", "draftText" }) };
    if (type == QLatin1String("SEQUENCE_STEP"))
        return { CardIcon::Email, QStringLiteral("Outbound email"), sequenceDetail(payload) };
    if (type == QLatin1String("AD_SPEND_CHANGE"))
        return { CardIcon::Budget, QStringLiteral("Ad spend change"), adSpendDetail(record, payload) };
    if (type == QLatin1String("BUDGET_SHIFT"))
        return { CardIcon::Budget, QStringLiteral("Budget shift"), budgetShiftDetail(payload) };
    if (type == QLatin1String("GENERIC"))
        return { CardIcon::Task, QStringLiteral("Action requested"),
            pendingaction::field(record, QStringLiteral("reason")) };
    if (type == QLatin1String("DECISION_SETUP") || type == QLatin1String("MANDATE_SETUP"))
        return { CardIcon::WatchingRule, QStringLiteral("Set up a watching rule"),
            firstOf(payload, { "name", "condition", "description" }) };
    // One type, two cards: a phase of exactly "options" asks the user to choose, while any other
    // phase, or none, shows the draft. These are the only details shortened with cut80.
    if (type == QLatin1String("DECISION_DRAFT")) {
        if (pendingaction::field(payload, QStringLiteral("phase")) == QLatin1String("options"))
            return { CardIcon::DecisionOptions, QStringLiteral("Needs your direction"),
                cut80(firstOf(payload, { "situation", "actionProse" })) };
        return { CardIcon::DecisionDraft, QStringLiteral("Draft ready for your review"),
            cut80(pendingaction::field(payload, QStringLiteral("draftBody"))) };
    }
    if (type == QLatin1String("VENDOR_RECONNECT")) {
        const QString slug = pendingaction::field(payload, QStringLiteral("providerSlug"));
        return { CardIcon::Reconnect,
            QStringLiteral("Reconnect ") + (slug.isEmpty() ? QStringLiteral("this account") : humanizeSlug(slug)),
            QStringLiteral("I'm watching this account but can't reach it right now. Tap to reconnect from settings.") };
    }
    if (type == QLatin1String("SUBJECT_SETUP")) {
        QString detail = firstOf(payload, { "proposedName", "name" });
        const QString category = pendingaction::field(payload, QStringLiteral("category"));
        if (!category.isEmpty())
            detail += QStringLiteral(" · ") + category;
        return { CardIcon::Subject, QStringLiteral("Track a new person or topic"), detail };
    }
    if (type == QLatin1String("PLAYBOOK_ATTACH"))
        return { CardIcon::Library, QStringLiteral("Attach a playbook"), firstOf(payload, { "title", "tag" }) };
    if (type == QLatin1String("CALENDAR_RSVP"))
        return { CardIcon::Calendar, QStringLiteral("Calendar invite reply"), reasonElseTitle() };
    if (type == QLatin1String("CALENDAR_PROPOSE_NEW_TIME"))
        return { CardIcon::Calendar, QStringLiteral("Propose a new time"), reasonElseTitle() };
    if (type == QLatin1String("CALENDAR_CONFLICT"))
        return { CardIcon::Calendar, QStringLiteral("Calendar conflict"), reasonElseTitle() };
    if (type == QLatin1String("CALENDAR_CREATE"))
        return { CardIcon::Calendar, QStringLiteral("New calendar event"), title() };
    if (type == QLatin1String("CALENDAR_UPDATE"))
        return { CardIcon::Calendar, QStringLiteral("Update a calendar event"), title() };
    if (type == QLatin1String("CALENDAR_DELETE"))
        return { CardIcon::Calendar, QStringLiteral("Remove a calendar event"), title() };
    if (type == QLatin1String("MEMORY_CAPTURE"))
        return { CardIcon::Library, QStringLiteral("Worth remembering?"), memoryDetail(payload) };
    // The task's own title becomes the title of the card, with a fixed phrase when it is empty, so
    // that the card is never without a heading.
    if (type == QLatin1String("AD_HOC_TASK")) {
        const QString named = title();
        return { CardIcon::Task, named.isEmpty() ? QStringLiteral("A task for you") : named,
            pendingaction::field(payload, QStringLiteral("body")) };
    }
    // Reached by "BROADCAST_POST" and by every type not named above, so a kind this list does not
    // know still gets a card, though its payload is not read for the detail.
    return { CardIcon::Message, QStringLiteral("Broadcast post"), postDetail(record) };
}

} // namespace pendingcards
