/*
 * Turns a connector key into a spec full of texts and drives a wizard from it: instructions, the
 * field or fields to paste into, and a closing step. The page owns the spec, and its step closures
 * read it through the page pointer. The fields write into m_key and m_extra, canSubmit judges
 * those two, and submit sends them trimmed and reports whether the service answered with success.
 * A connector is added by giving forKey another branch; the page itself has no code for a
 * particular one.
 */
#include "pages/settings/connectors/api_key_wizards.h"

#include "services/connections/connector_setup_service.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace wizardparts;

namespace {

// Starts a spec with the values a branch passes in and the default key label. The title is read as
// UTF-8 but provider and purpose as Latin-1, so those two have to stay plain ASCII identifiers.
// The branches fill in the rest afterwards, and may overwrite what was set here.
ApiKeyConnectorSpec fourSteps(const char *title, const char *provider, const char *purpose)
{
    ApiKeyConnectorSpec spec;
    spec.title = QString::fromUtf8(title);
    spec.provider = QString::fromLatin1(provider);
    spec.purpose = QString::fromLatin1(purpose);
    spec.keyLabel = QStringLiteral("API Key");
    return spec;
}

} // namespace

// Matches the whole key, case included, and gives nullopt for one it doesn't know. In each branch
// the provider passed to fourSteps equals the key, and that provider is what submit sends to the
// service.
std::optional<ApiKeyConnectorSpec> ApiKeyConnectorSpec::forKey(const QString &key)
{
    // Starts with a space because it is glued to the end of a finished sentence. Branches that
    // need another wording, such as the one that asks for two values, write out their whole
    // subtitle instead.
    const QString walk = QStringLiteral(" Keep this screen open — you'll come back to paste the key.");
    if (key == QLatin1String("alohaa")) {
        ApiKeyConnectorSpec s = fourSteps("Connect Alohaa", "alohaa", "VOICE");
        s.instructionsTitle = QStringLiteral("Get your Alohaa API key");
        s.instructionsSubtitle = QStringLiteral("Walk through these in your Alohaa dashboard.") + walk;
        s.steps = instructionRows({ { "Sign in to your Alohaa dashboard", "app.alohaa.com" },
            { "Open Settings → Integrations → API Keys", "Find the API Keys section under Integrations." },
            { "Click Generate API Key", "A new key will be created for you." },
            { "Come back here and paste it", "Copy the key and paste it on the next screen." } });
        s.securityNote = QStringLiteral(
            "Your key is stored encrypted in your account. Revoke it anytime from the Alohaa dashboard.");
        s.keyStepTitle = QStringLiteral("Paste your API key");
        s.keyStepSubtitle = QStringLiteral("Paste the API key you generated in your Alohaa dashboard.");
        s.keyHint = QStringLiteral("your alohaa api key");
        s.doneTitle = QStringLiteral("Alohaa connected");
        s.doneSubtitle = QStringLiteral("I can now make and receive voice calls on your behalf.");
        return s;
    }
    if (key == QLatin1String("bolna")) {
        ApiKeyConnectorSpec s = fourSteps("Connect Bolna", "bolna", "VOICE");
        s.instructionsTitle = QStringLiteral("Get your Bolna API key");
        s.instructionsSubtitle = QStringLiteral("Walk through these in your Bolna dashboard.") + walk;
        s.steps = instructionRows({ { "Sign in to your Bolna dashboard", "platform.bolna.ai" },
            { "Click your profile → API Keys", "Open your profile menu to find the API Keys section." },
            { "Create a new API key", "Generate a new key for Dunmir Tavo." },
            { "Come back here and paste it", "Copy the key and paste it on the next screen." } });
        // This text always ends up in a card under the numbered rows, so each branch sets one.
        s.securityNote = QStringLiteral("Your key is stored encrypted in your account.");
        s.keyStepTitle = QStringLiteral("Paste your API key");
        s.keyStepSubtitle = QStringLiteral("Paste the API key you generated in your Bolna dashboard.");
        s.keyHint = QStringLiteral("your bolna api key");
        s.doneTitle = QStringLiteral("Bolna connected");
        s.doneSubtitle = QStringLiteral("I can now run AI voice agents on your behalf.");
        return s;
    }
    if (key == QLatin1String("heygen")) {
        ApiKeyConnectorSpec s = fourSteps("Connect HeyGen", "heygen", "VIDEO_GEN");
        s.instructionsTitle = QStringLiteral("Get your HeyGen API token");
        s.instructionsSubtitle = QStringLiteral("Walk through these in your HeyGen account.") + walk;
        s.steps = instructionRows({ { "Sign in to HeyGen", "app.heygen.com" },
            { "Click your profile → API Token", "Open your profile menu and navigate to the API Token section." },
            { "Copy your API token", "Copy the token shown on that page." },
            { "Come back here and paste it", "Paste your API token on the next screen." } });
        s.securityNote = QStringLiteral("Your key is stored encrypted. Revoke it from the HeyGen dashboard anytime.");
        s.keyStepTitle = QStringLiteral("Paste your API token");
        s.keyStepSubtitle = QStringLiteral("Paste the API token you copied from your HeyGen profile.");
        s.keyHint = QStringLiteral("your heygen api token");
        s.doneTitle = QStringLiteral("HeyGen connected");
        s.doneSubtitle = QStringLiteral("I can now create AI avatar videos using your account.");
        return s;
    }
    if (key == QLatin1String("openai")) {
        ApiKeyConnectorSpec s = fourSteps("Connect OpenAI", "openai", "VIDEO_GEN");
        s.instructionsTitle = QStringLiteral("Get your OpenAI API key");
        s.instructionsSubtitle = QStringLiteral("Walk through these on the OpenAI platform.") + walk;
        // Five rows here where other branches have four. The numbers are counted from the list
        // when the step is drawn, so rows can be added or removed without touching anything else.
        s.steps = instructionRows({ { "Sign in to platform.openai.com", "Use your OpenAI account credentials." },
            { "Open API Keys in the left navigation", "Find the API Keys section in the sidebar." },
            { "Click Create new secret key", "Give it a name so you can identify it later." },
            { "Copy the key — you can only see it once",
                "OpenAI shows the key only once. Copy it before closing the dialog." },
            { "Come back here and paste it", "Paste your secret key on the next screen." } });
        s.securityNote = QStringLiteral(
            "Your key is stored encrypted. If you ever need to revoke it, do so from the OpenAI platform.");
        s.keyStepTitle = QStringLiteral("Paste your API key");
        s.keyStepSubtitle = QStringLiteral("Paste the secret key you generated on the OpenAI platform.");
        s.keyHint = QStringLiteral("sk-…");
        s.doneTitle = QStringLiteral("OpenAI connected");
        s.doneSubtitle = QStringLiteral("I can now generate Sora videos using your OpenAI key.");
        return s;
    }
    if (key == QLatin1String("azure_openai")) {
        // Shared by the instruction text and the field's hint so that both show the same example.
        // It is only ever a placeholder: m_extra starts out empty, so this address is not sent
        // unless the user types it.
        const QString endpoint = QStringLiteral("https://your-resource.openai.azure.com");
        ApiKeyConnectorSpec s = fourSteps("Connect Azure OpenAI", "azure_openai", "IMAGE_GEN");
        s.instructionsTitle = QStringLiteral("Get your Azure OpenAI credentials");
        s.instructionsSubtitle = QStringLiteral(
            "Walk through these in the Azure portal. Keep this screen open — you'll come back to paste both values.");
        s.steps = instructionRows({ { "Sign in to the Azure portal", "portal.azure.com" },
            { "Open your Azure OpenAI resource → Keys and Endpoint",
                "Navigate to your Azure OpenAI resource and find the Keys and Endpoint section." } });
        // Added one by one because the detail text joins a QString at run time, while
        // instructionRows takes only character literals. The order of the appends matters, as
        // these become rows 3 and 4.
        s.steps.append({ QStringLiteral("Copy KEY 1 (or KEY 2) and the Endpoint URL"),
            QStringLiteral("The endpoint looks like ") + endpoint });
        s.steps.append({ QStringLiteral("Come back here and paste both"),
            QStringLiteral("Paste your API key and endpoint URL on the next screen.") });
        s.securityNote = QStringLiteral(
            "Your key is stored encrypted. The endpoint URL is stored in plaintext as it is not a secret.");
        s.keyStepTitle = QStringLiteral("Paste your credentials");
        s.keyStepSubtitle = QStringLiteral("Paste the API key and endpoint URL from your Azure OpenAI resource.");
        s.keyHint = QStringLiteral("your azure openai api key");
        // Setting extra does three things: the key step gets a second, unmasked field, canSubmit
        // refuses until that field is filled, and submit sends its text as the "baseUrl" member of
        // the config object.
        s.extra = Extra { QStringLiteral("Resource Endpoint"), endpoint, QStringLiteral("baseUrl") };
        // Replaces the struct's default "Save key", since two values are saved here.
        s.saveLabel = QStringLiteral("Save credentials");
        s.doneTitle = QStringLiteral("Azure OpenAI connected");
        s.doneSubtitle = QStringLiteral("I can now use your Azure OpenAI key for image generation.");
        return s;
    }
    // A connector of its own, saved under its own provider name. The comparison covers the whole
    // string, so the "alohaa" branch above doesn't catch this key.
    if (key == QLatin1String("alohaa_stream")) {
        ApiKeyConnectorSpec s = fourSteps("Connect Alohaa Live Calling", "alohaa_stream", "VOICE");
        s.instructionsTitle = QStringLiteral("Get your Alohaa live calling key");
        s.instructionsSubtitle = QStringLiteral(
            "This is a different key from the regular Alohaa one — ask your Alohaa contact for live calling access "
            "if you don't see it. Keep this screen open; you'll come back to paste the key.");
        s.steps = instructionRows({ { "Sign in to your Alohaa dashboard", "app.alohaa.com" },
            { "Check that live calling is switched on",
                "It's a separate add-on. If you can't find it, ask your Alohaa contact to enable it for your "
                "account." },
            { "Open Settings → Integrations → API Keys", "Generate a key for live calling." },
            { "Come back here and paste it", "Copy the key and paste it on the next screen." } });
        s.keyStepTitle = QStringLiteral("Paste your live calling key");
        s.keyStepSubtitle = QStringLiteral("Make sure this is the live calling key, not your regular Alohaa key. They "
                                           "look similar but only one will work here.");
        // Overwrites the "API Key" label from fourSteps, so it has to come after that call.
        s.keyLabel = QStringLiteral("Live calling key");
        s.keyHint = QStringLiteral("your alohaa live calling key");
        s.securityNote = QStringLiteral(
            "Your key is stored encrypted in your account. Revoke it anytime from the Alohaa dashboard.");
        s.doneTitle = QStringLiteral("Alohaa live calling connected");
        s.doneSubtitle = QStringLiteral("I can now call your customers and handle the conversation myself.");
        return s;
    }
    if (key == QLatin1String("gnani")) {
        ApiKeyConnectorSpec s = fourSteps("Connect Gnani", "gnani", "SPEECH");
        s.instructionsTitle = QStringLiteral("Get your Gnani key");
        s.instructionsSubtitle = QStringLiteral("Gnani lets me understand and speak Indian languages on a call. Keep "
                                                "this screen open — you'll come back to paste the key.");
        s.steps = instructionRows({ { "Sign in to your Gnani account", "gnani.ai" },
            { "Open the API keys section", "You need one key — it covers both listening and speaking." },
            { "Generate a key", "Copy it as soon as it appears; it may not be shown again." },
            { "Come back here and paste it", "Paste the key on the next screen." } });
        s.keyStepTitle = QStringLiteral("Paste your Gnani key");
        s.keyStepSubtitle
            = QStringLiteral("One key covers both understanding what your customer says and speaking back to them.");
        s.keyLabel = QStringLiteral("Gnani key");
        s.keyHint = QStringLiteral("your gnani api key");
        s.securityNote = QStringLiteral(
            "Your key is stored encrypted in your account. Revoke it anytime from your Gnani account.");
        s.doneTitle = QStringLiteral("Gnani connected");
        s.doneSubtitle = QStringLiteral("I can now understand and speak your customers' language on a call. Pair this "
                                        "with a calling connector so I have someone to talk to.");
        return s;
    }
    // An unknown key is an ordinary result, not an error; a caller has to check for it before it
    // can build the page.
    return std::nullopt;
}

