/*
 * Builds the card for one proposed playbook entry from a PlaybookProposal and turns the user's
 * edits back into a payload. The constructor makes the widgets and hides them; content() then
 * picks which of them the shell shows, depending on the edit mode, the disposition and the chosen
 * scope. Choices go through chooseScope() and chooseResolution(), which store the new state before
 * calling rebuild(), because content() sets the widgets from that state. The wording is different:
 * it lives in the text field alone and is read from there each time it is shown or sent.
 */
#include "widgets/proposals/playbook_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/zoom_scope.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

// The order must follow PlaybookScope: a chip's index is cast straight to the enum, and a scope is
// cast to an index to find its label.
const QStringList kScopeLabels { QStringLiteral("Business preference"), QStringLiteral("Permanent rule"),
    QStringLiteral("Temporary rule"), QStringLiteral("Brand voice"), QStringLiteral("Preferences"),
    QStringLiteral("Relationships"), QStringLiteral("Operations"), QStringLiteral("Custom") };
// The order must follow PlaybookConflictResolution, since the position in this list becomes the
// value sent when a row is tapped.
const QStringList kResolutionLabels { QStringLiteral("Keep new (supersede old)"),
    QStringLiteral("Keep old (discard new)"), QStringLiteral("Keep both (decide later)") };

ElegantLabel *textLine(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, style, std::move(color), parent);
}

// A full-width box faintly tinted with a tone, holding one text ("—" when empty).
class DiffPanel : public FilledBox
{
public:
    // The tone is captured and its colour looked up whenever the box asks for it, not fixed at
    // construction. The label starts empty and setText() fills it, so the dash for empty text is
    // decided in one place.
    DiffPanel(const QString &text, ElegantTone tone, QWidget *parent)
        : FilledBox([tone] { return AppTheme::withOpacity(toneColor(tone), 0.08); }, 8, parent)
        , m_text(textLine(
              QString(), TextStyle { 14, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtPrimary(); }, this))
    {
        auto *layout = kit::columnLayout(this, { 12, 10, 12, 10 });
        layout->addWidget(m_text);
        setText(text);
    }
    void setText(const QString &text) { m_text->setText(text.isEmpty() ? QStringLiteral("—") : text); }
    // Gives out the inner label, which the card keeps for the merge comparison. Text set on the
    // label directly bypasses setText() and its dash.
    ElegantLabel *label() const { return m_text; }

private:
    ElegantLabel *m_text;
};

