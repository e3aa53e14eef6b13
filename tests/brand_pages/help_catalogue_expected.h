// The catalogue as the help hub shows it, entry by entry, the texts as
// the user reads them (placeholders in angle brackets included).
#pragma once

#include <initializer_list>

namespace helpexpected {

// One question with its example prompts. The lists only point at their elements and do not own
// them, so fill them in the braces of the table itself, where the elements live as long as the
// table. A copied Prompt still points at the same elements, which is why the test takes entries by
// reference.
struct Prompt
{
    // UTF-16 because the wording goes beyond Latin-1, as the rupee sign in the first entry shows.
    // The test also puts the question in its failure trace, so a mismatch names the entry and not
    // just its index.
    const char16_t *question;
    // Wire names, not the labels on screen: "checkIns", not "Check-ins". They are read as Latin-1,
    // so keep them plain ASCII. There must be at least one, since the test dereferences the first
    // to compare it with the entry's primary topic.
    std::initializer_list<const char *> topics;
    // Compared as a whole list, so the number of examples and their order count as much as the
    // wording. Swapping two examples here without doing so in the catalogue fails the test.
    std::initializer_list<const char16_t *> examples;
};

// One guide with its steps. The lists point at their elements in the same way as those of Prompt,
// so these entries too belong in the braces of a table that lives as long as the program.
struct HowTo
{
    const char16_t *title;
    // The order carries meaning: the first topic decides the group. The Brand Kit entry lists
    // "creating" before "personalizing" and therefore groups under creating; the other way round
    // it would move to another group and fail the test.
    std::initializer_list<const char *> topics;
    // Compared as one string. Where a long text is split over two literals the compiler joins them
    // with nothing in between, so the space before the break must stay: "something " and "on
    // brand." give "something on brand."
    const char16_t *summary;
    // Only the text of each catalogue step is compared, in order. A step split over two literals
    // is still one step: the missing comma between them is intended, and adding one would turn
    // four steps into five.
    std::initializer_list<const char16_t *> steps;
    // Null demands that the catalogue entry has no action at all. A text demands an action with
    // exactly this label, and the test then also expects the kind SupporterPdf, so an action of
    // another kind needs a change in the test as well.
    const char16_t *action; // nullptr: none
};

// The test pairs these with the catalogue by index and first compares the sizes, so an entry
// added, removed or moved here needs the same change there. The entries run in the order of the
// topics, each under a single topic; "accounts" has no prompt and appears only among the how-tos.
// Placeholders such as <name> are literal text and nothing fills them in. Quotes and apostrophes
// are the straight ones, and a typographic one in the catalogue would count as a difference.
inline const Prompt kPrompts[] = {
    { u"How do I set a goal I'm driving toward?", { "goalsStrategy" },
        { u"Set me a goal to reach 25,000 followers on X by 31 December, and track my progress.",
            u"I want monthly revenue at ₹10 lakh within two quarters. Make that a goal and keep an eye on it." } },
    { u"How do I build a strategy to get there?", { "goalsStrategy" },
        { u"Help me build a strategy to hit my follower goal. Ask me whatever you need first.",
            u"Draft a 90-day plan to grow my audience, then walk me through it." } },
    { u"How do I get you to watch a rival?", { "watching" },
        { u"Start tracking <competitor> as a competitor and summarize what they are saying each week.",
            u"Keep an eye on <competitor> and tell me the moment they change pricing or launch something new." } },
    { u"How do I set a rule for when to alert me?", { "watching" },
        { u"If anyone in the press mentions me, tell me right away.",
            u"When an important client emails and I haven't replied within a day, nudge me." } },
    { u"How do I follow a topic or a person?", { "watching" },
        { u"Follow the topic 'AI regulation in India' and surface anything worth my attention.",
            u"Track @<handle> and let me know when they post something relevant to us." } },
    { u"How do I get you to watch a new source?", { "watching" },
        { u"Start watching my YouTube channel and flag comments worth a reply.",
            u"Watch the news for <topic> and pull anything important into my feed." } },
    { u"How do I add something to my dashboard?", { "dashboard" },
        { u"Add a widget to my dashboard that tracks mentions of <brand or @handle>.",
            u"Put a widget on my dashboard showing how my latest posts are performing." } },
    { u"How do I get a regular brief?", { "checkIns" },
        { u"Give me a morning brief every day at 7am: what is new and what needs me.",
            u"Every Friday at 5pm, summarize the week across my accounts and email it to me." } },
    { u"How do I get you to send an email?", { "messaging" },
        { u"Draft an email to <name> about <topic> and send it once I approve." } },
    { u"How do I send a WhatsApp or a text?", { "messaging" },
        { u"Send a WhatsApp to <name> letting them know <...>.", u"Text <name>: <message>." } },
    { u"How do I reply to comments on my posts?", { "messaging" },
        { u"Draft replies to the latest comments on my newest post." } },
    { u"How do I get you to add a task?", { "office" }, { u"Add a task to follow up with <name> tomorrow morning." } },
    { u"How do I schedule a meeting?", { "office" },
        { u"Schedule a 30-minute call with <name> next Tuesday afternoon." } },
    { u"How do I save a contact?", { "office" }, { u"Save <name> as a contact: <email or phone>." } },
    { u"How do I get you to draft content in my voice?", { "publishing" },
        { u"Write me three tweet options about <topic> in my voice.", u"Draft a LinkedIn post announcing <news>." } },
    { u"How do I post to all my accounts at once?", { "publishing" },
        { u"Post this across all my accounts: <message>." } },
    { u"How do I make a video of myself?", { "publishing" }, { u"Make a short video of me saying: <script>." } },
    { u"How do I invite a supporter?", { "teamSupporters" },
        { u"Invite <name> to support me and send them my join link." } },
    { u"How do I add someone to my team?", { "teamSupporters" }, { u"Add <email> to my team as an editor." } },
    { u"How do I check how my posts are doing?", { "analytics" },
        { u"How are my posts doing this week: reach and engagement?" } },
    { u"How do I get a performance report?", { "analytics" },
        { u"Put together a report on my social performance this month." } },
    { u"How do I keep on top of my paid ads?", { "ads" },
        { u"Show me how my ad campaigns are performing and where I am overspending." } },
    { u"How do I adjust an ad campaign?", { "ads" }, { u"Cut the budget on my worst-performing campaign by half." } },
    { u"How do I teach you a rule to always follow?", { "personalizing" },
        { u"Remember: never schedule meetings before 11am.", u"Always write my posts in a punchy, no-emoji voice." } },
    { u"How do I tell you about myself?", { "personalizing" },
        { u"Here is what I do and who I serve: <...>. Keep this in mind whenever you act for me." } },
    { u"How do I get a deep-dive briefing?", { "research" },
        { u"Do deep research on <topic> and give me a briefing I can act on." } },
    { u"How do I see what's being said right now?", { "research" },
        { u"What are people saying about <topic> across news and social right now?" } },
    { u"How do I get you to read a file?", { "documents" }, { u"Read this PDF and pull out the key points." } },
    { u"How do I turn my numbers into something I can share?", { "documents" },
        { u"Turn my latest numbers into a one-page summary I can share." } },
    { u"How do I get you to draft a report or memo?", { "creating" },
        { u"Draft a one-page performance summary for last month and share it with me when done.",
            u"Write me a briefing memo on <topic>. Keep it short and punchy.",
            u"Change the intro of that report to focus on <point>. It updates the same document." } },
    { u"How do I get a proposal or letter on my letterhead?", { "creating" },
        { u"Put together a proposal for <client or project> on my letterhead.",
            u"Draft a follow-up letter to <name> and format it on my branded letterhead." } },
    { u"How do I turn a topic into a slide deck?", { "creating" },
        { u"Build me a deck on <topic> using my PowerPoint template. Keep it to ten slides.",
            u"Pull together a pitch for <audience> and put it on my slide template." } },
    { u"How do I ask for an image or graphic?", { "creating" },
        { u"Make me an image of <description>.",
            u"Refine the last image: <what to change>. Apply my brand colours." } },
    { u"How do I make a meme?", { "creating" },
        { u"Make me a meme. Top text: <first line>. Bottom text: <second line>." } },
    { u"How do I get a voice clip in my own voice?", { "creating" },
        { u"Record a short voice clip of me saying: <your script here>." } },
};

// Paired with the catalogue by index like the prompts, but not sorted by topic: "teamSupporters"
// comes first and again third. The test also reads the entry at index 4 by number and expects the
// Brand Kit guide there, so a new guide placed before it means adjusting that check. Only the
// first entry has an action.
inline const HowTo kHowTos[] = {
    { u"Onboarding your supporters", { "teamSupporters" },
        u"Bring your team and supporters on board with a one-pager they can scan or tap to join you.",
        { u"Tap 'Get my invite PDF' below. I'll build you a one-pager with your name, your join link, and a QR code.",
            u"Share it with your team over WhatsApp, email, or print.",
            u"Anyone who scans the QR or opens the link joins as your supporter.",
            u"You approve each request and choose how much access they get." },
        u"Get my invite PDF" },
    { u"Connecting your accounts", { "accounts" },
        u"Link the accounts I work through so I can read and act on your behalf.",
        { u"Go to Setup, then Connected Accounts.",
            u"Pick the account you want to link: Gmail, Outlook, your socials, WhatsApp, payments, and more.",
            u"Sign in when the provider asks. I only get the access you approve.",
            u"Once linked, ask me in chat, like \"What is on my calendar tomorrow?\"" },
        nullptr },
    { u"Managing your team", { "teamSupporters" }, u"Invite people, set their roles, and control what they can see.",
        { u"Open People, then Team.", u"Invite someone by email and pick their role: admin, editor, or viewer.",
            u"Choose which areas they can see and act in.",
            u"They get an invite to join. Change roles or remove access anytime." },
        nullptr },
    { u"Setting up your dashboard", { "dashboard" },
        u"Tell me what you want to keep an eye on and I will put it front and center.",
        { u"Open your Dashboard.",
            u"Ask me in chat for what you want to see, like \"Add a widget that tracks mentions of my brand.\"",
            u"I set it up and it appears on your dashboard.",
            u"Widgets show up when they have something worth your attention." },
        nullptr },
    { u"Setting up your Brand Kit", { "creating", "personalizing" },
        u"Upload your logo, colours, and document templates once. Tavo pulls from them whenever you ask for something "
        u"on brand.",
        { u"Go to What I Know About You, then Brand Kit.",
            u"Upload your logo and add your primary and secondary brand colours.",
            u"Upload your letterhead template (.docx) and PowerPoint master (.pptx) so Tavo puts proposals and decks "
            u"on them.",
            u"Save. Tavo uses your default kit automatically. Add more kits for different brands or product lines." },
        nullptr },
};

} // namespace helpexpected
