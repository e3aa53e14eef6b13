/*
 * Shows a drafted deck with its slide list and lets the user choose theme, watermark and shape.
 * m_editedSpec is the single source of truth: each choice replaces it with a changed copy and
 * calls rebuild(), content() sets the controls from it, and editedEntries() sends it. The shape is
 * offered either as named placements or as plain ratios, depending on whether the spec carries a
 * placement preset. The chips report only an index, so each label list must keep the order of the
 * list its index is looked up in.
 */
#include "widgets/proposals/presentation_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QPainter>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

// The on/off switch: drawn only. It takes no pointer input, so a click on it
// reaches the row around it and flips the watermark once, never twice.
class SwitchMark : public QWidget
{
public:
    explicit SwitchMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(36, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOn(bool on)
    {
        m_on = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(
            p, QRectF(rect()), m_on ? AppTheme::accent() : AppTheme::withOpacity(AppTheme::txtTertiary(), 0.4), 10);
        p.setBrush(Qt::white);
        // The knob is 16 wide with a margin of 2: switched off it spans 2 to 18, and switched on
        // it spans 18 to 34 of the 36 pixel width.
        const qreal x = m_on ? width() - 18 : 2;
        p.drawEllipse(QRectF(x, 2, 16, 16));
    }

private:
    bool m_on = false;
};

// The whole watermark row is the control: pointer, Space and Enter.
class WatermarkRow : public KitButtonBase
{
public:
    // Lays out the switch only; the card adds the text beside it later through this row's layout.
    explicit WatermarkRow(QWidget *parent)
        : KitButtonBase(parent)
        , m_switch(new SwitchMark(this))
    {
        setObjectName(QStringLiteral("watermarkRow"));
        auto *row = kit::rowLayout(this, { 0, 2, 0, 2 }, 10);
        row->addWidget(m_switch);
    }
    SwitchMark *switchMark() const { return m_switch; }

protected:
    // Deliberately empty: it replaces the base button's painting, so only the switch and the text
    // are seen.
    void paintEvent(QPaintEvent *) override { }

private:
    SwitchMark *m_switch;
};

// Follows the order of allPresentationAspectRatios(), because the card looks up a tapped chip's
// index in that list.
QStringList ratioLabels()
{
    QStringList labels;
    for (PresentationAspectRatio ratio : allPresentationAspectRatios())
        labels << label(ratio);
    return labels;
}

// Follows placements() in the same way, so that a chip's index finds its preset in
// choosePlacement().
QStringList presetLabels()
{
    QStringList labels;
    for (const PresentationProposalCard::Placement &placement : PresentationProposalCard::placements())
        labels << placement.label;
    return labels;
}

} // namespace

// Built once, on first use, and shared by the labels, the choice and the lookup by id, so entries
// can be added or moved here without touching the rest. The id is what ties a spec to its entry.
const QList<PresentationProposalCard::Placement> &PresentationProposalCard::placements()
{
    static const QList<Placement> list {
        { { "linkedin-carousel", "4:5" }, "LinkedIn carousel" },
        { { "instagram-portrait", "4:5" }, "Instagram portrait post" },
        { { "story-reel", "9:16" }, "Story / Reel" },
        { { "square-post", "1:1" }, "Square post" },
        { { "print-a4", "A4" }, "Print (A4)" },
        { { "print-letter", "Letter" }, "Print (US Letter)" },
        { { "poster", "2:3" }, "Poster / Pin (2:3)" },
        { { "widescreen", "16:9" }, "Widescreen deck" },
        { { "classic", "4:3" }, "Classic deck" },
    };
    return list;
}

// A slide headed "Pricing" whose first bullet is "Three tiers" gives "Pricing — Three tiers".
// Without a heading, index 0 gives "Slide 1". The subheading is used only when there are no
// bullets, and an empty detail leaves the head alone.
QString PresentationProposalCard::slideSummaryLine(const PresentationProposalSlideV1 &slide, int index)
{
    QString head = slide.heading.value_or(QString()).trimmed();
    if (head.isEmpty())
        head = QStringLiteral("Slide %1").arg(index + 1);
    const QString detail
        = !slide.bullets.isEmpty() ? slide.bullets.first().trimmed() : slide.subheading.value_or(QString()).trimmed();
    return detail.isEmpty() ? head : head + QStringLiteral(" — ") + detail;
}

