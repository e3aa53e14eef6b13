/*
 * Builds the band's widgets once and then only moves them between two arrangements, one row when
 * the window is expanded and a header row above the description otherwise. The constructor reads
 * the stored dismissal and lays out narrow; showEvent and resizeEvent call arrange when the window
 * calls for the other form. m_dismissed governs the geometry: once it is set the size hints and
 * heightForWidth report zero, so the card gives up its space. The close button ends in dismiss,
 * which sets the flag, hides the card and writes the preference.
 */
#include "theme/ui/elegant/page_intro_card.h"

#include "services/storage/preference_store.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace {

constexpr char32_t kSparkle = 0xE412;
constexpr char32_t kClose = 0xE1B2;
constexpr int kGapBelow = 20;
const QMargins kBandPadding(20, 12, 8, 12);

class Separator : public QWidget
{
public:
    explicit Separator(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(1, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withOpacity(AppTheme::sidebarBorderColor(), 0.6));
    }
};

// The close glyph in a 28 px box that tints while hovered.
class DismissButton : public KitButtonBase
{
public:
    DismissButton(std::function<void()> onTap, QWidget *parent)
        : KitButtonBase(parent)
    {
        setObjectName(QStringLiteral("pageIntroClose"));
        setOnPressed(std::move(onTap));
        setToolTip(QStringLiteral("Hide this for now"));
        setAccessibleName(QStringLiteral("Hide this for now"));
        setFixedSize(6 + 16 + 6, 6 + 16 + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        if (m_hovered) {
            paintFilledRoundedRect(p, QRectF(rect()), AppTheme::withOpacity(AppTheme::txtSecondary(), 0.08), 6);
        }
        Icon::paintGlyph(p, kClose, AppTheme::txtSecondary(), QRectF(rect()), 16);
    }
};

ElegantLabel *label(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, style, std::move(color), parent);
}

} // namespace

// The id is part of the stored key, so cards with the same id share one dismissal, and changing an
// id brings a dismissed card back.
QString PageIntroCard::preferenceKey(const QString &id)
{
    return QStringLiteral("pageIntroCard.dismissed.") + id;
}

PageIntroCard::PageIntroCard(QString id, QString title, QString description, std::optional<QString> eyebrow,
    std::optional<QString> example, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("pageIntroCard"));
    // Absent reads as not dismissed; a store that cannot be read shows the card.
    m_dismissed = PreferenceStore::instance().getBool(preferenceKey(m_id)).value_or(false);
    // Fixed takes the height from the hint, and the height-for-width flag tells a parent layout
    // that this height depends on the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_glyph = new GlyphView(
        kSparkle, 16, [] { return QColor::fromRgba(0xFFD97548); }, 16, this);
    m_titleStack = new QWidget(this);
    auto *stack = kit::columnLayout(m_titleStack, { 0, 0, 0, 0 }, 0);
    // An eyebrow of blanks counts as none. With one, the title is set in capitals on one line;
    // without, it keeps its case and may take two.
    const QString lead = eyebrow.value_or(QString()).trimmed();
    if (!lead.isEmpty()) {
        m_eyebrow = label(
            lead, TextStyle { 11, 400, 0.25, 1.1, {} }, [] { return AppTheme::txtTertiary(); }, m_titleStack);
        m_eyebrow->setObjectName(QStringLiteral("pageIntroEyebrow"));
        m_eyebrow->setMaxLines(1);
        stack->addWidget(m_eyebrow);
        stack->addSpacing(4);
        m_title = label(
            title.toUpper(), TextStyle { 16, 600, 0.6, 1.1, {} }, [] { return AppTheme::txtPrimary(); }, m_titleStack);
        m_title->setMaxLines(1);
    } else {
        m_title = label(
            title, TextStyle { 14, 600, 0, 1.25, {} }, [] { return AppTheme::txtPrimary(); }, m_titleStack);
        m_title->setMaxLines(2);
    }
    m_title->setObjectName(QStringLiteral("pageIntroTitle"));
    stack->addWidget(m_title);

    m_separator = new Separator(this);
    m_description = new QWidget(this);
    auto *text = kit::columnLayout(m_description, { 0, 0, 0, 0 }, 0);
    auto *body = label(
        description, TextStyle { 14, 300, 0.25, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, m_description);
    body->setObjectName(QStringLiteral("pageIntroDescription"));
    text->addWidget(body);
    const QString sample = example.value_or(QString()).trimmed();
    if (!sample.isEmpty()) {
        text->addSpacing(2);
        m_example = label(
            QStringLiteral("e.g., ") + sample, TextStyle { 14, 300, 0, 1.35, {} },
            [] { return AppTheme::txtTertiary(); }, m_description);
        m_example->setObjectName(QStringLiteral("pageIntroExample"));
        m_example->setItalic(true);
        text->addWidget(m_example);
    }
    m_close = new DismissButton([this] { dismiss(); }, this);
    // heightForWidth and sizeHint rely on layout(), so one must be in place before the constructor
    // ends; showEvent corrects the form.
    arrange(false);
    setVisible(!m_dismissed);
}

