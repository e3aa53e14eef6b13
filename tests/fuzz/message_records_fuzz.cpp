// Feeds arbitrary bytes to the messaging records' readers: message templates
// with their content, components and buttons, a template sync's counts, the
// notification inbox, a drafted reply, the direct-message inbox's threads
// and messages, and the briefs with their history pages. The first byte
// picks the reader from kReaders by remainder; the rest is decoded as JSON
// (an object, or a list whose objects are each read). A reader may answer
// only with a record or JsonShapeError; any other exception, a crash or a
// sanitizer report is a fault. A record that writes itself must read back
// from what it wrote.
#include "models/digest.h"
#include "models/message_template.h"
#include "models/notification_model.h"
#include "models/pending_action_snapshot.h"
#include "models/social_dm_message.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

// Puts the harness's name in front of the message, so the readers below pass only what went wrong.
[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("message_records_fuzz", what);
}

void readTemplate(const QJsonObject &json)
{
    // A JsonShapeError thrown here leaves the reader at once, so the getters run only on a record
    // that parsed.
    const MessageTemplate message = MessageTemplate::fromJson(json);
    // The getters run while a page paints: they may find nothing, never fail.
    (void)message.emailSubject();
    (void)message.emailBody();
    (void)message.smsText();
    (void)message.dltTemplateId();
    (void)message.principleEntityId();
    (void)message.voicePersona();
    (void)message.voiceQuestionnaire();
    (void)message.voiceCallerInputsDefaults();
    (void)message.categoryDisplayName();
    (void)MessageTemplate::languageDisplayName(message.language);
    (void)messageTemplateStatusFromWire(recordfuzz::textAt(json, "status"));
}

void readContent(const QJsonObject &json)
{
    // The same reader meets three shapes: the whole object, then whatever stands under the two
    // keys. A missing key gives an undefined value, which must be handled like the others. A throw
    // on one shape ends the loop, so the later ones are not tried for that object.
    for (const QJsonValue &value :
        { QJsonValue(json), json.value(QStringLiteral("content")), json.value(QStringLiteral("components")) }) {
        const TemplateContent content = TemplateContent::fromJson(value);
        if (TemplateContent::fromJson(ordered_json::toQt(content.toJson())) != content)
            fault("template content does not read back from what it wrote");
        (void)content.header();
        (void)content.body();
        (void)content.footer();
        (void)content.buttonsComponent();
    }
}

void readComponent(const QJsonObject &json)
{
    // One object is read both as a component and as a button. If the component throws, the button
    // is not reached.
    const TemplateComponent component = TemplateComponent::fromJson(json);
    if (!recordfuzz::readsBack(component))
        fault("a template component does not read back from what it wrote");
    const TemplateButton button = TemplateButton::fromJson(json);
    if (!recordfuzz::readsBack(button))
        fault("a template button does not read back from what it wrote");
}

void readSync(const QJsonObject &json)
{
    const TemplateSyncResult sync = TemplateSyncResult::fromJson(json);
    // Whatever the counts are, zeros included, the summary must have some text.
    if (sync.summaryMessage().isEmpty())
        fault("a sync without a summary");
}

void readNotification(const QJsonObject &json)
{
    const NotificationModel notification = NotificationModel::fromJson(json);
    (void)notification.toJson();
    // The word is taken from the raw object rather than from the parsed record, so the conversion
    // also meets absent and unknown words.
    const NotificationType type = notificationTypeFromString(recordfuzz::textAt(json, "type"));
    (void)toWire(type);
    (void)debugName(type);
}

