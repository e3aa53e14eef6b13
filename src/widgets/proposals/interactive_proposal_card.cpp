/*
 * Lays out a proposal card from a ProposalCardContent: heading, hero title, heard text, badge,
 * fields and a closing widget, from top to bottom. setContent() can be called again and again; it
 * reuses its own labels and the field blocks kept by key, and only borrows the widgets in the
 * content. Borrowed widgets that drop out go back hidden to their owner through release(), while
 * those that stay are placed again without leaving the card. The getters report what the last call
 * put on show.
 */
#include "widgets/proposals/interactive_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QPainter>
#include <QSet>

namespace {

// Takes every item out of a layout; widgets stay where they are, unparented
// from nothing, so a focused editor keeps its focus when it is added back.
void clearLayout(QLayout *layout)
{
    // takeAt() hands the item over, so it must be deleted here. Deleting a widget's item leaves
    // the widget alive.
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

class AccentBar : public QWidget
{
public:
    explicit AccentBar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(36, 3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // The radius is half the bar's height of 3, which rounds the ends fully.
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::accent(), 1.5);
    }
};

} // namespace

InteractiveProposalCard::InteractiveProposalCard(QWidget *parent)
    : ElegantCard(parent)
    , m_stack(new QVBoxLayout)
    , m_headingRow(new QWidget(this))
    , m_headingLayout(new QHBoxLayout(m_headingRow))
    , m_heading(new ElegantLabel(QString(), m_headingRow))
    , m_hero(new QWidget(this))
    , m_heroTitle(new ElegantLabel(QString(), m_hero))
    , m_heard(new QWidget(this))
    , m_heardText(new ElegantLabel(QString(), m_heard))
{
    setObjectName(QStringLiteral("interactiveProposalCard"));
    setElevation(ElegantElevation::Standard);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(14);
    // m_stack is created without a parent; adding it here gives it an owner.
    contentLayout()->addLayout(m_stack);

    m_headingLayout->setContentsMargins(0, 0, 0, 0);
    m_headingLayout->setSpacing(8);
    m_heading->setObjectName(QStringLiteral("proposalHeading"));
    m_heading->setStyle(TextStyle { 15, 600, 0.1, 1.4, {} });
    m_heading->setColorFunction([] { return AppTheme::txtPrimary(); });

    auto *heroColumn = kit::columnLayout(m_hero, { 0, 0, 0, 0 }, 6);
    m_heroTitle->setObjectName(QStringLiteral("proposalHeroTitle"));
    m_heroTitle->setStyle(TextStyle { 22, 600, 0, 1.3, {} });
    m_heroTitle->setColorFunction([] { return AppTheme::txtPrimary(); });
    heroColumn->addWidget(m_heroTitle);
    heroColumn->addWidget(new AccentBar(m_hero));

    auto *heardColumn = kit::columnLayout(m_heard, { 0, 0, 0, 0 }, 4);
    heardColumn->addWidget(makeElegantSectionLabel(QStringLiteral("We heard you say"), m_heard));
    m_heardText->setObjectName(QStringLiteral("proposalHeardText"));
    m_heardText->setStyle(TextStyle { 14, 400, 0.1, 1.45, {} });
    m_heardText->setColorFunction([] { return AppTheme::txtSecondary(); });
    heardColumn->addWidget(m_heardText);
}

void InteractiveProposalCard::release(QWidget *widget)
{
    if (!widget)
        return;
    // Back to the card that made it, hidden: the shell never deletes it.
    QWidget *owner = m_owner ? m_owner.data() : parentWidget();
    // Hidden before the move so that it does not flash at the owner's corner, and again after it
    // so that it stays explicitly hidden and does not come up when the new parent is shown.
    widget->hide();
    widget->setParent(owner ? owner : this);
    widget->hide();
}

// Creates the block for a key on first use and returns the same one from then on. Only the frame
// and its labels are made here; setContent() fills them, and uses the reference only until it asks
// for the next key.
InteractiveProposalCard::FieldBlock &InteractiveProposalCard::fieldBlock(const QString &key)
{
    auto found = m_fields.find(key);
    if (found != m_fields.end())
        return *found;
    FieldBlock block;
    block.frame = new QWidget(this);
    block.frame->setObjectName(QStringLiteral("field_") + key);
    block.column = new QVBoxLayout(block.frame);
    block.column->setContentsMargins(0, 0, 0, 0);
    block.column->setSpacing(6);
    block.label = new ElegantLabel(QString(), block.frame);
    block.label->setObjectName(QStringLiteral("fieldLabel"));
    block.label->setStyle(TextStyle { 11, 600, 1.2, 1.3, {} });
    block.label->setColorFunction([] { return AppTheme::txtTertiary(); });
    block.help = new ElegantLabel(QString(), block.frame);
    block.help->setObjectName(QStringLiteral("fieldHelp"));
    block.help->setStyle(TextStyle { 12, 400, 0.1, 1.35, {} });
    block.help->setColorFunction([] { return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.7); });
    return *m_fields.insert(key, block);
}

