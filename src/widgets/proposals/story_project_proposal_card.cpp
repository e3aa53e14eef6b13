/*
 * Shows a proposed story project and lets the user edit its texts, chapters and target date before
 * approval. Most parts exist twice, as an editor and as a read-only view, and content() refreshes
 * the views from the editors and hands out one of each pair. Edits live in the text fields, the
 * chapter rows and the target date text, and composeEditedSpec() gathers them into a payload for
 * both display and approval. Changes to chapters or the date call rebuild() so the card follows.
 */
#include "widgets/proposals/story_project_proposal_card.h"

#include "models/chat_substrate_contract/goal_proposal.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

// A small drawn mark (remove "×", calendar box) on a tappable button.
class MarkButton : public KitButtonBase
{
public:
    MarkButton(QString mark, QWidget *parent)
        : KitButtonBase(parent)
        , m_mark(std::move(mark))
    {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // The round background is drawn first so that the mark lies on top of it.
        if (m_hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::subtleOverlay(0.06));
            p.drawEllipse(QRectF(rect()));
        }
        p.setPen(AppTheme::txtTertiary());
        QFont font = p.font();
        font.setPixelSize(16);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter, m_mark);
    }

private:
    QString m_mark;
};

// The date box: the whole box is the control.
class DateBox : public KitButtonBase
{
public:
    explicit DateBox(QWidget *parent)
        : KitButtonBase(parent)
    {
        setObjectName(QStringLiteral("targetDateField"));
        setMinimumHeight(38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrNeutral(), 8);
    }
};

// Shows a calendar in a sheet and waits for a day. A click closes the sheet with that date as its
// result; a sheet closed without one gives none. The range is set before the selection, and
// `initial` has to lie inside it.
QCoro::Task<std::optional<QDate>> calendarSheet(QWidget *context, QDate first, QDate initial, QDate last)
{
    auto *calendar = new QCalendarWidget;
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(initial);
    QObject::connect(calendar, &QCalendarWidget::clicked, calendar,
        [calendar](QDate date) { closeModal(calendar, QVariant(date)); });
    const std::optional<QVariant> picked
        = co_await showElegantSheet(context, calendar, { .title = QStringLiteral("Target date") });
    if (!picked || !picked->canConvert<QDate>())
        co_return std::nullopt;
    co_return picked->toDate();
}

// Indexed by the integer value of the payload's workKind, so the order must match that enum, and a
// new kind needs its title here.
const char *const kKindTitles[] = { "New comic", "New book", "New story", "New course" };

} // namespace

