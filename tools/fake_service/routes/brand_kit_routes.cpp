/*
 * Serves brand kits and skills from memory, starting from fixed demo records. One store is made
 * per installation and shared by the handlers, so what a POST, PATCH or DELETE changes is what
 * later GETs return. Handlers look records up by a linear scan on their id or key and answer 404
 * when nothing matches. Writes to a kit go through one field-copying helper, and a second helper
 * then keeps a single default kit whenever the written kit claims that role.
 */
#include "routes/brand_kit_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <memory>

namespace fake {

namespace {

// The state behind the routes of one installation. Kits and skills stay as plain JSON objects, so
// a field a client sends is kept and returned without a matching C++ member.
struct BrandKitStore
{
    QList<QJsonObject> kits;
    QList<QJsonObject> skills;
    // Counts kits made by POST and only ever grows, so an id is not handed out twice even after a
    // delete: kit-new-1, then kit-new-2.
    int created = 0;
};

// Wraps a payload in the "success"/"data" envelope. It takes any JSON value, so the list route
// passes an array and the others a single object.
QJsonObject brandKitSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } };
}

// The caller names the missing thing and the sentence is completed here: "Skill" becomes "Skill
// not found", with status 404 and no "data" key.
Response brandKitNotFound(const QString &what)
{
    return Response::json(
        QJsonObject { { "success", false }, { "message", what + QStringLiteral(" not found") } }, 404);
}

// Exactly one kit starts as the default, which the default route relies on. The first kit has its
// fields filled; the second leaves out the monogram, the templates, the legal footer, the font
// attestation and the secondary colour, so clients also meet a sparse record.
QList<QJsonObject> demoBrandKits()
{
    return {
        QJsonObject { { "id", "kit-harbour" }, { "userId", "user-demo" }, { "name", "Harbour Street" },
            { "isDefault", true }, { "logoFileId", "file-logo-harbour" }, { "monogramFileId", "file-mono-harbour" },
            { "letterheadTemplateFileId", "file-letterhead-harbour" }, { "deckTemplateFileId", "file-deck-harbour" },
            { "fontFileIds", QJsonArray { "file-font-fraunces", "file-font-inter" } },
            { "brandColors",
                QJsonObject { { "primary", "#1F3A5F" }, { "secondary", "#F2E8D5" }, { "accent", "#D9822B" } } },
            { "headingFont", "Fraunces" }, { "bodyFont", "Inter" },
            { "legalFooter", "Harbour Street Kitchen Ltd · 14 Quay Road, Portree · Company no. SC412233" },
            { "houseTone", "Warm, plain-spoken and proud of local produce; never pushy." },
            { "fontLicenseAttested", true }, { "status", "ACTIVE" }, { "createdAt", "2026-01-12T10:15:00.000Z" },
            { "updatedAt", "2026-03-02T16:40:00.000Z" } },
        QJsonObject { { "id", "kit-catering" }, { "userId", "user-demo" }, { "name", "Harbour Catering" },
            { "isDefault", false }, { "logoFileId", "file-logo-catering" },
            { "brandColors", QJsonObject { { "primary", "#2E5E4E" }, { "accent", "#E7B10A" } } },
            { "headingFont", "Playfair Display" }, { "bodyFont", "Source Sans 3" },
            { "houseTone", "Calm and exact: events are planned to the minute." }, { "fontFileIds", QJsonArray() },
            { "status", "ACTIVE" }, { "createdAt", "2026-02-20T09:00:00.000Z" },
            { "updatedAt", "2026-02-20T09:00:00.000Z" } },
    };
}

// Covers the combinations a switch list has to show: live and on, live but off (menu_card), and
// beta or tbd entries that are off.
QList<QJsonObject> demoSkills()
{
    const auto skill = [](const char *key, const char *label, const char *description, const char *category,
                           const char *status, bool enabled) {
        return QJsonObject { { "key", key }, { "label", label }, { "description", description },
            { "category", category }, { "status", status }, { "isEnabled", enabled } };
    };
    return {
        skill("deck", "Pitch decks", "Slides for investors, partners and events, in your brand kit.", "Documents",
            "live", true),
        skill("memo", "Memos", "One-page notes for your team on a decision or a change.", "Documents", "live", true),
        skill(
            "menu_card", "Menu cards", "Printable menus from your current dishes and prices.", "Print", "live", false),
        skill("social_post", "Social posts", "Posts with an image for Instagram, Facebook and LinkedIn.", "Social",
            "live", true),
        skill("newsletter", "Newsletters", "A monthly e-mail to your regulars.", "E-mail", "beta", false),
        skill("video_reel", "Short videos", "Vertical clips from your photos and a caption.", "Social", "tbd", false),
    };
}

// Copies every known kit key of the request onto the kit.
void applyBrandKitFields(QJsonObject &kit, const QJsonObject &fields)
{
    // The id and the owner stay as they were whatever the request says, since later lookups go by
    // id. Other keys overwrite the kit's value or are added, and keys the request leaves out keep
    // their old value, which gives PATCH its partial update.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (it.key() != QLatin1String("id") && it.key() != QLatin1String("userId"))
            kit.insert(it.key(), it.value());
    // Set after the loop so that an updatedAt in the request cannot win. The time is fixed, which
    // keeps answers the same on every run.
    kit.insert(QStringLiteral("updatedAt"), QStringLiteral("2026-03-28T12:00:00.000Z"));
}