void PageIntroCard::dismiss()
{
    if (m_dismissed)
        return;
    // Hidden at once; the write may fail, which leaves it hidden for this visit.
    m_dismissed = true;
    hide();
    updateGeometry();
    PreferenceStore::instance().setBool(preferenceKey(m_id), true);
}

void PageIntroCard::arrange(bool wide)
{
    // The first call passes even though wide equals m_wide, because no layout exists yet.
    if (layout() && wide == m_wide)
        return;
    m_wide = wide;
    // A widget holds one layout at a time, so the old one must go before the new one is created.
    // Deleting it takes the nested row along but leaves the widgets, which belong to the card.
    delete layout();
    auto *band = new QVBoxLayout(this);
    // The bottom margin is 12 + 1 + 20 = 33: the padding, the border line and the gap that
    // paintEvent leaves unpainted.
    band->setContentsMargins(
        kBandPadding.left(), kBandPadding.top(), kBandPadding.right(), kBandPadding.bottom() + 1 + kGapBelow);
    band->setSpacing(0);
    if (wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_glyph, 0, Qt::AlignVCenter);
        row->addSpacing(12);
        row->addWidget(m_titleStack, 0, Qt::AlignVCenter);
        row->addSpacing(20);
        row->addWidget(m_separator, 0, Qt::AlignVCenter);
        // Undoes the hide of the narrow arrangement, where the separator is in no layout.
        m_separator->show();
        row->addSpacing(20);
        row->addWidget(m_description, 1, Qt::AlignVCenter);
        row->addWidget(m_close, 0, Qt::AlignVCenter);
        band->addLayout(row);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_glyph, 0, Qt::AlignVCenter);
        row->addSpacing(12);
        row->addWidget(m_titleStack, 1, Qt::AlignVCenter);
        row->addWidget(m_close, 0, Qt::AlignVCenter);
        m_separator->hide();
        band->addLayout(row);
        band->addSpacing(8);
        band->addWidget(m_description);
    }
    updateGeometry();
}

void PageIntroCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The height it asks for is that of its text at this width.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
    // The layout follows the window's width, which moves with this card's.
    if (ResponsiveUtils::isExpanded(this) != m_wide) {
        arrange(!m_wide);
        // Places the children now instead of on a later layout event, so the new form already fits
        // this size.
        layout()->activate();
    }
}

// The constructor's narrow form is a guess, as the card may not be in its window yet; by the time
// it is shown it is.
void PageIntroCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrange(ResponsiveUtils::isExpanded(this));
}

bool PageIntroCard::hasHeightForWidth() const
{
    return true;
}

int PageIntroCard::heightForWidth(int width) const
{
    if (m_dismissed)
        return 0;
    return layout()->totalHeightForWidth(width);
}

QSize PageIntroCard::sizeHint() const
{
    if (m_dismissed)
        return { 0, 0 };
    // A layout keeps a fixed-height item at its hint's height even where its
    // height for its width is more: at a width narrower than the preferred
    // one the text wraps to more lines, so the hint is asked at the width
    // the card has.
    const QSize preferred = layout()->totalSizeHint();
    return { preferred.width(), heightForWidth(width() > 0 ? width() : preferred.width()) };
}

QSize PageIntroCard::minimumSizeHint() const
{
    if (m_dismissed)
        return { 0, 0 };
    // A minimum width of 0 lets a parent shrink the card, while the height stays that of the text
    // at the current width, which keeps wrapped lines from being squeezed.
    return { 0, heightForWidth(width() > 0 ? width() : sizeHint().width()) };
}

void PageIntroCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The gap is part of the widget but stays unpainted. At a height of 100 the band covers rows 0
    // to 79, and the border fills row 79, since QRect::bottom() is the last row inside.
    const QRect band(0, 0, width(), height() - kGapBelow);
    p.fillRect(band, AppTheme::sidebarBackground());
    p.fillRect(QRect(0, band.bottom(), width(), 1), AppTheme::sidebarBorderColor());
}
