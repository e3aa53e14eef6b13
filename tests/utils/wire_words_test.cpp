/*
 * Checks the tables that tie enum values to the words used on the wire, both through the wire
 * functions that take a table and through the shorter calls that find it by the enum's WireEnum
 * specialization. One table has a row with a separate debug name and a value with no row, the
 * other holds capitals for reads that ignore case.
 */
#include "models/wire_enum.h"
#include "utils/wire_words.h"

#include <gtest/gtest.h>

namespace {

// The value missing has no row in kSizes, so it exercises the fallbacks.
enum class Size { small, extraLarge, missing };

constexpr std::array kSizes { WireWord { Size::small, "small" },
    WireWord { Size::extraLarge, "extra_large", "extraLarge" } };

} // namespace

// A specialization cannot be placed in the unnamed namespace, and it must come before the first
// call that needs it, here toWire(c.value).
template<> struct WireEnum<Size>
{
    static constexpr const char *name = "Size";
    static constexpr std::array words = kSizes;
};

// A row's own name serves debug output only: the wire reads and writes the
// word, and a row without a name shows its word.
TEST(WireWords, NamesServeDebugOutputOnly)
{
    struct Case
    {
        Size value;
        const char *word;
        const char *name;
        const char *debug;
    };
    const Case cases[] = {
        { Size::small, "small", "small", "Size.small" },
        { Size::extraLarge, "extra_large", "extraLarge", "Size.extraLarge" },
        { Size::missing, "", "", "Size." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.debug);
        EXPECT_EQ(wire::wordOf(kSizes, c.value), QLatin1String(c.word));
        EXPECT_EQ(toWire(c.value), QLatin1String(c.word));
        EXPECT_EQ(wire::nameOf(kSizes, c.value), QLatin1String(c.name));
        EXPECT_EQ(wire::debugName("Size", kSizes, c.value), QLatin1String(c.debug));
        EXPECT_EQ(debugName(c.value), QLatin1String(c.debug));
    }
    // The last argument replaces the empty text otherwise given for a value without a row.
    EXPECT_EQ(wire::nameOf(kSizes, Size::missing, "none"), QStringLiteral("none"));
    EXPECT_EQ(wire::debugName("Size", kSizes, Size::missing, "none"), QStringLiteral("Size.none"));

    EXPECT_EQ(wire::valueOf(kSizes, QStringLiteral("extra_large")), Size::extraLarge);
    // The debug name extraLarge is not accepted as input; only the word extra_large is.
    EXPECT_EQ(wire::valueOf(kSizes, QStringLiteral("extraLarge")), std::nullopt);
}

// Words that arrive in any case meet a table of capitals: the text is raised
// before the exact comparison, and nothing stays nothing.
TEST(WireWords, UpperCasedReadsMatchInAnyCase)
{
    enum class Phase { queued, running };
    constexpr std::array phases { WireWord { Phase::queued, "QUEUED" }, WireWord { Phase::running, "RUNNING" } };
    struct Case
    {
        std::optional<QString> text;
        std::optional<Phase> read;
    };
    const Case cases[] = {
        { QStringLiteral("QUEUED"), Phase::queued },
        { QStringLiteral("running"), Phase::running },
        { QStringLiteral("RunNing"), Phase::running },
        { QStringLiteral(" running"), std::nullopt },
        { QStringLiteral("stopped"), std::nullopt },
        { QString(), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(wire::valueOfUpper(phases, c.text), c.read);
    }
    // Plain valueOf does not raise the text, so running misses the row RUNNING that valueOfUpper
    // finds.
    EXPECT_EQ(wire::valueOf(phases, QStringLiteral("running")), std::nullopt);
}
