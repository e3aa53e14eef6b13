/*
 * Shows a queue of pending items as a card: a line of text while it is empty, a bar of bulk
 * operators, and a row for each visible item. What is sending, open, edited or failed lives in
 * ActionQueueState. Clicks in a row call that state, its changed signal runs
 * ActionQueueCard::rebuild, and rebuild passes the items to their QueueRowView. A row draws itself
 * again when its signature differs, through buildReconciled if the item has a phase and
 * buildLegacy if not. Bulk operators go through confirmBulk and a question to the user before the
 * state's bulkApprove.
 */
#include "widgets/dashboard/sections/action_queue_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/dashboard/sections/action_queue_state.h"
#include "widgets/dashboard/sections/section_parts.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolTip>

namespace {

// Fully opaque ARGB values that stay the same in every theme.
constexpr QRgb kSentGreen = 0xFF0F7B0F;
constexpr QRgb kErrorRed = 0xFFE53E3E;
constexpr QRgb kWarningOrange = 0xFFCA5D00;

const TextStyle kTitleStyle { 14, 600, 0, 1.35, {} };
const TextStyle kBodyStyle { 13, 400, 0, 1.45, {} };
const TextStyle kSmallStyle { 12, 400, 0, 1.35, {} };

// Labels take a function for their colour. This one returns the same colour at every call, while
// themeColor asks the theme token anew, so a label using it can follow a change of theme.
std::function<QColor()> fixedColor(QRgb rgb)
{
    return [rgb] { return QColor::fromRgba(rgb); };
}

std::function<QColor()> themeColor(QColor (*token)())
{
    return [token] { return token(); };
}

// Hands the same label back, so the call can stand inside addWidget.
ElegantLabel *italic(ElegantLabel *label)
{
    label->setItalic(true);
    return label;
}

// Empties a layout at once: the old widgets leave the tree now (a button
// still under the row would take focus and clicks) and are deleted later,
// since the click being handled may come from one of them.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *child = layout->takeAt(0)) {
        if (QWidget *widget = child->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *inner = child->layout()) {
            // A nested layout is itself the item that is deleted below. Deleting it would not
            // delete its widgets, so they have to be taken out first.
            clearLayout(inner);
        }
        delete child;
    }
}

// False as long as no option is chosen, whatever the options on offer are.
bool isCallNote(const ActionItem &item)
{
    const std::optional<ActionOption> chosen = item.chosenOption();
    return chosen && chosen->artifactKind == QLatin1String("call_note");
}

bool isTemplateRequired(const ActionItem &item)
{
    return item.messageMode() == QLatin1String("template-required");
}

QString connectLabel(const QString &channel)
{
    if (channel == QLatin1String("email"))
        return QStringLiteral("Connect an email account");
    if (channel == QLatin1String("whatsapp"))
        return QStringLiteral("Connect WhatsApp");
    if (channel == QLatin1String("voice"))
        return QStringLiteral("Connect a phone line");
    // A channel without wording of its own still gets a usable label.
    return QStringLiteral("Connect an account");
}

// A channel button of a reconciled row in its three looks.
class ChannelButton : public KitButtonBase
{
public:
    // An unavailable channel gets no press handler, so the button stays in the row with its name
    // and tooltip but does nothing. The dynamic properties let the three looks be told apart from
    // outside the class.
    ChannelButton(const ActionOption &option, QColor accent, bool unavailable, bool suggested,
        std::function<void()> onPick, QWidget *parent)
        : KitButtonBase(parent)
        , m_glyph(channelGlyph(option.channel))
        , m_accent(accent)
        , m_unavailable(unavailable)
        , m_suggested(suggested)
    {
        setFixedSize(28, 28);
        kit::setPlainToolTip(this, option.label);
        setAccessibleName(option.label);
        setToolTipDuration(-1);
        if (!unavailable)
            setOnPressed(std::move(onPick));
        setProperty("channel", option.channel);
        setProperty("unavailable", unavailable);
        setProperty("suggested", suggested);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        if (m_suggested) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::withOpacity(m_accent, 0.14));
            painter.drawEllipse(QRectF(rect()));
        }
        // Unavailable wins over suggested for the glyph's colour, though the tinted circle depends
        // on suggested alone.
        const QColor color = m_unavailable ? AppTheme::txtTertiary()
            : m_suggested                  ? m_accent
                                           : AppTheme::txtSecondary();
        // The 16 px glyph has 6 px on each side in the 28 px button.
        paintSectionGlyph(painter, m_glyph, QRectF(6, 6, 16, 16), color);
    }

