#pragma once

#include "widgets/proposals/multi_item_decisions.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantAccordion;
class PrimaryButton;

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
} // namespace proposal_fields

// One decision per item of a batch the assistant wants to run: approve,
// decline or send back for rework with a note; "Submit decisions" hands the
// decisions as one JSON text to the caller, who answers the interrupt with it.
// On a wide window a batch of posts with a review file offers the file in the
// side panel, and each item then lists only its first posts.
class MultiItemHitlCard : public QWidget
{
    Q_OBJECT
public:
    using Submit = std::function<void(const QString &interruptId, const QString &json)>;

    MultiItemHitlCard(QString interruptId, QList<QJsonObject> items, QString header,
        std::optional<QJsonObject> ruleContext, Submit submit, QWidget *parent = nullptr);

    static QString headerLine(qsizetype count);

    const MultiItemDecisions &decisions() const { return m_decisions; }
    // The user has decided, typed or opened something: the card holds what
    // only it knows, so it must outlive a scroll.
    bool isTouched() const { return m_touched; }
    void setDecision(const QString &key, const QString &word);
    void setBlanket(const QString &word);
    QString decisionsJson() const;
    void submit();

    // Opens or closes an item's posts or details; items sharing a key move together.
    void toggleExpanded(const QString &key);
    bool isExpanded(const QString &key) const { return m_expanded.contains(key); }
    // Opens the review file in the side panel; a failure is logged and told.
    QCoro::Task<void> openCsvInPanel(QString url);

    PrimaryButton *submitButton() const { return m_submit; }
    proposal_fields::ProposalTextField *feedbackField(const QString &key) const { return m_feedback.value(key); }
    proposal_fields::ChoiceChips *pills(int index) const { return m_pills.value(index); }
    bool hasBlanketPills() const { return m_hasBlanket; }
    bool showsRuleLine() const { return m_hasRule; }
    bool showsHeaderMarkdown() const { return m_hasHeader; }
    bool showsCsvBanner() const;
    QString bannerText() const;
    QWidget *bannerLink() const { return m_bannerLink; }
    // What item i shows: its accordion's header, the posts it lists (name and
    // text, one line each) and the "+ n more" line; or its details link.
    QString postsHeader(int index) const;
    QStringList postsShown(int index) const;
    QString moreLine(int index) const;
    QWidget *detailsToggle(int index) const;
    QString detailsText(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct ItemView
    {
        QString key;
        QList<QJsonObject> posts;
        ElegantAccordion *accordion = nullptr;
        QWidget *postsBody = nullptr;
        QStringList postsShown;
        QString more;
        QWidget *detailsToggle = nullptr;
        QWidget *details = nullptr;
    };

    void refresh();
    void layoutPosts(ItemView &view, bool limited);
    void updateBanner();

    QString m_interruptId;
    QList<QJsonObject> m_items;
    Submit m_onSubmit;
    MultiItemDecisions m_decisions;
    QHash<QString, proposal_fields::ProposalTextField *> m_feedback;
    QList<proposal_fields::ChoiceChips *> m_pills;
    QList<QString> m_itemKeys;
    QList<ItemView> m_views;
    QSet<QString> m_expanded;
    std::optional<QString> m_csvUrl;
    bool m_anyPosts = false;
    qint64 m_total = 0;
    QWidget *m_banner = nullptr;
    QWidget *m_bannerLink = nullptr;
    std::optional<bool> m_bannerShown;
    PrimaryButton *m_submit;
    bool m_hasBlanket = false;
    bool m_hasRule = false;
    bool m_hasHeader = false;
    bool m_touched = false;
};
