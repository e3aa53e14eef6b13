/*
 * Puts together the widgets around a chat input and swaps them as the props, the window width or
 * the artifact panel change. These changes meet in rebuild(), which compares the children that
 * exist with those wanted, creates or deletes only the difference and ends in applyBarProps(). The
 * field and the staging controller stay the same across swaps, so a bar must release the field
 * before it is deleted. The send callback is kept here as well, because each new bar has to be
 * given it again.
 */
#include "widgets/composer/composer.h"

#include "services/documents/artifact_panel_controller.h"
#include "state/attachment_staging_controller.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/chat/cards/bound_artifact_strip.h"
#include "widgets/composer/composer_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

Composer::Composer(
    ComposerField *field, AttachmentStagingController *staging, DictationEngine *dictation, QWidget *parent)
    : QWidget(parent)
    , m_field(field ? field : new ComposerField)
    , m_staging(staging ? staging : new AttachmentStagingController(this))
    , m_dictation(dictation)
{
    setObjectName(QStringLiteral("composer"));
    // Only a field made here becomes the composer's child and dies with it; a field passed in
    // keeps the parent it has.
    if (!field)
        m_field->setParent(this);
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    m_disclaimer = new QLabel(this);
    m_disclaimer->setObjectName(QStringLiteral("composerDisclaimer"));
    m_disclaimer->setTextFormat(Qt::PlainText);
    m_disclaimer->setAlignment(Qt::AlignCenter);
    m_disclaimer->setWordWrap(true);
    m_disclaimer->setContentsMargins(0, 6, 0, 0);
    m_disclaimer->hide();
    column->addWidget(m_disclaimer);
}

// This body runs before QWidget's destructor deletes the children, which is the last moment to
// take the field out of the bar.
Composer::~Composer()
{
    // The field outlives the bar when it is the owner's.
    if (m_bar)
        m_bar->releaseField();
}

ComposerField *Composer::field() const
{
    return m_field.data();
}

QWidget *Composer::modeSwitch() const
{
    return m_switch;
}

void Composer::setOnSend(InputBarSend onSend)
{
    m_onSend = std::move(onSend);
    if (m_bar)
        m_bar->setOnSend(m_onSend);
}

void Composer::setProps(ComposerProps props)
{
    m_props = std::move(props);
    rebuild();
}

void Composer::setArtifactPanel(ArtifactPanelController *panel)
{
    if (m_panel == panel)
        return;
    // With no strip on show, storing the pointer is enough: the next strip rebuild() creates is
    // given the new panel.
    m_panel = panel;
    // A strip over the previous panel goes; the next one reads the new panel.
    if (m_bound) {
        delete m_bound;
        m_bound = nullptr;
        m_boundConversation.clear();
        rebuild();
    }
}

void Composer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The composer can be moved to another top-level window, so the resize filter moves with it.
    // On the first show nothing is watched yet, so a rebuild always happens then, when the real
    // window's width can be asked for.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
        rebuild();
    }
}

bool Composer::eventFilter(QObject *watched, QEvent *event)
{
    // Only a resize across the breakpoint swaps the bar.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize
        && ResponsiveUtils::isWindowExpanded(this) != m_expanded)
        rebuild();
    return QWidget::eventFilter(watched, event);
}