private:
    SectionGlyph m_glyph;
    QColor m_accent;
    bool m_unavailable;
    bool m_suggested;
};

} // namespace

// One item's row: rebuilt only when what it shows changed.
class QueueRowView : public QWidget
{
public:
    // Sets up the empty column; the content comes with the first render. The accent, route
    // callback and clock are copied here, so a later change of them needs a new view.
    QueueRowView(ActionQueueState *state, QColor accent, ActionQueueCard::OpenRoute openRoute,
        std::function<QDateTime()> now, QWidget *parent)
        : QWidget(parent)
        , m_state(state)
        , m_accent(accent)
        , m_openRoute(std::move(openRoute))
        , m_now(std::move(now))
    {
        m_column = kit::columnLayout(this, { 0, 6, 0, 6 }, 4);
    }

    // The signature holds at least its separators, so it differs from the empty m_signature and
    // the first call builds the row. An equal signature leaves the widgets alone, and with them
    // the focus and the cursor in an open editor. The state must be alive: it is read without a
    // test, and ActionQueueCard::rebuild returns early when it has none.
    void render(const ActionItem &item)
    {
        const QString signature = signatureOf(item);
        if (signature == m_signature)
            return;
        m_signature = signature;
        m_item = item;
        clearLayout(m_column);
        if (item.phase)
            buildReconciled();
        else
            buildLegacy();
    }

private:
    // Joins what the row shows: the item's hash, the state's flags for it, the compose issue, the
    // error and the age as text. Whatever a new display element depends on has to be added here,
    // or the row will not redraw when it changes. The text typed into the draft editor is left
    // out, so typing does not replace the field under the cursor.
    QString signatureOf(const ActionItem &item) const
    {
        const QString id = item.id;
        const std::optional<ComposeIssue> issue = m_state->composeIssue(id);
        const QString flags = QStringLiteral("%1%2%3%4")
                                  .arg(int(m_state->phase(id)))
                                  .arg(int(m_state->isExpanded(id)))
                                  .arg(int(m_state->isComposing(id)))
                                  .arg(int(m_state->isEditing(id)));
        return action_queue::rawHash(item) + QLatin1Char('|') + flags
            + (issue ? issue->channel + issue->message + QString::number(int(issue->retryable))
                        + issue->fallbackChannel.value_or(QStringLiteral("-"))
                     : QString())
            + QLatin1Char('|') + m_state->error(id).value_or(QStringLiteral("-"))
            + action_queue::relativeTime(item.sourceTimestamp, m_now());
    }

    // Green once the item is sent, the card's accent in any other phase.
    QColor dotColor() const
    {
        return m_state->phase(m_item.id) == QueueItemPhase::sent ? QColor::fromRgba(kSentGreen) : m_accent;
    }

    // Busy comes before sent, and the chevron is left for a row that is neither.
    QWidget *rightMark(bool busy, bool sent, bool open)
    {
        if (busy)
            return new SpinnerMark(m_accent, 14);
        if (sent)
            return new GlyphMark(SectionGlyph::check, fixedColor(kSentGreen), 14);
        auto *chevron = new RotatableChevron(open);
        return chevron;
    }

    // The row's chevron, turned half a turn while the row is open.
    class RotatableChevron : public QWidget
    {
    public:
        explicit RotatableChevron(bool open)
            : m_open(open)
        {
            setFixedSize(14, 14);
            setObjectName(QStringLiteral("queue-row-chevron"));
            setProperty("open", open);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            // The origin moves to the middle of the 14 px square, so the half turn keeps the glyph
            // in place; its box then runs from -7 to 7.
            painter.translate(7, 7);
            if (m_open)
                painter.rotate(180);
            paintSectionGlyph(painter, SectionGlyph::chevronDown, QRectF(-7, -7, 14, 14), AppTheme::txtSecondary());
        }

    private:
        bool m_open;
    };

    // The age never gives way to the title: the title is what elides.
    ElegantLabel *timeLabel(const ActionItem &item) const
    {
        ElegantLabel *label = sectionLabel(action_queue::relativeTime(item.sourceTimestamp, m_now()), kSmallStyle,
            themeColor(&AppTheme::txtSecondary));
        // The full text width becomes the minimum, which keeps the layout from squeezing the
        // label.
        label->setMinimumWidth(label->sizeHint().width());
        return label;
    }

