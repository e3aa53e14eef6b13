/*
 * Holds the fixed content of the help hub: topics with label and icon, example prompts by topic,
 * and step-by-step guides. A constexpr table describes the topics, and the topic value itself is
 * the index into it, so table and enumeration have to stay in step. Prompts and guides carry topic
 * values, which a caller turns into text and picture through label() and icon(). The three lists
 * are built on their first call and then handed out by const reference, so later calls build
 * nothing and callers share one copy.
 */
#include "models/help_catalogue.h"

#include <array>

namespace {

using T = HelpTopic;

// A row's position must equal the numeric value of its topic, because label() and icon() look rows
// up by position: Dashboard, the third row, needs the value 2. A new topic therefore takes a row
// at the matching place and a larger array size. If only the size grew to 16, the last row would
// be filled with zeros, so topics() would list the topic of value 0 again and the row's texts
// would be null pointers.
struct TopicRow
{
    // Read by topics() alone. The lookups never compare it, so a row in the wrong place would show
    // up as another topic's label and not as an error.
    HelpTopic topic;
    const char *label;
    const char *icon;
};

// In the order of HelpTopic, which is the order of the hub's groups.
constexpr std::array<TopicRow, 15> kTopics { {
    { T::GoalsStrategy, "Goals & strategy", "assets/icons/target.svg" },
    { T::Watching, "Watching & alerts", "assets/icons/eye_open.svg" },
    { T::Dashboard, "Dashboard", "assets/icons/home.svg" },
    { T::CheckIns, "Check-ins", "assets/icons/automated.svg" },
    { T::Messaging, "Messaging", "assets/icons/messaging.svg" },
    { T::Office, "Tasks & calendar", "assets/icons/office.svg" },
    { T::Publishing, "Publishing", "assets/icons/post.svg" },
    { T::TeamSupporters, "Team & supporters", "assets/icons/team.svg" },
    { T::Analytics, "Analytics", "assets/icons/analytics.svg" },
    { T::Ads, "Ads", "assets/icons/campaign.svg" },
    { T::Personalizing, "Personalizing Tavo", "assets/icons/personalized.svg" },
    { T::Research, "Research", "assets/icons/article.svg" },
    { T::Documents, "Documents", "assets/icons/documents.svg" },
    { T::Creating, "Things Tavo makes for you", "assets/icons/magic.svg" },
    { T::Accounts, "Accounts", "assets/icons/account.svg" },
} };

// Lets an entry below put its topic straight after the question, with the longer examples last.
// The arguments are taken by value and moved on, so the temporaries made for an entry are not
// copied here.
HelpPrompt prompt(QString question, QList<HelpTopic> topics, QStringList examples)
{
    // The struct is filled by position with examples before topics, unlike this function's
    // parameters. Mixing up the two would not compile, as a list of topics is no QStringList.
    return HelpPrompt { std::move(question), std::move(examples), std::move(topics) };
}

// Wraps each text as a step in the given order. The position in the list is a step's only number,
// since the texts carry none. Blank or repeated texts would be kept, and an empty list gives no
// steps.
QList<HelpStep> steps(const QStringList &texts)
{
    QList<HelpStep> out;
    for (const QString &text : texts)
        out.append(HelpStep { text });
    return out;
}

} // namespace

// The list repeats the order of kTopics, so moving rows there also reorders whatever a caller
// builds from it. The reference stays valid while the program runs, so a caller may hold it
// without a copy.
const QList<HelpTopic> &helpcatalogue::topics()
{
    // Filled by a lambda called on the spot, which lets the finished list be const. C++ runs this
    // initialiser once, even when several threads make the first call together.
    static const QList<HelpTopic> all = [] {
        QList<HelpTopic> out;
        for (const TopicRow &row : kTopics)
            out.append(row.topic);
        return out;
    }();
    return all;
}

// The topic must have a row in the table, because operator[] of std::array checks no range.
// Watching, second in the table, has index 1 and gives "Watching & alerts".
QString helpcatalogue::label(HelpTopic topic)
{
    // Decoded as UTF-8, so a label may hold characters beyond ASCII if the source file is saved in
    // that encoding.
    return QString::fromUtf8(kTopics[static_cast<std::size_t>(topic)].label);
}