// A tappable row with a radio mark: filled in the info colour when chosen.
class RadioRow : public KitButtonBase
{
public:
    RadioRow(const QString &label, std::function<void()> onTap, QWidget *parent)
        : KitButtonBase(parent)
        , m_label(label)
    {
        setObjectName(QStringLiteral("radioRow"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(label);
        setOnPressed(std::move(onTap));
    }
    // content() calls this on every row each time it runs, so a row whose state is unchanged
    // returns early and isn't repainted.
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }
    // Leaves room for what paintEvent() draws: the text starts 34 units in and stops 8 short of
    // the right edge, and 2 more are spare. At zoom 1 a label 100 pixels wide asks for 144, which
    // leaves it 102. Change these numbers together with those in paintEvent().
    QSize sizeHint() const override
    {
        const QFontMetricsF m(labelFont());
        const qreal z = ZoomScope::zoomFor(this);
        return QSize(int(std::ceil(m.horizontalAdvance(m_label) + 44 * z)), int(std::ceil(m.height() + 16 * z)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        if (m_hovered || m_pressed) {
            paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(m_pressed ? 0.10 : 0.05), 8);
        }
        const qreal z = ZoomScope::zoomFor(this);
        // The ring is 16 units wide, 10 from the left edge and centred vertically. At zoom 1 it
        // spans 10 to 26, which leaves 8 before the text at 34.
        const QRectF ring(10 * z, height() / 2.0 - 8 * z, 16 * z, 16 * z);
        if (m_selected) {
            p.setPen(QPen(toneColor(ElegantTone::Info), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ring);
            p.setPen(Qt::NoPen);
            p.setBrush(toneColor(ElegantTone::Info));
            // Insetting the ring by 4 on each side leaves a dot 8 units across inside the 16 unit
            // outline.
            p.drawEllipse(ring.adjusted(4 * z, 4 * z, -4 * z, -4 * z));
        } else {
            p.setPen(QPen(AppTheme::txtTertiary(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ring);
        }
        p.setFont(labelFont());
        p.setPen(AppTheme::txtPrimary());
        p.drawText(QRectF(rect()).adjusted(34 * z, 0, -8 * z, 0), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }

private:
    // The chosen row is set in a heavier weight. Both sizeHint() and paintEvent() take the font
    // from here, so measuring and drawing agree on weight and zoom.
    QFont labelFont() const
    {
        return TextStyle { 14, m_selected ? 600 : 400, 0.1, 1.3, {} }.font(ZoomScope::zoomFor(this));
    }

    QString m_label;
    bool m_selected = false;
};

} // namespace

// The initialisers run in the order the header declares the members, so m_proposal and
// m_editedSpec must stay declared ahead of the widgets that read them. m_proposal keeps the entry
// as proposed, while m_editedSpec is the copy that the user's scope choice changes.
PlaybookProposalCard::PlaybookProposalCard(PlaybookProposal proposal, QWidget *parent)
    : ProposalCardBody(parent)
    , m_proposal(std::move(proposal))
    , m_editedSpec(m_proposal.spec)
    , m_content(new ProposalTextField(
          m_editedSpec.content, { QStringLiteral("e.g. \"Never schedule meetings before 10 AM\""), 4 }, this))
    , m_contentRead(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_scopePicker(new ChoiceChips(
          kScopeLabels, [this](int i) { chooseScope(PlaybookScope(i)); }, this))
    , m_scopeChip(new ToneChipStrip(QString(), this))
    , m_anchor(new ToneChipStrip(QStringLiteral("Generic (applies broadly)"), this))
    , m_validity(new ElegantLabel(validityText(m_proposal.spec.validity), this))
{
    setObjectName(QStringLiteral("playbookProposalCard"));
    const QString subject = m_editedSpec.subjectId.value_or(QString()).trimmed();
    // The strip was made with the generic text, so it is replaced only when there is a subject
    // that isn't blank.
    if (!subject.isEmpty())
        m_anchor->setChip(anchorText(m_editedSpec.subjectId));
    // This recognises an undated entry by the exact wording validityText() returns. The two
    // strings must stay identical, or the undated text would lose its fainter colour.
    const bool dated = m_validity->text() != QLatin1String("No sunset date set");
    m_validity->setStyle(TextStyle { 14, 400, 0.1, 1.4, {} });
    m_validity->setColorFunction(dated ? std::function<QColor()>([] { return AppTheme::txtPrimary(); })
                                       : std::function<QColor()>([] { return AppTheme::txtTertiary(); }));

    const auto section = [](const QString &text, QWidget *parent) { return makeElegantSectionLabel(text, parent); };
    switch (m_proposal.disposition) {
    // The notice is shown for any merge, but the comparison needs an existing text: when that is
    // missing or blank, m_mergeBlock and both of its labels stay null.
    case PlaybookProposalDisposition::MergeIntoExisting: {
        m_badge = new NoticeLine(toneColor(ElegantTone::Info),
            QStringLiteral("I found a related rule already — this expands it. Confirm to merge."), this);
        const QString existing = m_proposal.existingNoteContent.value_or(QString()).trimmed();
        if (!existing.isEmpty()) {
            m_mergeBlock = new QWidget(this);
            m_mergeBlock->setObjectName(QStringLiteral("mergeDiff"));
            auto *column = kit::columnLayout(m_mergeBlock, { 0, 4, 0, 0 }, 8);
            auto *before = new DiffPanel(existing, ElegantTone::Neutral, m_mergeBlock);
            // Starts as a dash; content() writes the current wording into it through m_mergeAfter.
            auto *after = new DiffPanel(QString(), ElegantTone::Info, m_mergeBlock);
            m_mergeBefore = before->label();
            m_mergeAfter = after->label();
            column->addWidget(section(QStringLiteral("What was there before"), m_mergeBlock));
            column->addWidget(before);
            column->addWidget(section(QStringLiteral("What it becomes after the merge"), m_mergeBlock));
            column->addWidget(after);
        }
        break;
    }
    // As with a merge, the notice doesn't depend on the details. Without any listed conflicts
    // there is no block and m_radioRows stays empty.
    case PlaybookProposalDisposition::ConflictsWithExisting: {
        m_badge = new NoticeLine(toneColor(ElegantTone::Warning),
            QStringLiteral("This contradicts an existing rule. Pick which is canonical."), this);
        if (!m_proposal.conflicts.isEmpty()) {
            m_resolutionBlock = new QWidget(this);
            m_resolutionBlock->setObjectName(QStringLiteral("conflictResolution"));
            auto *column = kit::columnLayout(m_resolutionBlock, { 0, 4, 0, 0 }, 8);
            column->addWidget(section(QStringLiteral("The rules you already have"), m_resolutionBlock));
            for (const PlaybookConflict &conflict : std::as_const(m_proposal.conflicts)) {
                column->addWidget(new DiffPanel(conflict.content, ElegantTone::Warning, m_resolutionBlock));
                if (!conflict.reason.trimmed().isEmpty()) {
                    auto *reason = textLine(
                        conflict.reason, TextStyle { 13, 400, 0.1, 1.4, {} }, [] { return AppTheme::txtTertiary(); },
                        m_resolutionBlock);
                    reason->setObjectName(QStringLiteral("conflictReason"));
                    reason->setItalic(true);
                    column->addWidget(reason);
                }
            }
            column->addWidget(section(QStringLiteral("How should I resolve this?"), m_resolutionBlock));
            for (qsizetype i = 0; i < kResolutionLabels.size(); ++i) {
                // A copy made for this pass of the loop, so each row's callback keeps its own
                // value. Row 0 stands for the enum's value 0, row 1 for value 1, and so on.
                const auto resolution = PlaybookConflictResolution(i);
                auto *row = new RadioRow(
                    kResolutionLabels[i], [this, resolution] { chooseResolution(resolution); }, m_resolutionBlock);
                m_radioRows << row;
                column->addWidget(row);
            }
        }
        break;
    }
    // A new entry has no notice and no extra block, so those pointers stay null.
    case PlaybookProposalDisposition::Create:
        break;
    }
    // These widgets are children of the card but not yet placed in a field, so they are hidden
    // until content() hands them out. The notice and the two blocks may be null, depending on the
    // disposition, hence the check. The list's type is spelled out because the pointers have
    // different types.
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_content, m_contentRead, m_scopePicker, m_scopeChip,
             m_anchor, m_validity, m_badge, m_mergeBlock, m_resolutionBlock })
        if (hidden)
            hidden->hide();
    // Comes last, when every widget content() can hand out exists and the members it reads are
    // set.
    finishSetup();
}

// A scope beyond the label list gives an empty string rather than an out of range access.
QString PlaybookProposalCard::scopeLabel(PlaybookScope scope)
{
    return kScopeLabels.value(int(scope));
}

// The tag counts for the custom scope only: Custom with the tag "pricing" gives "Custom: pricing",
// Custom with a blank tag gives plain "Custom", and any other scope ignores the tag.
QString PlaybookProposalCard::scopeChipText(PlaybookScope scope, const std::optional<QString> &customTag)
{
    const QString tag = customTag.value_or(QString());
    if (scope == PlaybookScope::Custom && !tag.trimmed().isEmpty())
        return QStringLiteral("Custom: ") + tag;
    return scopeLabel(scope);
}

// Shows the first eight characters of the id, so "abcdef123456" becomes "Subject abcdef12…". A
// missing or blank id means the entry isn't tied to a subject.
QString PlaybookProposalCard::anchorText(const std::optional<QString> &subjectId)
{
    if (!subjectId || subjectId->trimmed().isEmpty())
        return QStringLiteral("Generic (applies broadly)");
    return QStringLiteral("Subject ") + subjectId->left(8) + QStringLiteral("…");
}

// Either end may be missing: with only an end date the text is just the "Until" part, and with
// both dates the two parts are joined by a dot. The constructor compares against the undated
// wording, so change it in both places.
QString PlaybookProposalCard::validityText(const std::optional<PlaybookValidity> &validity)
{
    QStringList parts;
    if (validity && validity->from)
        parts << QStringLiteral("From ") + formatDayMonYear(validity->from->date);
    if (validity && validity->until)
        parts << QStringLiteral("Until ") + formatDayMonYear(validity->until->date);
    return parts.isEmpty() ? QStringLiteral("No sunset date set") : parts.join(QStringLiteral("  ·  "));
}

// Only the scope is passed on; the wording being typed stays in m_content. The rebuild is needed
// because the temporary scope has a field of its own.
void PlaybookProposalCard::chooseScope(PlaybookScope scope)
{
    m_editedSpec = m_editedSpec.copyWith(std::nullopt, scope);
    rebuild();
}

void PlaybookProposalCard::chooseResolution(PlaybookConflictResolution resolution)
{
    m_resolution = resolution;
    rebuild();
}

// The wording comes from the text field, trimmed, since m_editedSpec isn't updated while the user
// types. The resolution depends on the disposition alone: if the user taps no row, the payload
// carries the default, KeepNew.
OrderedJson PlaybookProposalCard::composeEditedPayload() const
{
    OrderedJson out = OrderedJson::object();
    out["spec"] = m_editedSpec.copyWith(m_content->text().trimmed(), std::nullopt).toJson();
    if (m_proposal.disposition == PlaybookProposalDisposition::ConflictsWithExisting)
        out["conflictResolution"] = ordered_json::text(toWire(m_resolution));
    return out;
}

std::vector<OrderedJson> PlaybookProposalCard::editedEntries() const
{
    return { composeEditedPayload() };
}

// Reads the widget that is in use for the current mode, the picker while editing and the chip
// otherwise. Nothing chosen or no chip gives an empty string.
QString PlaybookProposalCard::scopeShown() const
{
    return isEditing() ? kScopeLabels.value(m_scopePicker->chosen()) : m_scopeChip->shownLabels().value(0);
}

QString PlaybookProposalCard::anchorShown() const
{
    return m_anchor->shownLabels().value(0);
}

// m_validity holds a text even when its field is left out, so the shell's field keys decide
// whether it counts as shown.
QString PlaybookProposalCard::validityShown() const
{
    return shell()->fieldKeys().contains(QStringLiteral("validity")) ? m_validity->text() : QString();
}

QStringList PlaybookProposalCard::mergeShown() const
{
    // The two labels are created together, so testing one covers both.
    if (!m_mergeBefore)
        return {};
    return { m_mergeBefore->text(), m_mergeAfter->text() };
}

// Rows were appended in enum order, so the value is the index. Returns null when the card has no
// resolution block.
QWidget *PlaybookProposalCard::radioRow(PlaybookConflictResolution resolution) const
{
    return m_radioRows.value(int(resolution));
}

ProposalCardContent PlaybookProposalCard::content()
{
    const bool editing = isEditing();
    // Indexed by the disposition's numeric value, so the order must match
    // PlaybookProposalDisposition, and a new disposition needs a heading here.
    static const QString headings[] { QStringLiteral("Here's the rule I'm capturing"),
        QStringLiteral("Here's the merge I drafted"), QStringLiteral("This contradicts a rule you already have") };
    ProposalCardContent c;
    c.heading = headings[int(m_proposal.disposition)];
    c.headerTrailing = editToggle();
    c.badge = m_badge;
    // At most one of the two blocks exists, since each is made in its own branch of the
    // constructor's switch. With neither, this is null.
    c.afterFields = m_mergeBlock ? m_mergeBlock : m_resolutionBlock;

    const QString content = m_content->text().trimmed();
    m_contentRead->setText(content);
    // Writes to the label rather than to its DiffPanel, so the dash for an empty text has to be
    // supplied again here.
    if (m_mergeAfter)
        m_mergeAfter->setText(content.isEmpty() ? QStringLiteral("—") : content);
    // The header knows these only as QWidget because RadioRow is local to this file. The cast
    // holds as long as nothing but a RadioRow is added to m_radioRows.
    for (qsizetype i = 0; i < m_radioRows.size(); ++i)
        static_cast<RadioRow *>(m_radioRows[i])->setSelected(i == int(m_resolution));
    // The picker and the chip are both brought up to date whatever the mode, so either is right
    // when the edit mode switches.
    m_scopePicker->setChosen(int(m_editedSpec.scope));
    m_scopeChip->setChip(scopeChipText(m_editedSpec.scope, m_editedSpec.customTag), ElegantTone::Info);

    // The field keeps its key in both modes; only the widget and the hint change.
    c.fields << ProposalFieldSchema { QStringLiteral("content"), QStringLiteral("The rule"),
        editing ? std::optional<QString>(QStringLiteral("Keep it short and durable.")) : std::nullopt,
        editing ? static_cast<QWidget *>(m_content) : m_contentRead };
    c.fields << ProposalFieldSchema { QStringLiteral("scope"), QStringLiteral("Scope"), std::nullopt,
        editing ? static_cast<QWidget *>(m_scopePicker) : m_scopeChip };
    c.fields << ProposalFieldSchema { QStringLiteral("subjectId"), QStringLiteral("Anchored to"), std::nullopt,
        m_anchor };
    // The date field belongs to the temporary scope only, so choosing or leaving that scope adds
    // or removes it at the next rebuild.
    if (m_editedSpec.scope == PlaybookScope::Temporary)
        c.fields << ProposalFieldSchema { QStringLiteral("validity"), QStringLiteral("Valid until"), std::nullopt,
            m_validity };
    return c;
}
