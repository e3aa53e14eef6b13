#include "data/persona_catalog.h"

namespace {

const QString kSelf = QStringLiteral("self");
const QString kBusiness = QStringLiteral("business");

QList<PersonaRole> buildRoles()
{
    return {
        { "founder", "Founder", "FOUNDER", "rocket",
            { "Stay on top of what your competitors are shipping", "Become the voice founders cite in your category",
                "Let investors find you without chasing intros",
                "Catch the story about your company before press calls" },
            { "Pulling your last six months of writing.", "Mapping how investors talk about your space.",
                "Reading what your competitors said this week.", "Stitching together your thought-leadership voice.",
                "Watching for moves in your market.", "Quietly prepping your next post." },
            { kSelf } },
        { "business-leader", "Business leader", "BUSINESS_LEADER", "briefcase",
            { "Handle every email and WhatsApp in your voice so nothing sits unread",
                "Drafts wait for your tap before anything goes out",
                "See exactly what needs your attention today, nothing else",
                "Keep your key relationships warm without hours in your inbox" },
            { "Reading through your recent emails and messages.", "Mapping the conversations that need your attention.",
                "Stitching together how you like to communicate.", "Checking which relationships are waiting on you.",
                "Quietly preparing your communication brief.", "Learning your voice so drafts feel right." },
            { kSelf } },
        { "politician", "Political leader", "POLITICIAN", "landmark",
            { "Catch every attack from your opponents before it spreads",
                "Reply to thousands of constituents without losing your voice",
                "Own the narrative on the issues you have fought for",
                "Never miss the moment that owns the news cycle" },
            { "Cross-referencing your speeches.", "Reading the room in your constituency.",
                "Pulling who said what about you this week.", "Mapping your stances on the issues you care about.",
                "Stitching your past statements into a brief.", "Quietly catching what others missed." },
            { kSelf } },
        { "celebrity", "Celebrity", "INFLUENCER", "star",
            { "Catch every story being written about you, good or bad",
                "Reply to your fans in your voice without burning hours",
                "Spot brand partnerships before your agent forwards them",
                "Stay culturally relevant between projects" },
            { "Reading what your audience is saying back.", "Mapping the takes that pulled your numbers.",
                "Watching how the press is covering you this week.", "Stitching the chatter into a weekly brief.",
                "Catching the brand interest around your handle.", "Quietly prepping your next sharable beat." },
            { kSelf } },
        { "content-creator", "Content creator", "CONTENT_CREATOR", "video",
            { "Catch every story and comment about you before it slips past",
                "Reply to your fans in your voice so nothing sits unanswered",
                "Spot brand-deal signals before your manager forwards them",
                "Stay on top of what is working in your niche so you know where to double down" },
            { "Reading your recent posts and audience responses.", "Mapping what your fans are saying this week.",
                "Watching which content pulled the most engagement.",
                "Catching the brand interest around your handles.", "Stitching together your niche and voice profile.",
                "Quietly building a picture of what is working." },
            { kSelf } },
        { "store", "Retail chain", "MERCHANT", "store",
            { "See what your customers are saying across WhatsApp and email",
                "Reply to buyers in your voice so nothing sits unanswered",
                "Keep every supplier and customer conversation in one place",
                "Hear which products buyers keep asking about, across every store" },
            { "Reading your customer conversation history.", "Mapping what needs a reply today.",
                "Checking what your buyers are asking about.", "Stitching together a picture of your store activity.",
                "Quietly preparing your first store brief.", "Looking at what your customers are saying." },
            { kBusiness } },
        { "restaurant-chain", "Restaurant chain", "RESTAURANT_OWNER", "chef-hat",
            { "Never miss a guest message or order question on WhatsApp",
                "Catch reviews and complaints early before they spread",
                "Know what locals are saying about each outlet in your chain",
                "Replies drafted in your voice, waiting for your approval before anything goes out" },
            { "Reading what your guests are saying across your outlets.",
                "Mapping the reviews and feedback coming in this week.",
                "Looking at what your WhatsApp conversations need today.",
                "Checking the chatter around each of your locations.",
                "Stitching together your guest communications brief.",
                "Quietly building a picture of your chain activity." },
            { kBusiness } },
        { "brand", "D2C brand", "BRAND", "tag",
            { "Catch every mention and review the moment it appears",
                "Know how your brand is talked about before it trends",
                "See which content drives people to your page and do more of it",
                "Respond to comments and reviews in your brand voice, nothing missed" },
            { "Scanning what people are saying about your brand.",
                "Mapping mentions across every channel we can reach.", "Reading the sentiment behind recent reviews.",
                "Stitching together your brand reputation brief.", "Watching how your audience is responding.",
                "Catching the conversations worth your time." },
            { kBusiness } },
        { "digital-brand", "Digital brand", "DIGITAL_BRAND", "monitor",
            { "Know what your competitors are shipping before your customers do",
                "Stay on top of developer sentiment and community conversations about your product",
                "Catch market timing signals so you know when to move",
                "Respond to product feedback in your brand voice, nothing missed" },
            { "Reading what developers are saying about your category.",
                "Mapping competitor activity and launch patterns.", "Scanning community channels for product mentions.",
                "Stitching together your competitive intelligence brief.",
                "Watching for growth signals in your market.", "Catching the conversations that are worth your time." },
            { kBusiness } },
        { "vc-fund", "VC fund", "VC_FUND", "trending-up",
            { "See what each portfolio company is shipping, without chasing updates",
                "Catch deal signals before they become common knowledge",
                "Write to founders and LPs in a voice that sounds like you",
                "Build LP-ready briefs without hours of spreadsheet work" },
            { "Reading what your portfolio companies shipped this week.",
                "Mapping deal signals in your investment space.", "Watching the founder conversations on X.",
                "Stitching together your portfolio brief.", "Catching the round nobody announced yet.",
                "Pulling the signals worth your time." },
            { kBusiness } },
        { "poultry-farm", "Poultry farm", "POULTRY_FARMER", "egg",
            { "Stay ahead of price news in your market so you know when to move",
                "Catch disease alerts and flock health signals before they escalate",
                "Keep every buyer and supplier conversation in one place",
                "Replies to your contacts drafted in your voice, waiting for your tap" },
            { "Reading price reports and market news for your region.",
                "Mapping what your buyers and suppliers are saying.",
                "Checking for alerts and updates in your flock health news.",
                "Stitching together your poultry operation brief.", "Looking at what your contacts are moving on.",
                "Quietly building a picture of your farm activity." },
            { kBusiness } },
    };
}

} // namespace