// Works by position like label() and has the same precondition. The path is returned as the table
// has it; nothing here opens it or checks that it exists.
QString helpcatalogue::icon(HelpTopic topic)
{
    // Latin-1 maps each byte to one character, which is enough for the plain ASCII paths in the
    // table.
    return QString::fromLatin1(kTopics[static_cast<std::size_t>(topic)].icon);
}

// Belongs to no topic, so it stands outside the table and needs no topic value.
QString helpcatalogue::filterIcon()
{
    return QStringLiteral("assets/icons/filter.svg");
}

// Entries with the same topic stand together and the groups follow the order of kTopics, so a new
// prompt belongs beside its group. Accounts has no prompt; only a guide in howTos() carries it, so
// a caller that filters prompts by topic must cope with an empty result.
const QList<HelpPrompt> &helpcatalogue::prompts()
{
    // Words in angle brackets are literal text and nothing here replaces them. Long texts are
    // split into adjacent literals that the compiler joins without a gap, so the space at the end
    // of a part has to stay: without it "keep an " and "eye on it." would run together as "keep
    // aneye on it."
    static const QList<HelpPrompt> all {
        prompt(QStringLiteral("How do I set a goal I'm driving toward?"), { T::GoalsStrategy },
            { QStringLiteral("Set me a goal to reach 25,000 followers on X by 31 December, and track my progress."),
                QStringLiteral("I want monthly revenue at ₹10 lakh within two quarters. Make that a goal and keep an "
                               "eye on it.") }),
        prompt(QStringLiteral("How do I build a strategy to get there?"), { T::GoalsStrategy },
            { QStringLiteral("Help me build a strategy to hit my follower goal. Ask me whatever you need first."),
                QStringLiteral("Draft a 90-day plan to grow my audience, then walk me through it.") }),
        prompt(QStringLiteral("How do I get you to watch a rival?"), { T::Watching },
            { QStringLiteral(
                  "Start tracking <competitor> as a competitor and summarize what they are saying each week."),
                QStringLiteral("Keep an eye on <competitor> and tell me the moment they change pricing or launch "
                               "something new.") }),
        prompt(QStringLiteral("How do I set a rule for when to alert me?"), { T::Watching },
            { QStringLiteral("If anyone in the press mentions me, tell me right away."),
                QStringLiteral("When an important client emails and I haven't replied within a day, nudge me.") }),
        prompt(QStringLiteral("How do I follow a topic or a person?"), { T::Watching },
            { QStringLiteral("Follow the topic 'AI regulation in India' and surface anything worth my attention."),
                QStringLiteral("Track @<handle> and let me know when they post something relevant to us.") }),
        prompt(QStringLiteral("How do I get you to watch a new source?"), { T::Watching },
            { QStringLiteral("Start watching my YouTube channel and flag comments worth a reply."),
                QStringLiteral("Watch the news for <topic> and pull anything important into my feed.") }),
        prompt(QStringLiteral("How do I add something to my dashboard?"), { T::Dashboard },
            { QStringLiteral("Add a widget to my dashboard that tracks mentions of <brand or @handle>."),
                QStringLiteral("Put a widget on my dashboard showing how my latest posts are performing.") }),
        prompt(QStringLiteral("How do I get a regular brief?"), { T::CheckIns },
            { QStringLiteral("Give me a morning brief every day at 7am: what is new and what needs me."),
                QStringLiteral("Every Friday at 5pm, summarize the week across my accounts and email it to me.") }),
        prompt(QStringLiteral("How do I get you to send an email?"), { T::Messaging },
            { QStringLiteral("Draft an email to <name> about <topic> and send it once I approve.") }),
        prompt(QStringLiteral("How do I send a WhatsApp or a text?"), { T::Messaging },
            { QStringLiteral("Send a WhatsApp to <name> letting them know <...>."),
                QStringLiteral("Text <name>: <message>.") }),
        prompt(QStringLiteral("How do I reply to comments on my posts?"), { T::Messaging },
            { QStringLiteral("Draft replies to the latest comments on my newest post.") }),
        prompt(QStringLiteral("How do I get you to add a task?"), { T::Office },
            { QStringLiteral("Add a task to follow up with <name> tomorrow morning.") }),
        prompt(QStringLiteral("How do I schedule a meeting?"), { T::Office },
            { QStringLiteral("Schedule a 30-minute call with <name> next Tuesday afternoon.") }),
        prompt(QStringLiteral("How do I save a contact?"), { T::Office },
            { QStringLiteral("Save <name> as a contact: <email or phone>.") }),
        prompt(QStringLiteral("How do I get you to draft content in my voice?"), { T::Publishing },
            { QStringLiteral("Write me three tweet options about <topic> in my voice."),
                QStringLiteral("Draft a LinkedIn post announcing <news>.") }),
        prompt(QStringLiteral("How do I post to all my accounts at once?"), { T::Publishing },
            { QStringLiteral("Post this across all my accounts: <message>.") }),
        prompt(QStringLiteral("How do I make a video of myself?"), { T::Publishing },
            { QStringLiteral("Make a short video of me saying: <script>.") }),
        prompt(QStringLiteral("How do I invite a supporter?"), { T::TeamSupporters },
            { QStringLiteral("Invite <name> to support me and send them my join link.") }),
        prompt(QStringLiteral("How do I add someone to my team?"), { T::TeamSupporters },
            { QStringLiteral("Add <email> to my team as an editor.") }),
        prompt(QStringLiteral("How do I check how my posts are doing?"), { T::Analytics },
            { QStringLiteral("How are my posts doing this week: reach and engagement?") }),
        prompt(QStringLiteral("How do I get a performance report?"), { T::Analytics },
            { QStringLiteral("Put together a report on my social performance this month.") }),
        prompt(QStringLiteral("How do I keep on top of my paid ads?"), { T::Ads },
            { QStringLiteral("Show me how my ad campaigns are performing and where I am overspending.") }),
        prompt(QStringLiteral("How do I adjust an ad campaign?"), { T::Ads },
            { QStringLiteral("Cut the budget on my worst-performing campaign by half.") }),
        prompt(QStringLiteral("How do I teach you a rule to always follow?"), { T::Personalizing },
            { QStringLiteral("Remember: never schedule meetings before 11am."),
                QStringLiteral("Always write my posts in a punchy, no-emoji voice.") }),
        prompt(QStringLiteral("How do I tell you about myself?"), { T::Personalizing },
            { QStringLiteral("Here is what I do and who I serve: <...>. Keep this in mind whenever you act for me.") }),
        prompt(QStringLiteral("How do I get a deep-dive briefing?"), { T::Research },
            { QStringLiteral("Do deep research on <topic> and give me a briefing I can act on.") }),
        prompt(QStringLiteral("How do I see what's being said right now?"), { T::Research },
            { QStringLiteral("What are people saying about <topic> across news and social right now?") }),
        prompt(QStringLiteral("How do I get you to read a file?"), { T::Documents },
            { QStringLiteral("Read this PDF and pull out the key points.") }),
        prompt(QStringLiteral("How do I turn my numbers into something I can share?"), { T::Documents },
            { QStringLiteral("Turn my latest numbers into a one-page summary I can share.") }),
        prompt(QStringLiteral("How do I get you to draft a report or memo?"), { T::Creating },
            { QStringLiteral("Draft a one-page performance summary for last month and share it with me when done."),
                QStringLiteral("Write me a briefing memo on <topic>. Keep it short and punchy."),
                QStringLiteral("Change the intro of that report to focus on <point>. It updates the same document.") }),
        prompt(QStringLiteral("How do I get a proposal or letter on my letterhead?"), { T::Creating },
            { QStringLiteral("Put together a proposal for <client or project> on my letterhead."),
                QStringLiteral("Draft a follow-up letter to <name> and format it on my branded letterhead.") }),
        prompt(QStringLiteral("How do I turn a topic into a slide deck?"), { T::Creating },
            { QStringLiteral("Build me a deck on <topic> using my PowerPoint template. Keep it to ten slides."),
                QStringLiteral("Pull together a pitch for <audience> and put it on my slide template.") }),
        prompt(QStringLiteral("How do I ask for an image or graphic?"), { T::Creating },
            { QStringLiteral("Make me an image of <description>."),
                QStringLiteral("Refine the last image: <what to change>. Apply my brand colours.") }),
        prompt(QStringLiteral("How do I make a meme?"), { T::Creating },
            { QStringLiteral("Make me a meme. Top text: <first line>. Bottom text: <second line>.") }),
        prompt(QStringLiteral("How do I get a voice clip in my own voice?"), { T::Creating },
            { QStringLiteral("Record a short voice clip of me saying: <your script here>.") }),
    };
    return all;
}

