/*
 * Runs the image editor page around an embedded web view and keeps the two in step through JSON
 * messages. Opening has two strands, the editor document loading in the view and the image bytes
 * arriving with an optional recipe; whichever ends last triggers the single "init" message through
 * maybeSendInit(). Saving sends "requestExport", suspends a coroutine until the matching answer or
 * a time-out, then stores the result as a version derived from m_currentId. Methods change the
 * state flags and then call refresh(), which picks the visible layer and the state of the Done
 * button. Coroutines hold a QPointer to the page, since it can be destroyed while they are
 * suspended.
 */
#include "pages/documents/image_editor_page.h"

#include "services/documents/artifact_io.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/document_service.h"
#include "services/documents/image_versions_io.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/kit_timer.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/studio/studio_missing_artifact_page.h"
#include "widgets/web_docs/image_editor_requests.h"
#include "widgets/web_docs/image_library_picker.h"

#include <QCoroFuture>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFuture>
#include <QGridLayout>
#include <QJsonDocument>
#include <QPromise>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr char32_t kImageEditorGlyph = 0xE0F6;
constexpr char32_t kImageEditorRetryGlyph = 0xE145;
constexpr const char *kImageEditorFallbackRoute = "/dashboard";

// Opaque: it also covers the web view until the editor says it is ready.
QWidget *loadingSkeleton(QWidget *parent)
{
    auto *skeleton = new ViewerBackground(parent);
    skeleton->setObjectName(QStringLiteral("imageEditorLoading"));
    ViewerSupport::addLoadingColumn(skeleton, QStringLiteral("Opening the image for editing…"));
    return skeleton;
}

// Rethrowing is how the concrete exception type is recovered from the pointer. The pointer must
// not be null; callers pass one captured in a catch block. whatFailed reaches the message only for
// exceptions derived from std::exception.
QString failureText(const std::exception_ptr &failure, const std::optional<QString> &whatFailed)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return friendlyErrorMessage(error, whatFailed);
    } catch (...) {
        return friendlyErrorMessage(std::current_exception());
    }
}

} // namespace

// The one export the page waits for: the next "exportResult" settles it,
// or the time-out does. Settling twice does nothing.
class ImageEditorPage::PendingExport
{
public:
    // The promise is started before its future is handed out, so a waiter finds a running
    // operation that ends with finish().
    PendingExport() { m_promise.start(); }
    QFuture<ExportResult> future() { return m_promise.future(); }
    bool isSettled() const { return m_settled; }
    void succeed(ExportResult result)
    {
        // The flag is set and its former value read in one step. If the answer comes first, this
        // reads false and delivers; when the timer fires later, fail() reads true and returns, so
        // the promise is never finished twice.
        if (std::exchange(m_settled, true))
            return;
        m_promise.addResult(std::move(result));
        m_promise.finish();
    }
    void fail(const QString &message)
    {
        if (std::exchange(m_settled, true))
            return;
        // The exception is stored before finish(), so awaiting the future rethrows it inside
        // requestExport(), from where it travels on to save().
        m_promise.setException(std::make_exception_ptr(DocumentIoException(message)));
        m_promise.finish();
    }
    // Owned by the export it guards, so the timer lives no longer than the slot itself.
    std::unique_ptr<KitTimer> timeout;

private:
    QPromise<ExportResult> m_promise;
    bool m_settled = false;
};

QUrl ImageEditorPage::editorBaseUrl()
{
    return QUrl(QStringLiteral("https://image-editor.app.velmorin.invalid/"));
}

