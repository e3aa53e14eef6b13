/*
 * Turns a pending action's record into review content for four kinds: a generic action, a direct
 * message reply, a comment reply and a review reply. Each builder reads the record from the
 * controller, fills cards made from the shared blocks, and stacks them in a column that ends with
 * the decision row. An urgency card with nothing to say comes back null, and the column skips it.
 * Approving, declining and draft edits go out through the actions struct. The text helpers make
 * payloads, dates and ratings readable, with a placeholder or the raw value for input that is
 * missing or unknown.
 */
#include "widgets/pending_action/reply_layouts.h"

#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "services/pending_actions/review_link_opener.h"
#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/iso8601.h"
#include "utils/ordered_json_writer.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

using namespace reviewblocks;

namespace {

// Writes a value on one line by calling itself for each member or item. Keys and strings get no
// quotes or escapes, so the result is for reading and cannot be parsed back. {"a":{"b":[]}}
// becomes "{a: {b: []}}". Other values go through pendingaction::text, so they read like the
// fields shown elsewhere.
QString nestedText(const OrderedJson &value)
{
    if (value.is_object()) {
        QStringList parts;
        for (const auto &entry : value.items())
            parts.append(QString::fromStdString(entry.key()) + QStringLiteral(": ") + nestedText(entry.value()));
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    if (value.is_array()) {
        QStringList parts;
        for (const OrderedJson &item : value)
            parts.append(nestedText(item));
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    return pendingaction::text(ordered_json::toQt(value));
}

// Closes each of the four layouts: the outcome card once the action is processed, else the Decline
// and Approve buttons. The caller's label is for the approve button, which is the one that differs
// between kinds.
QWidget *decisionRow(const PendingReviewController &review, const ReviewLayoutActions &actions, const QString &label)
{
    const QString status = pendingaction::field(review.record(), QStringLiteral("status"));
    if (review.processed())
        return alreadyProcessedCard(status);
    ApproveRow row;
    row.approveLabel = label;
    row.busy = review.busy();
    // A draft being rewritten is not what the user reviewed.
    row.approveEnabled = !review.regenerating();
    row.onApprove = actions.approve;
    row.onDecline = actions.decline;
    return approveRejectRow(row);
}

// Returns null for an entry without text, and the caller must skip it. A direction other than
// OUTBOUND in any letter case, a missing one included, is shown as "Them".
QWidget *conversationRow(const QJsonObject &entry)
{
    const QString body = pendingaction::field(entry, QStringLiteral("text"));
    if (body.isEmpty())
        return nullptr;
    const bool ours = pendingaction::field(entry, QStringLiteral("direction")).toUpper() == QLatin1String("OUTBOUND");
    auto [block, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 2);
    auto *top = new QHBoxLayout;
    ElegantLabel *who = text(ours ? QStringLiteral("You") : QStringLiteral("Them"), !ours, 700, 12);
    if (ours)
        who->setColorFunction(&AppTheme::infoClr);
    top->addWidget(who);
    const QString at = pendingaction::field(entry, QStringLiteral("at"));
    if (!at.isEmpty())
        top->addWidget(text(humanizeReviewDate(at), true, 400, 11));
    top->addStretch(1);
    layout->addLayout(top);
    // Our own messages take the secondary colour, so the other person's words stand out.
    layout->addWidget(text(body, ours));
    return block;
}

// Tries three sources in turn: the conversation's messages, the preview of the inbound message,
// then a fixed sentence. It therefore always returns a widget, which the caller adds without a
// check.
QWidget *conversationContext(const QJsonValue &window, const QString &preview)
{
    QList<QWidget *> rows;
    // toArray gives an empty array when the value is missing or is not an array, so such a window
    // leads to the preview. Entries that are not objects are passed over.
    for (const QJsonValue &entry : window.toArray()) {
        if (entry.isObject()) {
            if (QWidget *row = conversationRow(entry.toObject()))
                rows.append(row);
        }
    }
    // The rows are gathered before their host is made, so a window whose entries all lack text
    // also falls through to the preview instead of leaving an empty box.
    if (!rows.isEmpty()) {
        auto [host, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 10);
        for (QWidget *row : rows)
            layout->addWidget(row);
        return host;
    }
    if (!preview.isEmpty())
        return tintedBox(preview);
    return text(QStringLiteral("Message not available"), true);
}

// Returns null when the payload is neither critical nor gives a reason. A reason alone gives the
// card without the chip; CRITICAL alone gives the chip without a sentence.
QWidget *urgencyCard(const QJsonObject &payload)
{
    const bool critical
        = pendingaction::field(payload, QStringLiteral("criticality")).toUpper() == QLatin1String("CRITICAL");
    const QString why = pendingaction::field(payload, QStringLiteral("criticalityReason"));
    if (!critical && why.isEmpty())
        return nullptr;
    ElegantCard *box = card();
    auto *top = new QHBoxLayout;
    top->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")), 1);
    if (critical)
        top->addWidget(new ElegantToneChip(QStringLiteral("Time-sensitive"), ElegantTone::Critical));
    box->contentLayout()->addLayout(top);
    if (!why.isEmpty())
        box->contentLayout()->addWidget(text(why));
    return box;
}

// The reply as it will go out: editable in "You" mode while pending, the
// current draft read-only otherwise.
QWidget *draftReplyCard(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    ElegantCard *box = card();
    box->contentLayout()->addWidget(heading(QStringLiteral("My drafted reply")));
    if (!review.processed() && review.mode() == ComposerMode::You) {
        ElegantTextFieldOptions options;
        options.hint = QStringLiteral("Edit the draft…");
        options.minLines = 4;
        options.maxLines = 16;
        // The editor is locked during a rewrite, so typing does not compete with the draft that is
        // on its way.
        options.enabled = !review.regenerating();
        options.onChanged = actions.draftEdited;
        auto *field = new ElegantTextField(options);
        field->setObjectName(QStringLiteral("draftEditor"));
        field->setText(review.draftText());
        box->contentLayout()->addWidget(field);
    } else {
        // An empty draft needs the placeholder here because the read-only box has no hint of its
        // own, unlike the editor.
        box->contentLayout()->addWidget(
            tintedBox(review.draftText().isEmpty() ? QStringLiteral("(no draft text)") : review.draftText()));
    }
    return box;
}

// Joins name and handle without saying the same thing twice. "Bakery" with "bakery_1" gives
// "Bakery · @bakery_1"; with "Bakery" or the all-digit "12345" it gives just "Bakery". No name and
// "bakery_1" gives "@bakery_1". No name and an all-digit handle gives an empty string, and the
// caller then leaves the line out.
QString commentAuthorLine(const QString &name, const QString &handle)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    if (handle.isEmpty() || handle == name || digitsOnly.match(handle).hasMatch())
        return name;
    return name.isEmpty() ? u'@' + handle : name + QStringLiteral(" · @") + handle;
}

// The post's own text wins over its address, so the link appears only when there is no text to
// show. With neither, a sentence says so.
QWidget *parentPostRow(const QString &postText, const QString &address)
{
    if (!postText.isEmpty()) {
        auto [host, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 4);
        layout->addWidget(text(QStringLiteral("On the post"), true, 600, 12));
        layout->addWidget(text(postText, true));
        return host;
    }
    if (!address.isEmpty()) {
        // The address is copied into the lambda, since the reference passed in may not outlive
        // this call while the button does.
        auto *link = new CleanButton(QStringLiteral("🔗 View the original post"), CleanButtonVariant::Ghost,
            [address] { reviewlinks::openExternal(address); });
        link->setObjectName(QStringLiteral("parentPostLink"));
        link->setLabelColor(&AppTheme::infoClr);
        return link;
    }
    return text(QStringLiteral("Post text not available"), true);
}

QWidget *detailChip(const QString &value)
{
    auto *chip = new CleanContainer(text(value, true, 500, 12));
    chip->setPadding(QMargins(8, 3, 8, 3));
    chip->setRadius(10);
    chip->setBorderColor(AppTheme::bdrMedium());
    return chip;
}

// Reads a payload value that may sit under either of two keys. The second is used when the first
// is absent or null; an empty string under the first still wins.
QString payloadText(const QJsonObject &payload, const char *key, const char *fallback)
{
    const QJsonValue first = payload.value(QLatin1String(key));
    return pendingaction::text(first.isUndefined() || first.isNull() ? payload.value(QLatin1String(fallback)) : first);
}

} // namespace

namespace {
// Puts each top-level member on its own line and leaves deeper levels inline, so {"a":{"b":[]}}
// reads "a: {b: []}". An object without members gives an empty string, not the placeholder.
QString stringifyOrderedPayload(const OrderedJson &value)
{
    // A discarded value is what nlohmann's parser returns for bad input when exceptions are off;
    // it is treated like null.
    if (value.is_null() || value.is_discarded())
        return QStringLiteral("(no payload)");
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_object()) {
        QStringList lines;
        for (const auto &entry : value.items())
            lines.append(QString::fromStdString(entry.key()) + QStringLiteral(": ") + nestedText(entry.value()));
        return lines.join(u'\n');
    }
    return nestedText(value);
}
} // namespace