void InteractiveProposalCard::setContent(const ProposalCardContent &content)
{
    // Remembered on the first call that finds a parent, so moving this card to another parent
    // later does not change where borrowed widgets return.
    if (!m_owner)
        m_owner = parentWidget();

    // Collected before anything is released, so a widget used again is neither hidden nor sent
    // back, and an editor being typed in can keep its focus.
    QSet<QWidget *> incoming;
    for (QWidget *widget : { content.headerTrailing, content.badge, content.afterFields })
        if (widget)
            incoming.insert(widget);
    for (const ProposalFieldSchema &field : content.fields)
        if (field.body)
            incoming.insert(field.body);
    // A placed widget may have been destroyed since the last call; its pointer is then null and is
    // passed over.
    for (const QPointer<QWidget> &placed : std::as_const(m_placed))
        if (placed && !incoming.contains(placed.data()))
            release(placed.data());
    m_placed.clear();

    clearLayout(m_stack);
    clearLayout(m_headingLayout);

    m_heading->setText(content.heading);
    m_headingLayout->addWidget(m_heading, 1);
    if (content.headerTrailing) {
        m_headingLayout->addWidget(content.headerTrailing, 0, Qt::AlignTop);
        content.headerTrailing->show();
        m_placed << content.headerTrailing;
    }
    m_stack->addWidget(m_headingRow);

    // The row is hidden as well as left out of the stack, because heroText() judges by its
    // visibility.
    const bool showHero = content.heroTitle && !content.heroTitle->isEmpty();
    m_heroTitle->setText(showHero ? *content.heroTitle : QString());
    m_hero->setVisible(showHero);
    if (showHero)
        m_stack->addWidget(m_hero);

    // Tested as given: a text of blanks still shows the block.
    const bool showHeard = content.heardText && !content.heardText->isEmpty();
    m_heardText->setText(showHeard ? *content.heardText : QString());
    m_heard->setVisible(showHeard);
    if (showHeard)
        m_stack->addWidget(m_heard);

    if (content.badge) {
        m_stack->addWidget(content.badge);
        content.badge->show();
        m_placed << content.badge;
    }

    QStringList shown;
    for (const ProposalFieldSchema &field : content.fields) {
        FieldBlock &block = fieldBlock(field.key);
        // The old body is released only while it still sits in this block. If an earlier field in
        // this pass has already taken it over, its parent is that field's frame, and releasing it
        // would hide it there.
        if (block.body && block.body != field.body && block.body->parentWidget() == block.frame)
            release(block.body);
        clearLayout(block.column);
        // The label is stored in capitals: "Goal name" becomes "GOAL NAME", and fieldLabel()
        // returns it that way.
        block.label->setText(field.label.toUpper());
        block.column->addWidget(block.label);
        const bool showHelp = field.helpText && !field.helpText->isEmpty();
        block.help->setText(showHelp ? *field.helpText : QString());
        block.help->setVisible(showHelp);
        if (showHelp)
            block.column->addWidget(block.help);
        block.body = field.body;
        // Adding the body to the column moves it into the frame, but it arrives explicitly hidden
        // if its owner or release() hid it, so show() is needed.
        if (field.body) {
            block.column->addWidget(field.body);
            field.body->show();
            m_placed << field.body;
        }
        m_stack->addWidget(block.frame);
        block.frame->show();
        shown << field.key;
    }
    // Blocks without a field this time have already left the stack. They are hidden, not deleted,
    // and come back if their key returns.
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        if (!shown.contains(it.key()))
            it->frame->hide();
    // Holds the keys in the order of the content, which the map of blocks need not keep.
    m_shownKeys = shown;

    if (content.afterFields) {
        m_stack->addWidget(content.afterFields);
        content.afterFields->show();
        m_placed << content.afterFields;
    }
}

QString InteractiveProposalCard::headingText() const
{
    return m_heading->text();
}

std::optional<QString> InteractiveProposalCard::heroText() const
{
    // isVisibleTo() ignores whether the card itself is on screen; isVisible() would report no hero
    // for a card not yet shown.
    return m_hero->isVisibleTo(this) ? std::optional<QString>(m_heroTitle->text()) : std::nullopt;
}

std::optional<QString> InteractiveProposalCard::heardShown() const
{
    return m_heard->isVisibleTo(this) ? std::optional<QString>(m_heardText->text()) : std::nullopt;
}

QStringList InteractiveProposalCard::fieldKeys() const
{
    return m_shownKeys;
}

// Looks through the kept blocks, so a key hidden now still gives its last label; a key never used
// gives an empty string.
QString InteractiveProposalCard::fieldLabel(const QString &key) const
{
    const auto found = m_fields.constFind(key);
    return found == m_fields.constEnd() ? QString() : found->label->text();
}
