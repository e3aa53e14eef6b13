#pragma once

#include "models/help_content.h"
#include "pages/brand/brand_pages_setup.h"
#include "theme/ui/button.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class ElegantDropdownButton;
class PageFrame;
class PageSearchField;

// Which kinds of entries the help lists.
enum class HelpTypeFilter { All, Prompts, HowTos };

// One group of the help: a topic with the how-tos and prompts filed first
// under it, in the catalogue's order.
struct HelpGroup
{
    HelpTopic topic;
    QList<HelpHowTo> howTos;
    QList<HelpPrompt> prompts;
};

// "/profile/help": things to ask me and step-by-step guides from the
// catalogue the client carries, searched and filtered by kind and topic on
// the client. An example prompt is copied, never sent; the supporters'
// how-to builds the invite PDF on the service and opens it in the browser,
// saying so only when it opened.
class HelpHubPage : public QWidget
{
    Q_OBJECT

public:
    HelpHubPage(const PageContext &context, BrandPagesSetup setup, std::optional<HelpItemType> initialType = {},
        std::optional<HelpTopic> initialTopic = {}, QWidget *parent = nullptr);

    // The groups that pass the filters, in topic order: an entry passes the
    // topic through any of its topics and is listed under its first; the
    // search (trimmed, without regard to case) looks in a prompt's question
    // and examples, and in a how-to's title, summary and steps.
    static QList<HelpGroup> groups(HelpTypeFilter type, std::optional<HelpTopic> topic, const QString &search);
    static QString typeLabel(HelpTypeFilter type);

    HelpTypeFilter typeFilter() const { return m_type; }
    std::optional<HelpTopic> topic() const { return m_topic; }
    void setTypeFilter(HelpTypeFilter type);
    void setTopic(std::optional<HelpTopic> topic);
    PageSearchField *searchField() const { return m_search; }
    ElegantDropdownButton *typeButton() const { return m_typeButton; }
    ElegantDropdownButton *topicButton() const { return m_topicButton; }
    PageFrame *frame() const { return m_frame; }
    bool isGenerating() const { return m_generating; }

    QCoro::Task<void> generateSupporterPdf();
    QCoro::Task<void> copy(QString example);

private:
    QList<KeyedColumn::Entry> rows() const;
    QWidget *howToCard(const HelpHowTo &howTo) const;
    QWidget *promptCard(const HelpPrompt &prompt) const;
    void openTypeMenu();
    void openTopicMenu();
    void refresh();
    void enableActions();

    const PageContext &m_context;
    BrandPagesSetup m_setup;
    HelpTypeFilter m_type = HelpTypeFilter::All;
    std::optional<HelpTopic> m_topic;
    bool m_generating = false;
    PageFrame *m_frame = nullptr;
    PageSearchField *m_search = nullptr;
    ElegantDropdownButton *m_typeButton = nullptr;
    ElegantDropdownButton *m_topicButton = nullptr;
    mutable QList<QPointer<PrimaryButton>> m_actions;
};
