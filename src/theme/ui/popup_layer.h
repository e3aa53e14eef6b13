#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

// The in-window layer anchored menus open in. Unlike a modal it never takes
// keyboard focus (the page keeps its caret and typing) and leaves the modal
// presence alone. A press outside the panel is consumed and closes it; so
// do Escape and hiding or destroying a widget it was told to follow (the
// anchor, the page). It stays above the pages and below the toasts.
class PopupLayer : public QWidget
{
    Q_OBJECT
public:
    // Opens the panel at a position in the coordinates of the context's
    // window (the registered one without a context); nullptr, and the panel
    // deleted, when there is none.
    static PopupLayer *open(QWidget *context, QWidget *panel, QPoint topLeft);

    QWidget *panel() const { return m_panel; }
    bool isOpen() const { return !m_closed; }
    // Takes the layer away; later calls do nothing.
    void dismiss();
    void closeWith(QWidget *watched);
    // Keys the panel answers although it never has the focus (a menu's
    // arrows and Enter); the handler says whether it used the key, and a
    // key it leaves reaches the page as before.
    void setKeyHandler(std::function<bool(QKeyEvent *)> handler) { m_keyHandler = std::move(handler); }

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PopupLayer(QWidget *window, QWidget *panel, QPoint topLeft);
    bool isFollowed(const QObject *watched) const;

    QPointer<QWidget> m_panel;
    // What closeWith was given: only their hiding closes the layer, not
    // that of any other widget the application-wide filter sees.
    QList<QPointer<QWidget>> m_followed;
    std::function<bool(QKeyEvent *)> m_keyHandler;
    bool m_closed = false;
};