    // Returns the area to click and, through `line`, its layout with the status dot already in it.
    // The caller appends the title, badges and right mark, so the order of its addWidget calls is
    // the order on screen.
    TapArea *header(std::function<void()> onTap, QHBoxLayout **line)
    {
        auto *area = new TapArea(std::move(onTap));
        area->setObjectName(QStringLiteral("queue-row-header"));
        *line = new QHBoxLayout(area);
        (*line)->setContentsMargins(0, 0, 0, 0);
        (*line)->setSpacing(6);
        (*line)->addWidget(new StatusDot(dotColor()), 0, Qt::AlignVCenter);
        (*line)->addSpacing(4);
        return area;
    }

    // The 16 px on the left set the content in from the row's edge, under the header's text rather
    // than its dot.
    QWidget *indented(QWidget *content)
    {
        auto *holder = new QWidget;
        auto *line = kit::rowLayout(holder, { 16, 0, 0, 0 });
        line->addWidget(content, 1);
        return holder;
    }

    // Draws an item without a phase: header, context line and, while open, the detail with the
    // draft and its actions. A row counts as open only while idle, so sending closes the detail
    // without touching the state's expanded flag.
    void buildLegacy()
    {
        // A copy, because the click handlers below keep the item and m_item is replaced at the
        // next render.
        const ActionItem item = m_item;
        const QueueItemPhase phase = m_state->phase(item.id);
        const bool idle = phase == QueueItemPhase::idle;
        const bool open = idle && m_state->isExpanded(item.id);
        // The handlers hold a guarded pointer, as a click may come after the state is gone.
        QPointer<ActionQueueState> state(m_state);
        QHBoxLayout *line = nullptr;
        TapArea *area = header(
            [state, item] {
                // The phase is asked again at the click, since it may have changed after the row
                // was drawn.
                if (state && state->phase(item.id) == QueueItemPhase::idle)
                    state->toggleExpand(item.id);
            },
            &line);
        line->addWidget(sectionLabel(item.source, kTitleStyle, themeColor(&AppTheme::txtPrimary)), 0);
        if (item.isVip())
            line->addWidget(new MiniBadge(QStringLiteral("VIP"), [accent = m_accent] { return accent; }));
        // One badge at most: a required template hides "Reply drafted", which in turn needs a
        // draft that is not empty and sufficient context.
        if (isTemplateRequired(item))
            line->addWidget(new MiniBadge(QStringLiteral("Template"), themeColor(&AppTheme::txtSecondary)));
        else if (!item.draft.value_or(QString()).isEmpty() && item.contextStatus == ActionItemContextStatus::sufficient)
            line->addWidget(new MiniBadge(QStringLiteral("Reply drafted"), [accent = m_accent] { return accent; }));
        line->addWidget(timeLabel(item));
        line->addStretch(1);
        line->addWidget(rightMark(phase == QueueItemPhase::sending, phase == QueueItemPhase::sent, open));
        m_column->addWidget(area);
        if (!item.context.value_or(QString()).isEmpty())
            m_column->addWidget(
                indented(sectionLabel(*item.context, kSmallStyle, themeColor(&AppTheme::txtSecondary))));
        if (!open)
            return;
        auto [detail, column] = kit::columnBox(QStringLiteral("queue-row-detail"), { 0, 4, 0, 0 }, 6);
        if (!item.context.value_or(QString()).isEmpty())
            column->addWidget(italic(sectionLabel(*item.context, kBodyStyle, themeColor(&AppTheme::txtSecondary), 0)));
        QString note;
        // The first match gives the note, so the template rule is told before a cold start or thin
        // history. With sufficient context and no template the note stays empty and no label is
        // added.
        if (isTemplateRequired(item))
            note = QStringLiteral("Last inbound was over 24 hours ago. A template is required to reach out.");
        else if (item.contextStatus == ActionItemContextStatus::coldStart)
            note = QStringLiteral("New contact. Say hello in your own words.");
        else if (item.contextStatus == ActionItemContextStatus::insufficient)
            note = QStringLiteral("We don't have enough history on this thread.");
        if (!note.isEmpty())
            column->addWidget(italic(sectionLabel(note, kSmallStyle, themeColor(&AppTheme::txtSecondary), 0)));
        column->addWidget(
            sectionLabel(item.draft.value_or(QString()), kBodyStyle, themeColor(&AppTheme::txtPrimary), 0));
        if (const std::optional<QString> error = m_state->error(item.id))
            column->addWidget(sectionLabel(*error, kSmallStyle, fixedColor(kErrorRed), 0));
        auto *actions = new QHBoxLayout;
        const ActionQueueCard::OpenRoute openRoute = m_openRoute;
        actions->addWidget(new SectionAction(
            SectionAction::Look::ghost, QStringLiteral("Edit"), m_accent,
            [openRoute, id = item.id] {
                // Edit leaves the card here and opens the item's own page. When no location can be
                // made from the id, or no route callback was given, the click does nothing.
                const std::optional<QString> location = pathsegment::location(QStringLiteral("/pending-action"), id);
                if (location && openRoute)
                    openRoute(*location);
            },
            SectionGlyph::edit));
        actions->addStretch(1);
        actions->addWidget(
            new SectionAction(SectionAction::Look::accent, item.primaryAction.label, m_accent, [state, item] {
                if (state)
                    state->approveLegacy(item);
            }));
        column->addLayout(actions);
        m_column->addWidget(indented(detail));
    }