QString stringifyReviewPayload(const QJsonValue &value)
{
    return stringifyOrderedPayload(ordered_json::fromQt(value));
}

// Parses the raw reply again because QJsonObject does not keep the order in which keys arrived.
// The expected shape is an object whose "data" object holds "payload"; any other outer shape uses
// the fallback.
QString stringifyReviewPayload(const QByteArray &recordReply, const QJsonValue &fallback)
{
    // The last argument turns exceptions off: malformed or empty bytes give a discarded value,
    // which fails the is_object test below and leads to the fallback.
    const OrderedJson reply = OrderedJson::parse(recordReply.cbegin(), recordReply.cend(), nullptr, false);
    if (reply.is_object()) {
        const auto data = reply.find("data");
        if (data != reply.end() && data->is_object()) {
            const auto payload = data->find("payload");
            // A readable record without a payload shows "(no payload)". The fallback is not used
            // then, because the reply itself has answered the question.
            return stringifyOrderedPayload(payload == data->end() ? OrderedJson() : *payload);
        }
    }
    return stringifyReviewPayload(fallback);
}

QString humanizeReviewDate(const QString &iso, const QDateTime &now)
{
    const std::optional<QDateTime> parsed = parseIso8601(iso);
    // Text that does not parse goes back unchanged, so an empty string stays empty.
    if (!parsed)
        return iso;
    // Local time matters for the yyyy-MM-dd form: the calendar day shown is the user's own, which
    // can differ from the day in the service's time zone.
    const QDateTime local = parsed->toLocalTime();
    const qint64 seconds = local.secsTo(now);
    // A time ahead of now, as from clocks that disagree, must not give a negative age.
    if (seconds < 0)
        return QStringLiteral("just now");
    // The limits run from largest to smallest, and each division drops the remainder. 5400 seconds
    // is 5400 / 3600 = 1, so "1h ago"; 604799 seconds is still "6d ago", and 604800 is the first
    // to show a date.
    if (seconds >= 7 * 86400)
        return local.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds >= 86400)
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds >= 60)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    return QStringLiteral("just now");
}

