#pragma once

#include "models/conversation.h"
#include "widgets/page/list_page.h"

// "/content": the user's conversations, 20 a page, the next page past 80 %
// of the list, five row placeholders while the first loads; F5, Ctrl+R or a
// pull past the top loads page 1 again; a tap opens the conversation.
class ContentPage : public ListPage<Conversation>
{
    Q_OBJECT

public:
    explicit ContentPage(const PageContext &context, QWidget *parent = nullptr);

    static constexpr int kPageSize = 20;

private:
    static Spec spec();
    static Rows rows(ContentPage *page);
};
