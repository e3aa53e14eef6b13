/*
 * Walks a user through connecting App Store Connect or Google Play Console: prerequisites,
 * instructions, credentials, a check by the backend, then a last choice before connecting. The
 * base page owns loading the key, the check and the final request, while each store page supplies
 * its steps, its test of the key text, its two requests and its error wording. A picked or pasted
 * key goes through acceptKey() into m_keyText, formReady() opens the way to validate(), and a
 * successful check moves on to the fifth step, whose commit runs provision(). The check must come
 * first, because it yields the m_connectionId that provision() sends. Requests report failure by
 * throwing, and the base turns the exception into text for the page.
 */
#include "pages/settings/connectors/connector_wizards.h"
#include "services/connections/connector_setup_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <stdexcept>
#include <utility>

using namespace wizardparts;

namespace {

// Both code points lie in Unicode's private use area (E000 to F8FF), so what they draw depends on
// the font that shows them.
constexpr char16_t kKeyGlyph = 0xE10B;
constexpr char16_t kClearGlyph = 0xE1B2;

// The text can come straight from a server or the system, so it is cut to 300 characters and
// wrapped to keep a long message from stretching the step. The object name tells a key error from
// a provisioning error.
ElegantLabel *errorLine(const QString &text, const char *name)
{
    auto *label = kit::text(TextRole::BodyMedium, text.left(300), [] { return AppTheme::error(); });
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

QWidget *prerequisite(const QString &title, const QString &detail)
{
    auto *card = new ElegantCard;
    card->contentLayout()->addWidget(kit::text(TextRole::BodyLarge, title, {}, 600));
    card->contentLayout()->addWidget(secondaryText(detail));
    return card;
}

// "Before we start": what has to be in place on the store's side, one card
// each, and what the wizard will ask for.
WizardStep prerequisitesStep(const QString &intro, const QList<Instruction> &needs, const QString &note)
{
    WizardStep step;
    step.id = QStringLiteral("prerequisites");
    step.title = QStringLiteral("Before we start");
    // The body runs after this function has returned, so the lambda copies the three arguments;
    // capturing the reference parameters by reference would leave it with dangling ones.
    step.body = [intro, needs, note] {
        QVBoxLayout *layout = nullptr;
        // column() hands back the box as its result and the box's layout through the pointer, so
        // the cards below land inside the returned widget.
        QWidget *box = column(intro, &layout);
        for (const Instruction &need : needs)
            layout->addWidget(prerequisite(need.title, need.detail));
        layout->addWidget(infoCard(note));
        return box;
    };
    return step;
}

} // namespace

// ----------------------------------------------------- store console base

StoreConsoleSetupPage::StoreConsoleSetupPage(const PageContext &context, KeySources sources, QWidget *parent)
    : ConnectorWizardPage(context, parent)
    , m_sources(std::move(sources))
{ }

// A fingerprint of the state that the steps draw: busy flag, key label, key error and request
// error. The separators keep equal text in different fields apart: a lone key error "x" gives
// "0||x|", while a lone request error "x" gives "0|||x". The key text itself stays out of it, so a
// state that a step shows beyond these four has to be appended by that step.
QByteArray StoreConsoleSetupPage::stateVersion() const
{
    return QByteArray::number(m_busy) + '|' + m_keyLabel.value_or(QString()).toUtf8() + '|'
        + m_keyError.value_or(QString()).toUtf8() + '|' + m_error.value_or(QString()).toUtf8();
}

// The step between credentials and the final choice. Its buttons are hidden, so moving on is left
// to validate() and to the buttons that validatingStep() draws.
WizardStep StoreConsoleSetupPage::checkingStep()
{
    WizardStep step;
    step.id = QStringLiteral("validating");
    step.hideButtons = true;
    step.version = [this] { return stateVersion(); };
    step.body = [this] { return validatingStep(); };
    return step;
}

// Expects five steps in a fixed order, because the indices are written into the code: 2 is
// credentials, 3 is the check and 4 is the final choice. Adding or moving a step means changing
// the handler below, the go(2) in validatingStep() and the go(4) in validate() together.
void StoreConsoleSetupPage::setConsoleSteps(const QString &title, QList<WizardStep> steps)
{
    setSteps(title, std::move(steps));
    // Starts the check just on the move from 2 to 3. Coming back from 4 to 3 starts nothing, and
    // validatingStep() then offers a button instead.
    connect(flow(), &WizardFlow::stepChanged, this, [this](int index) {
        // Validate moves to the validating step, which starts the check.
        if (index == 3 && m_previousStep == 2)
            detachTask(validate(), this, "validating a key");
        // Has to follow the test above: stored earlier, the previous step would equal the current
        // one and the check would not start.
        m_previousStep = index;
    });
    connect(flow(), &WizardFlow::finished, this, [this] { finishWithSuccess(); });
}

// Builds the key controls for the credentials step from the current state: the choose and paste
// buttons, a card when m_keyLabel is set, and the error when m_keyError is set. It keeps no
// pointers to these widgets, so a change of state shows through redrawStep(), which the handlers
// call after changing it.
QWidget *StoreConsoleSetupPage::keyRow(const QString &chooseLabel)
{
    auto [box, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    auto *buttons = new QHBoxLayout;
    auto *choose = new PrimaryButton(chooseLabel, [this] { detachTask(pickKeyFile(), this, "loading a key file"); });
    choose->setObjectName(QStringLiteral("chooseKeyFile"));
    // Full width together with the stretch of 1 lets this button take the row's spare space,
    // leaving Paste at its own size.
    choose->setWidth(PrimaryButton::fullWidth);
    buttons->addWidget(choose, 1);
    auto *paste = new TextActionButton(QStringLiteral("Paste"), [this] { pasteKey(); });
    paste->setObjectName(QStringLiteral("pasteKey"));
    buttons->addWidget(paste);
    column->addLayout(buttons);
    if (m_keyLabel) {
        auto *loaded = new ElegantCard;
        loaded->setObjectName(QStringLiteral("loadedKey"));
        loaded->setElevation(ElegantElevation::Flat);
        auto *line = new QHBoxLayout;
        auto *icon = new ChromeIconButton;
        icon->setGlyph(kKeyGlyph);
        icon->setIconColor(AppTheme::accent());
        // The icon is decoration; disabling it keeps it from acting as a button.
        icon->setEnabled(false);
        line->addWidget(icon);
        line->addWidget(kit::text(TextRole::BodyMedium, *m_keyLabel), 1);
        auto *clear = new ChromeIconButton;
        clear->setObjectName(QStringLiteral("clearKey"));
        clear->setGlyph(kClearGlyph);
        clear->setToolTip(QStringLiteral("Clear"));
        connect(clear, &QAbstractButton::clicked, this, [this] { clearKey(); });
        line->addWidget(clear);
        loaded->contentLayout()->addLayout(line);
        // A store page may add a line about the loaded key, and returns null when it has nothing
        // to add.
        if (QWidget *extra = loadedKeyExtra())
            loaded->contentLayout()->addWidget(extra);
        column->addWidget(loaded);
    }
    if (m_keyError)
        column->addWidget(errorLine(*m_keyError, "keyError"));
    return box;
}

// Drops the text and its label together, since keyRow() shows the card from the label while the
// requests send the text. The keyCleared() hook runs before the redraw, so that whatever a store
// page changes there is already in place when the step is drawn.
void StoreConsoleSetupPage::clearKey()
{
    m_keyText.clear();
    m_keyLabel.reset();
    keyCleared();
    redrawStep();
}

// Lets the user pick a key file, reads it and passes the text to acceptKey(). m_keyText and
// m_keyLabel are set just when the text is accepted, so the label describes the text that will be
// sent. Problems end up in m_keyError, not as an exception to the caller.
QCoro::Task<void> StoreConsoleSetupPage::pickKeyFile()
{
    // The file dialog can stay open for long, and the page may be destroyed meanwhile. The pointer
    // turns null in that case, so it is tested after the co_await, on the failing path too, before
    // a member is touched.
    QPointer<StoreConsoleSetupPage> self(this);
    // Cleared before the dialog opens, so a cancelled pick does not leave an old error on the
    // step.
    m_keyError.reset();
    keyCleared();
    redrawStep();
    if (!m_sources.pickFile)
        co_return;
    QStringList paths;
    try {
        // A local of the coroutine lives in its frame, so the filter stays valid while the picker
        // is awaited.
        const QString filter = fileFilter();
        paths = co_await m_sources.pickFile(this, filter);
    } catch (const std::exception &error) {
        if (self) {
            m_keyError = QStringLiteral("Could not read the file: ")
                + ConnectorSetupService::withoutExceptionPrefix(QString::fromUtf8(error.what()));
            redrawStep();
        }
        co_return;
    }
    // An empty list means nothing was picked, which is no error and ends quietly.
    if (!self || paths.isEmpty())
        co_return;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    auto fail = [this](const QString &why) {
        m_keyError = QStringLiteral("Could not read the file: ") + why;
        redrawStep();
    };
    // The picker returns a list, but the wizard holds one key. Two paths are refused as a whole
    // instead of taking the first.
    if (paths.size() > 1) {
        fail(QStringLiteral("pick one file"));
        co_return;
    }
    QFile file(paths.first());
    if (!file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        co_return;
    }
    // A key is small; anything larger is not one and is not read whole.
    if (file.size() > connectorwizards::kKeyFileCap) {
        fail(QStringLiteral("the file is larger than 64 KiB"));
        co_return;
    }
    // The read carries its own limit, so the memory used stays bounded whatever size() reported,
    // for example for a file that grows after the test above.
    const QByteArray bytes = file.read(connectorwizards::kKeyFileCap + 1);
    // QFile::read gives an empty array both for an empty file and for a failed read, so one
    // message covers the two and points to pasting as the other way.
    if (bytes.isEmpty()) {
        m_keyError = QStringLiteral("Could not read the file. Try again or paste the contents.");
        redrawStep();
        co_return;
    }
    // fromUtf8 does not fail on bad bytes but puts replacement characters in their place, so a
    // binary file gets this far and is left to acceptKey() to judge. Trimming drops the newline
    // that often ends a key file.
    const QString text = QString::fromUtf8(bytes).trimmed();
    // The result reads the other way round from a bool: a value is the reason for refusing, and no
    // value means accepted. The false says that the text came from a file, which selects the
    // wording.
    if (const std::optional<QString> refused = acceptKey(text, false)) {
        m_keyError = refused;
    } else {
        m_keyText = text;
        // Keeps the last part of the path: "/home/me/key.p8" shows as "key.p8", so the card does
        // not show the folder.
        m_keyLabel = QFileInfo(file.fileName()).fileName();
    }
    redrawStep();
}

// The clipboard counterpart of pickKeyFile(), with the same rule: text and label change just when
// acceptKey() takes the text. It has nothing to await, so it needs no guard for the page's
// lifetime.
void StoreConsoleSetupPage::pasteKey()
{
    m_keyError.reset();
    keyCleared();
    // A missing clipboard source, a clipboard without text and one holding just blanks all become
    // an empty string here and get the same message below.
    const QString text = m_sources.clipboardText ? m_sources.clipboardText().value_or(QString()).trimmed() : QString();
    if (text.isEmpty()) {
        m_keyError = QStringLiteral("Clipboard is empty.");
    } else if (const std::optional<QString> refused = acceptKey(text, true)) {
        m_keyError = refused;
    } else {
        m_keyText = text;
        m_keyLabel = QStringLiteral("Pasted from clipboard");
    }
    redrawStep();
}

// Draws one of three faces. The busy flag is tested first, so a running request hides an earlier
// error; with neither busy nor error there is a button to start the check, as after stepping back
// from the last step; otherwise the error is shown with a way back.
QWidget *StoreConsoleSetupPage::validatingStep()
{
    auto [box, column] = kit::columnBox(QStringLiteral("validatingStep"), { 0, 32, 0, 32 }, 12);
    if (m_busy) {
        auto *title = kit::text(
            TextRole::BodyLarge, validatingTitle(), [] { return AppTheme::accent(); }, 600);
        title->setObjectName(QStringLiteral("validatingBusy"));
        column->addWidget(title, 0, Qt::AlignHCenter);
        auto *detail = secondaryText(validatingDetail());
        detail->setAlignment(Qt::AlignHCenter);
        column->addWidget(detail);
        return box;
    }
    if (!m_error) {
        auto *start = new PrimaryButton(
            QStringLiteral("Validate and continue"), [this] { detachTask(validate(), this, "validating a key"); });
        start->setObjectName(QStringLiteral("validateAndContinue"));
        column->addWidget(start, 0, Qt::AlignHCenter);
        return box;
    }
    column->addWidget(
        kit::text(TextRole::BodyLarge, QStringLiteral("Couldn't validate"), {}, 600), 0, Qt::AlignHCenter);
    auto *text = secondaryText(m_error->left(300));
    text->setObjectName(QStringLiteral("validationError"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // Step 2 is credentials. Pressing Validate there moves from 2 to 3 again, which starts a new
    // check without a further click.
    auto *back = new PrimaryButton(QStringLiteral("Go back to credentials"), [this] { flow()->go(2); });
    back->setObjectName(QStringLiteral("backToCredentials"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    return box;
}

// Runs the store's check and moves to step 4 on success; on failure the user stays on the
// validating step. Both the step change and the "Validate and continue" button start it.
QCoro::Task<void> StoreConsoleSetupPage::validate()
{
    // Ends quietly when a check is already running, so a second start does not send the
    // credentials twice, and when the form is incomplete, since the step's own button is not tied
    // to formReady().
    if (!formReady() || m_busy)
        co_return;
    QPointer<StoreConsoleSetupPage> self(this);
    startRequest();
    std::optional<QString> failure;
    try {
        co_await sendValidation();
    } catch (const std::exception &error) {
        // The store page words the failure, because the same HTTP status calls for different
        // advice on each store.
        failure = validationErrorText(error);
    }
    if (!self)
        co_return;
    // Called for success and failure alike; an empty failure means that the request went well. It
    // comes before go(4), so the request is closed when the last step appears.
    endRequest(failure);
    if (!failure)
        flow()->go(4);
}

// The commit of the last step, shared by both stores. The result is true just when the request
// went through without throwing. Without a connection id from an earlier check it returns false
// and sends nothing.
QCoro::Task<bool> StoreConsoleSetupPage::provision()
{
    if (!m_connectionId)
        co_return false;
    QPointer<StoreConsoleSetupPage> self(this);
    // Both last steps test m_busy in canContinue, so setting it before the await blocks a second
    // Connect while the first is under way.
    m_busy = true;
    redrawStep();
    std::optional<QString> failure;
    try {
        co_await sendProvision();
    } catch (const std::exception &error) {
        failure = ConnectorSetupService::describe(error);
    }
    if (!self)
        co_return false;
    endRequest(failure);
    co_return !failure;
}

// -------------------------------------------------------- App Store Connect

AppStoreConnectSetupPage::AppStoreConnectSetupPage(const PageContext &context, KeySources sources, QWidget *parent)
    : StoreConsoleSetupPage(context, std::move(sources), parent)
{
    setObjectName(QStringLiteral("appStoreConnectSetupPage"));
    const WizardStep before = prerequisitesStep(
        QStringLiteral(
            "Two things have to be in place on your Apple Developer account before I can pull your reviews."),
        {
            { QStringLiteral("Active Apple Developer Program membership"),
                QStringLiteral("The membership has to be in good standing for App Store Connect to issue API keys.") },
            { QStringLiteral("Account Holder or Admin role"),
                QStringLiteral("Only the Account Holder or an Admin can create API keys. If that's not you, ask your "
                               "account holder to walk through these steps.") },
        },
        QStringLiteral("We'll need the Issuer ID, Key ID, and the .p8 private key file. The .p8 file is only "
                       "downloadable once — keep it somewhere safe."));
    const WizardStep generate = numberedStepsStep(QStringLiteral("generate"), QStringLiteral("Generate the API key"),
        QStringLiteral(
            "Walk through these in App Store Connect. Keep this screen open — you'll come back to enter the IDs."),
        {
            { QStringLiteral("Sign in to App Store Connect"), QStringLiteral("appstoreconnect.apple.com") },
            { QStringLiteral("Open Users and Access"),
                QStringLiteral("From the top nav. Pick the Integrations tab → API Keys.") },
            { QStringLiteral("Generate an API key"),
                QStringLiteral("Click the + button. Give it a name (e.g. \"Dunmir Tavo reviews\"). Set Access to Admin "
                               "so we can read review responses.") },
            { QStringLiteral("Download the .p8 file"),
                QStringLiteral("Right after creation — this is your one chance to download it. Lose it and you have "
                               "to generate a new key.") },
            { QStringLiteral("Copy the Issuer ID and Key ID"),
                QStringLiteral("Issuer ID is at the top of the API Keys page. Key ID is on the row of the key you just "
                               "created.") },
        });
    // The third step, index 2. Its Continue button reads Validate, and pressing it leads to the
    // step change that setConsoleSteps() listens for.
    WizardStep credentials;
    credentials.id = QStringLiteral("credentials");
    credentials.title = QStringLiteral("Paste the credentials");
    credentials.continueLabel = [] { return QStringLiteral("Validate"); };
    credentials.canContinue = [this] { return formReady(); };
    credentials.version = [this] { return stateVersion(); };
    credentials.body = [this] {
        QVBoxLayout *layout = nullptr;
        QWidget *box = column(QStringLiteral("I'll encrypt and store these. They never leave your tenant."), &layout);
        // The field writes into m_issuerId through the pointer, and formReady() and
        // sendValidation() read it from there. The member keeps the untrimmed input, so each
        // reader trims it for itself.
        addBoundField(layout, QStringLiteral("Issuer ID"), QStringLiteral("57246542-96fe-1a63-e053-0824d011072a"),
            &m_issuerId, false, QStringLiteral("issuerIdField"));
        addBoundField(layout, QStringLiteral("Key ID"), QStringLiteral("2X9R4HXF34"), &m_keyId, false,
            QStringLiteral("keyIdField"));
        layout->addWidget(fieldLabel(QStringLiteral(".p8 private key")));
        layout->addWidget(
            secondaryText(QStringLiteral("Pick the .p8 file you downloaded from App Store Connect — I'll read it "
                                         "locally on your device. Or paste the contents if you've already "
                                         "opened it.")));
        layout->addWidget(keyRow(QStringLiteral("Choose .p8 file")));
        return box;
    };
    const WizardStep validating = checkingStep();
    WizardStep pick;
    pick.id = QStringLiteral("apps");
    // The selection is not part of stateVersion(), so it is added here; otherwise ticking an app
    // would leave the version unchanged. Ids "1" and "2" add "1,2", and unticking the first leaves
    // "2".
    pick.version = [this] { return stateVersion() + m_selected.join(u',').toUtf8(); };
    // The label doubles as the hint for a disabled button: no selection gives "Pick at least one
    // app", one gives "Connect 1 app" and three give "Connect 3 apps".
    pick.continueLabel = [this] {
        if (m_selected.isEmpty())
            return QStringLiteral("Pick at least one app");
        return QStringLiteral("Connect ") + QString::number(m_selected.size())
            + (m_selected.size() == 1 ? QStringLiteral(" app") : QStringLiteral(" apps"));
    };
    pick.canContinue = [this] { return !m_selected.isEmpty() && !m_busy; };
    pick.commit = [this] { return provision(); };
    pick.body = [this]() -> QWidget * {
        QVBoxLayout *layout = nullptr;
        // A valid key can still come with no apps. The selection is then empty as well, so
        // canContinue stays false and this text tells the user what to look at.
        if (m_apps.isEmpty()) {
            QWidget *box = column({}, &layout);
            layout->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("No apps found on this account"), {}, 600),
                0, Qt::AlignHCenter);
            auto *hint
                = secondaryText(QStringLiteral("Make sure the API key has Access set to Admin (or higher) and that "
                                               "there's at least one published app."));
            hint->setAlignment(Qt::AlignHCenter);
            layout->addWidget(hint);
            return box;
        }
        QWidget *box = column({}, &layout);
        layout->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Pick which apps to track")));
        layout->addWidget(
            secondaryText(QStringLiteral("I'll fetch reviews daily for each app you check. You can change "
                                         "this later from the connector's gear icon.")));
        for (const App &app : m_apps) {
            const bool on = m_selected.contains(app.id);
            auto *card = new ElegantCard;
            card->setObjectName(QStringLiteral("app:") + app.id);
            card->setAccent(on ? std::optional(AppTheme::accent()) : std::nullopt);
            auto *line = new QHBoxLayout;
            line->addWidget(kit::text(TextRole::BodyLarge, on ? QStringLiteral("☑") : QStringLiteral("☐"),
                on ? std::function<QColor()>([] { return AppTheme::accent(); })
                   : std::function<QColor()>([] { return AppTheme::txtSecondary(); })));
            auto *texts = new QVBoxLayout;
            texts->addWidget(kit::text(TextRole::BodyLarge, app.name, {}, 600));
            if (app.bundleId && !app.bundleId->isEmpty())
                texts->addWidget(secondaryText(*app.bundleId));
            line->addLayout(texts, 1);
            card->contentLayout()->addLayout(line);
            // Copies the id, because app refers into m_apps, which a later check clears and fills
            // again.
            card->setOnTap([this, id = app.id] { toggleApp(id); });
            layout->addWidget(card);
        }
        if (m_error)
            layout->addWidget(errorLine(*m_error, "provisionError"));
        return box;
    };
    setConsoleSteps(QStringLiteral("Connect App Store Connect"), { before, generate, credentials, validating, pick });
}

// Tests for the key markers alone and does not parse the key; whether it works is for the backend
// to say. fromClipboard changes just the advice in the refusal.
std::optional<QString> AppStoreConnectSetupPage::acceptKey(const QString &text, bool fromClipboard)
{
    if (connectorwizards::hasPrivateKeyMarkers(text))
        return std::nullopt;
    return fromClipboard
        ? QStringLiteral("Clipboard doesn't have a private key. Copy the full file contents including BEGIN/END.")
        : QStringLiteral(
            "That doesn't look like an App Store Connect .p8 key. Expected BEGIN/END PRIVATE KEY markers.");
}

// Minimum lengths, not a format check: the 36-character sample issuer ID and the 10-character
// sample key ID pass, while a half-typed value keeps Validate disabled. Blanks at the ends do not
// count.
bool AppStoreConnectSetupPage::formReady() const
{
    return m_issuerId.trimmed().size() >= 20 && m_keyId.trimmed().size() >= 8
        && m_keyText.contains(connectorwizards::kPrivateKeyBegin);
}

// Removes or appends the id, so m_selected follows the order of the picks and not that of the
// cards: from a, b, c, tapping a twice gives b, c, a. sendProvision() sends the ids in that order.
void AppStoreConnectSetupPage::toggleApp(const QString &id)
{
    if (m_selected.contains(id))
        m_selected.removeAll(id);
    else
        m_selected.append(id);
    redrawStep();
}

// Sends the IDs and the key, then replaces the connection id, the app list and the selection from
// the reply. A refusal throws before any of these change, so the earlier values remain.
QCoro::Task<void> AppStoreConnectSetupPage::sendValidation()
{
    const QJsonObject body { { QStringLiteral("issuerId"), m_issuerId.trimmed() },
        { QStringLiteral("keyId"), m_keyId.trimmed() }, { QStringLiteral("privateKeyPem"), m_keyText.trimmed() } };
    const QString path = QStringLiteral("/oauth/asc-key-setup");
    const ConnectorSetupService setup(m_context.http);
    const QJsonObject reply = co_await setup.postCheck(path, body);
    // Compares with a JSON true, so a missing "ok", the number 1 and the string "true" all count
    // as a refusal, even though the request itself succeeded.
    if (reply.value(QStringLiteral("ok")) != QJsonValue(true)) {
        // toString() gives an empty string for a missing or non-string value, which selects the
        // fallback text. The exception takes the same path through validate() as a failed request.
        const QString error = reply.value(QStringLiteral("error")).toString();
        throw std::runtime_error((error.isEmpty() ? QStringLiteral("ASC key validation failed") : error).toStdString());
    }
    const QJsonValue id = reply.value(QStringLiteral("connectionId"));
    // An id that is not a string leaves this empty, and provision() then does not send.
    m_connectionId = id.isString() ? std::optional(id.toString()) : std::nullopt;
    m_apps.clear();
    // A missing "apps", or one that is not an array, becomes an empty array and leads to the "No
    // apps found" face. Entries that are not objects are skipped.
    for (const QJsonValue &item : reply.value(QStringLiteral("apps")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        App app;
        app.id = connectorwizards::jsonText(object.value(QStringLiteral("id")));
        const QJsonValue name = object.value(QStringLiteral("name"));
        app.name
            = name.isUndefined() || name.isNull() ? QStringLiteral("Unnamed app") : connectorwizards::jsonText(name);
        const QJsonValue bundle = object.value(QStringLiteral("bundleId"));
        if (bundle.isString())
            app.bundleId = bundle.toString();
        m_apps.append(app);
    }
    // Every app starts out selected, each id once. Ids 1, 2, 2 give three cards but two selected
    // ids, so the button reads "Connect 2 apps".
    m_selected.clear();
    // as_const keeps the loop from calling the non-const begin(), which could make the Qt list
    // detach and copy itself.
    for (const App &app : std::as_const(m_apps))
        if (!m_selected.contains(app.id))
            m_selected.append(app.id);
}

// An empty status equals neither number, so an error without an HTTP status goes on to the general
// description.
QString AppStoreConnectSetupPage::validationErrorText(const std::exception &error) const
{
    const std::optional<int> status = ConnectorSetupService::statusOf(error);
    if (status == 404 || status == 501)
        return QStringLiteral(
            "I can't reach the App Store Connect setup endpoint on our side yet — your credentials "
            "look right, but the backend route hasn't shipped. Let support know and they'll wire it.");
    return ConnectorSetupService::describe(error);
}

// The reply is not looked at: returning without an exception is what provision() counts as
// success.
QCoro::Task<void> AppStoreConnectSetupPage::sendProvision()
{
    const QJsonObject body { { QStringLiteral("connectionId"), m_connectionId.value_or(QString()) },
        { QStringLiteral("appIds"), QJsonArray::fromStringList(m_selected) } };
    const QString path = QStringLiteral("/oauth/asc-provision");
    const ConnectorSetupService setup(m_context.http);
    co_await setup.postCheck(path, body);
}

// ------------------------------------------------------ Google Play Console

GooglePlayConsoleSetupPage::GooglePlayConsoleSetupPage(const PageContext &context, KeySources sources, QWidget *parent)
    : StoreConsoleSetupPage(context, std::move(sources), parent)
{
    setObjectName(QStringLiteral("googlePlayConsoleSetupPage"));
    const WizardStep before = prerequisitesStep(
        QStringLiteral("Two things have to be in place under your Google account before I can pull your Play reviews."),
        {
            { QStringLiteral("Google Play Console developer account"),
                QStringLiteral("The account that owns the app you want to pull reviews for. You'll need owner or admin "
                               "permission to invite a Service Account.") },
            { QStringLiteral("Google Cloud project"),
                QStringLiteral("Most Play developers already have one — if not, you'll create one in the next step. We "
                               "use it to issue the Service Account that fetches reviews.") },
        },
        QStringLiteral("We'll need the Service Account JSON key file and the package name of your app (e.g. "
                       "com.example.myapp). The JSON file is only downloadable when you create the key — keep it "
                       "somewhere safe."));
    const WizardStep create = numberedStepsStep(QStringLiteral("generate"),
        QStringLiteral("Create the Service Account"),
        QStringLiteral("Walk through these in Google Cloud + Play Console. Keep this screen open — you'll come back to "
                       "upload the JSON."),
        {
            { QStringLiteral("Open Google Cloud Console"),
                QStringLiteral("console.cloud.google.com — sign in with the same account that owns your Play "
                               "Console.") },
            { QStringLiteral("Pick or create a project"),
                QStringLiteral("Use any existing project, or click \"New Project\" if you don't have one. Note the "
                               "project name — you'll need to enable an API on it next.") },
            { QStringLiteral("Enable the Google Play Developer API"),
                QStringLiteral("In the project, open APIs & Services → Library → search \"Google Play Android "
                               "Developer API\" → click Enable.") },
            { QStringLiteral("Create a Service Account"),
                QStringLiteral("IAM & Admin → Service Accounts → Create. Name it something like \"Dunmir Tavo "
                               "reviews\". Don't need to grant project roles — Play Console handles permissions "
                               "separately.") },
            { QStringLiteral("Generate a JSON key"),
                QStringLiteral("On the new Service Account → Keys tab → Add Key → Create new key → JSON. Download the "
                               "file. Treat it like a password — anyone with it can act as the Service Account.") },
            { QStringLiteral("Grant access in Play Console"),
                QStringLiteral("Open Play Console → Users and permissions → Invite new users. Paste the Service "
                               "Account email (ends in .iam.gserviceaccount.com). Grant at least 'View app "
                               "information and download bulk reports' for the app(s) you want reviews on.") },
        });
    WizardStep credentials;
    credentials.id = QStringLiteral("credentials");
    credentials.title = QStringLiteral("Upload the credentials");
    credentials.continueLabel = [] { return QStringLiteral("Validate"); };
    credentials.canContinue = [this] { return formReady(); };
    // The loaded key's card shows the account email, which stateVersion() does not cover, so it is
    // added here.
    credentials.version = [this] { return stateVersion() + m_email.value_or(QString()).toUtf8(); };
    credentials.body = [this] {
        QVBoxLayout *layout = nullptr;
        QWidget *box = column(QStringLiteral("I'll encrypt and store these. The file stays on your device — only the "
                                             "contents travel over HTTPS to our backend."),
            &layout);
        layout->addWidget(fieldLabel(QStringLiteral("Service Account JSON key")));
        layout->addWidget(secondaryText(
            QStringLiteral("Pick the JSON file you downloaded from Google Cloud, or paste its contents.")));
        layout->addWidget(keyRow(QStringLiteral("Choose JSON file")));
        layout->addWidget(fieldLabel(QStringLiteral("App package name")));
        layout->addWidget(secondaryText(
            QStringLiteral("The dotted identifier of your app in Play Console — for example com.dunmir.app.")));
        // Typing stores the text and refreshes just the buttons, since Validate depends on it
        // through formReady(). The field already shows what was typed, so the step needs no
        // redraw.
        QLineEdit *package = plainField(QStringLiteral("com.example.myapp"), m_package, [this](const QString &text) {
            m_package = text;
            flow()->refreshButtons();
        });
        package->setObjectName(QStringLiteral("packageNameField"));
        layout->addWidget(package);
        return box;
    };
    const WizardStep validating = checkingStep();
    WizardStep confirm;
    confirm.id = QStringLiteral("confirm");
    confirm.title = QStringLiteral("Confirm and connect");
    confirm.version = [this] { return stateVersion() + QByteArray::number(m_consent); };
    confirm.continueLabel = [] { return QStringLiteral("Connect"); };
    confirm.busyLabel = QStringLiteral("Connecting…");
    // The checkbox has to be ticked before Connect is enabled, and a running request disables it
    // again.
    confirm.canContinue = [this] { return m_consent && !m_busy; };
    confirm.commit = [this] { return provision(); };
    confirm.body = [this] {
        QVBoxLayout *layout = nullptr;
        QWidget *box = column(QStringLiteral("Here's what I'll start watching. You can connect more Play apps later "
                                             "from the gear icon on this connector."),
            &layout);
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("playApp"));
        auto *texts = new QVBoxLayout;
        const QString package = m_package.trimmed();
        // The store's name for the app is the title when the check returned one, with the package
        // name beneath it. Without a name the package becomes the title, and the second line is
        // left out so that it does not appear twice.
        texts->addWidget(kit::text(TextRole::BodyLarge, m_appName.value_or(package), {}, 600));
        if (m_appName)
            texts->addWidget(secondaryText(package));
        card->contentLayout()->addLayout(texts);
        layout->addWidget(card);
        auto *consent = new QCheckBox(QStringLiteral("Yes, start fetching reviews daily for this app"));
        consent->setObjectName(QStringLiteral("consentBox"));
        consent->setChecked(m_consent);
        connect(consent, &QCheckBox::toggled, this, [this](bool on) { setConsent(on); });
        layout->addWidget(consent);
        if (m_error)
            layout->addWidget(errorLine(*m_error, "provisionError"));
        return box;
    };
    setConsoleSteps(
        QStringLiteral("Connect Google Play Console"), { before, create, credentials, validating, confirm });
}

// Shows which account the key belongs to, so a wrong file can be noticed before validating. Null
// makes keyRow() add nothing.
QWidget *GooglePlayConsoleSetupPage::loadedKeyExtra() const
{
    if (!m_email)
        return nullptr;
    return secondaryText(QStringLiteral("Service Account: ") + *m_email);
}

// Finding the account email in the text is the test itself. m_email is overwritten on a refusal
// too, so a bad key leaves it empty and formReady() turns false.
std::optional<QString> GooglePlayConsoleSetupPage::acceptKey(const QString &text, bool fromClipboard)
{
    m_email = connectorwizards::serviceAccountEmail(text);
    if (m_email)
        return std::nullopt;
    return fromClipboard ? QStringLiteral("Clipboard doesn't have a Service Account JSON. Copy the full file contents.")
                         : QStringLiteral("That doesn't look like a Service Account JSON. Expected a 'type: "
                                          "service_account' object with 'client_email' and 'private_key'.");
}

// Looks at m_email instead of m_keyText, because acceptKey() sets it just for a text it takes. The
// package name is trimmed here as it is when sent, so stray blanks do not block the button.
bool GooglePlayConsoleSetupPage::formReady() const
{
    return m_email.has_value() && connectorwizards::isPackageName(m_package.trimmed());
}

// The checkbox already shows its new state, so only the Connect button, which depends on
// m_consent, has to be brought up to date.
void GooglePlayConsoleSetupPage::setConsent(bool on)
{
    m_consent = on;
    flow()->refreshButtons();
}

// Sends the key and the package name together, so the check covers this account's access to this
// one app. As on the other store's page, anything but a JSON true in "ok" becomes an exception
// that validate() catches.
QCoro::Task<void> GooglePlayConsoleSetupPage::sendValidation()
{
    const QJsonObject body { { QStringLiteral("jsonKey"), m_keyText.trimmed() },
        { QStringLiteral("packageName"), m_package.trimmed() } };
    const QString path = QStringLiteral("/oauth/play-key-setup");
    const ConnectorSetupService setup(m_context.http);
    const QJsonObject reply = co_await setup.postCheck(path, body);
    if (reply.value(QStringLiteral("ok")) != QJsonValue(true)) {
        const QString error = reply.value(QStringLiteral("error")).toString();
        throw std::runtime_error((error.isEmpty() ? QStringLiteral("Validation failed") : error).toStdString());
    }
    const QJsonValue id = reply.value(QStringLiteral("connectionId"));
    m_connectionId = id.isString() ? std::optional(id.toString()) : std::nullopt;
    const QJsonValue app = reply.value(QStringLiteral("app"));
    if (app.isObject()) {
        const QJsonValue name = app.toObject().value(QStringLiteral("name"));
        // A name that is not a string is dropped, and the confirm step then shows the package name
        // as the title.
        m_appName = name.isString() ? std::optional(name.toString().trimmed()) : std::nullopt;
    }
}

QString GooglePlayConsoleSetupPage::validationErrorText(const std::exception &error) const
{
    const std::optional<int> status = ConnectorSetupService::statusOf(error);
    if (status == 404 || status == 501)
        return QStringLiteral("I can't reach the Play Console setup endpoint on our side yet — your credentials look "
                              "right, but the backend route hasn't shipped. Let support know and they'll wire it.");
    // A 403 gets its own text because the user can fix it in Play Console; it names the package
    // and the account email to paste there, both taken from the form.
    if (status == 403)
        return QStringLiteral("Your Service Account doesn't have access to '") + m_package.trimmed()
            + QStringLiteral("' in Play Console. Open Play Console → Users and permissions → Invite new users, paste ")
            + m_email.value_or(QString())
            + QStringLiteral(", and give them at least 'View app information' permission.");
    return ConnectorSetupService::describe(error);
}

QCoro::Task<void> GooglePlayConsoleSetupPage::sendProvision()
{
    // The endpoint takes a list of packages, while this page connects one, so the array has a
    // single entry. It is trimmed the same way as in sendValidation(), so both requests name the
    // same app.
    const QJsonObject body { { QStringLiteral("connectionId"), m_connectionId.value_or(QString()) },
        { QStringLiteral("packageNames"), QJsonArray { m_package.trimmed() } } };
    const QString path = QStringLiteral("/oauth/play-provision");
    const ConnectorSetupService setup(m_context.http);
    co_await setup.postCheck(path, body);
}