// Matches the exact lower-case words. A mode it does not know is shown as it came, so a new one
// stays visible.
QString humanizeMessageMode(const QString &mode)
{
    if (mode == QLatin1String("freeform"))
        return QStringLiteral("Freeform reply (within 24h window)");
    if (mode == QLatin1String("template-required"))
        return QStringLiteral("Template required (outside 24h window)");
    if (mode == QLatin1String("window-closed"))
        return QStringLiteral("Window closed");
    return mode;
}

// Shows the payload as text, since a generic action has no layout made for its fields. The raw
// reply is passed first for its key order, the record's payload as the fallback.
QWidget *buildGenericContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject &record = review.record();
    ElegantCard *proposal = card();
    proposal->contentLayout()->addWidget(heading(QStringLiteral("What I am proposing")));
    const QString reason = pendingaction::field(record, QStringLiteral("reason"));
    if (!reason.isEmpty())
        proposal->contentLayout()->addWidget(text(reason));
    proposal->contentLayout()->addWidget(
        tintedBox(stringifyReviewPayload(review.recordReply(), record.value(QStringLiteral("payload")))));
    return column({ actionTypeHeader(QStringLiteral("Action"), QStringLiteral("⚙"), QString(),
                        pendingaction::field(record, QStringLiteral("status"))),
        proposal, decisionRow(review, actions, QStringLiteral("Approve")) });
}

