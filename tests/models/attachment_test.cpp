/*
 * Exercises the attachment record along its two ways in: parsed from service JSON, where it counts
 * as already uploaded, and staged from a local file, where the upload is still to come. copyWith
 * then moves a staged attachment through its upload, and toJson writes the wire keys without the
 * local path or upload state. The remaining tests cover the values derived from a record or a file
 * name, such as the size label, the extension and the generated id.
 */
#include "models/attachment.h"
#include "record_test_support.h"
#include "utils/json_reader.h"

#include <gtest/gtest.h>

TEST(Attachment, RoundTripsItsJson)
{
    // The three texts cover the main keys, the alias keys and an empty object, so that defaults
    // also have to survive being written and read again.
    for (const char *text :
        {
            R"({"id":"f1","url":"https://x/f1","fileName":"a.png","fileType":"IMAGE","mimeType":"image/png","size":2048})",
            R"({"name":"brief.pdf","contentType":"application/pdf"})",
            R"({})",
        })
        expectRoundTrip<Attachment>(text);
}

TEST(Attachment, ReadsAliasesAndDefaults)
{
    const Attachment a = Attachment::fromJson(jsonObject(R"({"name":"brief.pdf","contentType":"application/pdf"})"));
    EXPECT_EQ(a.fileName, "brief.pdf");
    EXPECT_EQ(a.mimeType, "application/pdf");
    EXPECT_EQ(a.fileType, AttachmentFileType::DOCUMENT);
    EXPECT_EQ(a.size, 0);
    EXPECT_EQ(a.id, "");
    EXPECT_EQ(a.url, std::nullopt);
    // A parsed attachment already lives on the service, so it starts as success at 100, while one
    // made by fromLocalFile starts as pending at 0.
    EXPECT_EQ(a.uploadStatus, UploadStatus::success);
    EXPECT_EQ(a.uploadProgress, 100);

    // The camelCase key wins over its alias; null counts as missing.
    const Attachment both = Attachment::fromJson(
        jsonObject(R"({"fileName":"x.txt","name":"y.txt","mimeType":null,"contentType":"text/plain"})"));
    EXPECT_EQ(both.fileName, "x.txt");
    EXPECT_EQ(both.mimeType, "text/plain");

    const Attachment bare = Attachment::fromJson(jsonObject(R"({"mimeType":"image/png"})"));
    EXPECT_EQ(bare.fileType, AttachmentFileType::DOCUMENT) << "the type is never guessed from the MIME type";
    // The octet-stream default belongs to parsing. A local file given no MIME type keeps an empty
    // one, as the written "mimeType":"" further down shows.
    EXPECT_EQ(Attachment::fromJson({}).mimeType, "application/octet-stream");
}

TEST(Attachment, RefusesWrongTypes)
{
    for (const char *text : { R"({"size":12.5})", R"({"size":"12"})", R"({"id":5})", R"({"url":true})", R"({"name":3})",
             R"({"fileType":1})", R"({"contentType":[]})" })
        EXPECT_THROW(Attachment::fromJson(jsonObject(text)), JsonShapeError) << text;
    // The size must be a whole number, not one written without a point: 12.0 is accepted as 12,
    // while 12.5 and the text "12" are refused.
    EXPECT_EQ(Attachment::fromJson(jsonObject(R"({"size":12.0})")).size, 12);
}

TEST(Attachment, TheKeyInUseDecidesAndTheUploadStateStaysLocal)
{
    // The first present key is the one read, and its type is checked; the
    // alias is never a fallback for a wrong type.
    for (const char *text : { R"({"fileName":3,"name":"a.txt"})", R"({"mimeType":1,"contentType":"text/plain"})" })
        EXPECT_THROW(Attachment::fromJson(jsonObject(text)), JsonShapeError) << text;
    EXPECT_EQ(Attachment::fromJson(jsonObject(R"({"fileName":null,"name":"a.txt"})")).fileName, "a.txt");

    // A written attachment carries none of its local state, whatever it is.
    Attachment failed = Attachment::fromLocalFile({ .fileName = "a", .id = "l", .localPath = "/a", .size = 1 });
    // The local state is set to a failed upload at 40 percent to give toJson something it could
    // leak into the output.
    failed = failed.copyWith({ .errorMessage = "offline", .uploadProgress = 40, .uploadStatus = UploadStatus::error });
    // A missing url is written as an explicit null, not left out. The keys are in alphabetical
    // order because QJsonObject sorts them.
    EXPECT_EQ(compact(failed.toJson()),
        R"({"fileName":"a","fileType":"DOCUMENT","id":"l","mimeType":"","size":1,"url":null})");
}

