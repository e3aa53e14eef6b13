#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class AuthService;
class ModalOverlay;
class RightTooltip;

// The signed-in user's initials at the foot of the left rail; a tap opens a
// small card naming the user, with "Sign out".
class UserAvatarSlot : public QWidget
{
    Q_OBJECT

public:
    explicit UserAvatarSlot(AuthService &auth, QWidget *parent = nullptr);

    // Read from the signed-in user at every paint.
    QString displayName() const;
    QString initials() const;
    QString email() const;
    RightTooltip *tooltip() const { return m_tooltip; }

    ModalOverlay *showPopover();
    // Signs out and goes to "/login" while the slot is still shown.
    void handleSignOut();

    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AuthService &m_auth;
    RightTooltip *m_tooltip = nullptr;
    bool m_hovered = false;
};

// The popover's card: the name, the e-mail, a divider and "Sign out".
class UserAvatarPopover : public QWidget
{
    Q_OBJECT

public:
    UserAvatarPopover(
        const QString &name, const QString &email, std::function<void()> onSignOut, QWidget *parent = nullptr);
    QWidget *signOutRow() const { return m_signOut; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_signOut = nullptr;
};
