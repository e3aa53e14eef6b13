/*
 * Describes the four template channels in one fixed table and turns a template into what a list
 * row shows. channel() hands out entries of that table, and the label, subtitle and filter
 * functions take such an entry and branch on its kind or read its status list. displayed() is the
 * path from the loaded templates to the visible rows: search, then status, then order, with
 * channelText() supplying the channel's own searchable text. The functions keep no state besides
 * two lists that are built on first use and not changed afterwards.
 */
#include "pages/templates/template_channels.h"

#include <algorithm>

namespace templatelist {

namespace {

// Each entry is filled by position, so the strings must follow the field order of Channel exactly.
// Most fields are QString, and two swapped neighbours would still compile and just show the wrong
// text.
QList<Channel> buildChannels()
{
    // Shared by e-mail, SMS and voice. WhatsApp has its own words because removing there reaches
    // beyond this application.
    const QString removeBody = QStringLiteral("This will permanently remove the template.");
    // The status values are compared as exact text with toWire() of a template's status in
    // displayed(), so they must keep that spelling; the label is what the user reads. The entry
    // without a value stands for no filter.
    Channel whatsapp { Kind::WhatsApp, QStringLiteral("WHATSAPP"), QStringLiteral("meta"),
        QStringLiteral("WhatsApp Templates"), QStringLiteral("/configurations/whatsapp-templates"),
        QStringLiteral("/configurations/whatsapp-templates/edit"), QStringLiteral("whatsapp-templates"),
        QStringLiteral("WhatsApp Templates"),
        QStringLiteral("Pre-approved message formats WhatsApp requires before you can start a conversation."),
        QStringLiteral("No message templates yet"),
        QStringLiteral("WhatsApp needs an approved template before you can start a conversation or message someone "
                       "after 24 hours of silence."),
        QStringLiteral("I had trouble loading your templates. Please try again."),
        QStringLiteral("Remove this template?"),
        QStringLiteral(
            "This removes the template from WhatsApp too. You can't reuse this template's name for about a month."),
        0xE116,
        { { std::nullopt, QStringLiteral("All statuses") },
            { QStringLiteral("APPROVED"), QStringLiteral("Ready to use") },
            { QStringLiteral("PENDING_APPROVAL"), QStringLiteral("Waiting for WhatsApp review") },
            { QStringLiteral("REJECTED"), QStringLiteral("Not approved") },
            { QStringLiteral("PAUSED"), QStringLiteral("Temporarily paused") } } };
    // The empty last list means that this channel offers no status filter; voice does the same.
    Channel email { Kind::Email, QStringLiteral("EMAIL"), QStringLiteral("ses"), QStringLiteral("Email Templates"),
        QStringLiteral("/configurations/email-templates"), QStringLiteral("/configurations/email-templates/edit"),
        QStringLiteral("email-templates"), QStringLiteral("Email Templates"),
        QStringLiteral("Ready-made email formats you write once and send any time, with blanks for names or details."),
        QStringLiteral("No email templates yet"),
        QStringLiteral("Create a template once and use it across all your email campaigns - with blanks for "
                       "personalised details."),
        QStringLiteral("I had trouble loading your email templates. Please try again."),
        QStringLiteral("Remove this email template?"), removeBody, 0xE116, {} };
    // Offers just two states to filter by, with the same words that rowStatusLabel() puts on the
    // rows.
    Channel sms { Kind::Sms, QStringLiteral("SMS"), QStringLiteral("tyro"), QStringLiteral("SMS Templates"),
        QStringLiteral("/configurations/sms-templates"), QStringLiteral("/configurations/sms-templates/edit"),
        QStringLiteral("sms-templates"), QStringLiteral("SMS Templates"),
        QStringLiteral("Pre-written SMS formats registered with TRAI. Add a DLT ID to unlock sending."),
        QStringLiteral("No SMS templates yet"),
        QStringLiteral("Create a template and add your DLT registration ID to start sending SMS messages."),
        QStringLiteral("I had trouble loading your SMS templates. Please try again."),
        QStringLiteral("Remove this SMS template?"), removeBody, 0xE116,
        { { std::nullopt, QStringLiteral("All statuses") },
            { QStringLiteral("APPROVED"), QStringLiteral("Ready to use") },
            { QStringLiteral("DRAFT"), QStringLiteral("Waiting for approval ID") } } };
    Channel voice { Kind::Voice, QStringLiteral("VOICE"), QStringLiteral("bolna"), QStringLiteral("Voice Templates"),
        QStringLiteral("/configurations/voice-templates"), QStringLiteral("/configurations/voice-templates/edit"),
        QStringLiteral("voice-templates"), QStringLiteral("Voice Templates"),
        QStringLiteral("What the AI says and asks when it makes calls for you, so every call follows your plan."),
        QStringLiteral("No voice templates yet"),
        QStringLiteral("Create a template to shape how the AI introduces itself and what it asks on every call."),
        QStringLiteral("I had trouble loading your voice templates. Please try again."),
        QStringLiteral("Remove this voice template?"), removeBody, 0xE116, {} };
    // The order must match the enumerators of Kind, since channel() uses the enum value as the
    // index: Kind::Sms is 2 and takes the third entry.
    return { whatsapp, email, sms, voice };
}

// What the search reads beside the name.
QString channelText(const Channel &channel, const MessageTemplate &item)
{
    // The text is returned at full length, while subtitle() shortens it, so a search can match
    // words past the 60 characters visible in the row. WhatsApp yields an empty text, which
    // contains no non-empty query, leaving the name as the one thing searched.
    switch (channel.kind) {
    case Kind::Email:
        return item.emailSubject().value_or(QString());
    case Kind::Sms:
        return item.smsText().value_or(QString());
    case Kind::Voice:
        return item.voicePersona().value_or(QString());
    case Kind::WhatsApp:
        break;
    }
    return {};
}

} // namespace

const Channel &channel(Kind kind)
{
    // Built once, on the first call, and not modified later, so the returned reference stays valid
    // and a page can hold on to it.
    static const QList<Channel> channels = buildChannels();
    return channels.at(int(kind));
}

const QList<Kind> &kinds()
{
    static const QList<Kind> all { Kind::WhatsApp, Kind::Email, Kind::Sms, Kind::Voice };
    return all;
}

QString shortened(const QString &text)
{
    // Exactly 60 characters pass unchanged; 61 become the first 60 plus three dots, 63 in all.
    // Length is counted in QChar units.
    return text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
}

// What leads differs by channel: WhatsApp starts with the language and adds the category, e-mail
// and voice start with their own text and end with the language, and SMS shows its text alone.
// With nothing to lead, the language stands by itself.
QString subtitle(const Channel &channel, const MessageTemplate &item)
{
    QString language = MessageTemplate::languageDisplayName(item.language);
    // Leaves the separator out when there is no lead, so a row does not begin with a stray dot.
    const auto joined = [&language](const QString &lead) {
        return lead.isEmpty() ? language : lead + QStringLiteral(" · ") + language;
    };
    switch (channel.kind) {
    case Kind::WhatsApp: {
        const QString category = item.categoryDisplayName();
        return category.isEmpty() ? language : language + QStringLiteral(" · ") + category;
    }
    case Kind::Sms: {
        const QString text = shortened(item.smsText().value_or(QString()));
        return text.isEmpty() ? language : text;
    }
    case Kind::Email:
        return joined(shortened(item.emailSubject().value_or(QString())));
    case Kind::Voice: {
        // A voice template without a persona is introduced by the first entry of its
        // questionnaire; the emptiness check must come before first(), which needs a non-empty
        // list.
        QString lead = item.voicePersona().value_or(QString());
        if (lead.isEmpty() && !item.voiceQuestionnaire().isEmpty())
            lead = item.voiceQuestionnaire().first();
        return joined(shortened(lead));
    }
    }
    // Each enumerator returns above, so this is reached just for a value outside the enum.
    return language;
}

std::optional<QString> rowStatusLabel(const Channel &channel, MessageTemplateStatus status)
{
    // No label here means that the row keeps its default chip words, which is the case for
    // WhatsApp in any status.
    if (channel.kind == Kind::WhatsApp)
        return std::nullopt;
    if (status == MessageTemplateStatus::approved)
        return QStringLiteral("Ready to use");
    // A draft gets these words on SMS rows alone; an e-mail or voice draft falls through to the
    // default.
    if (channel.kind == Kind::Sms && status == MessageTemplateStatus::draft)
        return QStringLiteral("Waiting for approval ID");
    return std::nullopt;
}

std::optional<QString> rowStatusTooltip(const Channel &channel, MessageTemplateStatus status)
{
    if (channel.kind == Kind::Sms && status == MessageTemplateStatus::draft)
        return QStringLiteral("SMS in India needs a DLT-approved template ID before it can be sent.");
    return std::nullopt;
}

QString statusFilterLabel(const Channel &channel, const std::optional<QString> &filter)
{
    // Two empty optionals compare equal, so no filter finds the "All statuses" entry. The text
    // after the loop serves channels without statuses and values that are not in the list.
    for (const StatusOption &option : channel.statuses)
        if (option.value == filter)
            return option.label;
    return QStringLiteral("All statuses");
}

QList<MessageTemplate> displayed(const Channel &channel, QList<MessageTemplate> items, const QString &search,
    const std::optional<QString> &status, const QString &sort)
{
    // A search of nothing but spaces becomes empty and keeps all rows.
    const QString query = search.trimmed().toLower();
    QList<MessageTemplate> kept;
    for (const MessageTemplate &item : items) {
        // A row is dropped when both the name and the channel's text miss the query; a match in
        // either one is enough.
        if (!query.isEmpty() && !item.templateName.toLower().contains(query)
            && !channelText(channel, item).toLower().contains(query))
            continue;
        if (status && toWire(item.status) != *status)
            continue;
        kept.append(item);
    }
    // Any word other than "az" sorts newest first. The sort is stable, so rows that tie, such as
    // "Promo" and "promo" by name, keep the order in which they were loaded.
    if (sort == QLatin1String("az"))
        std::stable_sort(kept.begin(), kept.end(), [](const MessageTemplate &a, const MessageTemplate &b) {
            return a.templateName.toLower() < b.templateName.toLower();
        });
    else
        std::stable_sort(kept.begin(), kept.end(),
            [](const MessageTemplate &a, const MessageTemplate &b) { return a.createdAt > b.createdAt; });
    return kept;
}

} // namespace templatelist
