/*
 * Writes the words of a running dictation into the text field that started it. All controllers
 * share one ownership record: toggle() fills it and starts the engine, and each engine change then
 * reaches onEngineChanged(), where only a controller on the owning field rewrites its text. The
 * record must be set before the engine starts and cleared before it is aborted, since the engine
 * may signal a change during either call.
 */
#include "widgets/composer/voice_dictation_controller.h"

#include "utils/process_wide.h"

#include <QDebug>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
// The one dictation of the process: which field started it and the text the
// field held then.
struct Ownership
{
    // Turns null when the field is destroyed, so a dead field owns nothing.
    QPointer<QPlainTextEdit> field;
    // Stays fixed during a dictation. Each update is built from it anew, so a revised transcript
    // replaces the earlier words instead of piling up behind them.
    QString base;
    bool writing = false;
};

Ownership &ownership()
{
    static Ownership instance;
    return instance;
}

// Read at each stop, so a changed limit applies from the next one on.
std::chrono::milliseconds g_stopLimit = VoiceDictationController::kStopLimit;
const ProcessWide::Registrar kStopLimitReset(
    "VoiceDictationController.stopLimit", [] { g_stopLimit = VoiceDictationController::kStopLimit; });
} // namespace

void VoiceDictationController::setStopLimitForTesting(std::chrono::milliseconds limit)
{
    g_stopLimit = limit;
}

// "Hi" and "there" give "Hi there", and so do "Hi " and "there". An empty transcript returns the
// base untouched, without a trailing space.
QString VoiceDictationController::joined(const QString &base, const QString &transcript)
{
    if (transcript.isEmpty())
        return base;
    if (base.isEmpty())
        return transcript;
    const QChar last = base.back();
    const bool separated = last == u' ' || last == u'\n' || last == u'\t';
    return base + (separated ? QString() : QStringLiteral(" ")) + transcript;
}

VoiceDictationController::VoiceDictationController(QPlainTextEdit *field, DictationEngine *engine, QObject *parent)
    : QObject(parent)
    , m_field(field)
    , m_engine(engine)
    , m_stopLimit(new QTimer(this))
{
    m_stopLimit->setSingleShot(true);
    connect(m_stopLimit, &QTimer::timeout, this, [this] {
        // The engine may have left Stopping by the time this fires, so the state is checked again
        // before aborting.
        if (m_engine && m_engine->state() == DictationEngine::State::Stopping) {
            qDebug().noquote() << (QStringLiteral("[VoiceDictation] no final words in time; closing"));
            m_engine->abort();
        }
    });
    // The count lives on the field itself, where every controller bound to it can see it. An unset
    // property reads as 0.
    if (m_field)
        m_field->setProperty("dictationControllers", m_field->property("dictationControllers").toInt() + 1);
    if (m_engine)
        connect(m_engine, &DictationEngine::changed, this, &VoiceDictationController::onEngineChanged);
}

VoiceDictationController::~VoiceDictationController()
{
    // Runs before the early return, so the count also drops for a controller that owns nothing.
    if (m_field)
        m_field->setProperty("dictationControllers", m_field->property("dictationControllers").toInt() - 1);
    if (!ownsDictation() || !m_engine || !m_engine->isActive())
        return;
    // A bar swap builds the next controller on the same field in the same
    // turn; only when none exists by the next turn is the owner really gone.
    QPointer<DictationEngine> engine = m_engine;
    // The lambda runs after this controller is gone, so it holds its own guarded pointers. In a
    // bar swap the count goes 1, 2, 1 or 1, 0, 1 depending on which controller is built or
    // destroyed first; both end above 0 and the dictation goes on.
    QPointer<QPlainTextEdit> field = m_field;
    QTimer::singleShot(0, engine, [engine, field] {
        if (!engine || !engine->isActive())
            return;
        if (field && field->property("dictationControllers").toInt() > 0)
            return;
        qDebug().noquote() << (QStringLiteral("[VoiceDictation] owner gone; stopping"));
        ownership().field = nullptr;
        engine->abort();
    });
}

DictationEngine::State VoiceDictationController::state() const
{
    if (!m_engine || !ownsDictation())
        return DictationEngine::State::Idle;
    return m_engine->state();
}

bool VoiceDictationController::isActive() const
{
    return m_engine && ownsDictation() && m_engine->isActive();
}

bool VoiceDictationController::ownsDictation() const
{
    // The null check matters: a destroyed field and a cleared record are both null and would
    // otherwise compare equal.
    return m_field && ownership().field == m_field;
}

void VoiceDictationController::toggle()
{
    if (!m_engine || !m_field)
        return;
    if (m_engine->isActive()) {
        // Another field's dictation is not this bar's to stop.
        if (!ownsDictation())
            return;
        m_engine->stop();
        m_stopLimit->start(g_stopLimit);
        return;
    }
    // Recorded before start(), so a change signalled during that call already finds its owner and
    // base text.
    ownership() = { m_field, m_field->toPlainText(), true };
    m_engine->start();
}

void VoiceDictationController::abandon()
{
    if (!ownsDictation())
        return;
    // Cleared before abort(), so a change it signals cannot write into the field. Words already
    // written stay there.
    ownership().writing = false;
    ownership().field = nullptr;
    if (m_engine && m_engine->isActive())
        m_engine->abort();
    emit changed();
}

void VoiceDictationController::onEngineChanged()
{
    if (!ownsDictation()) {
        emit changed();
        return;
    }
    // Any state other than Stopping ends the wait for the final words.
    if (m_engine->state() != DictationEngine::State::Stopping)
        m_stopLimit->stop();
    if (ownership().writing) {
        auto *field = m_field.data();
        const QString text = joined(ownership().base, m_engine->liveTranscript());
        // setPlainText() drops the undo history and moves the cursor to the start, so it is
        // skipped when the words are the same, and the cursor is put back at the end afterwards.
        if (text != field->toPlainText()) {
            field->setPlainText(text);
            field->moveCursor(QTextCursor::End);
        }
    }
    emit changed();
}