// m_currentId is read from m_args, not from args, which has been moved from by then. This relies
// on m_args being declared before m_currentId in the class.
ImageEditorPage::ImageEditorPage(DioClient &http, ImageEditorPageArgs args, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_args(std::move(args))
    , m_currentId(m_args.fileId)
{
    setObjectName(QStringLiteral("imageEditorPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new PageTopBar(this);
    m_bar->setTitle(m_args.title);
    m_bar->setShowBack(true);
    m_bar->setFallbackRoute(QString::fromLatin1(kImageEditorFallbackRoute));
    m_bar->setOnBack([this] { detachTask(handleBackPress(), this, "leave the image editor"); });
    m_done = PrimaryButton::topBar(QStringLiteral("Done"), {}, nullptr);
    m_done->setObjectName(QStringLiteral("imageEditorDone"));
    m_bar->setActions({ m_done });
    column->addWidget(m_bar);

    auto *body = new ViewerBackground(this);
    m_stack = new QStackedLayout(body);
    m_skeleton = loadingSkeleton(body);
    m_stack->addWidget(m_skeleton);
    // The web view and, over it until the editor says it is ready, the
    // skeleton again.
    m_editorLayer = new QWidget(body);
    auto *layers = new QGridLayout(m_editorLayer);
    layers->setContentsMargins(0, 0, 0, 0);
    m_skeletonOverView = loadingSkeleton(m_editorLayer);
    layers->addWidget(m_skeletonOverView, 0, 0);
    m_stack->addWidget(m_editorLayer);
    column->addWidget(body, 1);

    // Replies to the editor's requests go through sendToEditor(), so they use whichever view is
    // current when the reply is ready.
    m_requests = new ImageEditorRequests(
        this, m_http, [this](const QByteArray &message) { sendToEditor(message); },
        [this](QWidget *page) { return ImageLibraryPickerDialog::pick(page, &m_http); });

    // Both loads come after the widgets and m_requests exist: each reaches refresh(), which uses
    // m_done, m_stack and the skeletons, and creating the view puts it into m_editorLayer.
    loadEditorHtml();
    detachTask(load(), this, "open the image for editing");
    refresh();
}

ImageEditorPage::~ImageEditorPage()
{
    // Settling the open export lets the coroutine waiting on its future finish instead of staying
    // suspended once no answer can arrive.
    if (m_pendingExport)
        m_pendingExport->fail(QStringLiteral("Couldn't export the image. Try again."));
    if (m_view)
        EmbeddedWebViews::retire(std::move(m_view));
}

QWidget *ImageEditorPage::missingImagePage()
{
    return new StudioMissingArtifactPage(
        QStringLiteral("Image"), kImageEditorGlyph, QStringLiteral("Couldn't open this image. Go back and try again."));
}

QCoro::Task<void> ImageEditorPage::load()
{
    // Taken before the first suspension; after each wait it tells whether the page still exists.
    QPointer<ImageEditorPage> self(this);
    m_loading = true;
    m_error = false;
    m_errorText.clear();
    refresh();
    // The image and the recipe are fetched side by side.
    QCoro::Task<QByteArray> downloading = ArtifactIO::fetchUrl(&m_http, m_args.imageUrl, false, true);
    // QCoro tasks start running when called, so this one is already under way while the image is
    // awaited below.
    QCoro::Task<std::optional<QJsonObject>> recipeReading = fetchRecipeIfAny();
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        bytes = co_await std::move(downloading);
    } catch (...) {
        // The failure is kept and handled later because co_await is not allowed inside a catch
        // block, and the recipe task is still to be awaited.
        failure = std::current_exception();
    }
    std::optional<QJsonObject> recipe = co_await std::move(recipeReading);
    if (!self)
        co_return;
    if (failure) {
        fail(failureText(failure, QStringLiteral("open this image for editing")));
        co_return;
    }
    // The recipe has to be stored before maybeSendInit(), as "init" is sent once per editor load
    // and would otherwise go out without it.
    m_recipe = std::move(recipe);
    m_imageBytes = std::move(bytes);
    maybeSendInit();
}

// Follows two documents: the image's metadata names a recipe document, whose address is then
// downloaded. A missing link at any step gives nullopt, and so does a std::exception, so a broken
// recipe never stops the image from opening.
QCoro::Task<std::optional<QJsonObject>> ImageEditorPage::fetchRecipeIfAny()
{
    const QString fileId = m_args.fileId;
    try {
        auto documents = std::make_shared<DocumentService>(m_http);
        QCoro::Task<std::optional<Document>> reading = documents->getDocumentById(fileId);
        const std::optional<Document> document = co_await std::move(reading);
        const QJsonValue recipeId
            = document && document->metadata ? document->metadata->value(QStringLiteral("recipeFileId")) : QJsonValue();
        if (!recipeId.isString() || recipeId.toString().isEmpty())
            co_return std::nullopt;
        QCoro::Task<std::optional<Document>> readingRecipe = documents->getDocumentById(recipeId.toString());
        const std::optional<Document> recipeDocument = co_await std::move(readingRecipe);
        if (!recipeDocument || !recipeDocument->documentUrl || recipeDocument->documentUrl->isEmpty())
            co_return std::nullopt;
        QCoro::Task<QByteArray> downloading = ArtifactIO::fetchUrl(&m_http, *recipeDocument->documentUrl, false, true);
        const QByteArray bytes = co_await std::move(downloading);
        const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
        // Malformed JSON parses to a null document, which is not an object, so it ends as "no
        // recipe" like any other JSON that isn't an object.
        if (parsed.isObject())
            co_return parsed.object();
    } catch (const std::exception &error) {
        qDebug().noquote() << "[image-editor] recipe fetch failed (non-fatal): " + QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

void ImageEditorPage::loadEditorHtml()
{
    QFile asset(QString::fromLatin1(kEditorAsset));
    if (!asset.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Couldn't load the image editor. Try again."));
        return;
    }
    // Kept for the life of the page: retries and restarts show this copy again without reading the
    // resource a second time.
    m_editorDocument = asset.readAll();
    createView();
    refresh();
}

void ImageEditorPage::createView()
{
    if (m_view)
        return;
    m_view = EmbeddedWebViews::create(m_editorLayer);
    if (!m_view) {
        fail(QStringLiteral("Couldn't load the image editor. Try again."));
        return;
    }
    // The cast holds because the constructor gives m_editorLayer a QGridLayout. The view shares
    // cell (0, 0) with the skeleton and is added after it, so the skeleton must be raised to stay
    // on top.
    static_cast<QGridLayout *>(m_editorLayer->layout())->addWidget(m_view->widget(), 0, 0);
    m_skeletonOverView->raise();
    // The editor stays on its own address; links out go to the browser.
    WebNavigationPolicy({ editorBaseUrl() }).install(m_view.get());
    // The callbacks check both that the page is alive and that the view they were made for is
    // still the current one, so a late event from a replaced view changes nothing.
    QPointer<ImageEditorPage> self(this);
    EmbeddedWebView *current = m_view.get();
    m_view->setMessageHandler(QString::fromLatin1(kHandlerName));
    m_view->onMessage = [self, current](const QString &json) {
        if (self && self->m_view.get() == current)
            self->onEditorMessage(json);
    };
    m_view->onFinished = [self, current] {
        if (!self || self->m_view.get() != current)
            return;
        self->m_pageLoaded = true;
        // Half of the opening handshake: if the image is here already this sends "init", otherwise
        // load() does so when the bytes arrive.
        self->maybeSendInit();
    };
    m_view->onFailed = [self, current](const QString &reason) {
        if (!self || self->m_view.get() != current)
            return;
        qDebug().noquote() << "[image-editor] the editor did not load:" << reason;
        self->fail(QStringLiteral("Couldn't load the image editor. Try again."));
    };
    m_view->onRendererGone = [self, current] {
        if (self && self->m_view.get() == current)
            self->recoverFromEditorCrash();
    };
    // Content is set last, so the handlers and the navigation policy are in place before the
    // document can post a message or finish loading.
    m_view->setContent(*m_editorDocument, editorBaseUrl());
}

void ImageEditorPage::reloadView()
{
    if (!m_view) {
        createView();
        return;
    }
    // The same view object is reused, so the handlers set in createView() stay valid and their
    // check against the current view still passes.
    m_view->setContent(*m_editorDocument, editorBaseUrl());
}

QString ImageEditorPage::themeString()
{
    return AppTheme::isDark() ? QStringLiteral("dark") : QStringLiteral("light");
}

// Called from both strands of the opening, in either order. For example, if the image arrives
// first, m_pageLoaded is false and this returns; onFinished then sets it and the second call
// sends. m_initSent blocks repeats until retryLoad() or recoverFromEditorCrash() clears it.
void ImageEditorPage::maybeSendInit()
{
    if (m_initSent || !m_pageLoaded || !m_imageBytes)
        return;
    m_initSent = true;
    const QString theme = themeString();
    // Remembering the theme sent here keeps a later palette event with the same theme from sending
    // "setTheme".
    m_lastTheme = theme;
    EditorFields fields { { QStringLiteral("imageBase64"), QString::fromLatin1(m_imageBytes->toBase64()) },
        { QStringLiteral("fileName"), m_args.title }, { QStringLiteral("theme"), theme } };
    if (m_recipe)
        fields.append({ QStringLiteral("recipe"), *m_recipe });
    sendToEditor(writeEditorMessage(QStringLiteral("init"), fields));
}

void ImageEditorPage::sendToEditor(const QByteArray &message)
{
    if (!m_view)
        return;
    const QString name = QString::fromLatin1(kHandlerName);
    // The name is filled in before the message is appended, so a "%1" inside the message is left
    // alone. The result reads window.dunmirEditor && window.dunmirEditor.receive({...}); and does
    // nothing if the page has not defined that object yet. The message is inserted as it is and
    // must be valid JSON.
    const QString script = QStringLiteral("window.%1 && window.%1.receive(").arg(name) + QString::fromUtf8(message)
        + QStringLiteral(");");
    m_view->runJavaScript(script, [](const QVariant &) {});
}

bool ImageEditorPage::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A theme switch reaches every widget as a palette change; once the
    // editor has its image it follows the theme too.
    if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) && m_initSent) {
        const QString theme = themeString();
        // One switch can deliver several palette events. Going from "light" to "dark", the first
        // event differs from m_lastTheme and sends; the next ones compare equal and are dropped.
        if (m_lastTheme != theme) {
            m_lastTheme = theme;
            sendToEditor(writeEditorMessage(QStringLiteral("setTheme"), { { QStringLiteral("theme"), theme } }));
        }
    }
    return handled;
}

void ImageEditorPage::onEditorMessage(const QString &json)
{
    // Text that does not decode is ignored, and so are types not matched below.
    const std::optional<ImageEditorMessage> message = ImageEditorMessage::decode(json);
    if (!message)
        return;
    const QString &type = message->type;
    if (type == QLatin1String("ready")) {
        // "ready" is what takes the skeleton off the view; a repeated "ready" finds m_loading
        // false and causes no refresh.
        if (m_loading) {
            m_loading = false;
            refresh();
        }
    } else if (type == QLatin1String("dirtyChanged")) {
        // Only a JSON true counts: the text "true" is not dirty.
        const bool dirty = message->fields.value(QStringLiteral("dirty")) == QJsonValue(true);
        if (dirty != m_dirty) {
            m_dirty = dirty;
            refresh();
        }
    } else if (ImageEditorRequests::isRequest(type)) {
        m_requests->handle(message->fields);
    } else if (type == QLatin1String("exportResult")) {
        handleExportResult(message->fields);
    } else if (type == QLatin1String("log")) {
        qDebug().noquote() << "[image-editor] " + message->fields.value(QStringLiteral("message")).toString();
    }
}

std::shared_ptr<ImageEditorPage::PendingExport> ImageEditorPage::openExport()
{
    // An earlier export still open is given up: only the newest is awaited.
    if (m_pendingExport)
        m_pendingExport->fail(QStringLiteral("Couldn't export the image. Try again."));
    auto pending = std::make_shared<PendingExport>();
    m_pendingExport = pending;
    pending->timeout = KitTimer::create();
    // The timer belongs to the export, so a strong pointer captured in its callback would form a
    // cycle and keep both alive. With a weak one, the callback does nothing if the export is gone.
    std::weak_ptr<PendingExport> weak = pending;
    pending->timeout->start(kExportTimeout, [weak] {
        if (const auto slot = weak.lock())
            slot->fail(QStringLiteral("Couldn't export the image. Try again."));
    });
    return pending;
}

QCoro::Task<ImageEditorPage::ExportResult> ImageEditorPage::requestExport()
{
    // Thrown inside a coroutine, this surfaces where save() awaits the task, so it ends in the
    // same toast as other failures.
    if (!m_view)
        throw DocumentIoException(QStringLiteral("The editor isn't ready yet."));
    // The slot is opened before the message goes out, so an answer always has something to settle.
    // The local pointer keeps the export alive after handleExportResult() takes it out of
    // m_pendingExport.
    const std::shared_ptr<PendingExport> pending = openExport();
    sendToEditor(writeEditorMessage(QStringLiteral("requestExport"), {}));
    QFuture<ExportResult> future = pending->future();
    ExportResult result = co_await std::move(future);
    co_return result;
}

void ImageEditorPage::handleExportResult(const QJsonObject &message)
{
    // Taking the slot out means one answer is used per request: a second "exportResult" finds null
    // and is dropped, and one that comes after the 20-second time-out finds a settled export.
    const std::shared_ptr<PendingExport> pending = std::exchange(m_pendingExport, nullptr);
    if (!pending || pending->isSettled())
        return;
    const QString base64 = message.value(QStringLiteral("imageBase64")).toString();
    if (base64.isEmpty()) {
        pending->fail(QStringLiteral("The editor didn't return an image."));
        return;
    }
    // Decoding is strict: a single character outside the base64 alphabet rejects the whole image
    // instead of being skipped, so a damaged export is not stored as a version.
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        pending->fail(QStringLiteral("Couldn't read the exported image."));
        return;
    }
    ExportResult result;
    result.image = decoded.decoded;
    const QJsonValue recipe = message.value(QStringLiteral("recipe"));
    if (recipe.isObject())
        result.recipe = recipe.toObject();
    // A summary of blanks counts as none; "  Cropped " is kept as "Cropped".
    const QJsonValue summary = message.value(QStringLiteral("changeSummary"));
    if (summary.isString() && !summary.toString().trimmed().isEmpty())
        result.changeSummary = summary.toString().trimmed();
    pending->succeed(std::move(result));
}

