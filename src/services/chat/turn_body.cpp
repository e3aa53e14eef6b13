/*
 * Builds the JSON body of a user turn together with the notes that describe it. buildTurnBody()
 * fills the body key by key in the order it is to be written, picks the attachments through
 * isUploadedAttachment(), and serializes once at the end. It sends and logs nothing itself: the
 * bytes, the entry count and the notes all go back to the caller in one TurnBody.
 */
#include "services/chat/turn_body.h"

#include "utils/ordered_json_writer.h"

#include <nlohmann/json.hpp>

bool isUploadedAttachment(const Attachment &attachment)
{
    // The status alone is not enough: an attachment marked success but without a url is left out
    // too.
    return attachment.uploadStatus == UploadStatus::success && attachment.url.has_value();
}

TurnBody buildTurnBody(const TurnBodyInput &input)
{
    TurnBody result;
    OrderedJson history = OrderedJson::array();
    for (const Message &message : input.history)
        history.push_back(
            OrderedJson { { "role", message.role().toStdString() }, { "content", message.content.toStdString() } });
    // The turn's own text closes the history and is sent again below as "command". With 4 earlier
    // messages, historyEntries is therefore 5.
    history.push_back(OrderedJson { { "role", "user" }, { "content", input.text.toStdString() } });
    result.historyEntries = qsizetype(history.size());

    OrderedJson body = OrderedJson::object();
    body["history"] = history;
    body["command"] = ordered_json::text(input.text);
    // Without a conversation the key is still written, as an explicit null.
    body["conversationId"] = input.conversationId ? ordered_json::text(*input.conversationId) : OrderedJson(nullptr);
    // Three cases: a snapshot and no id sends it; no snapshot only leaves a note, with or without
    // an id; a snapshot and an id drops it with a note. The last branch can dereference
    // conversationId because the first two have ruled out an empty one.
    if (!input.conversationId && input.screenSnapshot) {
        body["screenSnapshot"] = ordered_json::fromQt(input.screenSnapshot->toJson());
        result.notes.append(
            QStringLiteral("[SnapshotDebug] ChatService: First-turn screenSnapshot attached (source: %1, modules: %2)")
                .arg(input.screenSnapshot->source)
                .arg(input.screenSnapshot->modules.size()));
    } else if (!input.screenSnapshot) {
        result.notes.append(
            QStringLiteral("[SnapshotDebug] ChatService: sendMessage called with screenSnapshot=NULL (conversationId=")
            + input.conversationId.value_or(QStringLiteral("null")) + QLatin1Char(')'));
    } else {
        result.notes.append(
            QStringLiteral("[SnapshotDebug] ChatService: Dropping screenSnapshot — conversation already has id ")
            + *input.conversationId + QStringLiteral(" (locked-snapshot contract)"));
    }
    QList<Attachment> uploaded;
    if (input.attachments) {
        result.notes.append(QStringLiteral("[ChatService] Received %1 attachment(s):").arg(input.attachments->size()));
        // Attachment links are signed: the console ring names the file only.
        for (const Attachment &attachment : *input.attachments) {
            result.notes.append(
                QStringLiteral("[ChatService]   \"%1\" status=%2, url=%3, isUploaded=%4")
                    .arg(attachment.fileName, uploadStatusWord(attachment.uploadStatus),
                        attachment.url ? QStringLiteral("<set>") : QStringLiteral("null"),
                        isUploadedAttachment(attachment) ? QStringLiteral("true") : QStringLiteral("false")));
            if (isUploadedAttachment(attachment))
                uploaded.append(attachment);
        }
    }
    // This count can be lower than the one received: of 3 attachments, one of them without a url,
    // at most 2 are sent. The note is written even for 0.
    result.notes.append(QStringLiteral("[ChatService] %1 uploaded attachment(s) will be sent").arg(uploaded.size()));
    // With nothing uploaded the body has no "attachments" key at all, rather than an empty array.
    if (!uploaded.isEmpty()) {
        OrderedJson list = OrderedJson::array();
        for (const Attachment &attachment : uploaded)
            list.push_back(ordered_json::fromQt(attachment.toJson()));
        body["attachments"] = list;
    }
    // The fingerprint goes only beside an artifact id; one given without an id is ignored.
    if (input.activeArtifactId) {
        body["activeArtifactId"] = ordered_json::text(*input.activeArtifactId);
        ordered_json::putText(body, "fingerprint", input.activeArtifactFingerprint);
    }
    result.bytes = ordered_json::writeOrderedJson(body);
    return result;
}
