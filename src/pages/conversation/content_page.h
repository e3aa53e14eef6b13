#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class PageScaffold;
class QScrollArea;
class QVBoxLayout;
class QLabel;

// "/content": the user's conversations, 20 a page, the next page fetched
// when the list is scrolled past 80 % of its length; a tap opens one.
class ContentPage : public QWidget
{
    Q_OBJECT

public:
    explicit ContentPage(QWidget *parent = nullptr);
    ~ContentPage() override;

    int cardCount() const { return m_cards; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    void loadNextPage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onScrolled(int value);
    void showPage(const QList<struct Conversation> &items, bool hasNext, const QString &error);

    std::unique_ptr<PageScaffold> m_scaffold;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_error = nullptr;
    int m_nextPage = 1;
    int m_cards = 0;
    bool m_loading = false;
    bool m_hasMore = true;
};