// Runs export, upload and adoption in sequence. A failure at any step lands in one place, which
// shows it and leaves the unsaved state as it was, so the user can try again.
QCoro::Task<bool> ImageEditorPage::save()
{
    // A second call does not wait for the running save; it returns false at once, which
    // handleDone() treats as a reason to stay.
    if (m_saving)
        co_return false;
    QPointer<ImageEditorPage> self(this);
    m_saving = true;
    refresh();
    std::exception_ptr failure;
    try {
        QCoro::Task<ExportResult> exporting = requestExport();
        ExportResult exported = co_await std::move(exporting);
        // Copied before the upload because adoptSavedVersion() overwrites m_currentId, while the
        // panel still needs the id this version came from.
        const QString derivedFrom = m_currentId;
        QCoro::Task<ImageDerivedVersionResult> saving = ArtifactIO::saveImageDerivedVersion(&m_http, exported.image,
            m_args.conversationId, derivedFrom, m_args.title, exported.recipe, exported.changeSummary);
        const ImageDerivedVersionResult saved = co_await std::move(saving);
        // The version is already stored, so the answer is true even with the page gone, but no
        // member may be touched any more.
        if (!self)
            co_return true;
        // m_imageBytes keeps the bytes first loaded, so an "init" after an editor restart combines
        // those with the recipe of the latest save.
        m_recipe = exported.recipe;
        adoptSavedVersion(saved.boundArtifact, derivedFrom);
        sendToEditor(writeEditorMessage(QStringLiteral("saved"), {}));
        m_dirty = false;
        showSuccess(this, QStringLiteral("Saved"));
        m_saving = false;
        refresh();
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    showError(this, QStringLiteral("Could not save"), failureText(failure, std::nullopt));
    m_saving = false;
    refresh();
    co_return false;
}

// Opening "a" and saving as "b" moves m_currentId from "a" to "b" and tells the panel that "b"
// came from "a"; the next save then derives from "b".
void ImageEditorPage::adoptSavedVersion(const BoundArtifact &version, const QString &derivedFrom)
{
    // The next save derives from the version just saved.
    m_currentId = version.artifactId;
    if (ArtifactPanelController *panel = ArtifactPanelController::current())
        panel->applyImageDerivedVersion(version, m_args.conversationId, derivedFrom);
}

bool ImageEditorPage::canLeave() const
{
    return !m_dirty || m_leaving;
}

QCoro::Task<bool> ImageEditorPage::confirmLeave()
{
    if (canLeave())
        co_return true;
    const QString question = QStringLiteral("Save your changes to this image before leaving?");
    // The lambda only calls the member coroutine and returns its task, so that task depends on the
    // page and not on the lambda's own captures.
    const std::function<QCoro::Task<bool>()> saving = [this] { return save(); };
    co_return co_await leaveAfterAskingToSave(this, question, saving);
}

QCoro::Task<void> ImageEditorPage::handleBackPress()
{
    QPointer<ImageEditorPage> self(this);
    QCoro::Task<bool> asking = confirmLeave();
    // The page may be destroyed while the question is open, hence the check of self before
    // leave().
    const bool leaving = co_await std::move(asking);
    if (self && leaving)
        leave();
}

QCoro::Task<void> ImageEditorPage::handleDone()
{
    QPointer<ImageEditorPage> self(this);
    if (m_dirty) {
        QCoro::Task<bool> saving = save();
        const bool saved = co_await std::move(saving);
        // Leaving happens only after a successful save; a failed one keeps the page, with its
        // edits, open.
        if (!self || !saved)
            co_return;
    }
    leave();
}

void ImageEditorPage::leave()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    // Navigation can destroy this page before the call returns, so m_leaving is reset only if the
    // page survived, which makes canLeave() depend on m_dirty again.
    QPointer<ImageEditorPage> self(this);
    // Answered already: the router's own question lets this go.
    m_leaving = true;
    if (navigator->canPop())
        navigator->pop();
    else
        navigator->go(QString::fromLatin1(kImageEditorFallbackRoute));
    if (self)
        m_leaving = false;
}