// The spec is moved into m_spec before the body runs, so the body has to read m_spec; the
// parameter is already emptied by then.
ApiKeyConnectorSetupPage::ApiKeyConnectorSetupPage(
    const PageContext &context, ApiKeyConnectorSpec spec, QWidget *parent)
    : ConnectorWizardPage(context, parent)
    , m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("apiKeySetupPage:") + m_spec.provider);
    // The instruction texts are copied into this step, unlike those of the next two, which are
    // looked up in m_spec when they are drawn.
    const WizardStep instructions
        = instructionsStep(m_spec.instructionsTitle, m_spec.instructionsSubtitle, m_spec.steps, m_spec.securityNote);

    WizardStep key = credentialsStep(
        m_spec.keyStepTitle, [this] { return canSubmit(); }, [this] { return submit(); },
        [this] {
            // Each call builds new fields filled from m_key and m_extra, so what the user typed
            // survives a redraw, for example the one that shows an error after a failed save.
            return stepBody(m_spec.keyStepSubtitle, QStringLiteral("Saving…"), [this](QVBoxLayout *layout) {
                addBoundField(layout, m_spec.keyLabel, m_spec.keyHint, &m_key, true, QStringLiteral("apiKeyField"));
                if (m_spec.extra)
                    addBoundField(
                        layout, m_spec.extra->label, m_spec.extra->hint, &m_extra, false, QStringLiteral("extraField"));
            });
        });
    // These three replace what credentialsStep filled in ("credentials", "Test and save" and
    // "Checking…"), so they have to follow that call.
    key.id = QStringLiteral("key");
    key.continueLabel = [this] { return m_spec.saveLabel; };
    key.busyLabel = QStringLiteral("Saving…");

    // The false picks the success look. The button on this step runs finishWithSuccess, which
    // closes the page with a true result.
    const WizardStep done = closingStep(
        [this] { return doneStep(false, m_spec.doneTitle, m_spec.doneSubtitle, [this] { finishWithSuccess(); }); });
    // Comes last because the steps are copied into the list here; a later change to the local
    // variables would have no effect.
    setSteps(m_spec.title, { instructions, key, done });
}

