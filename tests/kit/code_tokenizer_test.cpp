#include "async_wait.h"
#include "kit_test_support.h"
#include "platform/core/plugin_files.h"
#include "testing/build_tree_plugins.h"
#include "theme/ui/markdown/code_highlight_plugin.h"
#include "theme/ui/markdown/code_highlighter.h"
#include "theme/ui/markdown/code_tokenizer.h"
#include "theme/ui/markdown/markdown_document.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPluginLoader>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using Range = CodeHighlighter::Range;

// The plugin's own engine, which the view's tokenizers must agree with.
CodeHighlightEngine &pluginEngine()
{
    static QPluginLoader loader(
        pluginFileIn(QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR), CodeHighlighter::kPluginName));
    static std::unique_ptr<CodeHighlightEngine> engine = [] {
        auto *plugin = qobject_cast<CodeHighlightPlugin *>(loader.instance());
        return plugin ? plugin->createEngine(CodeHighlighter::dataDirectory()) : nullptr;
    }();
    if (!engine)
        throw std::runtime_error("the highlighting plugin did not load: " + loader.errorString().toStdString());
    return *engine;
}

// The colour each character shows in, spaces left out: a space shows no
// colour, and the two sides split their ranges differently around them.
QString colourMap(const QString &code, const QList<Range> &ranges)
{
    QList<QRgb> at(code.size(), 0);
    for (const Range &r : ranges)
        for (int i = r.start; i < r.start + r.length && i < code.size(); ++i)
            at[i] = r.color;
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i].isSpace())
            continue;
        out += code[i];
        out += QStringLiteral("%1 ").arg(at[i] & 0xFFFFFF, 0, 16);
    }
    return out;
}

void expectSameAsPlugin(const QString &language, const QString &code)
{
    const std::optional<QList<Range>> ours = codetokens::colour(language, code);
    ASSERT_TRUE(ours) << language.toStdString();
    const QList<Range> theirs = pluginEngine().highlight(language, code).value_or(QList<Range>());
    EXPECT_EQ(colourMap(code, *ours).toStdString(), colourMap(code, theirs).toStdString())
        << "in " << language.toStdString() << ":\n"
        << code.toStdString();
}

using CodeTokens = KitTest;

// The cases where the definitions' rules meet: which rule wins where two
// start at one place, where a rule needs a word's start, what a string that
// never closes does, and what runs on from one line into the next.
TEST_F(CodeTokens, PythonColoursMatchThePlugin)
{
    const QStringList cases = {
        QStringLiteral("def total(items):\n    # sum the open amounts\n    result = 0\n    for item in items:\n"
                       "        if item.open and item.amount > 0:\n            result += item.amount\n"
                       "    return result\n\nprint(total([]))\n"),
        QStringLiteral("print(x) print (x) if(a) not (b) import(c)"),
        QStringLiteral(
            "x = \"abc\"\n\"abc\"\n  'abc'  \n\t\"tab\"\t\n\"a\\\"b\"\n'a\\'b'\n\"\"\n\"a\" \"b\"\n\"a\" # c"),
        QStringLiteral("x = \"a\\\\\" + \"b\"\ny = \"unclosed 1 # c\ne = \"abc\\\ns = 'it\"s' + \"a'b\""),
        QStringLiteral("important from x import y\nfrom_ = 1\nasync await lambda: 0"),
        QStringLiteral("1abc(x) x1(y) 1.5 .5 1. 0x1F 0x1g 0X1F 5L 5u 5U 5int32 7int64 8uL 1e5 1E5 1e+5 3e 1_000"),
        QStringLiteral("12.34.56 1.5e-3j 0xabcL 1.5L v = -1 +2 x.5 1if y"),
        QStringLiteral("\"\"\"doc\nstill doc\nend\"\"\"  x = 2\na = \"\"\"s\ns2\ns3\"\"\"  b\n"),
        QStringLiteral(
            "x = '''q''' # c\n''''''\n  \"\"\"doc\"\"\"\n\"\"\" \"\"\" \"\"\" x\n'''a\n'''\nu\"\"\"a\"\"\" + 1"),
        QStringLiteral("f\"x{y}\" rb\"\\d\" caf\u00e9x(1) \u00e9t\u00e9 = \"\u00e7a\" # \u2713 done"),
        QStringLiteral("abc  (x) a.b(c) _x(1) __init__(self) a.print(1) print_x(1)\n\n\n"),
        QStringLiteral("class A(B):\n    @property\n    def v(self) -> int:\n        return self._v  # TODO"),
    };
    for (const QString &code : cases)
        expectSameAsPlugin(QStringLiteral("python"), code);
}

// Code made of the pieces the rules turn on, in random order from a fixed
// seed: what the cases above do not think of.
TEST_F(CodeTokens, ShuffledPythonPiecesMatchThePlugin)
{
    const QStringList pieces = { QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("'''"),
        QStringLiteral("\"\"\""), QStringLiteral("#"), QStringLiteral("\\"), QStringLiteral("("), QStringLiteral(" "),
        QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\n"), QStringLiteral("1"), QStringLiteral("0x1f"),
        QStringLiteral("1.5e-3"), QStringLiteral("."), QStringLiteral("e"), QStringLiteral("u"), QStringLiteral("L"),
        QStringLiteral("int8"), QStringLiteral("if"), QStringLiteral("print"), QStringLiteral("import"),
        QStringLiteral("abc"), QStringLiteral("_x"), QStringLiteral("="), QStringLiteral("\u00e9"), QStringLiteral("-"),
        QStringLiteral("\v"), QStringLiteral("0x"), QStringLiteral("\U0001F600"), QStringLiteral("from") };
    QRandomGenerator random(20261231);
    for (int n = 0; n < 1500; ++n) {
        QString code;
        const int count = 1 + int(random.bounded(24));
        for (int k = 0; k < count; ++k)
            code += pieces[random.bounded(int(pieces.size()))];
        expectSameAsPlugin(QStringLiteral("python"), code);
        if (HasFailure())
            return; // the first difference says it; the rest repeat it
    }
}

// Other languages, and code whose line ends the plugin reads otherwise, are
// left to the plugin; such code still takes its colours, from its thread.
TEST_F(CodeTokens, WhatItDoesNotTokenizeGoesToThePlugin)
{
    for (const QString &language : { QStringLiteral("python"), QStringLiteral(" Py ") })
        EXPECT_TRUE(codetokens::colour(language, QStringLiteral("x = 1")));
    for (const QString &language : { QStringLiteral("cpp"), QStringLiteral("sh"), QString(), QStringLiteral("pyx") })
        EXPECT_FALSE(codetokens::colour(language, QStringLiteral("x = 1")));
    const QString carriageReturn = QStringLiteral("x = 1\r\"a\" # %1").arg(QDateTime::currentMSecsSinceEpoch());
    for (const QString &code : { carriageReturn, QStringLiteral("x = 1\f\"a\"") })
        EXPECT_FALSE(codetokens::colour(QStringLiteral("python"), code));

    QObject receiver;
    bool ready = false;
    CodeHighlighter::instance().request(
        QStringLiteral("python"), carriageReturn, &receiver, [&ready] { ready = true; });
    ASSERT_TRUE(testsupport::waitUntil([&ready] { return ready; }));
    const std::optional<QList<Range>> colours
        = CodeHighlighter::instance().cached(QStringLiteral("python"), carriageReturn);
    ASSERT_TRUE(colours);
    EXPECT_FALSE(colours->isEmpty());
}

} // namespace