QWidget *buildDmReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject &record = review.record();
    const QJsonObject payload = pendingaction::payload(record);
    // Captures the payload by reference, which is fine for calls during this function; it must not
    // be stored in a widget's callback.
    const auto value = [&payload](const char *key) { return pendingaction::field(payload, QLatin1String(key)); };

    ElegantCard *conversation = card();
    QVBoxLayout *c = conversation->contentLayout();
    c->addWidget(heading(QStringLiteral("Who you are replying to")));
    const QString contact = value("contactDisplay");
    c->addWidget(contact.isEmpty() ? text(QStringLiteral("Contact not available"), true) : text(contact, false, 700));
    const QString mode = value("messageMode");
    if (!mode.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addWidget(text(QStringLiteral("Send mode"), true, 500, 13));
        row->addWidget(text(humanizeMessageMode(mode), false, 500, 13), 1);
        c->addLayout(row);
    }
    c->addWidget(new ElegantDivider);
    c->addWidget(text(QStringLiteral("What they said"), true, 600, 12));
    c->addWidget(conversationContext(payload.value(QStringLiteral("conversationWindow")), value("inboundPreview")));

    // May be null; it is handed to column as it is, which leaves it out.
    QWidget *urgency = urgencyCard(payload);

    QWidget *draft = nullptr;
    // Template mode shows the draft without an editor. The same flag picks the button label at the
    // end, so card and label must keep following it together.
    if (review.templateMode()) {
        ElegantCard *box = card();
        box->contentLayout()->addWidget(heading(QStringLiteral("Pick a template")));
        auto *notice = new QWidget;
        auto *row = kit::rowLayout(notice, { 0, 0, 0, 0 });
        row->addWidget(
            text(QStringLiteral("Outside the 24-hour reply window. Pick an approved WhatsApp template to use.")), 1);
        row->addWidget(new CleanButton(QStringLiteral("Choose"), CleanButtonVariant::Outline));
        box->contentLayout()->addWidget(notice);
        // "Send template" sends the draft below: it is shown so nothing goes
        // out unseen.
        box->contentLayout()->addWidget(draftMessageBlock(
            review.draftText().trimmed().isEmpty() ? QStringLiteral("(no draft text)") : review.draftText()));
        draft = box;
    } else {
        draft = draftReplyCard(review, actions);
    }

    return column({ actionTypeHeader(QStringLiteral("Direct message reply"), QStringLiteral("✉"), value("platform"),
                        pendingaction::field(record, QStringLiteral("status"))),
        conversation, urgency, draft,
        decisionRow(
            review, actions, review.templateMode() ? QStringLiteral("Send template") : QStringLiteral("Send reply")) });
}

QString reviewProviderLabel(const QString &provider)
{
    if (provider == QLatin1String("google_business_profile"))
        return QStringLiteral("Google");
    if (provider == QLatin1String("app_store_connect"))
        return QStringLiteral("App Store");
    if (provider == QLatin1String("google_play_console"))
        return QStringLiteral("Play Store");
    return provider.isEmpty() ? QStringLiteral("Review") : provider;
}

// The dash sets "no whole-number rating" apart from a rating of zero, which shows five empty
// stars.
QString reviewStarLine(const QJsonValue &rating)
{
    const std::optional<int> stars = pendingaction::wholeNumber(rating);
    if (!stars)
        return QStringLiteral("—");
    // A service value far outside the scale must not become a wall of stars.
    const int filled = std::clamp(*stars, 0, 5);
    return QString(filled, QChar(0x2605)) + QString(5 - filled, QChar(0x2606));
}

