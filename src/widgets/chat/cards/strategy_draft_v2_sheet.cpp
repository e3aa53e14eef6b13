/*
 * Shows a committed plan with editable name and note, its streams and routines, and the two
 * closing buttons. What the user types or opens is written at once to a State that the host can
 * share, and the constructor reads that state before the payload's proposals, so a sheet built
 * again with it continues where the last one stopped. lockIn() collects the two texts and passes
 * them to the finalize callback. setBusy() uses the fields and buttons unchecked, so the
 * constructor calls it last.
 */
#include "widgets/chat/cards/strategy_draft_v2_sheet.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/laid_box.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/strategy_draft_parts.h"
#include "widgets/chat/cards/strategy_draft_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// "Add a note": a row with a chevron that opens the narrative field.
class NoteToggle : public QWidget
{
public:
    // Keeps no open flag of its own but asks isOpen at each paint, so the chevron can't drift from
    // the sheet's state. Both functions are called without a check and must not be empty.
    NoteToggle(std::function<void()> onTap, std::function<bool()> isOpen, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
        , m_isOpen(std::move(isOpen))
    {
        setObjectName(QStringLiteral("noteToggle"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(28);
        QFont f = font();
        f.setFamily(AppTheme::fontFamily());
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icon::paintGlyph(p, m_isOpen() ? card_glyphs::kChevronDown : card_glyphs::kChevronRight,
            QColor::fromRgba(strategy_parts::kAccent), QRectF(0, 4, 20, 20), 14);
        p.setPen(AppTheme::txtPrimary());
        p.drawText(
            QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Add a note"));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    std::function<bool()> m_isOpen;
};

} // namespace

// A missing state is replaced by a new one, so the rest of the class can use m_state without a
// check; the edits then last only as long as the sheet.
StrategyDraftV2Sheet::StrategyDraftV2Sheet(DioClient *http, StrategyDraftPayloadV2 payload, bool busy,
    std::function<void(QString name, QString narrative)> onFinalize, std::function<void()> onRefine,
    std::shared_ptr<State> state, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_payload(std::move(payload))
    , m_onFinalize(std::move(onFinalize))
    , m_onRefine(std::move(onRefine))
    , m_state(state ? std::move(state) : std::make_shared<State>())
{
    setObjectName(QStringLiteral("strategyDraftSheet"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    QVBoxLayout *column = nullptr;
    outer->addWidget(strategy_parts::card(this, &column));
    QWidget *surface = column->parentWidget();

    column->addWidget(strategy_parts::ribbon(QStringLiteral("Ready to go live"), surface));
    column->addSpacing(16);
    column->addWidget(new CardLabel(
        QStringLiteral("Plan name"), 13, 600, [] { return AppTheme::txtSecondary(); }, surface));
    column->addSpacing(6);
    ElegantTextFieldOptions nameOptions;
    nameOptions.hint = QStringLiteral("e.g. \"Grow my Twitter presence\"");
    m_name = new ElegantTextField(nameOptions, surface);
    m_name->setObjectName(QStringLiteral("planName"));
    // The text is set before the signal is connected, so filling the field isn't recorded as an
    // edit and the state's name stays unset until the user types. A name the user has cleared is
    // set but empty, and therefore stays empty here and isn't replaced by the proposal.
    m_name->setText(m_state->name.value_or(m_payload.proposedName));
    connect(m_name, &ElegantTextField::textChanged, this, [this](const QString &text) { m_state->name = text; });
    column->addWidget(m_name);

    QList<CommittedStreamRef> watch;
    QList<CommittedStreamRef> calendar;
    // The conditional picks one of the two lists by reference, so the stream is appended to the
    // list itself and both keep the payload's order.
    for (const CommittedStreamRef &stream : m_payload.streams)
        (stream.isCalendar() ? calendar : watch).append(stream);
    // Every stream lands in one of the two lists, so this holds exactly when at least one block
    // follows the divider.
    if (!m_payload.streams.isEmpty() || !m_payload.routines.isEmpty()) {
        column->addWidget(strategy_parts::divider(surface));
        if (!watch.isEmpty()) {
            auto *block = new QWidget(surface);
            block->setObjectName(QStringLiteral("watchBlock"));
            auto *b = kit::columnLayout(block, { 0, 0, 0, 8 });
            b->addWidget(
                strategy_parts::sectionLabel(card_glyphs::kRadar, QStringLiteral("What I'll watch for you"), block));
            for (const CommittedStreamRef &stream : watch)
                b->addWidget(streamRow(stream, block));
            column->addWidget(block);
        }
        if (!m_payload.routines.isEmpty()) {
            auto *block = new QWidget(surface);
            block->setObjectName(QStringLiteral("routinesBlock"));
            auto *b = kit::columnLayout(block, { 0, 0, 0, 8 });
            b->addWidget(strategy_parts::sectionLabel(card_glyphs::kRepeat, QStringLiteral("What I'll do"), block));
            for (const CommittedRoutineRef &routine : m_payload.routines) {
                QString line = routine.name;
                const QString cadence = routine.cadenceLabel.trimmed();
                auto *row = new QHBoxLayout;
                row->setSpacing(6);
                auto *name = new CardLabel(
                    line, 15, 400, [] { return AppTheme::txtPrimary(); }, block);
                name->setObjectName(QStringLiteral("routineName"));
                row->addWidget(name);
                if (!cadence.isEmpty()) {
                    auto *label = new CardLabel(
                        QStringLiteral("  ·  ") + cadence, 13, 400, [] { return AppTheme::txtSecondary(); }, block);
                    label->setObjectName(QStringLiteral("routineCadence"));
                    row->addWidget(label);
                }
                // Takes up the spare width, so name and cadence stay together at the left.
                row->addStretch(1);
                b->addLayout(row);
            }
            column->addWidget(block);
        }
        if (!calendar.isEmpty()) {
            auto *block = new QWidget(surface);
            block->setObjectName(QStringLiteral("calendarBlock"));
            auto *b = kit::columnLayout(block, { 0, 0, 0, 8 });
            b->addWidget(strategy_parts::sectionLabel(card_glyphs::kCalendar, QStringLiteral("Key dates"), block));
            for (const CommittedStreamRef &stream : calendar)
                b->addWidget(streamRow(stream, block));
            column->addWidget(block);
        }
    }

    column->addWidget(strategy_parts::divider(surface));
    column->addWidget(
        new NoteToggle([this] { setNoteOpen(!m_state->noteOpen); }, [this] { return m_state->noteOpen; }, surface));
    // The note field is built even while the note is closed and is merely hidden, so setBusy() and
    // lockIn() can use m_narrative at any time.
    m_noteBody = new QWidget(surface);
    auto *note = kit::columnLayout(m_noteBody, { 0, 8, 0, 0 });
    ElegantTextFieldOptions noteOptions;
    noteOptions.hint = QStringLiteral("A line or two on what this plan does for you");
    noteOptions.minLines = 2;
    noteOptions.maxLines = 5;
    m_narrative = new ElegantTextField(noteOptions, m_noteBody);
    m_narrative->setObjectName(QStringLiteral("planNote"));
    m_narrative->setText(m_state->narrative.value_or(m_payload.proposedNarrative));
    connect(
        m_narrative, &ElegantTextField::textChanged, this, [this](const QString &text) { m_state->narrative = text; });
    note->addWidget(m_narrative);
    column->addWidget(m_noteBody);
    m_noteBody->setVisible(m_state->noteOpen);

    column->addWidget(strategy_parts::divider(surface));
    const strategy_parts::RatifyButtons buttons = strategy_parts::ratifyButtons(surface);
    m_refine = buttons.refine;
    m_finalize = buttons.finalize;
    column->addLayout(buttons.row);
    setBusy(busy);
}

QWidget *StrategyDraftV2Sheet::streamRow(const CommittedStreamRef &stream, QWidget *parent)
{
    // A reference into the map: looking up a new id inserts a null pointer, and the assignment
    // below fills that same entry. The stream's own cadence counts only this first time, for
    // example 45 minutes snapped to 60. Later sheets with the same state find the entry and keep
    // what it holds. Entries go by id, so streams with equal ids share one.
    std::shared_ptr<SourceCadenceRow::State> &rowState = m_state->rows[stream.id];
    if (!rowState) {
        rowState = std::make_shared<SourceCadenceRow::State>();
        rowState->minutes = strategy_text::snapCadence(stream.cadenceMinutes);
    }
    return new SourceCadenceRow(m_http, stream, rowState, parent);
}

// Locks the two text fields along with the buttons, so the name and note stay as they are while
// busy. The sheet keeps no busy flag; the handlers and enabled states are the only trace of it.
void StrategyDraftV2Sheet::setBusy(bool busy)
{
    m_name->setEnabledField(!busy);
    m_narrative->setEnabledField(!busy);
    m_refine->setOnPressed(busy ? std::function<void()>() : [this] {
        if (m_onRefine)
            m_onRefine();
    });
    m_finalize->setOnPressed(busy ? std::function<void()>() : [this] { lockIn(); });
    m_refine->setEnabled(!busy);
    m_finalize->setEnabled(!busy);
}

// The state changes first because the toggle reads it when painting. update() asks for that
// repaint, so the chevron turns along with the field.
void StrategyDraftV2Sheet::setNoteOpen(bool open)
{
    m_state->noteOpen = open;
    m_noteBody->setVisible(open);
    update();
}

// A field left blank falls back to the payload's proposal: a name of blanks with the proposal
// "Grow" sends "Grow". If the proposal is blank too, the callback gets an empty string. Neither
// the fields nor the state are changed by the fallback.
void StrategyDraftV2Sheet::lockIn()
{
    QString name = m_name->text().trimmed();
    if (name.isEmpty())
        name = m_payload.proposedName.trimmed();
    QString narrative = m_narrative->text().trimmed();
    if (narrative.isEmpty())
        narrative = m_payload.proposedNarrative.trimmed();
    if (m_onFinalize)
        m_onFinalize(name, narrative);
}
