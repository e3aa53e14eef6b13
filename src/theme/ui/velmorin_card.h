#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CleanContainer;
class ElegantLabel;

struct VelmorinCardOptions
{
    // The card takes ownership of every widget given here.
    QWidget *avatar = nullptr;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> description;
    QWidget *content = nullptr;
    QList<QWidget *> actions;
    std::function<void()> onTap;
};

// The kit's card for a person or an account: avatar, title and subtitle,
// description and content under them, and the actions at the bottom (past
// three, the first two and a menu of the rest). Named apart from the
// supporter-card record, which has nothing to do with it.
class VelmorinCardView : public QWidget
{
    Q_OBJECT
public:
    explicit VelmorinCardView(VelmorinCardOptions options, QWidget *parent = nullptr);

    // The actions shown in the row (the overflow button not counted).
    QList<QWidget *> inlineActions() const;
    // The actions behind the overflow button, in order; deleted ones drop out.
    QList<QWidget *> overflowActions() const;
    QWidget *overflowButton() const { return m_more; }
    // Runs the overflow entry as choosing it would.
    void activateOverflow(int index);
    void openOverflowMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<QPointer<QWidget>> m_inline;
    QList<QPointer<QWidget>> m_overflow;
    QWidget *m_more = nullptr;
    std::function<void()> m_onTap;
};
