// The body of a user turn, byte for byte: the service reads its keys in order.
#include "services/chat/turn_body.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// An earlier message of the conversation. The role is set only in the metadata, and the expected
// bodies take it from there. The id follows from the content ("Plan" gives "m-Plan"), so two
// messages with the same content would share one.
Message said(const char *role, const char *content)
{
    Message message;
    message.id = QStringLiteral("m-") + QString::fromUtf8(content);
    message.content = QString::fromUtf8(content);
    message.metadata = QJsonObject { { QStringLiteral("role"), QString::fromLatin1(role) } };
    return message;
}

// An attachment named after its id: "a" becomes "a.pdf", a PDF of 2048 bytes. Status and link vary
// separately because both decide whether the file is sent. fileType is not set here, and the
// expected body shows it as DOCUMENT.
Attachment file(const char *id, UploadStatus status, std::optional<QString> url)
{
    Attachment attachment;
    attachment.id = QString::fromLatin1(id);
    attachment.fileName = QString::fromLatin1(id) + QStringLiteral(".pdf");
    attachment.mimeType = QStringLiteral("application/pdf");
    attachment.size = 2048;
    attachment.uploadStatus = status;
    attachment.url = std::move(url);
    return attachment;
}

// Only the source and the time are set. The expected body still writes "modules" as an empty
// array, so an unset list is not left out.
ScreenSnapshot snapshot()
{
    ScreenSnapshot shot;
    shot.source = QStringLiteral("goals");
    shot.capturedAt = QStringLiteral("2026-01-02T03:04:05Z");
    return shot;
}

struct BodyCase
{
    const char *name;
    // Filled by position: history, text, conversation id, snapshot, attachments, open document,
    // fingerprint. The last two are both optional strings, so swapping them still compiles and
    // only the expected text shows it.
    TurnBodyInput input;
    const char *json;
};

} // namespace

TEST(TurnBody, BuildsTheOrderedBody)
{
    // The expected text is raw JSON in one line, and adjacent literals join without a space. The
    // turn's text appears twice, as the last history entry and as "command". A missing
    // conversation id is written as null, while the other missing values leave out their key.
    const BodyCase cases[] = {
        { "a new chat's first turn", { {}, "Hi", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
            R"({"history":[{"role":"user","content":"Hi"}],"command":"Hi","conversationId":null})" },
        { "history in transcript order, the turn last",
            { { said("user", "Plan"), said("assistant", "Sure \"this\" — ok") }, "More", QStringLiteral("c-1"),
                std::nullopt, std::nullopt, std::nullopt, std::nullopt },
            R"({"history":[{"role":"user","content":"Plan"},{"role":"assistant","content":"Sure \"this\" — ok"},)"
            R"({"role":"user","content":"More"}],"command":"More","conversationId":"c-1"})" },
        { "the first turn carries the page it started from",
            { {}, "Why?", std::nullopt, snapshot(), std::nullopt, std::nullopt, std::nullopt },
            R"({"history":[{"role":"user","content":"Why?"}],"command":"Why?","conversationId":null,)"
            R"("screenSnapshot":{"capturedAt":"2026-01-02T03:04:05Z","modules":[],"source":"goals"}})" },
        { "a conversation with an id keeps the snapshot it began with",
            { {}, "Why?", QStringLiteral("c-1"), snapshot(), std::nullopt, std::nullopt, std::nullopt },
            R"({"history":[{"role":"user","content":"Why?"}],"command":"Why?","conversationId":"c-1"})" },
        { "only uploaded files with a link are sent",
            { {}, "See", QStringLiteral("c-1"), std::nullopt,
                QList<Attachment> { file("a", UploadStatus::success, QStringLiteral("https://files.test/a?sig=1")),
                    file("b", UploadStatus::uploading, QStringLiteral("https://files.test/b")),
                    file("c", UploadStatus::success, std::nullopt) },
                std::nullopt, std::nullopt },
            R"({"history":[{"role":"user","content":"See"}],"command":"See","conversationId":"c-1",)"
            R"("attachments":[{"fileName":"a.pdf","fileType":"DOCUMENT","id":"a","mimeType":"application/pdf",)"
            R"("size":2048,"url":"https://files.test/a?sig=1"}]})" },
        { "no uploaded file, no attachments key",
            { {}, "See", QStringLiteral("c-1"), std::nullopt,
                QList<Attachment> { file("b", UploadStatus::error, QStringLiteral("https://files.test/b")) },
                std::nullopt, std::nullopt },
            R"({"history":[{"role":"user","content":"See"}],"command":"See","conversationId":"c-1"})" },
        { "the open document and its fingerprint come last",
            { {}, "Edit", QStringLiteral("c-1"), std::nullopt, std::nullopt, QStringLiteral("art-1"),
                QStringLiteral("fp-9") },
            R"({"history":[{"role":"user","content":"Edit"}],"command":"Edit","conversationId":"c-1",)"
            R"("activeArtifactId":"art-1","fingerprint":"fp-9"})" },
        { "a fingerprint without a document is not sent",
            { {}, "Edit", QStringLiteral("c-1"), std::nullopt, std::nullopt, std::nullopt, QStringLiteral("fp-9") },
            R"({"history":[{"role":"user","content":"Edit"}],"command":"Edit","conversationId":"c-1"})" },
    };
    for (const BodyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TurnBody body = buildTurnBody(c.input);
        // Compared as text, not as parsed objects, because parsing would hide a change in key
        // order or spacing.
        EXPECT_EQ(body.bytes.toStdString(), std::string(c.json));
        // The turn itself counts as an entry: two earlier messages give 3, an empty history gives
        // 1.
        EXPECT_EQ(body.historyEntries, c.input.history.size() + 1);
    }
}

// The notes go to the console ring, which is shared in diagnostics: a file
// is named and its link only said to be set, and the snapshot rule is told.
TEST(TurnBody, NotesNameFilesWithoutTheirLinks)
{
    TurnBodyInput input;
    input.text = QStringLiteral("See");
    // An id together with a snapshot is what makes the builder drop the snapshot and leave a note
    // about it.
    input.conversationId = QStringLiteral("c-1");
    input.screenSnapshot = snapshot();
    // The first file is uploaded and has a link, the second is pending without one, so two are
    // received and one is sent.
    input.attachments
        = QList<Attachment> { file("a", UploadStatus::success, QStringLiteral("https://files.test/a?sig=1")),
              file("b", UploadStatus::pending, std::nullopt) };
    const TurnBody body = buildTurnBody(input);
    const QStringList expected {
        QStringLiteral("[SnapshotDebug] ChatService: Dropping screenSnapshot — conversation already has id c-1 "
                       "(locked-snapshot contract)"),
        QStringLiteral("[ChatService] Received 2 attachment(s):"),
        QStringLiteral("[ChatService]   \"a.pdf\" status=success, url=<set>, isUploaded=true"),
        QStringLiteral("[ChatService]   \"b.pdf\" status=pending, url=null, isUploaded=false"),
        QStringLiteral("[ChatService] 1 uploaded attachment(s) will be sent"),
    };
    // Joined into one text, so a missing, extra or reordered note fails too, and the failure
    // prints the whole list.
    EXPECT_EQ(body.notes.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // Runs even when the comparison above has failed: a reworded note that carries the link's
    // query part is still reported.
    for (const QString &note : body.notes)
        EXPECT_FALSE(note.contains(QStringLiteral("sig="))) << note.toStdString();
}