// m_watermarkText takes m_watermarkRow as its parent, so the row must be declared before it in the
// class. The theme chips are cast by index to PresentationTheme, so light and dark must stay in
// the enum's order.
PresentationProposalCard::PresentationProposalCard(PresentationProposalSpecV1 spec, QWidget *parent)
    : ProposalCardBody(parent)
    , m_editedSpec(std::move(spec))
    , m_slides(new QWidget(this))
    , m_themes(new ChoiceChips(
          { QStringLiteral("light"), QStringLiteral("dark") }, [this](int i) { chooseTheme(PresentationTheme(i)); },
          this))
    , m_watermarkRow(new WatermarkRow(this))
    , m_watermarkText(new ElegantLabel(QString(), m_watermarkRow))
    , m_ratios(new ChoiceChips(
          ratioLabels(), [this](int i) { chooseAspectRatio(allPresentationAspectRatios().at(i)); }, this))
    , m_presets(new ChoiceChips(
          presetLabels(), [this](int i) { choosePlacement(i); }, this))
{
    setObjectName(QStringLiteral("presentationProposalCard"));
    // The controls work at all times, so the card has no separate edit mode.
    editToggle()->hide();
    // The list is filled once here; content() hands out the same widget again without refilling
    // it. A deck without slides shows a dash.
    auto *slides = kit::columnLayout(m_slides, { 0, 0, 0, 0 }, 4);
    if (m_editedSpec.slides.isEmpty()) {
        auto *dash = new ElegantLabel(QStringLiteral("—"), m_slides);
        dash->setColorFunction([] { return AppTheme::txtTertiary(); });
        slides->addWidget(dash);
    }
    for (qsizetype i = 0; i < m_editedSpec.slides.size(); ++i)
        slides->addWidget(new ElegantBulletRow(slideSummaryLine(m_editedSpec.slides[i], int(i)), m_slides));
    m_watermarkText->setStyle(TextStyle { 14, 500, 0.1, 1.4, {} });
    m_watermarkText->setColorFunction([] { return AppTheme::txtSecondary(); });
    // Lets a click on the text reach the row, just as the switch does, so that the whole row
    // toggles the watermark.
    m_watermarkText->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cast relies on WatermarkRow having given itself a horizontal layout in its constructor.
    // The stretch of 1 gives the text the width left beside the switch.
    static_cast<QHBoxLayout *>(m_watermarkRow->layout())->addWidget(m_watermarkText, 1);
    m_watermarkRow->setOnPressed([this] { toggleWatermark(); });
    // Hidden until content() places them in a field; of the two shape pickers only one is placed
    // at a time.
    for (QWidget *hidden : { m_slides, static_cast<QWidget *>(m_themes), static_cast<QWidget *>(m_watermarkRow),
             static_cast<QWidget *>(m_ratios), static_cast<QWidget *>(m_presets) })
        hidden->hide();
    finishSetup();
}

std::vector<OrderedJson> PresentationProposalCard::editedEntries() const
{
    return { m_editedSpec.toJson() };
}

void PresentationProposalCard::chooseTheme(PresentationTheme theme)
{
    m_editedSpec = m_editedSpec.copyWith({ .theme = theme });
    rebuild();
}

void PresentationProposalCard::chooseAspectRatio(PresentationAspectRatio ratio)
{
    m_editedSpec = m_editedSpec.copyWith({ .aspectRatio = ratio });
    rebuild();
}

// An index outside the list is ignored and leaves the spec as it was. The whole preset is handed
// over, not just its ratio, because chosenPlacement() finds the entry again by the preset's id.
void PresentationProposalCard::choosePlacement(int index)
{
    if (index < 0 || index >= placements().size())
        return;
    m_editedSpec = m_editedSpec.copyWithPreset(placements().at(index).preset);
    rebuild();
}

void PresentationProposalCard::toggleWatermark()
{
    m_editedSpec = m_editedSpec.copyWith({ .watermark = !m_editedSpec.watermark });
    rebuild();
}

QString PresentationProposalCard::watermarkText() const
{
    return m_editedSpec.watermark ? QStringLiteral("Stamped with your mark") : QStringLiteral("No watermark");
}

// Gives -1 when the spec has no placement or its id isn't in the list. A missing preset compares
// unequal to every id, so it needs no check of its own.
int PresentationProposalCard::chosenPlacement() const
{
    for (qsizetype i = 0; i < placements().size(); ++i)
        if (m_editedSpec.placementPreset == placements()[i].preset.id)
            return int(i);
    return -1;
}

ProposalCardContent PresentationProposalCard::content()
{
    ProposalCardContent c;
    c.heading = QStringLiteral("Here's the deck I drafted");
    if (!m_editedSpec.title.isEmpty())
        c.heroTitle = m_editedSpec.title;
    // Every control is set from the spec on each call, including the shape picker that isn't
    // shown, so none keeps an outdated choice.
    m_themes->setChosen(int(m_editedSpec.theme));
    static_cast<WatermarkRow *>(m_watermarkRow)->switchMark()->setOn(m_editedSpec.watermark);
    m_watermarkText->setText(watermarkText());
    m_ratios->setChosen(int(allPresentationAspectRatios().indexOf(m_editedSpec.aspectRatio)));
    m_presets->setChosen(chosenPlacement());
    c.fields << ProposalFieldSchema { QStringLiteral("slides"), QStringLiteral("Slides"), std::nullopt, m_slides };
    c.fields << ProposalFieldSchema { QStringLiteral("theme"), QStringLiteral("Theme"), std::nullopt, m_themes };
    c.fields << ProposalFieldSchema { QStringLiteral("watermark"), QStringLiteral("Watermark"), std::nullopt,
        m_watermarkRow };
    // With a placement the user picks among destinations, without one among bare ratios. Both
    // share the "aspectRatio" key; only the hint and the widget differ.
    const bool placed = m_editedSpec.placementPreset.has_value();
    c.fields << ProposalFieldSchema { QStringLiteral("aspectRatio"), QStringLiteral("Shape"),
        placed ? QStringLiteral("Where this deck is headed. Pick a different placement to change the shape.")
               : QStringLiteral("The slide proportions. Pick what fits where you'll show this."),
        placed ? static_cast<QWidget *>(m_presets) : static_cast<QWidget *>(m_ratios) };
    return c;
}