// An empty picker falls back to the calendar sheet and an empty clock to the system time.
// Initializers depend on each other: the fields read m_payload, and m_dateText takes m_dateField
// as its parent, so the members must be declared in that order.
StoryProjectProposalCard::StoryProjectProposalCard(
    StoryProjectProposalPayloadV1 payload, DatePicker picker, std::function<QDateTime()> now, QWidget *parent)
    : ProposalCardBody(parent)
    , m_payload(std::move(payload))
    , m_picker(picker ? std::move(picker) : DatePicker(calendarSheet))
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
    , m_targetDate(m_payload.targetDate)
    , m_title(new ProposalTextField(m_payload.title, { QStringLiteral("What should I call it?") }, this))
    , m_premise(new ProposalTextField(m_payload.premise, { QStringLiteral("What is this about?"), 3 }, this))
    , m_characters(new ProposalTextField(m_payload.characters, { QStringLiteral("Who is in it?"), 3 }, this))
    , m_setting(new ProposalTextField(m_payload.setting, { QStringLiteral("Where and when does it happen?"), 2 }, this))
    , m_visualStyle(new ProposalTextField(m_payload.visualStyle, { QStringLiteral("How should it look?"), 2 }, this))
    , m_cadence(new ProposalTextField(
          m_payload.cadence.value_or(QString()), { QStringLiteral("e.g. \"One page every week\"") }, this))
    , m_premiseRead(new SupportingValue(true, this))
    , m_charactersRead(new SupportingValue(true, this))
    , m_settingRead(new SupportingValue(true, this))
    , m_visualStyleRead(new SupportingValue(true, this))
    , m_cadenceRead(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_dateRead(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_chapterEditor(new QWidget(this))
    , m_chapterRows(new QVBoxLayout)
    , m_chapterRead(new QWidget(this))
    , m_chapterReadRows(new QVBoxLayout(m_chapterRead))
    , m_dateField(new DateBox(this))
    , m_dateText(new ElegantLabel(QString(), m_dateField))
{
    setObjectName(QStringLiteral("storyProjectProposalCard"));
    auto *editor = kit::columnLayout(m_chapterEditor, { 0, 0, 0, 0 }, 8);
    m_chapterRows->setSpacing(8);
    // The rows' layout was made without a parent and gets its owner here. As it is added before
    // the button, new chapters appear above "+ Add chapter".
    editor->addLayout(m_chapterRows);
    auto *add = new TextActionButton(
        QStringLiteral("+ Add chapter"), [this] { addChapter(); }, m_chapterEditor);
    add->setObjectName(QStringLiteral("addChapter"));
    add->setFontPx(13, 600);
    add->setTextStyleColor([] { return AppTheme::accent(); });
    editor->addWidget(add, 0, Qt::AlignLeft);
    for (const QString &chapter : std::as_const(m_payload.chapterPlan))
        appendChapterRow(chapter);
    m_chapterReadRows->setContentsMargins(0, 0, 0, 0);
    m_chapterReadRows->setSpacing(4);

    auto *dateRow = kit::rowLayout(m_dateField, { 12, 6, 12, 6 }, 8);
    auto *calendarMark = new ElegantLabel(QStringLiteral("▦"), m_dateField);
    calendarMark->setColorFunction([] { return AppTheme::txtTertiary(); });
    // The mark and the text let presses through, so the whole box reacts.
    calendarMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateRow->addWidget(calendarMark);
    m_dateText->setStyle(TextStyle { 15, 400, 0.1, 1.4, {} });
    m_dateText->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateRow->addWidget(m_dateText, 1);
    m_dateField->setOnPressed([this] { detachTask(pickTargetDate(), this, "pick target date"); });

    // content() uses one of each editor and view pair; a child not hidden here would show up
    // beside the other.
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_title, m_premise, m_characters, m_setting,
             m_visualStyle, m_cadence, m_premiseRead, m_charactersRead, m_settingRead, m_visualStyleRead, m_cadenceRead,
             m_dateRead, m_chapterEditor, m_chapterRead, m_dateField })
        hidden->hide();
    finishSetup();
}

