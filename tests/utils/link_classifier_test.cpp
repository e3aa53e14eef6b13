/*
 * Checks how a link's text is sorted into an app entity, a file type or an external link, and when
 * a URL counts as signed and expiring. Entity prefixes are tried first, then the file extension,
 * and last the path's final segment, which counts only if the URL is signed. Whatever falls
 * through equals the default classification.
 */
#include "utils/link_classifier.h"

#include <gtest/gtest.h>

namespace {

using K = LinkKind;

// An entity carries an id and neither a file name nor an extension.
LinkClassification entity(K kind, const char *id)
{
    return { kind, QString::fromUtf8(id), std::nullopt, std::nullopt };
}

// A null name means that no file name is expected, as for signed URLs whose last segment is merely
// a type word.
LinkClassification file(K kind, const char *name, const char *extension)
{
    return { kind, std::nullopt, name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt,
        QString::fromUtf8(extension) };
}

const LinkClassification external {};

TEST(ClassifyLink, EntityFileSignedAndExternalLinks)
{
    struct Case
    {
        const char *text;
        LinkClassification expected;
    };
    // The id is the segment after the prefix, cut at a slash, query or fragment:
    // "/tasks/abc123?tab=steps" gives "abc123". It is not percent-decoded, so "%20" counts as an
    // id while a real space is blank and ends in external. Extensions are lower-cased, but the
    // name keeps its case: "Photo.JPG" gives "jpg". For "/download/PDF/?exp=1&uid=u" the trailing
    // slash and the case are ignored; without a signature the same path is external.
    const Case cases[] = {
        { "/tasks/abc123?tab=steps", entity(K::Task, "abc123") },
        { "  /goals/g1  ", entity(K::Goal, "g1") },
        { "/team/member/42/", entity(K::TeamMember, "42") },
        { "/calendar/ev9#x", entity(K::CalendarEvent, "ev9") },
        { "/input-streams/s 7/edit", entity(K::InputStream, "s 7") },
        { "/broadcast/b1", entity(K::Broadcast, "b1") },
        // The prefix wins over the extension.
        { "/reports/summary.pdf", entity(K::Report, "summary.pdf") },
        // An empty id ends the classification: no file test follows.
        { "/tasks/", external },
        { "/tasks/?x=1", external },
        { "/tasks/%20/x.png", entity(K::Task, "%20") },
        { "/tasks/ /x.png", external },
        // Prefixes are exact: no leading slash, other case or plural.
        { "tasks/abc", external },
        { "/Tasks/abc", external },
        { "/broadcasts/b1", external },
        { "https://cdn.example.com/files/Photo.JPG?w=200", file(K::Image, "Photo.JPG", "jpg") },
        { "clip.MOV", file(K::Video, "clip.MOV", "mov") },
        { "https://x.example.com/sheets/q3.csv#gid=0", file(K::Spreadsheet, "q3.csv", "csv") },
        { "https://x.example.com/notes/readme.md", file(K::Doc, "readme.md", "md") },
        // The last dot lies before the last slash: no extension.
        { "https://x.example.com/archive.old/readme", external },
        { "https://x.example.com/file.", external },
        { "https://x.example.com/setup.exe", external },
        { "https://x.example.com/", external },
        { "https://files.example.com/download/pdf?sig=abc", file(K::Pdf, nullptr, "pdf") },
        { "https://files.example.com/download/PDF/?exp=1&uid=u", file(K::Pdf, nullptr, "pdf") },
        { "https://files.example.com/download/pdf?exp=1", external },
        { "https://files.example.com/download/pdf", external },
        { "https://files.example.com/?sig=abc", external },
        { "   ", external },
        { "", external },
        { "http://[broken", external },
    };
    for (const auto &c : cases) {
        const LinkClassification actual = classifyLink(QString::fromUtf8(c.text));
        // Prints the kind by name on a mismatch.
        EXPECT_EQ(actual, c.expected) << c.text << " gave " << link_kind::debugName(actual.kind).toStdString();
    }
}

TEST(IsSignedExpiringUrl, NeedsASignatureOrAnExpiryWithItsOwner)
{
    struct Case
    {
        const char *text;
        bool expected;
    };
    // The presence of sig is enough, even without a value. An exp counts only together with uid.
    // Parameter names must match exactly, a fragment is not a query, and a URL that does not parse
    // is not signed.
    const Case cases[] = {
        { "https://a.example.com/f?sig=1", true },
        { "https://a.example.com/f?sig", true },
        { "https://a.example.com/f?exp=9&uid=u", true },
        { "https://a.example.com/f?exp=9", false },
        { "https://a.example.com/f?uid=u", false },
        { "https://a.example.com/f?signature=1", false },
        { "https://a.example.com/f#sig=1", false },
        { "http://[broken?sig=1", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isSignedExpiringUrl(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(link_kind::debugName(K::InputStream), "LinkKind.inputStream");
    EXPECT_EQ(link_kind::debugName(K::External), "LinkKind.external");
}

} // namespace
