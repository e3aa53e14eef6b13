// The value rules of the review layouts: money and its changes, the e-mail
// numbers, the channel mix in the service's order, and the names and
// addresses a post's downloads may use.
#include "config/env_config.h"
#include "services/http/request_decorator.h"
#include "services/pending_actions/review_downloads.h"
#include "services/pending_actions/review_values.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reviewvalues;

namespace {
// The true minus sign, not the keyboard hyphen. Percentage changes use it, while a negative budget
// keeps the plain hyphen, as in "$-3.25/day".
const QString kMinus = QString(QChar(0x2212));
}

TEST(ReviewMoney, BudgetsReadAsMoneyWhateverTheirSize)
{
    // USD is recognised in either case, and EUR amounts appear without any symbol. Cents show only
    // when needed: 12.5 gives "$12.50" and 12.0004 gives "$12", but 19.999 rounds up and keeps its
    // zeros as "$20.00".
    const struct
    {
        // Held as a JSON value because a budget may arrive as a number, as text, or as something
        // unusable.
        QJsonValue amount;
        const char *currency;
        const char *shown;
    } cases[] = {
        { 1500, "USD", "$1,500/day" },
        { 12.5, "USD", "$12.50/day" },
        { 12.0004, "usd", "$12/day" },
        { 80, "EUR", "80/day" },
        { -3.25, "USD", "$-3.25/day" },
        { QStringLiteral("19.999"), "USD", "$20.00/day" }, // hundredths carry into the whole
        { 19.99, "USD", "$19.99/day" }, // not 19.989999999999998
        { 12.125, "USD", "$12.13/day" }, // an exact half rounds away from zero
        { 1234567, "USD", "$1,234,567/day" },
        { 999, "USD", "$999/day" },
        { QStringLiteral("abc"), "USD", "$0/day" },
        { QStringLiteral("inf"), "USD", "$0/day" },
        { QStringLiteral("nan"), "USD", "$0/day" },
        { QJsonObject {}, "USD", "$0/day" },
        { QJsonValue(), "USD", "$0/day" },
    };
    // Two steps are tested together: amount turns the JSON value into a number, with zero for
    // whatever it can't use, and formatBudget writes it out. Qt reads "inf" and "nan" as valid
    // doubles, so a successful conversion alone would not be enough to reject them.
    for (const auto &c : cases)
        EXPECT_EQ(formatBudget(QString::fromLatin1(c.currency), amount(c.amount)), QString::fromLatin1(c.shown))
            << c.shown;

    // A finite amount far past any integer type is grouped digit by digit.
    const QString huge = formatBudget(QStringLiteral("USD"), amount(QStringLiteral("1e20")));
    // 1e20 has 21 digits and is larger than an unsigned 64-bit integer can hold.
    EXPECT_EQ(huge, QStringLiteral("$100,000,000,000,000,000,000/day"));
    const QString vast = formatBudget(QStringLiteral("USD"), 1e300);
    // 1e300 has 301 digits and takes 100 commas; with the dollar sign and "/day" that makes 406
    // characters.
    EXPECT_TRUE(
        vast.startsWith(QStringLiteral("$1,000,000,")) && vast.endsWith(QStringLiteral("/day")) && vast.size() > 400)
        << vast.toStdString();
}

TEST(ReviewMoney, ChangesSayTheirSizeAndDirection)
{
    // The percentage is measured against the current budget: 50 to 75 is 25 on 50, so 50%. From
    // zero there is no percentage, so the shift shows the money itself and the delta says "New".
    // An unchanged budget is "+0%" as a shift but "No change" as a delta.
    const struct
    {
        double current, proposed;
        QString shift;
        QString delta;
        // The sign of the change as 1, 0 or -1, checked on shiftChange alone.
        int direction;
    } cases[] = {
        { 50, 75, QStringLiteral("+50%"), QStringLiteral("+50%"), 1 },
        { 40, 30, kMinus + QStringLiteral("25%"), kMinus + QStringLiteral("25%"), -1 },
        { 40, 40, QStringLiteral("+0%"), QStringLiteral("No change"), 0 },
        { 0, 25, QStringLiteral("+$25.00"), QStringLiteral("New"), 1 },
        { 0, 0, QStringLiteral("+$0.00"), QStringLiteral("No change"), 0 },
        { 100, 80, kMinus + QStringLiteral("20%"), kMinus + QStringLiteral("20%"), -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.proposed);
        const Change shift = shiftChange(c.current, c.proposed);
        EXPECT_EQ(shift.text, c.shift);
        EXPECT_EQ(shift.direction, c.direction);
        EXPECT_EQ(adSpendDelta(c.current, c.proposed).text, c.delta);
    }
    // A percentage past any integer type is written out, never cast.
    const QString huge = shiftChange(1, 1e300).text;
    // Going from 1 to 1e300 is a rise of about 1e302 percent, which takes more than three hundred
    // digits to write.
    EXPECT_TRUE(huge.startsWith(QStringLiteral("+1")) && huge.endsWith(u'%') && huge.size() > 300)
        << huge.toStdString();
}