// Adds the row to the layout and to m_chapters but does not rebuild, so the constructor can call
// it in a loop. The new row is last in both, which keeps the order on screen the same as the order
// composeEditedSpec() reads.
void StoryProjectProposalCard::appendChapterRow(const QString &text)
{
    ChapterRow chapter;
    chapter.row = new QWidget(m_chapterEditor);
    auto *row = new QHBoxLayout(chapter.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    chapter.field = new ProposalTextField(text, {}, chapter.row);
    chapter.remove = new MarkButton(QStringLiteral("×"), chapter.row);
    chapter.remove->setObjectName(QStringLiteral("removeChapter"));
    QWidget *rowWidget = chapter.row;
    // Bound to the row itself, not to the index it had when it was built:
    // after an earlier removal that index names another chapter.
    chapter.remove->setOnPressed([this, rowWidget] { removeChapterRow(rowWidget); });
    row->addWidget(chapter.field, 1);
    row->addWidget(chapter.remove);
    m_chapterRows->addWidget(chapter.row);
    m_chapters << chapter;
    renumberChapters();
}

// Changes the hints and leaves typed titles alone. After the second of three rows is removed, the
// hint "Chapter 3 title" becomes "Chapter 2 title".
void StoryProjectProposalCard::renumberChapters()
{
    for (qsizetype i = 0; i < m_chapters.size(); ++i) {
        const QString hint = QStringLiteral("Chapter %1 title").arg(i + 1);
        // lineEdit() may give null, and such a field simply gets no hint.
        if (QLineEdit *line = m_chapters[i].field->lineEdit())
            line->setPlaceholderText(hint);
    }
}

// The new row is blank, and composeEditedSpec() skips it until a title is typed.
void StoryProjectProposalCard::addChapter()
{
    appendChapterRow(QString());
    rebuild();
}

void StoryProjectProposalCard::removeChapterRow(QWidget *row)
{
    for (qsizetype i = 0; i < m_chapters.size(); ++i) {
        if (m_chapters[i].row != row)
            continue;
        // Later: the press that asked for it is still being handled.
        m_chapters.takeAt(i).row->deleteLater();
        // Hidden at once, since the deferred deletion would leave it visible for a while. It has
        // already left m_chapters, so the numbering and the rebuild below no longer count it.
        row->hide();
        renumberChapters();
        rebuild();
        // The list has changed under the loop, so it must not go on.
        return;
    }
}

// Offers the days from today to the first of January five years on, and stores the picked one as
// text. Closing the picker without a date keeps the old one.
QCoro::Task<void> StoryProjectProposalCard::pickTargetDate()
{
    // A second press while the picker is open does nothing.
    if (m_picking)
        co_return;
    m_picking = true;
    // The card can be deleted while the picker is open, so after the wait no member may be touched
    // until this pointer is checked.
    QPointer<StoryProjectProposalCard> self(this);
    const QDate today = m_now().date();
    const std::optional<GoalHorizonDate> stored = GoalHorizonDate::fromText(m_targetDate.value_or(QString()));
    // A missing or unreadable stored date starts at today. The two checks below then move it into
    // the range: a date from last month becomes today, one ten years ahead becomes `last`.
    QDate initial = stored ? stored->moment.date() : today;
    const QDate last(today.year() + 5, 1, 1);
    if (initial < today)
        initial = today;
    if (initial > last)
        initial = last;
    const std::optional<QDate> picked = co_await m_picker(this, today, initial, last);
    if (!self)
        co_return;
    // Cleared before the check for a result, so a cancelled picker can be opened again.
    m_picking = false;
    if (!picked)
        co_return;
    // Kept as year-month-day text, the form the payload carries on; formatDate() makes the
    // readable version.
    m_targetDate = picked->toString(QStringLiteral("yyyy-MM-dd"));
    rebuild();
}

QString StoryProjectProposalCard::formatDate(const std::optional<QString> &text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<GoalHorizonDate> date = GoalHorizonDate::fromText(trimmed);
    // Text that does not parse as a date is shown as it came, untrimmed, instead of being hidden.
    return date ? formatDayMonYear(date->moment.date()) : *text;
}

StoryProjectProposalPayloadV1 StoryProjectProposalCard::composeEditedSpec() const
{
    // Starting from a copy keeps the parts this card does not edit, such as workKind.
    StoryProjectProposalPayloadV1 out = m_payload;
    out.title = m_title->text().trimmed();
    out.premise = m_premise->text().trimmed();
    out.characters = m_characters->text().trimmed();
    out.setting = m_setting->text().trimmed();
    out.visualStyle = m_visualStyle->text().trimmed();
    // The copy still holds the received plan, so it is cleared before the rows are added. Rows
    // "One", " " and "Two" give a plan of "One" and "Two".
    out.chapterPlan.clear();
    for (const ChapterRow &chapter : m_chapters)
        if (const QString title = chapter.field->text().trimmed(); !title.isEmpty())
            out.chapterPlan << title;
    const QString cadence = m_cadence->text().trimmed();
    // A cleared cadence becomes none and not an empty string, which also drops its row from the
    // read view.
    out.cadence = cadence.isEmpty() ? std::nullopt : std::optional<QString>(cadence);
    out.targetDate = m_targetDate && !m_targetDate->trimmed().isEmpty() ? m_targetDate : std::nullopt;
    return out;
}

std::vector<OrderedJson> StoryProjectProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

// The titles as they would be sent: trimmed, in row order, without blank ones.
QStringList StoryProjectProposalCard::shownChapters() const
{
    return composeEditedSpec().chapterPlan;
}

ProposalCardContent StoryProjectProposalCard::content()
{
    const bool editing = isEditing();
    // The read view is filled from the same result that approval sends, so the two cannot differ.
    const StoryProjectProposalPayloadV1 shown = composeEditedSpec();
    ProposalCardContent c;
    c.heading = QStringLiteral("Here's what I'd start for you");
    c.headerTrailing = editToggle();
    // A blank title falls back to the words for the kind of work, so the card has a heading even
    // after the title is cleared.
    c.heroTitle = shown.title.isEmpty() ? QLatin1String(kKindTitles[int(m_payload.workKind)]) : shown.title;

    m_premiseRead->setText(shown.premise);
    m_charactersRead->setText(shown.characters);
    m_settingRead->setText(shown.setting);
    m_visualStyleRead->setText(shown.visualStyle);
    m_cadenceRead->setText(shown.cadence.value_or(QString()));
    m_dateRead->setText(formatDate(m_targetDate));
    const QString dateText = formatDate(m_targetDate);
    m_dateText->setText(dateText.isEmpty() ? QStringLiteral("Not set") : dateText);
    m_dateText->setColorFunction(dateText.isEmpty() ? std::function<QColor()>([] { return AppTheme::txtTertiary(); })
                                                    : std::function<QColor()>([] { return AppTheme::txtPrimary(); }));
    // The bullets are made anew on each call; without clearing first, every rebuild would add
    // another set.
    RetiredWidgets::clearLayout(m_chapterReadRows);
    if (shown.chapterPlan.isEmpty()) {
        auto *dash = new ElegantLabel(QStringLiteral("—"), m_chapterRead);
        dash->setColorFunction([] { return AppTheme::txtTertiary(); });
        m_chapterReadRows->addWidget(dash);
    }
    for (const QString &chapter : shown.chapterPlan)
        m_chapterReadRows->addWidget(new ElegantBulletRow(chapter, m_chapterRead));

    // Help lines appear in edit mode alone. They are read as UTF-8 because one contains a long
    // dash.
    const auto help = [editing](const char *text) {
        return editing ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    // Gives the schema the editor or the view, never both, under the same field key.
    const auto pick = [editing](QWidget *edit, QWidget *read) { return editing ? edit : read; };
    if (editing)
        c.fields << ProposalFieldSchema { QStringLiteral("title"), QStringLiteral("Title"), std::nullopt, m_title };
    c.fields << ProposalFieldSchema { QStringLiteral("premise"), QStringLiteral("Premise"), std::nullopt,
        pick(m_premise, m_premiseRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("characters"), QStringLiteral("Characters"), std::nullopt,
        pick(m_characters, m_charactersRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("setting"), QStringLiteral("Setting"), std::nullopt,
        pick(m_setting, m_settingRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("visualStyle"), QStringLiteral("Visual style"), std::nullopt,
        pick(m_visualStyle, m_visualStyleRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("chapterPlan"), QStringLiteral("Chapters"),
        help("The planned reading order."), pick(m_chapterEditor, m_chapterRead) };
    // Optional parts are always offered while editing, so they can be filled in, but in the read
    // view they appear just when they have a value.
    if (editing || shown.cadence)
        c.fields << ProposalFieldSchema { QStringLiteral("cadence"), QStringLiteral("Cadence"),
            help("Optional — how often you'll add to it."), pick(m_cadence, m_cadenceRead) };
    if (editing || shown.targetDate)
        c.fields << ProposalFieldSchema { QStringLiteral("targetDate"), QStringLiteral("Target date"),
            help("Optional."), pick(m_dateField, m_dateRead) };
    return c;
}
