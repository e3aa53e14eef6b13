// A keystroke in a 1 MB manuscript in the panel's markdown editor, bound to
// the document's buffer (which compares the text with its saved text on
// every change), against a bare QPlainTextEdit holding the same text, in the
// same run. Each keystroke is the key event and a synchronous paint of the
// field. The run fails when the buffer's text did not change, so an editor
// that drops keys cannot pass, or (outside a smoke run) when the ratio is
// above 1.5.
#include "bench_support.h"
#include "services/documents/markdown_buffer.h"
#include "theme/app_theme.h"
#include "widget_bench.h"
#include "widgets/artifact_panel/markdown_document_views.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray manuscript(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 512);
    for (int chapter = 1; text.size() < bytes; ++chapter) {
        text += "## Chapter " + QByteArray::number(chapter) + "\n\n";
        for (int paragraph = 0; paragraph < 12 && text.size() < bytes; ++paragraph)
            text += "The harbour lights came on one by one while Mara counted the boats that had not come back, "
                    "and the wind turned the pages of the ledger she had left open on the sill.\n\n";
    }
    return text;
}

// The median time of one keystroke with its paint, in microseconds.
double keystrokes(QPlainTextEdit *editor, int count)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(cursor);
    editor->centerCursor();
    editor->viewport()->repaint();
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(editor, &release);
        editor->viewport()->repaint();
        times.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On);
    const QByteArray bytes = manuscript(1024 * 1024);
    const int count = benchsupport::smoke() ? 5 : 200;

    std::unique_ptr<MarkdownBuffer> buffer = MarkdownBuffer::fromBytes(bytes);
    const qsizetype before = buffer->rawMarkdown().size();
    MarkdownEditorView ours(buffer.get());
    ours.resize(900, 800);
    ours.show();

    QPlainTextEdit bare;
    bare.setFont(ours.editor()->font());
    bare.setFrameShape(QFrame::NoFrame);
    bare.setPlainText(MarkdownBuffer::decode(bytes));
    // The same text column as the editor's sheet gives it.
    bare.resize(ours.editor()->size());
    bare.show();
    QCoreApplication::processEvents();

    // Warm both up, then alternate so machine noise falls on both alike.
    keystrokes(ours.editor(), 3);
    keystrokes(&bare, 3);
    double oursMicros = 0;
    double bareMicros = 0;
    const int rounds = benchsupport::rounds(3);
    for (int round = 0; round < rounds; ++round) {
        oursMicros += keystrokes(ours.editor(), count) / rounds;
        bareMicros += keystrokes(&bare, count) / rounds;
    }
    const double ratio = bareMicros > 0 ? oursMicros / bareMicros : 0;
    std::printf("1 MB manuscript, median keystroke with paint: editor %.0f us, bare QPlainTextEdit %.0f us, "
                "ratio %.2fx\n",
        oursMicros, bareMicros, ratio);

    const qsizetype typed = 3 + qsizetype(count) * rounds;
    benchsupport::Verdicts verdicts;
    verdicts.check("every key went into the buffer's text", buffer->rawMarkdown().size() == before + typed);
    verdicts.check("the buffer knows it has unsaved changes", buffer->isDirty());
    verdicts.goal("keystroke with paint <= 1.5x the bare QPlainTextEdit", ratio <= 1.5);
    return verdicts.exitCode();
}
