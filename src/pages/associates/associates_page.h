#pragma once

#include "models/contacts/supporter.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/list_page.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// The leader's card tab of "/associates": the card with its link and QR
// code (made when there is none, made anew only after asking, since that
// ends the old link) and how the scheme works.
class BotTab : public DetailPage<std::optional<VelmorinCard>>
{
    Q_OBJECT

public:
    // The tab selector is made by `tabBar` each time the sections are drawn.
    BotTab(const PageContext &context, std::function<QWidget *()> tabBar, QWidget *parent = nullptr);

    bool isGenerating() const { return m_generating; }
    std::optional<QString> generateError() const { return m_error; }
    QCoro::Task<void> generate();
    QCoro::Task<void> refreshCard();
    // "Try Again": the existing card read again.
    void checkAgain();
    void copyLink(const QString &toast);

private:
    static Spec spec(BotTab *page);
    QList<KeyedColumn::Entry> sections(const std::optional<VelmorinCard> &card);

    std::function<QWidget *()> m_tabBar;
    bool m_generating = false;
    // A failed generation: the card shown before is gone until the next check.
    std::optional<QString> m_error;
};

// The supporters tab of "/associates": the first page of the people who
// pledged, narrowed by status and by a search over name and e-mail on the
// rows loaded, and a supporter ended after asking.
class SupportersTab : public ListPage<EnrichedSupporter>
{
    Q_OBJECT

public:
    SupportersTab(const PageContext &context, QWidget *tabBar, QWidget *parent = nullptr);

    QCoro::Task<void> removeSupporter(EnrichedSupporter supporter);

private:
    static Spec spec(QWidget *tabBar);
    static Rows rows(SupportersTab *page);
    QWidget *card(const EnrichedSupporter &supporter);
};

// "/associates": the leader's hub of the people who back them, in two tabs,
// "Bot" and "Supporters". A tab is made afresh each time it is shown, so it
// reads its data again.
class AssociatesPage : public QWidget
{
    Q_OBJECT

public:
    explicit AssociatesPage(const PageContext &context, QWidget *parent = nullptr);

    int currentTab() const { return m_tab; }
    QWidget *currentTabPage() const { return m_current; }
    void showTab(int tab);

private:
    QWidget *tabBar();

    const PageContext &m_context;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_current;
    int m_tab = -1;
};