// Rewrites the flag on each kit instead of only clearing the old default, so one pass both sets
// the new one and unsets the rest. The id must belong to a kit in the list, otherwise no default
// remains.
void makeOnlyDefault(QList<QJsonObject> &kits, const QString &id)
{
    for (QJsonObject &kit : kits)
        kit.insert(QStringLiteral("isDefault"), kit.value(QStringLiteral("id")).toString() == id);
}

} // namespace

void installBrandKitRoutes(FakeService &service)
{
    // Each handler captures its own shared pointer, so the store outlives this function and lasts
    // as long as the handlers do. A second call builds a fresh store.
    auto store = std::make_shared<BrandKitStore>();
    store->kits = demoBrandKits();
    store->skills = demoSkills();

    service.route(Host::Api, "GET", QStringLiteral("/brand-kits"), [store](const Request &) {
        QJsonArray kits;
        for (const QJsonObject &kit : store->kits)
            kits.append(kit);
        return Response::json(brandKitSuccess(kits));
    });
    service.route(Host::Api, "GET", QStringLiteral("/brand-kits/default"), [store](const Request &) {
        for (const QJsonObject &kit : store->kits)
            if (kit.value(QStringLiteral("isDefault")).toBool())
                return Response::json(brandKitSuccess(kit));
        // Reached when the default kit has been deleted or its flag was patched to false; no other
        // kit is promoted in its place.
        return brandKitNotFound(QStringLiteral("Default brand kit"));
    });
    service.route(Host::Api, "POST", QStringLiteral("/brand-kits"), [store](const Request &request) {
        const QJsonObject fields = request.json().toObject();
        // A missing name, a name that is not a string and one made of blanks all end up empty here
        // and get 400. The check comes before the counter is raised, so a refused request uses up
        // no id.
        if (fields.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            return Response::json(QJsonObject { { "success", false }, { "message", "A brand kit needs a name" } }, 400);
        QJsonObject kit { { "id", QStringLiteral("kit-new-%1").arg(++store->created) }, { "userId", "user-demo" },
            { "isDefault", false }, { "status", "ACTIVE" }, { "createdAt", "2026-03-28T12:00:00.000Z" } };
        // The starting values above must be in place first: the request may then replace
        // isDefault, status or createdAt, while a request with only a name still gives a complete
        // kit.
        applyBrandKitFields(kit, fields);
        store->kits.append(kit);
        // Runs after the append, because the new kit has to be in the list to keep its flag while
        // the others lose theirs.
        if (kit.value(QStringLiteral("isDefault")).toBool())
            makeOnlyDefault(store->kits, kit.value(QStringLiteral("id")).toString());
        return Response::json(brandKitSuccess(store->kits.last()), 201);
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/brand-kits/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (QJsonObject &kit : store->kits) {
            if (kit.value(QStringLiteral("id")).toString() != id)
                continue;
            // The loop variable is a reference, so this changes the stored kit itself.
            applyBrandKitFields(kit, request.json().toObject());
            // A copy taken after the update; it already holds the new default flag, so the pass
            // over the other kits does not alter the answer.
            const QJsonObject changed = kit;
            if (changed.value(QStringLiteral("isDefault")).toBool())
                makeOnlyDefault(store->kits, id);
            return Response::json(brandKitSuccess(changed));
        }
        return brandKitNotFound(QStringLiteral("Brand kit"));
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/brand-kits/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (qsizetype i = 0; i < store->kits.size(); ++i) {
            if (store->kits.at(i).value(QStringLiteral("id")).toString() == id) {
                // Removing shifts the later indexes, which does no harm because the handler
                // returns at once.
                store->kits.removeAt(i);
                return Response::json(QJsonObject { { "success", true } });
            }
        }
        return brandKitNotFound(QStringLiteral("Brand kit"));
    });

    service.route(Host::Api, "GET", QStringLiteral("/skills"), [store](const Request &) {
        QJsonArray skills;
        for (const QJsonObject &skill : store->skills)
            skills.append(skill);
        // The catalog uses a "status": "success" envelope, unlike the other routes here, which
        // answer with "success": true.
        return Response::json(QJsonObject { { "status", "success" }, { "data", skills } });
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/skills/:key"), [store](const Request &request) {
        const QString key = request.params.value(QStringLiteral("key"));
        const QJsonValue enabled = request.json().toObject().value(QStringLiteral("isEnabled"));
        // Tested before the lookup, so a missing value or the string "true" gets 400 even when the
        // skill key is unknown as well.
        if (!enabled.isBool())
            return Response::json(
                QJsonObject { { "success", false }, { "message", "isEnabled must be a boolean" } }, 400);
        for (QJsonObject &skill : store->skills) {
            if (skill.value(QStringLiteral("key")).toString() != key)
                continue;
            skill.insert(QStringLiteral("isEnabled"), enabled.toBool());
            return Response::json(brandKitSuccess(skill));
        }
        return brandKitNotFound(QStringLiteral("Skill"));
    });
}

} // namespace fake
