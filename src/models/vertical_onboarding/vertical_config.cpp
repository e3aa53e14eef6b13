#include "models/vertical_onboarding/vertical_config.h"

namespace vertical {

namespace {

struct OptionText
{
    const char *id;
    const char *label;
    const char *description;
    const char *icon;
};

Step choiceStep(const char *id, const char *title, std::optional<QString> subtitle, QRgb color,
    std::initializer_list<OptionText> options)
{
    Step step;
    step.id = QString::fromLatin1(id);
    step.title = QString::fromUtf8(title);
    step.subtitle = std::move(subtitle);
    for (const OptionText &o : options)
        step.options.append({ QString::fromLatin1(o.id), QString::fromUtf8(o.label), QString::fromUtf8(o.description),
            QString::fromLatin1(o.icon), color, nullptr });
    return step;
}

Config buildConfig()
{
    constexpr QRgb political = 0xFF3D4A94;
    constexpr QRgb poultry = 0xFF5B9A6B;
    constexpr QRgb freestyle = 0xFFBF7B3F;
    Config config;
    config.verticals.append({ QStringLiteral("political"), QStringLiteral("Political"),
        QStringLiteral("Parties, individual politicians, and campaign teams"), QStringLiteral("account_balance"),
        political,
        choiceStep("role", "Which best describes you?",
            QStringLiteral("We will tailor your workspace and intake accordingly."), political,
            { { "party", "Political party", "Organisation-wide workspace with multiple leaders", "groups" },
                { "politician", "Individual politician", "Personal workspace for your campaign and constituency",
                    "person" },
                { "agency", "Agency or campaign team", "Run workflows for the politicians you support",
                    "campaign" } }) });
    config.verticals.append({ QStringLiteral("poultry"), QStringLiteral("Poultry"),
        QStringLiteral("Layers, breeders, broilers, and integration units"), QStringLiteral("egg"), poultry,
        choiceStep("subtype", "What kind of poultry operation?", std::nullopt, poultry,
            { { "layer", "Layer farm", "Egg production", "egg" },
                { "breeder", "Breeding farm", "Hatchery and breeding stock", "hatchery" },
                { "broiler", "Broiler farm", "Meat production", "agriculture" },
                { "integration", "Integration unit", "Multi-stage poultry operations", "hub" },
                { "other", "Something else", "Tell us more during onboarding", "more_horiz" } }) });
    config.verticals.append({ QStringLiteral("freestyle"), QStringLiteral("Let me figure it out"),
        QStringLiteral("Pick the modules that match what you need to solve"), QStringLiteral("explore"), freestyle,
        choiceStep("module", "What are you here to solve?", std::nullopt, freestyle,
            { { "marketing", "Marketing operations", "Campaigns, content, and audience", "campaign" },
                { "branding", "Branding operations", "Brand voice and visual identity", "palette" },
                { "financial_ops", "Financial operations", "Budgets, expenses, and reporting", "payments" },
                { "team_mgmt", "Team management", "Roles, tasks, and collaboration", "groups" } }) });
    return config;
}

} // namespace

const Option *Step::option(const QString &optionId) const
{
    for (const Option &o : options) {
        if (o.id == optionId)
            return &o;
    }
    return nullptr;
}

const Vertical *Config::find(const QString &verticalId) const
{
    for (const Vertical &v : verticals) {
        if (v.id == verticalId)
            return &v;
    }
    return nullptr;
}

const Config &config()
{
    static const Config shipped = buildConfig();
    return shipped;
}

} // namespace vertical
