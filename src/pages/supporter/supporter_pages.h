#pragma once

#include "models/contacts/supporter.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/form_page.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class DioClient;
class ElegantLabel;
class ElegantTextField;
class PageFrame;
class PrimaryButton;
class CleanButton;
class TextActionButton;

// "/support/enter": a pasted support link (or its bare slug) looked up by
// slug; the leader's join page opens on top once the card is found.
class SupportUrlEntryPage : public QWidget
{
    Q_OBJECT

public:
    explicit SupportUrlEntryPage(const PageContext &context, QWidget *parent = nullptr);

    ElegantTextField *field() const;
    std::optional<QString> error() const;
    bool isLookingUp() const;
    FormPage *form() const { return m_form; }
    // One lookup at a time.
    QCoro::Task<void> resolve();

private:
    QCoro::Task<FormOutcome> lookUp(FormPage::Values values);

    const PageContext &m_context;
    FormPage *m_form = nullptr;
};

// "/support-join/<cardId>" (and "/support/join/<cardId>"): the leader of a
// supporter card and the pledge; once confirmed, the office-bot upgrade or
// the way home. A pledge the server did not confirm is not shown as one.
class SupportJoinPage : public DetailPage<VelmorinCard>
{
    Q_OBJECT

public:
    SupportJoinPage(const PageContext &context, QString cardId, QWidget *parent = nullptr);

    bool isConfirmed() const { return m_confirmed; }
    std::optional<QString> pledgeError() const { return m_error; }
    QCoro::Task<void> pledge();
    QCoro::Task<void> upgradeToOfficeBot();

private:
    static Spec spec(SupportJoinPage *page, const QString &cardId, const PageContext &context);
    QList<KeyedColumn::Entry> sections(const VelmorinCard &card);
    void changed();
    // What the server said to a confirmation: the relationship it confirmed,
    // or none, with what a refusal said.
    struct SupportReply
    {
        std::optional<SupporterRelationship> confirmed;
        std::optional<QString> failure;
    };
    // Sends the card's support at level, the page busy meanwhile. Nothing is
    // sent without a card or while a request is out; no reply either way,
    // nor when the page went meanwhile.
    QCoro::Task<std::optional<SupportReply>> confirmSupport(SupportLevel level, QString subcategory);

    QString m_cardId;
    bool m_busy = false;
    bool m_confirmed = false;
    std::optional<QString> m_error;
};

// "/my-leaders": the leaders the user supports; a leader opens the edit
// support page, and the list loads again when that page saved or withdrew.
// The entries as the server lists them; a holder, so no entries is a list
// the page draws (its own empty state), not a failure.
struct SupportedLeaders
{
    QList<QJsonObject> entries;
};

class MyLeadersPage : public DetailPage<SupportedLeaders>
{
    Q_OBJECT

public:
    explicit MyLeadersPage(const PageContext &context, QWidget *parent = nullptr);

    QCoro::Task<void> editSupport(QJsonObject entry);
    // The link someone sent, pasted on the entry page.
    void enterSupportLink();

private:
    static Spec spec(MyLeadersPage *page);

    QAction *m_enterLink = nullptr;
};

// The support level for one leader, saved or withdrawn; closes with true
// after a save and "withdrawn" after a withdrawal.
class EditSupportPage : public QWidget
{
    Q_OBJECT

public:
    EditSupportPage(
        const PageContext &context, QString leaderId, QString leaderName, QString category, QWidget *parent = nullptr);

    QString selectedLevel() const;
    FormPage *form() const { return m_form; }
    // Sends the chosen level, chosen again or not; one at a time.
    QCoro::Task<void> save();
    QCoro::Task<void> confirmWithdraw();

private:
    QWidget *header() const;
    QWidget *withdrawSection();
    QCoro::Task<FormOutcome> saveLevel(QString level);
    void showWithdrawing(bool withdrawing);

    const PageContext &m_context;
    QString m_leaderId;
    QString m_leaderName;
    bool m_withdrawing = false;
    FormPage *m_form = nullptr;
    QPointer<CleanButton> m_withdrawButton;
};

// Asks before a new card is made: it ends every link and QR code of the
// old one. True when the leader agreed.
QCoro::Task<bool> confirmNewCard(QWidget *over);

// "/dunmir-card": the leader's supporter card with its link and QR code; a
// card made when there is none, and a new one (which ends the old link)
// only after asking.
class DunmirCardPage : public DetailPage<std::optional<VelmorinCard>>
{
    Q_OBJECT

public:
    explicit DunmirCardPage(const PageContext &context, QWidget *parent = nullptr);

    bool isGenerating() const { return m_generating; }
    QCoro::Task<void> generate();
    QCoro::Task<void> confirmRegenerate();
    void copyLink();
    // Saves the card's QR picture as a PNG where the user chooses; only
    // bytes that are a PNG are written, under a name of the client's own.
    QCoro::Task<void> downloadQr();

private:
    static Spec spec(DunmirCardPage *page);
    QList<KeyedColumn::Entry> sections(const std::optional<VelmorinCard> &card);

    bool m_generating = false;
    QAction *m_regenerate = nullptr;
};

// "/my-supporters": the people who pledged to the leader, 20 a page, with
// counts per level, a level filter and a tag filter asked of the server, a
// search over the rows loaded so far, and a supporter's sheet where tags
// are added and removed.
class MySupportersPage : public ListPage<EnrichedSupporter>
{
    Q_OBJECT

public:
    explicit MySupportersPage(const PageContext &context, QWidget *parent = nullptr);

    static constexpr int kPageSize = 20;

    struct Shared
    {
        std::optional<SupportLevel> level;
        QStringList selectedTags;
        QStringList knownTags;
        std::optional<QJsonObject> metadata;
        QPointer<QWidget> counts;
        QPointer<QWidget> tagButton;
        QPointer<ElegantLabel> tagLabel;
        void showCounts(qsizetype loaded);
    };

    std::optional<SupportLevel> level() const { return m_shared->level; }
    QStringList selectedTags() const { return m_shared->selectedTags; }
    void chooseLevel(std::optional<SupportLevel> level);
    void toggleTag(const QString &tag);
    // "All tags", the one tag, or "N tags".
    static QString tagsLabel(const QStringList &selected);
    // Total (the byLevel counts added, else the rows loaded), then
    // Sensitive, Regular and Full.
    static std::array<qint64, 4> levelCounts(const std::optional<QJsonObject> &metadata, qsizetype loaded);

    QCoro::Task<void> showSupporter(EnrichedSupporter supporter);

protected:
    void openRow(const QString &id) override;

private:
    MySupportersPage(const PageContext &context, std::shared_ptr<Shared> shared, QWidget *parent);
    static Spec spec(const std::shared_ptr<Shared> &shared);
    static Rows rows(const std::shared_ptr<Shared> &shared, DioClient &http);
    QCoro::Task<void> pickTag();
    QCoro::Task<void> changeTag(QString supporterId, QString tag, bool add);

    std::shared_ptr<Shared> m_shared;
};