// Fetches only what is missing. Image bytes already downloaded are kept, and "init" then goes out
// once the reloaded document finishes; the editor document is likewise read again only if the
// earlier read failed.
void ImageEditorPage::retryLoad()
{
    m_error = false;
    m_errorText.clear();
    m_loading = true;
    m_pageLoaded = false;
    m_initSent = false;
    if (!m_imageBytes)
        detachTask(load(), this, "open the image for editing");
    if (!m_editorDocument)
        loadEditorHtml();
    else
        reloadView();
    refresh();
}

void ImageEditorPage::recoverFromEditorCrash()
{
    // The new renderer knows nothing of the image, so both flags are cleared before the reload;
    // otherwise maybeSendInit() would take the editor as already served.
    m_initSent = false;
    m_pageLoaded = false;
    m_loading = true;
    showError(this, QStringLiteral("The editor restarted"),
        QStringLiteral("Unsaved changes were lost. Your image is loading again."));
    reloadView();
    refresh();
}

void ImageEditorPage::fail(const QString &text)
{
    m_loading = false;
    m_error = true;
    m_errorText = text;
    refresh();
}

// Shows one of three layers: the error message, the plain skeleton while there is no document or
// view, or the editor with its skeleton on top as long as m_loading is set. Errors win over the
// other two, so callers that start again clear m_error first.
void ImageEditorPage::refresh()
{
    if (hasError()) {
        // The message is replaced only when its text differs. deleteLater() matters because this
        // can run from the message's own "Try again" action, for example when an image failure is
        // followed at once by an editor failure.
        if (m_message && m_message->text() != m_errorText) {
            m_stack->removeWidget(m_message);
            m_message->hide();
            m_message->deleteLater();
            m_message = nullptr;
        }
        if (!m_message) {
            m_message = new ViewerMessage(
                kImageEditorGlyph, m_errorText, [] { return AppTheme::txtSecondary(); }, m_skeleton->parentWidget());
            m_message->setObjectName(QStringLiteral("imageEditorError"));
            m_message->addAction(kImageEditorRetryGlyph, QStringLiteral("Try again"), [this] { retryLoad(); });
            m_stack->addWidget(m_message);
        }
        m_stack->setCurrentWidget(m_message);
    } else if (!m_editorDocument || !m_view) {
        m_stack->setCurrentWidget(m_skeleton);
    } else {
        m_stack->setCurrentWidget(m_editorLayer);
        m_skeletonOverView->setVisible(m_loading);
    }
    m_done->setText(m_saving ? QStringLiteral("Saving") : QStringLiteral("Done"));
    // An empty function while saving leaves Done without an action, so a second press cannot start
    // handleDone() again.
    m_done->setOnPressed(m_saving ? std::function<void()>() : std::function<void()>([this] {
        detachTask(handleDone(), this, "finish editing");
    }));
    // Emitted on every refresh, even if nothing visible changed, and last, so listeners see the
    // finished state.
    emit stateChanged();
}