void Composer::rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    const std::shared_ptr<const ComposerCapabilities> caps
        = m_props.capabilities ? m_props.capabilities : ComposerCapabilities::aiOnly();
    const bool bound = caps->literalBinding.has_value();
    // The status row replaces the input only when the mode is AiRegen and a literal binding
    // exists. AiRegen without a binding keeps the bar.
    const bool statusRow = m_props.mode == ComposerMode::AiRegen && bound;
    const bool expanded = ResponsiveUtils::isWindowExpanded(this);
    const bool wantDesktop = !statusRow && expanded;
    const bool wantHome = !statusRow && !expanded;

    // A bar of the right style is kept as it is, so ordinary prop changes do not disturb the
    // input.
    const bool barFits = m_bar
        && ((wantDesktop && m_bar->style() == InputBar::Style::Desktop)
            || (wantHome && m_bar->style() == InputBar::Style::HomeStyle));
    if (!barFits && m_bar) {
        m_bar->releaseField();
        delete m_bar;
        m_bar = nullptr;
    }
    if ((wantDesktop || wantHome) && !m_bar && m_field) {
        m_bar = wantDesktop ? static_cast<InputBar *>(new DesktopInputBar(m_field, m_staging, m_dictation, this))
                            : new HomeStyleInputBar(m_field, m_staging, m_dictation, this);
        m_bar->setOnSend(m_onSend);
        // The bound strip, when there is one, holds index 0, so the input goes to index 1. A strip
        // created later is inserted at 0 and pushes the input down, so the order holds either way.
        column->insertWidget(m_bound ? 1 : 0, m_bar);
    }
    if (statusRow && !m_status) {
        m_status = new AiStatusRow(this);
        column->insertWidget(m_bound ? 1 : 0, m_status);
    } else if (!statusRow && m_status) {
        delete m_status;
        m_status = nullptr;
    }
    // Above whatever input is shown, for the conversation it belongs to.
    const QString boundFor = m_props.conversationId.value_or(QString());
    // A strip is built for one conversation, so a different id means a new strip. An empty id, as
    // in a new chat, leaves none.
    if (m_bound && boundFor != m_boundConversation) {
        delete m_bound;
        m_bound = nullptr;
    }
    if (!m_bound && !boundFor.isEmpty()) {
        m_bound = new BoundArtifactChipStrip(m_panel, boundFor, this);
        column->insertWidget(0, m_bound);
    }
    m_boundConversation = boundFor;
    if (m_status) {
        // The binding is present here: m_status has survived the steps above only if statusRow is
        // true, and that requires the binding. Moving this block before them would break that.
        const LiteralSendBinding &b = *caps->literalBinding;
        m_status->setState(m_props.aiStatus, b.recipientName, b.channelLabel);
    }
    if (bound && !m_switch) {
        m_switchBox = new QWidget(this);
        auto *box = kit::rowLayout(m_switchBox, { 0, 8, 0, 0 });
        m_switch = new ElegantSegmentedControl<ComposerMode>(
            { { ComposerMode::You, QStringLiteral("You") },
                { ComposerMode::YouPlusAiRefine, QStringLiteral("You + AI") },
                { ComposerMode::AiRegen, QStringLiteral("AI") } },
            m_props.mode,
            [this](const ComposerMode &mode) {
                // The callback is looked up in m_props at the time of the click, so a later
                // setProps() takes effect without rebuilding the switch. The click does not change
                // m_props.mode; that waits for the owner to pass new props.
                if (m_props.onModeChanged)
                    m_props.onModeChanged(mode);
            },
            m_switchBox);
        m_switch->setObjectName(QStringLiteral("composerModeSwitch"));
        box->addWidget(m_switch, 0, Qt::AlignHCenter);
        // Placed by the disclaimer's current index, so the switch sits directly above it however
        // many widgets come before.
        column->insertWidget(column->indexOf(m_disclaimer), m_switchBox);
    } else if (!bound && m_switch) {
        // The switch is a child of the box and is deleted with it, so both pointers have to be
        // cleared.
        delete m_switchBox;
        m_switchBox = nullptr;
        m_switch = nullptr;
    }
    if (m_switch)
        m_switch->setSelected(m_props.mode);
    // The narrow bar is given the disclaimer through its props, so the line here stays hidden to
    // avoid showing it twice. In a narrow window with the status row there is no bar, and the line
    // here is used.
    const bool barShowsDisclaimer = !expanded && !statusRow;
    const QString disclaimer = composerDisclaimer(m_props.mode, caps.get());
    m_disclaimer->setText(disclaimer);
    if (!m_built) {
        m_disclaimer->setFont(AppTheme::textStyle(TextRole::BodySmall).withSize(11).font());
        m_built = true;
    }
    m_disclaimer->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtTertiary().name(QColor::HexArgb)));
    m_disclaimer->setVisible(m_props.showDisclaimer && !barShowsDisclaimer && !disclaimer.isEmpty());
    // Remembered for eventFilter(), which rebuilds only when a resize gives a different answer
    // from this one.
    m_expanded = expanded;
    applyBarProps();
}

