// The address book pages' rules: initials, the countdown to a special day,
// the social profile's platform and colour, and the form's checks.
#include "pages/competitors/competitor_pieces.h"
#include "pages/contacts/contact_rows.h"
#include "pages/contacts/contact_rules.h"
#include "pages/supporter/supporter_parts.h"
#include "pages/supporter/supporter_rules.h"
#include "utils/display_initials.h"

#include <functional>
#include <gtest/gtest.h>

using namespace contactrules;

TEST(ContactRules, InitialsTakeTheFirstAndLastWord)
{
    const struct
    {
        const char *name;
        const char *initials;
    } cases[] = { { "", "" }, { "   ", "" }, { "mira", "M" }, { "  ada lovelace ", "AL" }, { "Jean Luc Picard", "JP" },
        { "ünal  öz", "ÜÖ" } };
    for (const auto &c : cases)
        EXPECT_EQ(initials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

// Every avatar's initials come from one function: a letter is a whole
// grapheme, so an emoji or a letter with its combining mark is never cut.
TEST(ContactRules, EveryAvatarKeepsWholeGraphemesByItsOwnWordRule)
{
    const QString rocket = QString::fromUtf8("\xF0\x9F\x9A\x80"); // one surrogate pair
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // joined
    const QString eAcute = QString::fromUtf8("e\xCC\x81"); // e + combining acute
    const QString upperEAcute = QString::fromUtf8("E\xCC\x81");
    const struct
    {
        const char *what;
        QString name;
        // The signed-in user's avatar (no e-mail), a contact, a competitor,
        // a supporter (the first two words, letter case kept), and the
        // single-letter avatars of a supporter, a contact row, a team member,
        // a broadcast and a task card's assignee.
        QString user, contact, competitor, supporter, letter;
    } cases[] = {
        { "plain name", "ada b lovelace", "AL", "AL", "AL", "ab", "A" },
        { "one word", "mira", "M", "M", "M", "m", "M" },
        { "emoji first", rocket + "ride club", rocket + "C", rocket + "C", rocket + "C", rocket + "c", rocket },
        { "joined emoji", family + " home", family + "H", family + "H", family + "H", family + "h", family },
        { "combining mark", eAcute + "mile zola", upperEAcute + "Z", upperEAcute + "Z", upperEAcute + "Z", eAcute + "z",
            upperEAcute },
        { "empty", "", "?", "", "?", "", "?" },
        { "blanks only", "   ", "?", "", "?", "", "?" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DisplayInitials::userInitials(c.name, {}), c.user);
        EXPECT_EQ(contactrules::initials(c.name), c.contact);
        EXPECT_EQ(competitorpieces::initials(c.name), c.competitor);
        EXPECT_EQ(supporterrules::pairInitials(c.name), c.supporter);
        EXPECT_EQ(supporterparts::letter(c.name), c.letter);
        EXPECT_EQ(contactrows::leadingLetter(c.name), c.letter);
        EXPECT_EQ(DisplayInitials::initials(c.name, DisplayInitials::InitialsRule::firstLetter(QStringLiteral("?"))),
            c.letter);
    }
}

TEST(ContactRules, CountdownCountsCalendarDaysToTheNextOccurrence)
{
    const QDate today(2026, 3, 5);
    const struct
    {
        QDate date;
        int days;
        const char *text; // nullptr: no badge
        bool near;
    } cases[] = {
        { QDate(2024, 3, 5), 0, "Today!", true },
        { QDate(1990, 3, 6), 1, "Tomorrow", true },
        { QDate(2000, 3, 12), 7, "In 7 days", true },
        { QDate(2000, 3, 13), 8, "In 8 days", false },
        { QDate(2000, 4, 4), 30, "In 30 days", false },
        { QDate(2000, 4, 5), 31, nullptr, false },
        // Already past this year: next year's.
        { QDate(2000, 3, 4), 364, nullptr, false },
    };
    for (const auto &c : cases) {
        const int days = daysUntilNextOccurrence(c.date, today);
        EXPECT_EQ(days, c.days) << c.date.toString().toStdString();
        EXPECT_EQ(countdownText(days), c.text ? std::optional<QString>(QString::fromLatin1(c.text)) : std::nullopt);
        if (c.text)
            EXPECT_EQ(countdownIsNear(days), c.near) << c.days;
    }
    // A leap-day birthday in a year without one counts to 1 March.
    EXPECT_EQ(daysUntilNextOccurrence(QDate(2000, 2, 29), QDate(2026, 2, 27)), 2);
    EXPECT_EQ(daysUntilNextOccurrence(QDate(2000, 2, 29), QDate(2028, 2, 27)), 2);
    EXPECT_EQ(daysUntilNextOccurrence(QDate(2000, 2, 29), QDate(2027, 3, 2)), 364);
}

TEST(ContactRules, SocialGlyphAndColourAreDecidedApart)
{
    const struct
    {
        const char *label;
        const char *platform; // nullptr: the generic link glyph
        std::optional<QRgb> colour; // none: the secondary text colour
    } cases[] = {
        { "LinkedIn", "linkedin", 0xFF0A66C2 },
        { "My X", "x", 0xFF1DA1F2 },
        { "Twitter", "x", 0xFF1DA1F2 },
        { "x.com/mira", "x", 0xFF1DA1F2 },
        { "Xing", nullptr, 0xFF1DA1F2 },
        { "Mastodon", nullptr, std::nullopt },
        { "", nullptr, std::nullopt },
        { "GitHub", "github", 0xFF333333 },
        { "Telegram", "telegram", std::nullopt },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(socialPlatform(QString::fromLatin1(c.label)),
            c.platform ? std::optional<QString>(QString::fromLatin1(c.platform)) : std::nullopt)
            << c.label;
        const std::optional<QColor> colour = socialColor(QString::fromLatin1(c.label));
        EXPECT_EQ(colour.has_value(), c.colour.has_value()) << c.label;
        if (colour && c.colour)
            EXPECT_EQ(colour->rgba(), *c.colour) << c.label;
    }
}

TEST(ContactRules, FormChecksAndTags)
{
    EXPECT_EQ(requiredProblem("  ", "Name is required"), "Name is required");
    EXPECT_EQ(requiredProblem(" Mira ", "Name is required"), std::nullopt);
    const struct
    {
        const char *email;
        bool ok;
    } emails[] = { { "", true }, { "  mira@fresh.test  ", true }, { "mira@fresh", false }, { "   ", false },
        { "a@b@c.d", false } };
    for (const auto &e : emails)
        EXPECT_EQ(emailProblem(QString::fromLatin1(e.email)).has_value(), !e.ok) << e.email;
    EXPECT_EQ(tagsFrom(" ,work , , client,,"), (QStringList { "work", "client" }));
    EXPECT_TRUE(tagsFrom("").isEmpty());
    EXPECT_EQ(addressLine(QJsonObject { { "city", "Port Aven" }, { "state", "" }, { "country", "Velmora" } }),
        "Port Aven, Velmora");
}

// A contact's row is built again exactly when something it shows changed:
// a print that missed a field would leave a stale name or e-mail on screen.
TEST(ContactRules, TheRowPrintChangesWithWhatTheRowShows)
{
    Contact base;
    base.id = QStringLiteral("c-1");
    base.name = QStringLiteral("Rosa Costa");
    base.title = QStringLiteral("Chair");
    base.organization = QStringLiteral("Market Board");
    base.email = QStringLiteral("rosa@example.test");
    base.phone = QStringLiteral("7700 100001");
    base.type = ContactType::PRIVATE;
    base.tags = { QStringLiteral("ward-4") };
    const struct
    {
        const char *what;
        std::function<void(Contact &)> change;
        bool shown;
    } cases[] = {
        { "name", [](Contact &c) { c.name = QStringLiteral("Rosa Costa 2"); }, true },
        { "title", [](Contact &c) { c.title = QStringLiteral("Treasurer"); }, true },
        { "organization", [](Contact &c) { c.organization = QStringLiteral("Food Bank"); }, true },
        { "e-mail", [](Contact &c) { c.email = QStringLiteral("costa@example.test"); }, true },
        { "e-mail gone", [](Contact &c) { c.email.reset(); }, true },
        { "phone", [](Contact &c) { c.phone = QStringLiteral("7700 100002"); }, true },
        { "visibility", [](Contact &c) { c.type = ContactType::PUBLIC; }, true },
        { "tags (not shown)", [](Contact &c) { c.tags = { QStringLiteral("volunteer") }; }, false },
    };
    const QByteArray before = contactrows::contactRowPrint(base);
    for (const auto &c : cases) {
        Contact changed = base;
        c.change(changed);
        EXPECT_EQ(contactrows::contactRowPrint(changed) != before, c.shown) << c.what;
    }
}