// Unlike prompts(), the order here does not follow the topics, and a guide may have several: the
// Brand Kit one has both Creating and Personalizing. A caller that groups guides by topic has to
// look through a guide's whole topic list and may meet the same guide twice.
const QList<HelpHowTo> &helpcatalogue::howTos()
{
    // Only the supporters guide has an action; the others pass std::nullopt, so test for one
    // before using it. Its first step quotes the button text "Get my invite PDF", so the two have
    // to change together. Other steps name screens such as Connected Accounts or Brand Kit in
    // plain words that nothing here ties to the real titles, so renaming a screen means editing
    // these texts as well.
    static const QList<HelpHowTo> all {
        HelpHowTo { QStringLiteral("Onboarding your supporters"),
            QStringLiteral("Bring your team and supporters on board with a one-pager they can scan or tap to join "
                           "you."),
            steps({ QStringLiteral("Tap 'Get my invite PDF' below. I'll build you a one-pager with your name, your "
                                   "join link, and a QR code."),
                QStringLiteral("Share it with your team over WhatsApp, email, or print."),
                QStringLiteral("Anyone who scans the QR or opens the link joins as your supporter."),
                QStringLiteral("You approve each request and choose how much access they get.") }),
            { T::TeamSupporters }, HelpAction { QStringLiteral("Get my invite PDF"), HelpActionKind::SupporterPdf } },
        HelpHowTo { QStringLiteral("Connecting your accounts"),
            QStringLiteral("Link the accounts I work through so I can read and act on your behalf."),
            steps({ QStringLiteral("Go to Setup, then Connected Accounts."),
                QStringLiteral("Pick the account you want to link: Gmail, Outlook, your socials, WhatsApp, payments, "
                               "and more."),
                QStringLiteral("Sign in when the provider asks. I only get the access you approve."),
                QStringLiteral("Once linked, ask me in chat, like \"What is on my calendar tomorrow?\"") }),
            { T::Accounts }, std::nullopt },
        HelpHowTo { QStringLiteral("Managing your team"),
            QStringLiteral("Invite people, set their roles, and control what they can see."),
            steps({ QStringLiteral("Open People, then Team."),
                QStringLiteral("Invite someone by email and pick their role: admin, editor, or viewer."),
                QStringLiteral("Choose which areas they can see and act in."),
                QStringLiteral("They get an invite to join. Change roles or remove access anytime.") }),
            { T::TeamSupporters }, std::nullopt },
        HelpHowTo { QStringLiteral("Setting up your dashboard"),
            QStringLiteral("Tell me what you want to keep an eye on and I will put it front and center."),
            steps({ QStringLiteral("Open your Dashboard."),
                QStringLiteral("Ask me in chat for what you want to see, like \"Add a widget that tracks mentions of "
                               "my brand.\""),
                QStringLiteral("I set it up and it appears on your dashboard."),
                QStringLiteral("Widgets show up when they have something worth your attention.") }),
            { T::Dashboard }, std::nullopt },
        HelpHowTo { QStringLiteral("Setting up your Brand Kit"),
            QStringLiteral("Upload your logo, colours, and document templates once. Tavo pulls from them whenever "
                           "you ask for something on brand."),
            steps({ QStringLiteral("Go to What I Know About You, then Brand Kit."),
                QStringLiteral("Upload your logo and add your primary and secondary brand colours."),
                QStringLiteral("Upload your letterhead template (.docx) and PowerPoint master (.pptx) so Tavo puts "
                               "proposals and decks on them."),
                QStringLiteral("Save. Tavo uses your default kit automatically. Add more kits for different brands "
                               "or product lines.") }),
            { T::Creating, T::Personalizing }, std::nullopt },
    };
    return all;
}