TEST(ReviewMoney, NamesOfAdSetsPlatformsAndRules)
{
    // Without a name the last four digits of the id tell ad sets apart, so 123456789 ends in 6789.
    // The id "abc" adds nothing, and a name wins over any id.
    EXPECT_EQ(adSetName({ { QStringLiteral("adSetId"), QStringLiteral("123456789") } }), QStringLiteral("Ad set 6789"));
    EXPECT_EQ(adSetName({ { QStringLiteral("adSetId"), QStringLiteral("abc") } }), QStringLiteral("Ad set"));
    EXPECT_EQ(adSetName({ { QStringLiteral("adSetName"), QStringLiteral("Lunch") }, { QStringLiteral("adSetId"), 1 } }),
        QStringLiteral("Lunch"));
    EXPECT_EQ(adPlatformLabel(QStringLiteral("linkedin")), QStringLiteral("LinkedIn Ads"));
    // An unknown platform is shown in upper case instead of being hidden, while an empty one stays
    // empty.
    EXPECT_EQ(adPlatformLabel(QStringLiteral("pinterest")), QStringLiteral("PINTEREST"));
    EXPECT_EQ(adPlatformLabel(QString()), QString());

    const QString eighty(80, u'r');
    EXPECT_EQ(truncateRule(eighty), eighty);
    const QString cut = truncateRule(QString(78, u'r') + QStringLiteral("  tail"));
    // The rule is 84 characters long, and the cut lands in the two blanks after the 78 letters.
    // They are removed before the ellipsis is added, which leaves 79 characters.
    EXPECT_EQ(cut, QString(78, u'r') + QChar(0x2026)) << "trailing blanks go before the ellipsis";
}

TEST(ReviewEmailValues, CountsConfidencesAndNames)
{
    // Fractions are dropped, so 3.7 counts as 3, and a number too large for an int stops at the
    // largest one. Unreadable values give no count at all, which stays distinct from a real 0.
    const std::pair<QJsonValue, std::optional<int>> counts[]
        = { { QStringLiteral("3"), 3 }, { 3.7, 3 }, { 1, 1 }, { 0, 0 }, { -2, -2 },
              { QStringLiteral("x"), std::nullopt }, { 1e300, 2147483647 }, { QJsonValue(), std::nullopt } };
    for (const auto &[value, count] : counts)
        EXPECT_EQ(intFromPayload(value), count);

    // Finite values are held between 0 and 1, so 1.5 becomes 1.0 and -1 becomes 0.0. The text
    // "inf" is not pulled down to 1.0 but gives no confidence.
    const std::pair<QJsonValue, std::optional<double>> confidences[]
        = { { 0.874, 0.874 }, { 1.5, 1.0 }, { QStringLiteral("0.5"), 0.5 }, { QStringLiteral("x"), std::nullopt },
              { QStringLiteral("nan"), std::nullopt }, { QStringLiteral("inf"), std::nullopt }, { -1, 0.0 } };
    for (const auto &[value, confidence] : confidences)
        EXPECT_EQ(confidenceFromPayload(value), confidence);

    // Only the first word gets a capital, unlike humanizeSlug, which capitalises each word.
    EXPECT_EQ(humanizeEmailClassification(QStringLiteral("NEEDS_REPLY")), QStringLiteral("Needs reply"));
    EXPECT_EQ(humanizeEmailClassification(QStringLiteral("FOLLOW_UP_NEEDED")), QStringLiteral("Follow up needed"));
    EXPECT_EQ(composeEmailSenderLine(QString(), QStringLiteral("Northwind")), QStringLiteral("Northwind"));
    EXPECT_EQ(composeEmailSenderLine(QStringLiteral("Ines"), QStringLiteral("Northwind")),
        QStringLiteral("Ines at Northwind"));
    EXPECT_EQ(composeEmailSenderLine(QStringLiteral("Ines"), QString()), QStringLiteral("Ines"));
}