// Blanks alone don't count as input. With the key "abc" and an empty second field, a spec without
// extra is ready, while the Azure one is not.
bool ApiKeyConnectorSetupPage::canSubmit() const
{
    return !m_key.trimmed().isEmpty() && (!m_spec.extra || !m_extra.trimmed().isEmpty());
}

// Sends the key and gives true only if the service replied with the status "success". Every
// failure ends as a text for endRequest, so the user sees it on the key step and can try again.
QCoro::Task<bool> ApiKeyConnectorSetupPage::submit()
{
    // Leaves before startRequest, so a refused call changes neither the busy state nor an error
    // already on show.
    if (!canSubmit())
        co_return false;
    QPointer<ApiKeyConnectorSetupPage> self(this);
    // Has to run before the wait, so that the old error disappears and the busy line shows while
    // the request is under way.
    startRequest();
    // Stays empty for connectors without a second field. For Azure it becomes an object with one
    // member, "baseUrl", holding the trimmed address.
    std::optional<QJsonObject> config;
    if (m_spec.extra)
        config = QJsonObject { { m_spec.extra->configKey, m_extra.trimmed() } };
    std::optional<QString> failure;
    try {
        const QString apiKey = m_key.trimmed();
        // A local of the coroutine, so it stays alive across the wait.
        const ConnectorSetupService setup(m_context.http);
        const QJsonObject reply = co_await setup.saveApiKey(m_spec.provider, m_spec.purpose, apiKey, config);
        // A reply that arrives without an exception can still be a refusal. A missing or
        // non-string status reads as an empty string and so counts as failure too.
        if (reply.value(QStringLiteral("status")).toString() != QLatin1String("success")) {
            // Without a message the text is made from the provider, such as "openai_save_failed".
            // A message that isn't a string is converted, so the number 42 shows as "42". An empty
            // message still counts as a failure, because the optional is set.
            const QJsonValue message = reply.value(QStringLiteral("message"));
            failure = message.isUndefined() || message.isNull() ? m_spec.provider + QStringLiteral("_save_failed")
                                                                : message.toVariant().toString();
        }
    } catch (const std::exception &error) {
        // Turns a thrown error into text for the same path as a refusal, so the caller gets false
        // rather than an exception.
        failure = ConnectorSetupService::describe(error);
    }
    // The user may have closed the page during the wait. endRequest works on the page's members,
    // so it must not run once the page is gone.
    if (!self)
        co_return false;
    // The failure is passed by copy on purpose: the return below still has to test it.
    endRequest(failure);
    co_return !failure;
}
