#include "utils/tracking_surfaces.h"

#include <QHash>

namespace {

const QList<TrackingSurface> &calendarSurfaces()
{
    static const QList<TrackingSurface> surfaces {
        { QStringLiteral("new_invites"), QStringLiteral("New invites"),
            QStringLiteral("Meeting invitations sent to you."), true },
        { QStringLiteral("conflicts"), QStringLiteral("Conflicts"),
            QStringLiteral("New events that overlap an existing one."), true },
        { QStringLiteral("starting_soon"), QStringLiteral("Starting soon"),
            QStringLiteral("Events in the next 24 hours."), false },
    };
    return surfaces;
}

const QList<TrackingSurface> &contactSurfaces()
{
    static const QList<TrackingSurface> surfaces {
        { QStringLiteral("new_contacts"), QStringLiteral("New contacts"),
            QStringLiteral("People added to your contacts."), true },
    };
    return surfaces;
}

// The two mail vendors differ only in how mail counts as important.
QList<TrackingSurface> mailSurfaces(const QString &important)
{
    return {
        { QStringLiteral("inbox"), QStringLiteral("Inbox"), QStringLiteral("New mail landing in your inbox."), true },
        { QStringLiteral("important"), QStringLiteral("Important"), important, true },
        { QStringLiteral("awaiting_reply"), QStringLiteral("Awaiting reply"),
            QStringLiteral("Mail you sent that has been read but not replied to."), false },
    };
}

// The two file stores differ only in where shared files land.
QList<TrackingSurface> fileSurfaces(const QString &sharedWithMe)
{
    return {
        { QStringLiteral("shared_with_me"), QStringLiteral("Shared with me"), sharedWithMe, true },
        { QStringLiteral("recent_changes"), QStringLiteral("Recent changes"),
            QStringLiteral("Edits to files you own or follow."), false },
    };
}

// What each connected tool can be watched for, by vendor key. The two
// calendar vendors and the two contact vendors share their surfaces.
const QHash<QString, QList<TrackingSurface>> &catalogue()
{
    static const QHash<QString, QList<TrackingSurface>> table {
        { QStringLiteral("zoho_books"),
            {
                { QStringLiteral("invoices"), QStringLiteral("Invoices"),
                    QStringLiteral("New invoices raised, payments collected, overdue alerts."), true },
                { QStringLiteral("bills"), QStringLiteral("Bills"),
                    QStringLiteral("Vendor bills received, payment due reminders."), true },
                { QStringLiteral("expenses"), QStringLiteral("Expenses"),
                    QStringLiteral("Expense entries logged in Books."), false },
                { QStringLiteral("banking"), QStringLiteral("Banking"),
                    QStringLiteral("Bank-feed transactions and reconciliation."), false },
            } },
        { QStringLiteral("zoho_crm"),
            {
                { QStringLiteral("leads"), QStringLiteral("Leads"),
                    QStringLiteral("New leads + status changes (Qualified, Lost, etc.)."), true },
                { QStringLiteral("deals"), QStringLiteral("Deals"),
                    QStringLiteral("Stage changes, closed-won, closed-lost, deal-of-the-week."), true },
                { QStringLiteral("contacts"), QStringLiteral("Contacts"),
                    QStringLiteral("New contacts added, profile updates."), false },
            } },
        { QStringLiteral("zoho_desk"),
            {
                { QStringLiteral("tickets"), QStringLiteral("Tickets"),
                    QStringLiteral("New tickets, status changes, customer replies."), true },
                { QStringLiteral("escalations"), QStringLiteral("Escalations"),
                    QStringLiteral("Tickets crossing SLA, customer complaints."), true },
                { QStringLiteral("contacts"), QStringLiteral("Contacts"), QStringLiteral("Customer profile changes."),
                    false },
            } },
        { QStringLiteral("zoho_people"),
            {
                { QStringLiteral("attendance"), QStringLiteral("Attendance"),
                    QStringLiteral("Daily check-ins, anomalies, missed punches."), true },
                { QStringLiteral("leave"), QStringLiteral("Leave"), QStringLiteral("New leave requests + approvals."),
                    true },
                { QStringLiteral("employees"), QStringLiteral("Employees"),
                    QStringLiteral("Joiners, leavers, role changes."), false },
            } },
        { QStringLiteral("zoho_projects"),
            {
                { QStringLiteral("tasks"), QStringLiteral("Tasks"),
                    QStringLiteral("New tasks, status changes, deadline shifts."), true },
                { QStringLiteral("milestones"), QStringLiteral("Milestones"),
                    QStringLiteral("Milestone hits and misses."), true },
                { QStringLiteral("projects"), QStringLiteral("Projects"), QStringLiteral("New projects, completions."),
                    false },
            } },
        { QStringLiteral("zoho_inventory"),
            {
                { QStringLiteral("salesorders"), QStringLiteral("Sales orders"),
                    QStringLiteral("New orders + fulfillment progress."), true },
                { QStringLiteral("purchaseorders"), QStringLiteral("Purchase orders"),
                    QStringLiteral("New POs + receipt confirmations."), true },
                { QStringLiteral("items"), QStringLiteral("Items"),
                    QStringLiteral("Stock level changes, low-stock alerts."), false },
                { QStringLiteral("contacts"), QStringLiteral("Contacts"),
                    QStringLiteral("Customer + vendor profile changes."), false },
            } },
        { QStringLiteral("razorpay"),
            {
                { QStringLiteral("payments"), QStringLiteral("Payments"),
                    QStringLiteral("Successful payments collected."), true },
                { QStringLiteral("refunds"), QStringLiteral("Refunds"), QStringLiteral("Refunds processed."), true },
                { QStringLiteral("disputes"), QStringLiteral("Disputes"),
                    QStringLiteral("Chargebacks and customer disputes."), true },
                { QStringLiteral("settlements"), QStringLiteral("Settlements"),
                    QStringLiteral("Daily payouts to your bank."), false },
            } },
        { QStringLiteral("microsoft_outlook"), mailSurfaces(QStringLiteral("Mail flagged or marked important.")) },
        { QStringLiteral("microsoft_calendar"), calendarSurfaces() },
        { QStringLiteral("microsoft_onedrive"),
            fileSurfaces(QStringLiteral("Files others shared into your OneDrive.")) },
        { QStringLiteral("microsoft_contacts"), contactSurfaces() },
        { QStringLiteral("google_workspace_gmail"), mailSurfaces(QStringLiteral("Mail starred or marked important.")) },
        { QStringLiteral("google_workspace_calendar"), calendarSurfaces() },
        { QStringLiteral("google_workspace_drive"),
            fileSurfaces(QStringLiteral("Files others shared into your Drive.")) },
        { QStringLiteral("google_workspace_contacts"), contactSurfaces() },
        { QStringLiteral("google_business_profile"),
            {
                { QStringLiteral("reviews"), QStringLiteral("Reviews"),
                    QStringLiteral("New customer reviews on your Google listing."), true },
                { QStringLiteral("questions"), QStringLiteral("Questions"),
                    QStringLiteral("Customer questions and answers."), true },
                { QStringLiteral("photos"), QStringLiteral("Photos"),
                    QStringLiteral("New customer photos posted to your listing."), false },
            } },
        { QStringLiteral("twitter"),
            {
                { QStringLiteral("mentions"), QStringLiteral("Mentions"),
                    QStringLiteral("Tweets that mention you (replies, quotes, @-mentions)."), true },
                { QStringLiteral("dms"), QStringLiteral("Direct messages"), QStringLiteral("New DMs."), true },
                { QStringLiteral("new_followers"), QStringLiteral("New followers"),
                    QStringLiteral("People who started following you."), false },
            } },
        { QStringLiteral("linkedin"),
            {
                { QStringLiteral("mentions"), QStringLiteral("Mentions"),
                    QStringLiteral("Posts and comments that tag you."), true },
                { QStringLiteral("dms"), QStringLiteral("Direct messages"), QStringLiteral("New DMs."), true },
                { QStringLiteral("connection_requests"), QStringLiteral("Connection requests"),
                    QStringLiteral("New connection invitations."), false },
            } },
        { QStringLiteral("hubspot"),
            {
                { QStringLiteral("contacts"), QStringLiteral("Contacts"),
                    QStringLiteral("New contacts added, profile updates."), true },
                { QStringLiteral("deals"), QStringLiteral("Deals"),
                    QStringLiteral("Stage changes, closed-won, closed-lost."), true },
                { QStringLiteral("conversations"), QStringLiteral("Conversations"),
                    QStringLiteral("New messages in your shared inbox."), true },
            } },
        { QStringLiteral("mailchimp"),
            {
                { QStringLiteral("subscribes"), QStringLiteral("Subscribes"),
                    QStringLiteral("People joining your audience."), true },
                { QStringLiteral("unsubscribes"), QStringLiteral("Unsubscribes"),
                    QStringLiteral("People leaving your audience."), true },
                { QStringLiteral("campaigns"), QStringLiteral("Campaigns"),
                    QStringLiteral("Sends, opens, and clicks on your campaigns."), true },
            } },
        { QStringLiteral("slack"),
            {
                { QStringLiteral("channels"), QStringLiteral("Channels"),
                    QStringLiteral("New messages posted in channels I have been added to."), true },
                { QStringLiteral("dms"), QStringLiteral("Direct messages"), QStringLiteral("New DMs sent to the bot."),
                    true },
                { QStringLiteral("mentions"), QStringLiteral("Mentions"),
                    QStringLiteral("Messages that @-mention the bot anywhere."), true },
            } },
        { QStringLiteral("telegram"),
            {
                { QStringLiteral("messages"), QStringLiteral("Messages"),
                    QStringLiteral("New messages sent to your bot in any chat."), true },
                { QStringLiteral("commands"), QStringLiteral("Commands"),
                    QStringLiteral("Slash-commands sent to your bot (e.g. /start)."), false },
            } },
        { QStringLiteral("twilio"),
            {
                { QStringLiteral("messages"), QStringLiteral("Text messages"),
                    QStringLiteral("Texts people send to your number."), true },
            } },
        { QStringLiteral("mailgun"),
            {
                { QStringLiteral("inbound_mail"), QStringLiteral("Incoming mail"),
                    QStringLiteral("Email sent to your domain."), true },
            } },
    };
    return table;
}

} // namespace

QList<TrackingSurface> trackingSurfacesFor(const QString &productKey, const QString &providerKey)
{
    const auto &table = catalogue();
    if (!productKey.isEmpty()) {
        if (auto it = table.constFind(productKey); it != table.constEnd())
            return *it;
    }
    return table.value(providerKey);
}
