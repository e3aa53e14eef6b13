/*
 * Checks that an id is percent-encoded into one path segment, and refused when it is empty or a
 * dot segment that would change the path.
 */
#include "utils/path_segment.h"

#include <gtest/gtest.h>

// An id from a reply stands as one segment of a location or request path,
// or not at all.
TEST(PathSegment, OneEncodedSegmentOrNone)
{
    const struct
    {
        QString id;
        std::optional<QString> location;
    } cases[] = {
        { QStringLiteral("n1"), QStringLiteral("/notes/n1") },
        { QStringLiteral("a/b?c#d"), QStringLiteral("/notes/a%2Fb%3Fc%23d") },
        { QStringLiteral("café 1"), QStringLiteral("/notes/caf%C3%A9%201") },
        { QStringLiteral("..."), QStringLiteral("/notes/...") },
        { QString(), std::nullopt },
        { QStringLiteral("."), std::nullopt },
        { QStringLiteral(".."), std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(pathsegment::location(QStringLiteral("/notes"), c.id), c.location);
        // Encoding must be reversible; a refused id has no encoded form to dereference, hence the
        // guard.
        if (c.location)
            EXPECT_EQ(pathsegment::decode(*pathsegment::encode(c.id)), c.id);
    }
    // The suffix is appended as it stands, so its slash survives while the id's space becomes %20.
    EXPECT_EQ(pathsegment::location(QStringLiteral("/contacts"), QStringLiteral("c 1"), QStringLiteral("/edit")),
        QStringLiteral("/contacts/c%201/edit"));
}