// Shows the comment and its post first, then the urgency card if there is one, then the draft. The
// draft comes from the controller rather than the payload, so edits and rewrites are what the user
// sees.
QWidget *buildCommentReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject &record = review.record();
    const QJsonObject payload = pendingaction::payload(record);
    const auto value = [&payload](const char *key) { return pendingaction::field(payload, QLatin1String(key)); };

    ElegantCard *comment = card();
    QVBoxLayout *c = comment->contentLayout();
    c->addWidget(heading(QStringLiteral("The comment you are replying to")));
    const QString author = commentAuthorLine(value("commentAuthorName"), value("commentAuthorHandle"));
    if (!author.isEmpty())
        c->addWidget(text(author, false, 700));
    if (!value("commentAuthorHeadline").isEmpty())
        c->addWidget(text(value("commentAuthorHeadline"), true));
    const QString said = value("commentText");
    c->addWidget(tintedBox(said.isEmpty() ? QStringLiteral("(no comment text)") : said));
    c->addWidget(new ElegantDivider);
    c->addWidget(parentPostRow(value("parentPostText"), value("parentPostUrl")));

    return column({ actionTypeHeader(QStringLiteral("Comment reply"), QStringLiteral("💬"), value("platform"),
                        pendingaction::field(record, QStringLiteral("status"))),
        comment, urgencyCard(payload), draftReplyCard(review, actions),
        decisionRow(review, actions, QStringLiteral("Send reply")) });
}

// Unlike the message and comment layouts, this one takes the draft from the payload and shows it
// read-only, with no editor and no urgency card.
QWidget *buildReviewReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject &record = review.record();
    const QJsonObject payload = pendingaction::payload(record);
    const auto value = [&payload](const char *key) { return pendingaction::field(payload, QLatin1String(key)); };

    ElegantCard *reviewCard = card();
    QVBoxLayout *c = reviewCard->contentLayout();
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(text(reviewStarLine(payload.value(QStringLiteral("rating"))), false, 700, 20), 0, Qt::AlignTop);
    auto *who = new QVBoxLayout;
    if (!value("subjectName").isEmpty())
        who->addWidget(text(value("subjectName"), false, 700));
    const QString author = payloadText(payload, "reviewAuthor", "authorName");
    if (!author.isEmpty())
        who->addWidget(text(author, true));
    top->addLayout(who, 1);
    c->addLayout(top);

    QStringList chips;
    // Lower-cased before comparing, so "IOS" also gives the iOS chip. A surface other than these
    // two adds no chip.
    const QString surface = value("surface").toLower();
    if (surface == QLatin1String("ios"))
        chips.append(QStringLiteral("iOS"));
    else if (surface == QLatin1String("android"))
        chips.append(QStringLiteral("Android"));
    if (!value("territory").isEmpty())
        chips.append(value("territory").toUpper());
    // A date that cannot be parsed still becomes a chip, holding the text as it came.
    const QString written = payloadText(payload, "reviewCreatedAt", "vendorCreatedAt");
    if (!written.isEmpty())
        chips.append(humanizeReviewDate(written));
    if (!chips.isEmpty()) {
        auto *row = new QHBoxLayout;
        for (const QString &chip : chips)
            row->addWidget(detailChip(chip));
        row->addStretch(1);
        c->addLayout(row);
    }
    const QString body = payloadText(payload, "reviewBody", "body");
    // A review may consist of stars alone, so a missing body is named as such instead of leaving
    // an empty box.
    c->addWidget(tintedBox(body.isEmpty() ? QStringLiteral("(no review text — star rating only)") : body));
    if (!value("vendorUrl").isEmpty())
        c->addWidget(text(value("vendorUrl"), true, 400, 12));

    ElegantCard *answer = card();
    answer->contentLayout()->addWidget(heading(QStringLiteral("My drafted reply")));
    const QString drafted = payloadText(payload, "draftReplyText", "replyText");
    answer->contentLayout()->addWidget(tintedBox(drafted.isEmpty() ? QStringLiteral("(no draft text)") : drafted));

    return column({ actionTypeHeader(QStringLiteral("Reply to review"), QStringLiteral("★"),
                        reviewProviderLabel(value("provider")), pendingaction::field(record, QStringLiteral("status"))),
        reviewCard, answer, decisionRow(review, actions, QStringLiteral("Send reply")) });
}
