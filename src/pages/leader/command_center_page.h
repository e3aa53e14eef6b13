#pragma once

#include "models/conversation.h"
#include "models/reports/audit_report.h"
#include "pages/leader/command_center_digest.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class FloatingComposerMetrics;
class MenuCountsBus;
class PageFrame;
class SectionsPage;
class TeamContextViewModel;
template<typename T> class Resource;
class ThemeProvider;

// What the command center is built with beyond the page context.
struct CommandCenterSetup
{
    QPointer<TeamContextViewModel> team;
    QPointer<ThemeProvider> theme;
    MenuCountsBus *counts = nullptr;
    // Makes the digest's player; unset: the device player.
    CommandCenterDigest::Playback playback;
    // The window's logical width, for the home route.
    std::function<int()> windowWidth;
    // The floating composer's height, which the page's end keeps clear of;
    // none: no composer, the plain room.
    QPointer<FloatingComposerMetrics> composerMetrics;
};

// "/unified-home/ccc", the leader's command center: every area the user
// may open, gated for a team member by the team's grants, with three live
// summaries (the first conversations, the latest audit, the latest digest
// and its audio). Each summary is read once when the page opens, on its
// own: a failed one says so in its place with a Retry of its own while the
// others stay.
class CommandCenterPage : public QWidget
{
    Q_OBJECT
public:
    CommandCenterPage(const PageContext &context, CommandCenterSetup setup, QWidget *parent = nullptr);
    ~CommandCenterPage() override;

    PageFrame *frame() const;
    SectionsPage *sections() const { return m_view; }
    CommandCenterDigest *digest() const { return m_digest; }
    bool isLoadingConversations() const;
    bool isLoadingAudit() const;
    const QList<Conversation> &conversations() const;

    // A message preview: at most 50 characters, then "...".
    static QString truncateText(const QString &text);
    // The room kept below the last section so the floating composer never
    // covers it: the composer's height and 40 more, or 160 with none shown.
    static int bottomRoom(double composerHeight);
    // The room below the last section on a wide window, where the shell
    // keeps the page above the composer.
    static constexpr int kExpandedBottomRoom = 40;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool canSee(const char *permission) const;
    bool isTeamMember() const;
    bool isExpanded() const;
    void refresh();
    void addSections();
    QList<KeyedColumn::Entry> links();
    QList<KeyedColumn::Entry> footer();
    // The conversations' card: a spinner while they load (none given).
    QWidget *conversationsCard(const QList<Conversation> *conversations);
    // The audit's card: two placeholder bars while it loads (none given).
    QWidget *auditCard(const std::optional<AuditReport> *audit);
    QWidget *analyticsCard(const QStringList &connected);
    QWidget *banner();
    void tapAnalytics(const QString &label, const QString &platform);
    QCoro::Task<void> logout();
    QCoro::Task<void> restartOnboarding();
    QCoro::Task<void> uploadLogs();
    void goHome();

    const PageContext &m_context;
    CommandCenterSetup m_setup;
    SectionsPage *m_view = nullptr;
    QPointer<CommandCenterDigest> m_digest;
    Resource<QList<Conversation>> *m_conversations = nullptr;
    // The lower-case platforms of the active social accounts.
    Resource<QStringList> *m_connected = nullptr;
    Resource<std::optional<AuditReport>> *m_audit = nullptr;
    // Whether the room at the end was drawn for a wide window.
    bool m_roomExpanded = false;
};