    // Draws an item with a phase. The right side shows a spinner or check, the channel buttons, or
    // a badge with a chevron, in that order of preference. The detail is added below when the row
    // is open.
    void buildReconciled()
    {
        const ActionItem item = m_item;
        const QString id = item.id;
        const QueueItemPhase phase = m_state->phase(id);
        const bool busy = m_state->isComposing(id) || phase == QueueItemPhase::sending;
        const QList<ActionOption> options = item.options.value_or(QList<ActionOption>());
        // Buttons and expanding exclude each other. In phase "options", two options and no connect
        // hint give buttons and a row that does not open. With no options, or with a hint, the
        // buttons go and the row opens to explain why.
        const bool showOptions = item.phase == QLatin1String("options") && !item.connectHint && !options.isEmpty();
        const bool expandable = item.phase == QLatin1String("drafted") || item.connectHint.has_value()
            || (item.phase == QLatin1String("options") && options.isEmpty());
        const bool open = !busy && phase == QueueItemPhase::idle && expandable && m_state->isExpanded(id);
        const std::optional<ComposeIssue> issue = m_state->composeIssue(id);
        QPointer<ActionQueueState> state(m_state);
        QHBoxLayout *line = nullptr;
        TapArea *area = header(
            [state, item, expandable] {
                // Tests the live state, not the `busy` and `phase` the row was drawn with, so a
                // click during a change of state does not open the row.
                if (!state || !expandable || state->isComposing(item.id)
                    || state->phase(item.id) != QueueItemPhase::idle)
                    return;
                state->toggleExpand(item.id);
            },
            &line);
        const QString situation = item.situation.value_or(QString()).trimmed();
        // A situation that is missing or just blanks gives way to the item's source.
        line->addWidget(sectionLabel(
            situation.isEmpty() ? item.source : situation, kTitleStyle, themeColor(&AppTheme::txtPrimary)));
        line->addWidget(timeLabel(item));
        line->addStretch(1);
        if (busy || phase == QueueItemPhase::sent) {
            // This branch is entered when busy or sent, so not busy means sent here.
            line->addWidget(rightMark(busy, !busy, false));
        } else if (showOptions) {
            for (const ActionOption &option : options) {
                // An issue blocks its own channel when it cannot be retried; a retryable one
                // leaves the button working. The issue's fallback channel is marked as suggested,
                // and without a fallback no button is.
                const bool unavailable = issue && issue->channel == option.channel && !issue->retryable;
                const bool suggested = issue && issue->fallbackChannel == option.channel;
                line->addWidget(new ChannelButton(
                    option, m_accent, unavailable, suggested,
                    [state, item, option] {
                        if (state)
                            state->pickOption(item, option);
                    },
                    nullptr));
            }
        } else {
            if (item.phase == QLatin1String("drafted"))
                line->addWidget(
                    new MiniBadge(isCallNote(item) ? QStringLiteral("Ready to call") : QStringLiteral("Ready to send"),
                        [accent = m_accent] { return accent; }));
            line->addWidget(rightMark(false, false, open));
        }
        m_column->addWidget(area);
        // The message belongs to the channel buttons, so it is shown only while they are.
        if (issue && showOptions && !busy)
            m_column->addWidget(indented(sectionLabel(issue->message, kSmallStyle, fixedColor(kErrorRed), 0)));
        // The detail is made on opening and is thrown away with the rest when the row next
        // redraws.
        if (open)
            m_column->addWidget(indented(reconciledDetail(item)));
    }