const QList<PersonaRole> &PersonaCatalog::roles()
{
    static const QList<PersonaRole> roles = buildRoles();
    return roles;
}

const PersonaRole &PersonaCatalog::freestyle()
{
    static const PersonaRole role { "freestyle", "Something else", "OTHER", "sparkles",
        { "I research your world from what you tell me and what is public",
            "You confirm what I found and correct anything off", "I shape a workspace around exactly what you do",
            "Add or drop what I track any time, no rebuild" },
        { "Reading what is public about your world.", "Mapping how your kind of operation works.",
            "Figuring out what is worth watching for you.", "Stitching together a picture of what you do.",
            "Sketching a workspace that fits you.", "Quietly preparing your first brief." },
        { kSelf, kBusiness } };
    return role;
}

std::optional<PersonaRole> findRoleById(const QString &id)
{
    if (id == PersonaCatalog::freestyle().id)
        return PersonaCatalog::freestyle();
    for (const PersonaRole &role : PersonaCatalog::roles()) {
        if (role.id == id)
            return role;
    }
    return std::nullopt;
}

std::optional<PersonaRole> findRoleByProfessionType(const QString &professionType)
{
    for (const PersonaRole &role : PersonaCatalog::roles()) {
        if (role.professionType == professionType)
            return role;
    }
    if (professionType == PersonaCatalog::freestyle().professionType)
        return PersonaCatalog::freestyle();
    return std::nullopt;
}

bool isBusinessPersona(const QString &professionType)
{
    const std::optional<PersonaRole> role = findRoleByProfessionType(professionType);
    return role && role->offeredTo(kBusiness);
}