void readPendingAction(const QJsonObject &json)
{
    const PendingActionSnapshot snapshot = PendingActionSnapshot::fromJson(json);
    // What the snapshot writes must be accepted by its own reader. A JsonShapeError from this
    // second read would leave the function like one from the first, without reaching the fault
    // below.
    const PendingActionSnapshot again = PendingActionSnapshot::fromJson(snapshot.toJson());
    // Only these four fields are held to the round trip.
    if (again.id != snapshot.id || again.status != snapshot.status || again.payload != snapshot.payload
        || again.rejectionReason != snapshot.rejectionReason)
        fault("a drafted action does not read back from what it wrote");
    (void)snapshot.copyWith(QStringLiteral("APPROVED"));
    (void)snapshot.draftText();
    (void)snapshot.contactDisplay();
    (void)snapshot.contactPhone();
    (void)snapshot.channel();
    // The two texts are held to different rules: the recipient may be empty but not a null
    // QString, while the channel must have at least one character.
    if (snapshot.recipientDisplay().isNull() || snapshot.channelDisplay().isEmpty())
        fault("a drafted action that names no recipient or channel");
}

void readDirectMessages(const QJsonObject &json)
{
    const SocialDMMessage message = SocialDMMessage::fromJson(json);
    (void)message.createdAt();
    const SocialDMMessage again = SocialDMMessage::fromJson(message.toJson());
    // The sender is compared by presence only, the other fields by value.
    if (again.id != message.id || again.message != message.message || again.createdTime != message.createdTime
        || again.unsupported != message.unsupported || again.from.has_value() != message.from.has_value())
        fault("a direct message does not read back from what it wrote");
    (void)SocialParticipant::fromJson(json);
    // The loop binds to a member of the temporary response, which keeps the whole response alive
    // until the loop ends. Going through a function that returns a reference would not extend its
    // life that way.
    for (const SocialDMMessage &item : SocialMessagesResponse::fromJson(json).data)
        (void)item.createdAt();
}

void readThreads(const QJsonObject &json)
{
    // An object without a page id is read as if the page were "self", and the single thread and
    // the inbox below share that value.
    const QString page = recordfuzz::textAt(json, "pageId").value_or(QStringLiteral("self"));
    // The account id stays optional, so the thread is read both with and without one, depending on
    // the input.
    const SocialConversation thread = SocialConversation::fromJson(
        json, page, QStringLiteral("instagram"), recordfuzz::textAt(json, "igAccountId"));
    (void)thread.recipientId();
    (void)thread.displayName();
    // The same object is read again as a whole inbox, now under the other platform word, so one
    // input exercises both.
    const SocialConversationsResponse inbox
        = SocialConversationsResponse::fromJson(json, page, QStringLiteral("whatsapp"));
    for (const SocialConversation &item : inbox.data) {
        (void)item.recipientId();
        (void)item.displayName();
    }
}

// The date is formatted against a fixed day instead of the current one, so that argument is the
// same in every run and a failing input can be replayed.
void readDigest(const QJsonObject &json)
{
    const Digest digest = Digest::fromJson(json);
    if (!recordfuzz::readsBack(digest))
        fault("a brief does not read back from what it wrote");
    (void)digest.hasAudio();
    (void)digest.timeOfDay();
    (void)digest.formattedDate(QDate(2026, 3, 5));
    // The size counts UTF-16 units: a preview of 103 passes and one of 104 is a fault.
    if (digest.contentPreview().size() > 103)
        fault("a brief's preview longer than its cut");
}

void readDigestPage(const QJsonObject &json)
{
    // The pagination is also read straight from the outer object below, so its reader meets input
    // that is not shaped as a page's own pagination.
    const DigestListResponse page = DigestListResponse::fromJson(json);
    for (const Digest &digest : page.digests)
        (void)digest.contentPreview();
    (void)DigestPagination::fromJson(json);
}

using recordfuzz::Reader;

// The order of the rows decides which reader an input reaches: with these ten, a first byte of 23
// leaves 3 and picks "template sync". Adding, removing or moving a row sends saved inputs to other
// readers.
constexpr Reader kReaders[] = {
    { "template", &readTemplate },
    { "template content", &readContent },
    { "template component", &readComponent },
    { "template sync", &readSync },
    { "notification", &readNotification },
    { "drafted action", &readPendingAction },
    { "direct message", &readDirectMessages },
    { "threads", &readThreads },
    { "brief", &readDigest },
    { "brief page", &readDigestPage },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("message_records_fuzz", kReaders, data, size);
}