    // Takes the cases in order: a connect hint, then phase "options", then a drafted message or
    // call note. The hint must come first, as an item in phase "options" may have one too.
    QWidget *reconciledDetail(const ActionItem &item)
    {
        auto [detail, column] = kit::columnBox(QStringLiteral("queue-row-detail"), { 0, 4, 0, 0 }, 6);
        QPointer<ActionQueueState> state(m_state);
        if (item.connectHint) {
            column->addWidget(sectionLabel(QStringLiteral("Connect an account to act on this."), kBodyStyle,
                themeColor(&AppTheme::txtSecondary), 0));
            const ActionQueueCard::OpenRoute openRoute = m_openRoute;
            const QString route = item.connectHint->connectRoute;
            auto *connect = new QHBoxLayout;
            connect->addWidget(new SectionAction(
                SectionAction::Look::accent, connectLabel(item.connectHint->channel), m_accent, [openRoute, route] {
                    // An empty route leaves the button without effect.
                    if (!route.isEmpty() && openRoute)
                        openRoute(route);
                }));
            connect->addStretch(1);
            column->addLayout(connect);
            return detail;
        }
        // Only an item with no options gets this far in this phase, because one with options shows
        // its buttons and does not expand.
        if (item.phase == QLatin1String("options")) {
            column->addWidget(italic(sectionLabel(
                QStringLiteral("Nothing lined up to act on yet."), kBodyStyle, themeColor(&AppTheme::txtTertiary), 0)));
            return detail;
        }
        const bool callNote = isCallNote(item);
        const bool templated = isTemplateRequired(item);
        const QString name = item.recipientName.value_or(QString());
        if (!name.isEmpty()) {
            // An e-mail given, even as "", is the contact: a phone does not stand in for it.
            const QString shownContact
                = item.recipientEmail ? *item.recipientEmail : item.recipientPhone.value_or(QString());
            if (!shownContact.isEmpty())
                column->addWidget(sectionLabel(QStringLiteral("To: ") + name + QStringLiteral(" · ") + shownContact,
                    kSmallStyle, themeColor(&AppTheme::txtSecondary)));
            else
                column->addWidget(sectionLabel(QStringLiteral("To: ") + name + QStringLiteral(" (no ")
                        + (callNote ? QStringLiteral("number") : QStringLiteral("address"))
                        + QStringLiteral(" on file)"),
                    kSmallStyle, fixedColor(kWarningOrange)));
        }
        if (!item.draftSubject.value_or(QString()).isEmpty())
            column->addWidget(sectionLabel(*item.draftSubject, kTitleStyle, themeColor(&AppTheme::txtPrimary), 0));
        if (templated) {
            auto *badge = new QHBoxLayout;
            badge->addWidget(new MiniBadge(QStringLiteral("Template"), themeColor(&AppTheme::txtSecondary)));
            badge->addStretch(1);
            column->addLayout(badge);
        }
        if (callNote)
            column->addWidget(italic(sectionLabel(
                QStringLiteral("Talking points for your call"), kSmallStyle, themeColor(&AppTheme::txtSecondary))));
        // Call notes and templates are read-only, even if the state has the item marked as being
        // edited.
        const bool editing = m_state->isEditing(item.id) && !callNote && !templated;
        if (editing) {
            ElegantTextFieldOptions options;
            options.maxLines = 12;
            options.minLines = 3;
            options.inputHints = Qt::ImhNone;
            const QString id = item.id;
            // Each change of the text is handed to the state, which keeps it outside the row. When
            // the row is rebuilt, the new field is filled from draftEdit and the user's text is
            // still there.
            options.onChanged = [state, id](const QString &text) {
                if (state)
                    state->setDraftEdit(id, text);
            };
            auto *field = new ElegantTextField(options);
            field->setObjectName(QStringLiteral("queue-draft-editor"));
            field->setText(m_state->draftEdit(item.id));
            column->addWidget(field);
        } else {
            column->addWidget(
                sectionLabel(item.draft.value_or(QString()), kBodyStyle, themeColor(&AppTheme::txtPrimary), 0));
        }
        if (const std::optional<QString> error = m_state->error(item.id))
            column->addWidget(sectionLabel(*error, kSmallStyle, fixedColor(kErrorRed), 0));
        auto *actions = new QHBoxLayout;
        // One button both starts and leaves editing through toggleEdit, with its label and glyph
        // following `editing`. It is left out where the text cannot be edited.
        if (!callNote && !templated)
            actions->addWidget(new SectionAction(
                SectionAction::Look::ghost, editing ? QStringLiteral("Cancel") : QStringLiteral("Edit"), m_accent,
                [state, item] {
                    if (state)
                        state->toggleEdit(item);
                },
                editing ? SectionGlyph::cancel : SectionGlyph::edit));
        actions->addStretch(1);
        // Both labels end in sendDrafted; only the wording differs for a call note.
        actions->addWidget(new SectionAction(SectionAction::Look::accent,
            callNote ? QStringLiteral("Mark done") : QStringLiteral("Send"), m_accent, [state, item] {
                if (state)
                    state->sendDrafted(item);
            }));
        column->addLayout(actions);
        return detail;
    }

