/*
 * Shows proposed chapter changes as a list of lines, some with a text preview that opens below
 * them. The constructor builds the whole list once, and content() hands that same widget over as
 * the body of a single field, so open previews are not recreated by a build. m_previews has one
 * entry per change, in payload order, and null marks a change without a preview. Whether a preview
 * is open is recorded only in its box's hidden flag, which toggleChange() flips and isChangeOpen()
 * reads.
 */
#include "widgets/proposals/manuscript_edit_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

QString operationMark(ManuscriptChangeOperation operation)
{
    switch (operation) {
    case ManuscriptChangeOperation::add:
        return QStringLiteral("+");
    case ManuscriptChangeOperation::replace:
        return QStringLiteral("↻");
    case ManuscriptChangeOperation::retitle:
        return QStringLiteral("T");
    case ManuscriptChangeOperation::remove:
        return QStringLiteral("−");
    case ManuscriptChangeOperation::reorder:
        return QStringLiteral("↕");
    }
    // Reached only by a value outside the listed operations; the line then has an empty mark.
    return {};
}

// The line of one change: the whole line is the control when it has a preview.
class ChangeLine : public KitButtonBase
{
public:
    ChangeLine(const ManuscriptChangeV1 &change, bool preview, QWidget *parent)
        : KitButtonBase(parent)
        , m_preview(preview)
    {
        setObjectName(QStringLiteral("changeLine"));
        auto *row = kit::rowLayout(this, { 4, 6, 4, 6 }, 10);
        auto *glyph = new ElegantLabel(operationMark(change.operation), this);
        glyph->setFixedSize(22, 22);
        glyph->setAlignment(Qt::AlignCenter);
        glyph->setStyle(TextStyle { 12, 700, 0, 1.5, {} });
        glyph->setColorFunction([] { return AppTheme::txtSecondary(); });
        // The labels cover much of the line and would otherwise be the target of the mouse.
        // Letting events pass through them makes a press on the text count as a press on the line.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph, 0, Qt::AlignTop);
        auto *summary = new ElegantLabel(
            change.summary, TextStyle { 14, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtPrimary(); }, this);
        summary->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(summary, 1);
        // Only a line with a preview gets the chevron; on other lines m_chevron stays null, which
        // setOpen() checks for.
        if (preview) {
            m_chevron = new ElegantLabel(QStringLiteral("›"), this);
            m_chevron->setColorFunction([] { return AppTheme::txtTertiary(); });
            m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(m_chevron, 0, Qt::AlignTop);
        }
    }
    void setOpen(bool open)
    {
        if (m_chevron)
            m_chevron->setText(open ? QStringLiteral("⌄") : QStringLiteral("›"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A line without a preview does nothing when pressed, so it gives no hover or press
        // feedback either.
        if (!m_preview || !(m_hovered || m_pressed))
            return;
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(m_pressed ? 0.08 : 0.04), 8);
    }

private:
    bool m_preview;
    ElegantLabel *m_chevron = nullptr;
};

} // namespace

ManuscriptEditProposalCard::ManuscriptEditProposalCard(ManuscriptEditProposalPayloadV1 payload, QWidget *parent)
    : ProposalCardBody(parent)
    , m_payload(std::move(payload))
    , m_list(new QWidget(this))
{
    setObjectName(QStringLiteral("manuscriptEditProposalCard"));
    editToggle()->hide();
    auto *column = kit::columnLayout(m_list, { 0, 0, 0, 0 }, 4);
    for (qsizetype i = 0; i < m_payload.changes.size(); ++i) {
        const ManuscriptChangeV1 &change = m_payload.changes[i];
        // Dividers go between changes only: three changes get two.
        if (i > 0)
            column->addWidget(new ElegantDivider({}, m_list));
        // A missing body and one of white space alone both mean no preview. This test also
        // guarantees that the optional holds a value where it is dereferenced below.
        const bool preview = !change.body.value_or(QString()).trimmed().isEmpty();
        auto *line = new ChangeLine(change, preview, m_list);
        column->addWidget(line);
        QWidget *box = nullptr;
        if (preview) {
            // Captured by value, because the callback runs long after the loop variable is gone.
            const int index = int(i);
            line->setOnPressed([this, index] { toggleChange(index); });
            box = new FilledBox([] { return AppTheme::bgSecondary(); }, 8, m_list);
            auto *inner = kit::columnLayout(box, { 12, 8, 12, 8 });
            // Markdown from the assistant: the view reads no raw HTML and
            // loads nothing from outside.
            auto *markdown = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Compact, box);
            markdown->setText(*change.body);
            inner->addWidget(markdown);
            // The indent lines the box up with the summary text above it: 4 for the line's left
            // margin, 22 for the mark and 10 for the spacing make 36.
            auto *indent = new QHBoxLayout;
            indent->setContentsMargins(36, 0, 0, 0);
            indent->addWidget(box);
            column->addLayout(indent);
            box->hide();
        }
        // Appended even when null, so that an index into m_previews is also the index of the
        // change.
        m_previews << box;
    }
    m_list->hide();
    finishSetup();
}

QString ManuscriptEditProposalCard::changesLabel(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(count);
}

// The event carries the proposal's id and nothing else.
std::shared_ptr<const ChatResumeEvent> ManuscriptEditProposalCard::approveEvent(const QString &proposalId) const
{
    return std::make_shared<ConfirmProposalEventV1>(proposalId);
}

void ManuscriptEditProposalCard::toggleChange(int index)
{
    if (!hasPreview(index))
        return;
    QWidget *box = m_previews[index];
    // isHidden() reads the box's own flag, whereas isVisible() is also false while a parent is
    // hidden. Toggling therefore works even when the card is not on screen.
    box->setVisible(box->isHidden());
    if (auto *line = m_list->findChildren<ChangeLine *>().value(index))
        line->setOpen(!box->isHidden());
}

bool ManuscriptEditProposalCard::isChangeOpen(int index) const
{
    return hasPreview(index) && !m_previews[index]->isHidden();
}

// Accepts any index: a negative one, one past the end and a change without a preview all give
// false, so callers need no check before dereferencing.
bool ManuscriptEditProposalCard::hasPreview(int index) const
{
    return index >= 0 && index < m_previews.size() && m_previews[index];
}

ProposalCardContent ManuscriptEditProposalCard::content()
{
    ProposalCardContent c;
    c.heading = QStringLiteral("Update chapters in \"") + m_payload.documentTitle + QStringLiteral("\"?");
    // A missing or blank summary leaves heardText unset instead of passing on an empty text.
    const QString summary = m_payload.summary.value_or(QString()).trimmed();
    if (!summary.isEmpty())
        c.heardText = summary;
    c.fields << ProposalFieldSchema { QStringLiteral("changes"), changesLabel(m_payload.changes.size()), std::nullopt,
        m_list };
    return c;
}
