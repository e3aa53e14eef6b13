/*
 * Builds a card once, in its constructor, from the given options, and splits the action widgets
 * between a visible row and a list of hidden ones. Opening the menu makes rows from the hidden
 * list, and the chosen row's index goes to activateOverflow, which looks it up in that same list
 * and presses the widget. Both lists hold guarded pointers, so an action deleted elsewhere drops
 * out by itself. With a tap handler set, the card accepts a left press and runs the handler on
 * release.
 */
#include "theme/ui/velmorin_card.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr char32_t kMoreGlyph = 0xE0B6;
// Three actions fit in the row. A fourth folds it to two actions and the more button, so it still
// shows at most three controls.
constexpr int kMaxInline = 3;

// The medium title at weight 600: 16 px, line height 1.5.
TextStyle titleStyle()
{
    return TextStyle { 16, 600, 0.15, 1.5, {} };
}

// Draws itself entirely in paintEvent and leaves hover, press and the callback to KitButtonBase.
class MoreButton : public KitButtonBase
{
public:
    MoreButton(std::function<void()> onTap, QWidget *parent)
        : KitButtonBase(parent)
    {
        setObjectName(QStringLiteral("profileCardMore"));
        // The button shows a glyph and no text, so a screen reader depends on this name.
        setAccessibleName(QStringLiteral("More actions"));
        setOnPressed(std::move(onTap));
        // A 20 px glyph with 8 px on each side makes a 36 px square.
        setFixedSize(8 + 20 + 8, 8 + 20 + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // Nothing is painted behind the glyph at rest. A press takes precedence over hover when
        // both hold.
        if (m_hovered || m_pressed) {
            paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(m_pressed ? 0.10 : 0.05), 8);
        }
        Icon::paintGlyph(p, kMoreGlyph, AppTheme::txtSecondary(), QRectF(rect()), 20);
    }
};

// What a menu entry reads for an action widget.
QString actionLabel(const QWidget *action, int index)
{
    // The first match wins. A stock button with no text, such as an icon button, falls through to
    // its accessible name.
    if (const auto *button = qobject_cast<const QAbstractButton *>(action); button && !button->text().isEmpty())
        return button->text();
    if (const auto *primary = qobject_cast<const PrimaryButton *>(action))
        return primary->text();
    if (const auto *text = qobject_cast<const TextActionButton *>(action))
        return text->text();
    if (const auto *clean = qobject_cast<const CleanButton *>(action))
        return clean->text();
    if (!action->accessibleName().isEmpty())
        return action->accessibleName();
    // The index counts from zero, so index 2 reads "Action 3".
    return QStringLiteral("Action %1").arg(index + 1);
}

ElegantLabel *line(const QString &text, const TextStyle &style, std::function<QColor()> color, int maxLines,
    const char *name, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyle(style);
    label->setColorFunction(std::move(color));
    label->setMaxLines(maxLines);
    return label;
}

} // namespace

// The handler is moved out of options before the body runs, so the code below must test m_onTap
// and not options.onTap.
VelmorinCardView::VelmorinCardView(VelmorinCardOptions options, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(options.onTap))
{
    setObjectName(QStringLiteral("profileCard"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto [body, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);

    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    if (options.avatar)
        header->addWidget(options.avatar, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(line(
        options.title, titleStyle(), [] { return AppTheme::txtPrimary(); }, 2, "profileCardTitle", body));
    // A missing and an empty subtitle are treated alike: neither the label nor its gap is added.
    if (options.subtitle && !options.subtitle->isEmpty()) {
        names->addSpacing(4);
        names->addWidget(line(
            *options.subtitle, AppTheme::textStyle(TextRole::BodySmall), [] { return AppTheme::txtSecondary(); }, 1,
            "profileCardSubtitle", body));
    }
    // Takes up the spare height, so the names stay at the top beside a taller avatar.
    names->addStretch(1);
    header->addLayout(names, 1);
    column->addLayout(header);
    if (options.description && !options.description->isEmpty()) {
        column->addSpacing(8);
        column->addWidget(line(
            *options.description, AppTheme::textStyle(TextRole::BodyMedium), [] { return AppTheme::txtSecondary(); }, 3,
            "profileCardDescription", body));
    }
    if (options.content) {
        column->addSpacing(8);
        column->addWidget(options.content);
    }
    if (!options.actions.isEmpty()) {
        column->addSpacing(16);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // With three actions all go in the row. With five, indexes 0 and 1 stay there and 2, 3 and
        // 4 go to m_overflow.
        const bool folds = options.actions.size() > kMaxInline;
        for (int i = 0; i < options.actions.size(); ++i) {
            QWidget *action = options.actions.at(i);
            if (folds && i >= 2) {
                // A widget lives in one place: the folded ones stay hidden
                // here and the menu names them.
                action->setParent(body);
                // The explicit hide is needed: a child that was not hidden itself would appear
                // over the body when the card is shown.
                action->hide();
                m_overflow.append(action);
                continue;
            }
            row->addWidget(action);
            m_inline.append(action);
        }
        if (folds) {
            m_more = new MoreButton([this] { openOverflowMenu(); }, body);
            row->addWidget(m_more);
        }
        row->addStretch(1);
        column->addLayout(row);
    }

    // The 16 px padding comes from this container, which is why the layouts above use zero
    // margins.
    auto *container = new CleanContainer(body, this);
    container->setPadding({ 16, 16, 16, 16 });
    container->setRadius(16);
    outer->addWidget(container);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

QList<QWidget *> VelmorinCardView::inlineActions() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &action : m_inline)
        if (action)
            out.append(action);
    return out;
}

QList<QWidget *> VelmorinCardView::overflowActions() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &action : m_overflow)
        if (action)
            out.append(action);
    return out;
}

// The index counts the folded actions still alive, as the menu's rows do. With five actions given,
// index 0 is the third of them.
void VelmorinCardView::activateOverflow(int index)
{
    const QList<QWidget *> actions = overflowActions();
    // An empty list also ends here, since no index is below its size.
    if (index < 0 || index >= actions.size())
        return;
    QWidget *action = actions.at(index);
    // Only buttons act; any other widget closes the menu and does nothing.
    if (auto *button = qobject_cast<QAbstractButton *>(action)) {
        if (button->isEnabled())
            button->click();
    } else if (auto *kit = qobject_cast<KitButtonBase *>(action)) {
        kit->runAction();
    }
}

void VelmorinCardView::openOverflowMenu()
{
    QList<ElegantPopupRow> rows;
    const QList<QWidget *> actions = overflowActions();
    for (int i = 0; i < actions.size(); ++i) {
        ElegantPopupRow row;
        row.label = actionLabel(actions.at(i), i);
        row.group = i;
        rows.append(row);
    }
    // The callback may outlive the card, so it holds a guarded pointer and does nothing once the
    // card is gone.
    QPointer<VelmorinCardView> self(this);
    showElegantPopupRows(m_more, rows,
        [self](int index) {
            if (self)
                self->activateOverflow(index);
        },
        { .align = PopupAlign::end });
}

void VelmorinCardView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt deliver the matching release to this card. An ignored press
    // would go on to the parent, and the release with it.
    if (m_onTap && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Letting go outside the card cancels the tap, and the event goes to the base class.
void VelmorinCardView::mouseReleaseEvent(QMouseEvent *event)
{
    // Taps on the actions stay with them; the rest of the card is the tap.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The handler may delete the card and m_onTap with it, so a copy is run and no member is
        // touched afterwards.
        auto action = m_onTap;
        action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