    QPointer<ActionQueueState> m_state;
    QColor m_accent;
    ActionQueueCard::OpenRoute m_openRoute;
    std::function<QDateTime()> m_now;
    QVBoxLayout *m_column;
    ActionItem m_item;
    // What the row was last drawn from; render compares against it.
    QString m_signature;
};

namespace {

// A bulk operator: label, the service's count in a chip, and the forward
// glyph while the count is not 0.
class BulkOperatorLink : public KitButtonBase
{
public:
    BulkOperatorLink(const BulkOperator &op, QColor accent, std::function<void()> onTap, QWidget *parent = nullptr)
        : KitButtonBase(parent)
        , m_label(op.label)
        , m_count(op.count)
        , m_accent(accent)
    {
        setAccessibleName(op.label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // With a count of 0 there is no handler, and the paint code turns grey and leaves out the
        // arrow to match.
        if (op.count != 0)
            setOnPressed(std::move(onTap));
    }

    // The size policy is fixed, so this width must hold everything paintEvent draws; change the
    // two together. With a label of 60 px and a count of 8 px the hint is 60 + 8 + 16 + 20 + 8 =
    // 112. The chip is painted from 66 to 86 and the arrow from 90 to 102.
    QSize sizeHint() const override
    {
        const QFontMetrics label(kTitleStyle.withSize(13).font());
        const QFontMetrics chip(kSmallStyle.withWeight(600).font());
        return { label.horizontalAdvance(m_label) + chip.horizontalAdvance(QString::number(m_count)) + 16
                + (m_count ? 20 : 0) + 8,
            28 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        const QColor color = m_count ? m_accent : AppTheme::txtSecondary();
        const QFont labelFont = kTitleStyle.withSize(13).font();
        const QFont chipFont = kSmallStyle.withWeight(600).font();
        painter.setFont(labelFont);
        painter.setPen(color);
        const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(m_label);
        painter.drawText(QRectF(0, 0, labelWidth, height()), Qt::AlignVCenter, m_label);
        const QString count = QString::number(m_count);
        const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(count) + 12;
        const QRectF chip(labelWidth + 6, height() / 2.0 - 9, chipWidth, 18);
        // A radius of 9 on a chip 18 px high gives fully round ends.
        paintFilledRoundedRect(painter, chip, AppTheme::withOpacity(color, 0.12), 9);
        painter.setPen(color);
        painter.setFont(chipFont);
        painter.drawText(chip, Qt::AlignCenter, count);
        if (m_count)
            paintSectionGlyph(
                painter, SectionGlyph::forward, QRectF(chip.right() + 4, height() / 2.0 - 6, 12, 12), color);
    }

private:
    QString m_label;
    int m_count;
    QColor m_accent;
};

// The texts are taken by value because the coroutine outlives the call that started it.
QCoro::Task<bool> confirmWithKit(QWidget *context, QString title, QString text, QString confirmLabel)
{
    ElegantConfirmOptions options;
    options.title = std::move(title);
    options.body = std::move(text);
    options.confirmLabel = std::move(confirmLabel);
    const std::optional<bool> answer = co_await showElegantConfirm(context, options);
    // A dialog closed without an answer gives an empty optional, which compares unequal to true
    // and so counts as no.
    co_return answer == true;
}

} // namespace

// Builds the fixed frame once: the text for the empty state, the bulk bar and the layout for the
// rows. Later changes go through rebuild, which fills these. The confirmation and the clock start
// with the kit's dialog and the system time.
ActionQueueCard::ActionQueueCard(
    ActionQueue queue, QColor accent, OpenRoute onOpenRoute, ActionQueueState *state, QWidget *parent)
    : QWidget(parent)
    , m_queue(std::move(queue))
    , m_accent(accent)
    , m_onOpenRoute(std::move(onOpenRoute))
    , m_state(state)
    , m_confirm(&confirmWithKit)
    , m_now([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("action-queue-card"));
    m_column = kit::columnLayout(this, { 0, 0, 0, 0 }, 4);
    m_synthesis = sectionLabel(QString(), kBodyStyle, themeColor(&AppTheme::txtSecondary), 0);
    m_synthesis->setItalic(true);
    m_synthesis->setObjectName(QStringLiteral("queue-synthesis"));
    m_column->addWidget(m_synthesis);
    m_bulkBar = new QWidget;
    m_bulkBar->setObjectName(QStringLiteral("queue-bulk-operators"));
    kit::rowLayout(m_bulkBar, { 0, 0, 0, 4 }, 16);
    m_column->addWidget(m_bulkBar);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    m_column->addLayout(m_rows);
    // Without a state there is nothing to listen to, and rebuild returns at once, so the card has
    // no rows.
    if (m_state) {
        connect(m_state, &ActionQueueState::changed, this, &ActionQueueCard::rebuild);
        connect(m_state, &ActionQueueState::toastRequested, this,
            [this](int kind, const QString &title, const QString &message) {
                // An empty message becomes no body at all, so the toast shows its title alone.
                const std::optional<QString> body = message.isEmpty() ? std::nullopt : std::optional(message);
                // The signal carries the kind as a plain int, which is turned back into the enum
                // here; `none` shows nothing.
                switch (action_queue::BulkToast::Kind(kind)) {
                case action_queue::BulkToast::Kind::success:
                    showSuccess(this, title, body);
                    break;
                case action_queue::BulkToast::Kind::warning:
                    showWarning(this, title, body);
                    break;
                case action_queue::BulkToast::Kind::error:
                    showError(this, title, body);
                    break;
                case action_queue::BulkToast::Kind::none:
                    break;
                }
            });
    }
    rebuild();
}

// Rows are matched by item id, so an item that is also in the new queue keeps its view and redraws
// only if its signature changed.
void ActionQueueCard::setQueue(ActionQueue queue)
{
    m_queue = std::move(queue);
    rebuild();
}

void ActionQueueCard::setClock(std::function<QDateTime()> now)
{
    // The views copied the old clock when they were made, so they are dropped and rebuild makes
    // new ones. The hash must be cleared first, or rebuild would take the old views from it.
    m_now = std::move(now);
    for (QueueRowView *view : std::as_const(m_rowViews))
        view->deleteLater();
    m_rowViews.clear();
    rebuild();
}

// Null when no row has this id.
QWidget *ActionQueueCard::row(const QString &id) const
{
    return m_rowViews.value(id);
}

// Read from the layout, so the ids come in the order on screen. Each is what follows the
// "queue-row-" prefix of the object name that rebuild sets; the two must stay the same.
QStringList ActionQueueCard::shownIds() const
{
    QStringList ids;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget *widget = m_rows->itemAt(i)->widget())
            ids.append(widget->objectName().mid(QStringLiteral("queue-row-").size()));
    return ids;
}

// Brings the rows in line with the state's visible items, reusing views by id. It runs from the
// constructor, from a new queue or clock and from the state's changed signal, so it has to give
// the same result when nothing is new.
void ActionQueueCard::rebuild()
{
    if (!m_state)
        return;
    // The state gets the queue first, since visibleItems() is then asked of it.
    m_state->setQueueItems(m_queue.items);
    const QList<ActionItem> visible = m_state->visibleItems();
    const bool empty = visible.isEmpty();
    m_synthesis->setText(m_queue.synthesisOnEmpty);
    m_synthesis->setVisible(empty);
    rebuildBulkLinks(empty ? QList<ActionItem>() : visible);

    QHash<QString, QueueRowView *> kept;
    QList<QueueRowView *> order;
    for (const ActionItem &item : visible) {
        // When an id comes twice, the first item gets the row and later ones are skipped.
        if (kept.contains(item.id))
            continue;
        // take() removes the view from m_rowViews, so after the loop the hash holds just the views
        // whose items are gone.
        QueueRowView *view = m_rowViews.take(item.id);
        if (!view) {
            view = new QueueRowView(m_state, m_accent, m_onOpenRoute, m_now, this);
            view->setObjectName(QStringLiteral("queue-row-") + item.id);
        }
        view->render(item);
        kept.insert(item.id, view);
        order.append(view);
    }
    for (QueueRowView *gone : std::as_const(m_rowViews)) {
        m_rows->removeWidget(gone);
        // Hidden now and deleted later, because the click that removed the item may still be
        // running in one of its buttons.
        gone->hide();
        gone->deleteLater();
    }
    m_rowViews = kept;
    for (int i = 0; i < order.size(); ++i) {
        // A row already in its place is not touched; a new one has index -1 and is inserted. Going
        // from A B C to C A B moves C alone: once it is at 0, A and B already stand at 1 and 2.
        if (m_rows->indexOf(order[i]) != i) {
            m_rows->removeWidget(order[i]);
            m_rows->insertWidget(i, order[i]);
        }
        // A child made under a parent that is already visible stays hidden until it is shown.
        order[i]->show();
    }
}

// The bar shows when at least one visible item has no phase and the queue brings operators. The
// links are rebuilt only when the signature changes, which keeps focus and hover on a link through
// unrelated updates.
void ActionQueueCard::rebuildBulkLinks(const QList<ActionItem> &visible)
{
    bool anyLegacy = false;
    for (const ActionItem &item : visible)
        anyLegacy = anyLegacy || !item.phase;
    const bool show = anyLegacy && !m_queue.bulkOperators.isEmpty();
    QString signature;
    if (show)
        for (const BulkOperator &op : m_queue.bulkOperators)
            signature += op.label + QLatin1Char('\x1f') + QString::number(op.count) + QLatin1Char('\x1e');
    // The item ids count as well, since each link keeps a copy of the visible list for its click.
    // Without them a link would go on offering items that have left the queue.
    for (const ActionItem &item : visible)
        signature += item.id + QLatin1Char('\x1d');
    m_bulkBar->setVisible(show);
    if (signature == m_bulkSignature)
        return;
    m_bulkSignature = signature;
    // The cast relies on the constructor giving the bar its layout through kit::rowLayout.
    auto *line = static_cast<QHBoxLayout *>(m_bulkBar->layout());
    clearLayout(line);
    if (!show)
        return;
    for (const BulkOperator &op : m_queue.bulkOperators) {
        auto *link = new BulkOperatorLink(op, m_accent, [this, op, visible] { confirmBulk(op, visible); });
        link->setObjectName(QStringLiteral("queue-bulk-") + op.id);
        line->addWidget(link);
    }
    line->addStretch(1);
}

// Takes the phases at the time of the click and lets pickForOperator choose the items from them.
// If it picks none, no question is asked.
void ActionQueueCard::confirmBulk(const BulkOperator &op, const QList<ActionItem> &visible)
{
    if (!m_state)
        return;
    QHash<QString, QueueItemPhase> phases;
    for (const ActionItem &item : visible)
        phases.insert(item.id, m_state->phase(item.id));
    const QList<ActionItem> picked = action_queue::pickForOperator(op, visible, phases);
    if (picked.isEmpty())
        return;
    detachTask(runConfirmBulk(op, picked), this, "queue bulk confirm");
}

// Both arguments are taken by value: the caller's references end long before the user answers. The
// items approved are the ones counted in the question, so with three picked the button reads "Send
// 3".
QCoro::Task<void> ActionQueueCard::runConfirmBulk(BulkOperator op, QList<ActionItem> picked)
{
    QPointer<ActionQueueCard> self(this);
    QCoro::Task<bool> ask = m_confirm(this, op.label, action_queue::bulkConfirmText(int(picked.size())),
        QStringLiteral("Send %1").arg(picked.size()));
    const bool yes = co_await std::move(ask);
    // The card may be deleted while the dialog is open. `self` has to be tested first, because
    // m_state is a member and can be read only while the card exists.
    if (!self || !yes || !m_state)
        co_return;
    m_state->bulkApprove(picked);
}
