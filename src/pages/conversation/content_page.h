#pragma once

#include "models/conversation.h"
#include "theme/ui/pagination/paginated_list_view.h"

#include <QWidget>
#include <memory>

class PageScaffold;

// "/content": the user's conversations on the kit's paged list, 20 a page,
// the next page past 80 % of the list; a tap opens one.
class ContentPage : public QWidget
{
    Q_OBJECT

public:
    explicit ContentPage(QWidget *parent = nullptr);
    ~ContentPage() override;

    PaginatedListView<Conversation> *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<PageScaffold> m_scaffold;
    PaginatedListView<Conversation> *m_list = nullptr;
};
