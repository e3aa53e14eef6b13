/*
 * Covers a whole window with a child widget that carries a panel, so a press beside the panel
 * lands on the layer and closes it. The layer filters events of its window, to keep its own size
 * equal to the window's, and of the application, to see keys before the focused widget does. The
 * closing paths meet in dismiss(), where m_closed lets the work run once; the layer then deletes
 * itself and its panel.
 */
#include "theme/ui/popup_layer.h"

#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Covers the widgets that exist now; a child added to the panel later keeps its own focus policy.
void refuseFocus(QWidget *root)
{
    root->setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : root->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::NoFocus);
}

} // namespace

PopupLayer *PopupLayer::open(QWidget *context, QWidget *panel, QPoint topLeft)
{
    // The context's own window: anchors are measured in it.
    QWidget *window = context ? context->window() : ModalHost::instance().window();
    if (!window) {
        delete panel;
        return nullptr;
    }
    return new PopupLayer(window, panel, topLeft);
}

PopupLayer::PopupLayer(QWidget *window, QWidget *panel, QPoint topLeft)
    : QWidget(window)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("popupLayer"));
    setFocusPolicy(Qt::NoFocus);
    panel->setParent(this);
    // Without this, a press the panel ignores would travel up to the layer, and mousePressEvent()
    // would close it.
    panel->setAttribute(Qt::WA_NoMousePropagation);
    refuseFocus(panel);
    panel->move(topLeft);
    panel->adjustSize();
    window->installEventFilter(this);
    // Escape closes the newest menu although no menu has the focus: the
    // application's last-installed filter is asked first.
    qApp->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    panel->show();
    // raise() has just put the layer above the toasts too, so their column is lifted back over it.
    if (ToastColumn *column = ToastQueue::of(window).column(); column && column->parentWidget() == window)
        column->raise();
}

void PopupLayer::dismiss()
{
    if (m_closed)
        return;
    m_closed = true;
    // The object lives on until the deferred delete, so it stops seeing the application's keys
    // now.
    qApp->removeEventFilter(this);
    hide();
    emit closed();
    deleteLater();
}

void PopupLayer::closeWith(QWidget *watched)
{
    if (!watched)
        return;
    m_followed.append(watched);
    watched->installEventFilter(this);
    connect(watched, &QObject::destroyed, this, &PopupLayer::dismiss);
}

bool PopupLayer::isFollowed(const QObject *watched) const
{
    return std::any_of(m_followed.cbegin(), m_followed.cend(),
        [watched](const QPointer<QWidget> &followed) { return followed && followed.data() == watched; });
}

void PopupLayer::mousePressEvent(QMouseEvent *event)
{
    // Consumed: the press that closes the menu reaches nothing underneath.
    event->accept();
    dismiss();
}

bool PopupLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !m_closed && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        if (m_keyHandler && m_keyHandler(key))
            return true;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (event->type() == QEvent::Hide && isFollowed(watched))
        dismiss();
    return QWidget::eventFilter(watched, event);
}