TEST(Attachment, FileTypeFromJsonAndMime)
{
    EXPECT_EQ(attachmentFileTypeFromJson(QStringLiteral("image")), AttachmentFileType::IMAGE);
    EXPECT_EQ(attachmentFileTypeFromJson(QStringLiteral("Audio")), AttachmentFileType::AUDIO);
    EXPECT_EQ(attachmentFileTypeFromJson(QStringLiteral("pdf")), AttachmentFileType::DOCUMENT);
    // The whole word has to match: neither the shortened "imag" nor the longer "VIDEOS" is taken
    // for its neighbour.
    EXPECT_EQ(attachmentFileTypeFromJson(QStringLiteral("imag")), AttachmentFileType::DOCUMENT);
    EXPECT_EQ(attachmentFileTypeFromJson(QStringLiteral("VIDEOS")), AttachmentFileType::DOCUMENT);
    // Upper-cased in full beyond ASCII: a dotless "ı" is an "I".
    EXPECT_EQ(attachmentFileTypeFromJson(QStringLiteral("ımage")), AttachmentFileType::IMAGE);
    EXPECT_EQ(attachmentFileTypeFromJson(std::nullopt), AttachmentFileType::DOCUMENT);

    struct Case
    {
        const char *mime;
        AttachmentFileType expected;
    };
    // MIME types are compared with their case, unlike the file type words above, so "Image/PNG"
    // ends as DOCUMENT while "image/png" is an IMAGE.
    for (const Case &c :
        { Case { "video/mp4", AttachmentFileType::VIDEO }, Case { "image/png", AttachmentFileType::IMAGE },
            Case { "audio/mpeg", AttachmentFileType::AUDIO }, Case { "Image/PNG", AttachmentFileType::DOCUMENT },
            Case { "application/octet-stream", AttachmentFileType::DOCUMENT } }) {
        const Attachment a = Attachment::fromLocalFile(
            { .fileName = "f", .id = "l1", .localPath = "/tmp/f", .mimeType = c.mime, .size = 9 });
        EXPECT_EQ(a.fileType, c.expected) << c.mime;
        EXPECT_EQ(a.uploadStatus, UploadStatus::pending);
        EXPECT_EQ(a.uploadProgress, 0);
        EXPECT_EQ(a.url, std::nullopt);
        EXPECT_EQ(a.localPath, "/tmp/f");
    }
}

TEST(Attachment, StagedAttachmentWritesOnlyWireKeys)
{
    const Attachment staged = Attachment::fromLocalFile(
        { .fileName = "a.png", .id = "a.png-1-0", .localPath = "/home/u/a.png", .mimeType = "image/png", .size = 10 });
    const QJsonObject json = staged.toJson();
    EXPECT_EQ(compact(json),
        R"({"fileName":"a.png","fileType":"IMAGE","id":"a.png-1-0","mimeType":"image/png","size":10,"url":null})");
}

TEST(Attachment, FormattedSizeAndExtension)
{
    struct SizeCase
    {
        qint64 size;
        const char *label;
    };
    // The unit is chosen from the byte count before rounding. 1048575 is one byte short of a
    // megabyte, so it stays in KB, and 1023.999 then rounds to "1024.0 KB". 26214400 / 1048576
    // gives exactly 25.0 MB.
    for (const SizeCase &c :
        { SizeCase { 0, "0 B" }, SizeCase { 1023, "1023 B" }, SizeCase { 1024, "1.0 KB" }, SizeCase { 1536, "1.5 KB" },
            SizeCase { 1048575, "1024.0 KB" }, SizeCase { 1048576, "1.0 MB" }, SizeCase { 26214400, "25.0 MB" } }) {
        Attachment a;
        a.size = c.size;
        EXPECT_EQ(a.formattedSize(), c.label) << c.size;
    }
    struct NameCase
    {
        const char *name;
        const char *extension;
    };
    // The extension is what follows the last dot, in small letters. A leading dot counts too, so
    // ".env" gives "env", and a name with no dot or with nothing after it gives an empty text.
    for (const NameCase &c : { NameCase { "Report.Final.PDF", "pdf" }, NameCase { "README", "" },
             NameCase { ".env", "env" }, NameCase { "notes.", "" } }) {
        Attachment a;
        a.fileName = c.name;
        EXPECT_EQ(a.extension(), c.extension) << c.name;
    }
}

TEST(Attachment, GenerateIdUsesMillisecondsAndTheMicrosecondPart)
{
    using namespace std::chrono;
    const system_clock::time_point at { microseconds(1'700'000'000'123'456LL) };
    // The time splits into 1700000000123 whole milliseconds and 456 microseconds left over, and
    // the rest is written multiplied by a thousand, as 456000.
    EXPECT_EQ(Attachment::generateId("a.png", at), "a.png-1700000000123-456000");
    const system_clock::time_point whole { microseconds(1'700'000'000'123'000LL) };
    // With nothing left over the last part is a plain 0, without padding.
    EXPECT_EQ(Attachment::generateId("x", whole), "x-1700000000123-0");
    // Without a time argument the number can't be known in advance, so only the start is compared.
    EXPECT_TRUE(Attachment::generateId("p").startsWith("p-"));
}

TEST(Attachment, CopyWithReplacesOnlyWhatIsGiven)
{
    Attachment a = Attachment::fromLocalFile(
        { .fileName = "p.heic", .id = "l", .localPath = "/p", .mimeType = "image/heic", .size = 5 });
    // Designated initialisers must follow the declaration order of the fields, so a new field has
    // to be placed accordingly here too.
    const Attachment uploaded = a.copyWith({ .id = "srv1",
        .mimeType = "image/jpeg",
        .uploadProgress = 100,
        .uploadStatus = UploadStatus::success,
        .url = "https://x/1" });
    EXPECT_EQ(uploaded.id, "srv1");
    EXPECT_EQ(uploaded.url, "https://x/1");
    EXPECT_EQ(uploaded.mimeType, "image/jpeg");
    EXPECT_EQ(uploaded.fileType, AttachmentFileType::IMAGE) << "the file type stays with a new MIME type";
    EXPECT_EQ(uploaded.fileName, "p.heic");
    EXPECT_EQ(uploaded.localPath, "/p");
    // An empty set of changes gives an equal copy, so a field left out means "keep", not "clear".
    EXPECT_EQ(uploaded.copyWith({}), uploaded);
}

TEST(Attachment, UploadStatusWordsForLogLines)
{
    struct Case
    {
        UploadStatus status;
        const char *word;
    };
    for (const Case &c : { Case { UploadStatus::pending, "pending" }, Case { UploadStatus::uploading, "uploading" },
             Case { UploadStatus::success, "success" }, Case { UploadStatus::error, "error" } })
        EXPECT_EQ(uploadStatusWord(c.status), c.word);
}
