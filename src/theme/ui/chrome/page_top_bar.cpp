/*
 * Places the bar's children by hand instead of using a layout for the whole bar. Changes of title,
 * actions, centre or width end in relayout, which gives the title only the room the actions leave.
 * The back button runs triggerBack, and left presses and double-clicks that reach the bar go to
 * WindowControls.
 */
#include "theme/ui/chrome/page_top_bar.h"

#include "config/brand_config.h"
#include "platform/ui/window_controls.h"
#include "services/navigator.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/themed_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

PageTopBar::PageTopBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageTopBar"));
    setFixedHeight(kHeight);
    m_back = new ChromeIconButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setGlyph(ShellLook::Glyph::Back);
    m_back->setIconSize(18);
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->hide();
    connect(m_back, &ChromeIconButton::clicked, this, &PageTopBar::triggerBack);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // A press on the title falls through to the bar, so the window can be dragged by it as well.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    kit::followThemeColor(m_title, QPalette::WindowText, &ShellLook::txtPrimary);

    m_actionsRow = new QWidget(this);
    m_actionsLayout = kit::rowLayout(m_actionsRow, { 0, 0, 8, 0 }, 4);
    restyle();
}

QString PageTopBar::displayTitle(const std::optional<QString> &title)
{
    // The empty text makes relayout hide the label, so the application name never stands alone.
    if (!title)
        return {};
    return *title + QStringLiteral(" | ") + BrandConfig::appName();
}

int PageTopBar::titleMaxWidth(int width)
{
    // A 600-pixel bar gives 402, cut to 320; a 400-pixel bar gives 202; a 150-pixel bar gives -48,
    // raised to 0.
    return std::clamp(width - 198, 0, 320);
}

void PageTopBar::setTitle(std::optional<QString> title)
{
    m_titleText = std::move(title);
    relayout();
}

void PageTopBar::setShowBack(bool show)
{
    m_back->setVisible(show);
}

void PageTopBar::setOnBack(std::function<void()> onBack)
{
    m_onBack = std::move(onBack);
}

void PageTopBar::setActions(const QList<QWidget *> &actions)
{
    // takeAt hands over the layout item but does not delete its widget, so the two are freed
    // separately. The widget goes through deleteLater because one of the old buttons may be the
    // one whose click led here.
    while (QLayoutItem *item = m_actionsLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (QWidget *action : actions)
        m_actionsLayout->addWidget(action);
    m_actionsRow->setVisible(!actions.isEmpty());
    relayout();
}

void PageTopBar::setCenter(QWidget *center)
{
    if (m_center)
        m_center->deleteLater();
    m_center = center;
    // setParent hides the widget; relayout shows it again once it has its place.
    if (center)
        center->setParent(this);
    relayout();
}

void PageTopBar::triggerBack()
{
    // A page's own handler replaces the navigation entirely; nothing is popped after it.
    if (m_onBack) {
        m_onBack();
        return;
    }
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    // With nothing to pop, as on the first page of a navigator, the button still leads somewhere:
    // the fallback route.
    if (navigator->canPop())
        navigator->pop();
    else
        navigator->go(m_fallbackRoute);
}

void PageTopBar::relayout()
{
    const int w = width();
    m_back->move(16, (kHeight - m_back->height()) / 2);
    // Left margin, button width and gap make 60. The room is kept while the back button is hidden,
    // so the title does not shift when it comes or goes.
    const int titleX = 16 + 32 + 12;
    // The title never runs under the actions: it is cut short first.
    const QSize actionsSize = m_actionsRow->sizeHint();
    // In a 600-pixel bar with 200 pixels of actions, the row starts at 600 - 138 - 200 = 262. The
    // title then gets 262 - 12 - 60 = 190 instead of its usual 320. In a very narrow bar the sum
    // turns negative and the clamp makes it 0.
    const int actionsLeft = w - kCaptionReserve - actionsSize.width();
    const int maxTitle = std::clamp(std::min(titleMaxWidth(w), actionsLeft - 12 - titleX), 0, titleMaxWidth(w));
    const QString text = displayTitle(m_titleText);
    m_title->setText(m_title->fontMetrics().elidedText(text, Qt::ElideRight, maxTitle));
    m_title->setGeometry(titleX, 0, maxTitle, kHeight);
    m_title->setVisible(!text.isEmpty() && maxTitle > 0);
    if (m_center) {
        const QSize hint = m_center->sizeHint();
        // Centred on the whole bar, not on the gap between title and actions, so it stays put when
        // either changes width.
        m_center->setGeometry((w - hint.width()) / 2, (kHeight - hint.height()) / 2, hint.width(), hint.height());
        m_center->show();
    }
    m_actionsRow->setGeometry(actionsLeft, 0, actionsSize.width(), kHeight);
}

void PageTopBar::restyle()
{
    m_title->setFont(ShellLook::textFont(16, QFont::Medium, 0.1));
    update();
}

// The colours are read at each paint, so after a theme change an update() is enough to refresh
// them.
void PageTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ShellLook::bg());
    painter.fillRect(QRect(0, height() - 1, width(), 1), ShellLook::sidebarBorderColor());
}

// The bar itself has no layout, so without this nothing would resize the actions row.
bool PageTopBar::event(QEvent *event)
{
    // An action shown or hidden later changes what the row needs.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void PageTopBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PageTopBar::mousePressEvent(QMouseEvent *event)
{
    // Taken here: passed on, it would reach the window's caption, which
    // moves the window on a press no one took.
    if (event->button() == Qt::LeftButton) {
        WindowControls::startMove(this);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PageTopBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Taken for the same reason: a second toggle would undo the first.
    if (event->button() == Qt::LeftButton) {
        WindowControls::toggleMaximised(this);
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PageTopBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
