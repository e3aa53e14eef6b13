/*
 * Builds the fixed "config" objects for four onboarding steps, with one restaurant's places,
 * rivals, dates and goals as content. confirmStepConfig() is the only way in: it picks a builder
 * by module id, and the builders put their objects together from small helpers. Nothing is stored
 * between calls, so two calls differ only when the current date does, because the date list is
 * counted from today.
 */
#include "onboarding_confirm_steps_routes.h"

#include <QDate>
#include <QJsonArray>

namespace fake {

namespace {

// Two of at most five locations are filled in. Only the first has "isHq"; the second leaves the
// key out instead of sending false.
QJsonObject footprint()
{
    return QJsonObject { { "title", "Where do you operate?" },
        { "footprintConfig",
            QJsonObject { { "maxLocations", 5 },
                { "description", "I found two places under your name. Keep them, rename them or add the rest." },
                { "locations",
                    QJsonArray { QJsonObject { { "name", "Harbour Street Kitchen" }, { "isHq", true } },
                        QJsonObject { { "name", "Harbour Street Bakery, Ribeira" } } } },
                { "prefilled", true }, { "singleLocationLikely", false } } } };
}

// A null website leaves the "website" key out altogether, as for comp-forno, which also has an
// empty platforms array.
QJsonObject competitor(const char *id, const char *name, const char *angle, QJsonArray platforms, const char *website)
{
    QJsonObject out { { "id", id }, { "name", name }, { "angle", angle }, { "platforms", platforms } };
    if (website)
        out.insert("website", website);
    return out;
}

// An empty name is kept as "handle": "", as in the facebook entry of comp-tasca, so a platform can
// be listed without a handle.
QJsonObject handle(const char *platform, const char *name)
{
    return QJsonObject { { "platform", platform }, { "handle", name } };
}

QJsonObject competitors()
{
    return QJsonObject { { "title", "Keep an eye on your competitors" },
        { "competitorProposals",
            QJsonArray {
                competitor("comp-tasca", "Tasca do Cais", "Same brunch crowd, two streets away",
                    QJsonArray { handle("instagram", "tascadocais"), handle("facebook", "") },
                    "https://tascadocais.example/"),
                competitor("comp-mercado", "Mercado Novo Food Hall", "Draws the weekend tourists you want",
                    QJsonArray { handle("youtube", "mercadonovo"), handle("tiktok", "mercadonovo.eats") },
                    "http://mercadonovo.example"),
                competitor("comp-forno", "Forno Azul", "Competes on pastries and coffee to go", QJsonArray {}, nullptr),
            } } };
}

// Counts from the local date at each call, so the proposals stay ahead of today however long the
// service runs. On 2025-01-30, inDays(40) gives "2025-03-11".
QString inDays(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate);
}

// The optional fields differ by entry: one has "notes", one has "description", and the festival's
// "priority" is an empty string, not a missing key.
QJsonObject importantDates()
{
    return QJsonObject { { "title", "Important dates we'll track for you" },
        { "importantDateProposals",
            QJsonArray {
                QJsonObject { { "id", "date-anniversary" }, { "title", "Harbour Street Kitchen opened" },
                    { "date", inDays(40) }, { "category", "formation" }, { "recurrence", "annual" },
                    { "priority", "medium" }, { "notes", "Ten years this year" } },
                QJsonObject { { "id", "date-vat" }, { "title", "Quarterly VAT return" }, { "date", inDays(12) },
                    { "category", "tax" }, { "recurrence", "quarterly" }, { "priority", "urgent" } },
                QJsonObject { { "id", "date-licence" }, { "title", "Outdoor seating licence renewal" },
                    { "date", inDays(75) }, { "category", "licence" }, { "recurrence", "annual" },
                    { "priority", "high" }, { "description", "Câmara Municipal do Porto" } },
                QJsonObject { { "id", "date-festival" }, { "title", "São João festival" }, { "date", inDays(160) },
                    { "category", "local event" }, { "recurrence", "annual" }, { "priority", "" } },
            } } };
}

// "confidence" is a fraction between 0 and 1, listed from highest to lowest. The last proposal has
// an empty "rationale".
QJsonObject achievements()
{
    return QJsonObject { { "title", "Pick what you want me to work on for you" },
        { "proposals",
            QJsonArray {
                QJsonObject { { "title", "Fill the weekday lunch tables" }, { "type", "grow_covers" },
                    { "confidence", 0.86 }, { "rationale", "Lunch covers dip 40 % from Monday to Thursday." } },
                QJsonObject { { "title", "Answer every review within a day" }, { "type", "reputation" },
                    { "confidence", 0.72 }, { "rationale", "Twelve reviews are waiting for a reply." } },
                QJsonObject { { "title", "Post three times a week" }, { "type", "social_presence" },
                    { "confidence", 0.64 }, { "rationale", "" } },
            } } };
}

} // namespace

// The id must match exactly, including case. An empty or unknown id gives nullopt, which a caller
// can tell apart from an empty config.
std::optional<QJsonObject> confirmStepConfig(const QString &moduleId)
{
    if (moduleId == QLatin1String("footprint"))
        return footprint();
    if (moduleId == QLatin1String("competitors"))
        return competitors();
    if (moduleId == QLatin1String("important-dates"))
        return importantDates();
    if (moduleId == QLatin1String("achievement-proposal"))
        return achievements();
    return std::nullopt;
}

} // namespace fake