void Composer::changeEvent(QEvent *event)
{
    // The theme's own palette change, after the re-polish: the line under
    // the composer takes the new theme's colour.
    if (event->type() == QEvent::PaletteChange && m_disclaimer)
        m_disclaimer->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtTertiary().name(QColor::HexArgb)));
    QWidget::changeEvent(event);
}

void Composer::applyBarProps()
{
    // While the status row stands in for the input there is no bar. The props wait in m_props and
    // reach the next bar, because rebuild() ends with this call.
    if (!m_bar)
        return;
    const ComposerCapabilities *caps
        = m_props.capabilities ? m_props.capabilities.get() : ComposerCapabilities::aiOnly().get();
    InputBarProps bar;
    bar.hint = composerHint(m_props.mode, caps, m_props.hint);
    bar.enabled = m_props.enabled;
    bar.isSending = m_props.isSending;
    bar.isStreaming = m_props.isStreaming;
    bar.onStop = m_props.onStop;
    bar.showAttachButton = m_props.showAttachButton;
    bar.onPickFromLibrary = m_props.onPickFromLibrary;
    bar.mode = m_props.mode;
    bar.horizontalPadding = m_props.horizontalPadding;
    bar.showDisclaimer = m_props.showDisclaimer;
    bar.disclaimer = composerDisclaimer(m_props.mode, caps);
    bar.onUserStartedTyping = m_props.onUserStartedTyping;
    m_bar->setProps(std::move(bar));
}

AiStatusRow::AiStatusRow(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new CircularLoader(this, 14, 2))
    , m_text(new QLabel(this))
    , m_recipient(new QLabel(this))
{
    setObjectName(QStringLiteral("aiStatusRow"));
    // Each vertical margin adds the space outside the painted card to the padding inside it: 12 +
    // 16 above and 4 + 16 below. The 12 and 4 must match the card rectangle in paintEvent().
    auto *row = kit::rowLayout(this, { 20, 12 + 16, 20, 4 + 16 }, 12);
    row->addWidget(m_spinner);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setObjectName(QStringLiteral("aiStatusText"));
    row->addWidget(m_text, 1);
    m_recipient->setTextFormat(Qt::PlainText);
    m_recipient->setObjectName(QStringLiteral("aiStatusRecipient"));
    row->addWidget(m_recipient);
}

void AiStatusRow::setState(AiStatusRowState state, const QString &recipientName, const QString &label)
{
    m_spinner->setVisible(state == AiStatusRowState::Drafting);
    m_text->setText(aiStatusText(state));
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtPrimary().name(QColor::HexArgb)));
    m_recipient->setText(aiStatusRecipientLine(recipientName, label));
    m_recipient->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtTertiary().name(QColor::HexArgb)));
}

QString AiStatusRow::text() const
{
    return m_text->text();
}

QString AiStatusRow::recipientText() const
{
    return m_recipient->text();
}

void AiStatusRow::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // The extra half pixel puts the 1 px outline on pixel centres, so it is not smeared over two
    // rows.
    const QRectF card = QRectF(rect()).adjusted(0.5, 12.5, -0.5, -4.5);
    paintRaisedPath(p, roundedRectPath(card, 16), AppTheme::bgCard(), QPen(AppTheme::bdrLight(), 1), 2, 14);
}