TEST(ReviewRecipients, TheChannelMixKeepsTheServicesOrder)
{
    // The raw bytes are passed in because QJsonObject keeps its keys sorted, and reading through
    // it would put email before whatsapp. Counts are cut to whole numbers, so 2.9 is 2. Zeros,
    // nulls and numbers sent as text are left out, and a reply of another shape gives an empty
    // line.
    const struct
    {
        const char *reply;
        const char *mix;
    } cases[] = {
        { R"({"data":{"channelMix":{"whatsapp":12,"email":3,"sms":0}}})", "12 WHATSAPP · 3 EMAIL" },
        { R"({"data":{"channelMix":{"sms":2.9,"email":"4","push":null}}})", "2 SMS" },
        { R"({"data":{"channelMix":[1,2]}})", "" },
        { R"({"data":"x"})", "" },
        { "not json", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(channelMixFromSummary(QByteArray(c.reply)), QString::fromUtf8(c.mix)) << c.reply;
}

TEST(ReviewDownloads, NamesAreOneSafeFileThatNeverReplacesAnother)
{
    // A fixed time makes the fallback name predictable; it is used when nothing usable is left of
    // the given name.
    const qint64 ms = 1700000000000;
    // Only the part after the last slash or backslash counts. Colons, tabs and question marks are
    // removed, and so are dots and blanks at either end. Windows device names are refused with or
    // without an extension, and that check has to come after the trimming: ".con" looks harmless
    // until its dot is gone. CONSOLE merely begins like a device name and is kept.
    const struct
    {
        const char *given;
        const char *saved;
    } names[] = {
        { "a/b/c.png", "c.png" },
        { "..\\..\\x.exe", "x.exe" },
        { "photo:hidden.png", "photohidden.png" }, // no alternate data stream
        { "report. . ", "report" },
        { "..", "file_1700000000000" },
        { ".", "file_1700000000000" },
        { "CON", "file_1700000000000" },
        { "nul.txt", "file_1700000000000" },
        { "", "file_1700000000000" },
        { "tab\there?.png", "tabhere.png" },
        { "CONSOLE.png", "CONSOLE.png" },
        // Never a hidden file.
        { ".env.md", "env.md" },
        { "notes/.hidden.csv", "hidden.csv" },
        { " . .profile", "profile" },
        { "...", "file_1700000000000" },
        { ".con", "file_1700000000000" },
    };
    for (const auto &n : names)
        EXPECT_EQ(reviewdownloads::safeFileName(QString::fromUtf8(n.given), ms), QString::fromLatin1(n.saved))
            << n.given;
    EXPECT_LE(reviewdownloads::safeFileName(QString(300, u'a') + QStringLiteral(".png"), ms).size(), 180);
    // The limit shortens the stem and not the extension, so the file still opens as its own type.
    EXPECT_TRUE(reviewdownloads::safeFileName(QString(300, u'a') + QStringLiteral(".png"), ms).endsWith(".png"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = reviewdownloads::freePath(folder.path(), QStringLiteral("menu.pdf"));
    EXPECT_EQ(first, QDir(folder.path()).filePath(QStringLiteral("menu.pdf")));
    // Opening creates an empty file, and the temporary QFile closes it at the end of the
    // statement. freePath only proposes a name, so without this file the next call would return
    // the same one.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = reviewdownloads::freePath(folder.path(), QStringLiteral("menu.pdf"));
    EXPECT_EQ(second, QDir(folder.path()).filePath(QStringLiteral("menu (1).pdf")));
    QFile(second).open(QIODevice::WriteOnly);
    // Both earlier names now exist, so the count moves on to 2; the number goes before the
    // extension.
    EXPECT_EQ(reviewdownloads::freePath(folder.path(), QStringLiteral("menu.pdf")),
        QDir(folder.path()).filePath(QStringLiteral("menu (2).pdf")));
}

TEST(ReviewDownloads, OnlyWebAndServiceAddressesAreRead)
{
    EXPECT_TRUE(reviewdownloads::downloadUrl(QStringLiteral("https://cdn.example/a.png")));
    // A service path is read from the API host itself: the request does not
    // go through the shared client, which would resolve it.
    const std::optional<QUrl> onService = reviewdownloads::downloadUrl(QStringLiteral("/media/a.png"));
    ASSERT_TRUE(onService);
    EXPECT_EQ(*onService, QUrl(EnvConfig::apiBaseUrl() + QStringLiteral("/media/a.png")));
    EXPECT_TRUE(RequestDecorator::isServiceOrigin(*onService));
    for (const char *address : { "file:///etc/passwd", "//evil.example/x", "\\\\host\\share\\x", "data:text/plain,hi",
             "javascript:alert(1)", "ftp://host/x", "http://", "" })
        EXPECT_FALSE(reviewdownloads::downloadUrl(QString::fromLatin1(address))) << address;
}
