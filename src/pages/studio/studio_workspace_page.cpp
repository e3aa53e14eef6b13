#include "pages/studio/studio_workspace_page.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/document_service.h"
#include "services/documents/markdown_buffer.h"
#include "services/navigator.h"
#include "services/notice_sink.h"
#include "theme/ui/elegant_dialogs.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/artifact_panel/manuscript/manuscript_chapter_rail.h"
#include "widgets/studio/studio_missing_artifact_page.h"
#include "widgets/studio/studio_scaffold.h"

#include <QDebug>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kStudioStillProcessing = QStringLiteral("This document is still processing. Try again in a moment.");

QCoro::Task<std::optional<UnsavedChoice>> askWithElegantDialog(QWidget *context, QString message)
{
    auto question = showElegantUnsavedChanges(context, std::move(message));
    const std::optional<UnsavedChangesChoice> answer = co_await std::move(question);
    if (!answer)
        co_return std::nullopt;
    switch (*answer) {
    case UnsavedChangesChoice::Save:
        co_return UnsavedChoice::Save;
    case UnsavedChangesChoice::Discard:
        co_return UnsavedChoice::Discard;
    case UnsavedChangesChoice::Cancel:
        break;
    }
    co_return UnsavedChoice::Cancel;
}

StudioWorkspacePage::AskUnsaved &studioAskUnsaved()
{
    static StudioWorkspacePage::AskUnsaved ask;
    return ask;
}

bool recordIsManuscript(const Document &record)
{
    if (!record.metadata)
        return false;
    const QJsonValue flag = record.metadata->value(QStringLiteral("manuscript"));
    return flag.isBool() && flag.toBool();
}

} // namespace

void StudioWorkspacePage::setAskUnsavedForTesting(AskUnsaved ask)
{
    studioAskUnsaved() = std::move(ask);
}

StudioWorkspacePage::StudioWorkspacePage(QString fileId, ManuscriptOpenPayload payload, QWidget *parent)
    : QWidget(parent)
    , m_fileId(std::move(fileId))
    , m_payload(std::move(payload))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *caption = new QLabel(QStringLiteral("Opening…"), loading);
    caption->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(caption);
    m_pages->addWidget(loading);
    layout->addWidget(m_pages);
    m_controller = ArtifactPanelController::current();
    if (m_controller)
        connect(m_controller, &ArtifactPanelController::changed, this, &StudioWorkspacePage::onControllerChanged);
    detachTask(bootstrap(), this, "StudioWorkspacePage bootstrap");
}

StudioWorkspacePage::~StudioWorkspacePage()
{
    m_session.reset();
    if (m_coldStarted && m_controller && m_controller->openDocument()) {
        // Closed after the frame, and only if what the studio opened is
        // still what the panel shows.
        QPointer<ArtifactPanelController> controller = m_controller;
        const QString openId = m_controller->openDocument()->id;
        QTimer::singleShot(0, controller, [controller, openId] {
            if (controller && controller->openDocument() && controller->openDocument()->id == openId)
                controller->close();
        });
    }
}

MarkdownBuffer *StudioWorkspacePage::sessionBuffer() const
{
    return m_session ? m_buffer.data() : nullptr;
}

QCoro::Task<void> StudioWorkspacePage::bootstrap()
{
    QPointer<StudioWorkspacePage> self = this;
    if (!m_controller) {
        render();
        co_return;
    }
    const std::optional<OpenArtifact> &open = m_controller->openDocument();
    if (m_payload.openDocument && open && m_payload.openDocument->format == DocumentFormat::Markdown
        && m_payload.openDocument->buffer<MarkdownBuffer>()
        && m_payload.openDocument->artifact.get() == open->artifact.get()) {
        auto *buffer = open->buffer<MarkdownBuffer>();
        m_title = open->title;
        m_manuscript = buffer->isManuscript().value_or(false);
        if (!buffer->isManuscript() && open->backendArtifactId)
            detachTask(checkManuscriptStamp(*open->backendArtifactId), this, "StudioWorkspacePage stamp");
        finishBootstrap();
        co_return;
    }
    auto guard = guardAgainstClobberingDirtyDoc();
    const bool goOn = co_await std::move(guard);
    if (!self)
        co_return;
    if (!goOn) {
        leave();
        co_return;
    }
    auto start = coldStart();
    co_await std::move(start);
}

QCoro::Task<bool> StudioWorkspacePage::guardAgainstClobberingDirtyDoc()
{
    QPointer<StudioWorkspacePage> self = this;
    QPointer<ArtifactPanelController> controller = m_controller;
    const std::optional<OpenArtifact> &open = controller->openDocument();
    if (!open || !open->editable() || !open->isDirty())
        co_return true;
    const QString message
        = QStringLiteral("You have unsaved changes to \"%1\". Save them before opening this document in Studio?")
              .arg(open->title);
    const AskUnsaved ask = studioAskUnsaved() ? studioAskUnsaved() : AskUnsaved(askWithElegantDialog);
    auto question = ask(this, message);
    const std::optional<UnsavedChoice> answer = co_await std::move(question);
    if (!self || !controller || !answer || *answer == UnsavedChoice::Cancel)
        co_return false;
    if (*answer == UnsavedChoice::Discard)
        co_return true;
    try {
        auto save = controller->saveToSource();
        co_await std::move(save);
    } catch (const std::exception &error) {
        NoticeSink::toast(ToastVariant::Error, QStringLiteral("Could not save"), friendlyErrorMessage(error));
        co_return false;
    }
    co_return bool(self);
}

QCoro::Task<void> StudioWorkspacePage::coldStart()
{
    QPointer<StudioWorkspacePage> self = this;
    QPointer<ArtifactPanelController> controller = m_controller;
    controller->beginLoading(QStringLiteral("Document"));
    try {
        DocumentService service;
        auto fetch = service.getDocumentById(m_fileId);
        const std::optional<Document> record = co_await std::move(fetch);
        if (!self || !controller)
            co_return;
        if (!record || record->documentUrl.value_or(QString()).isEmpty()) {
            controller->cancelLoading(kStudioStillProcessing);
            fail(kStudioStillProcessing);
            co_return;
        }
        const QString backendId = record->id.isEmpty() ? m_fileId : record->id;
        m_manuscript = recordIsManuscript(*record);
        m_title = record->fileName.isEmpty() ? QStringLiteral("Document") : record->fileName;
        ArtifactOpenRequest request;
        request.url = *record->documentUrl;
        request.format = DocumentFormat::Markdown;
        request.title = m_title;
        request.backendArtifactId = backendId;
        if (record->canSave) {
            request.saveUrl = QStringLiteral("/documents/") + QString::fromLatin1(QUrl::toPercentEncoding(backendId))
                + QStringLiteral("/content");
        }
        request.contentHash = record->contentHash;
        auto open = controller->openFromUrl(std::move(request));
        co_await std::move(open);
        if (!self || !controller)
            co_return;
        m_coldStarted = true;
        finishBootstrap();
    } catch (const std::exception &error) {
        if (self)
            fail(friendlyErrorMessage(error));
    }
}

QCoro::Task<void> StudioWorkspacePage::checkManuscriptStamp(QString backendId)
{
    QPointer<StudioWorkspacePage> self = this;
    if (backendId.isEmpty())
        co_return;
    DocumentService service;
    auto fetch = service.getDocumentById(backendId);
    const std::optional<Document> record = co_await std::move(fetch);
    if (!self)
        co_return;
    if (!record) {
        qWarning().noquote() << "[StudioWorkspace] manuscript-stamp check failed: no record";
        co_return;
    }
    const bool stamp = recordIsManuscript(*record);
    if (stamp != m_manuscript) {
        m_manuscript = stamp;
        render();
    }
}

QCoro::Task<void> StudioWorkspacePage::reload()
{
    if (!m_controller)
        co_return;
    m_state = State::Loading;
    m_error.reset();
    render();
    auto start = coldStart();
    co_await std::move(start);
}

void StudioWorkspacePage::finishBootstrap()
{
    const std::optional<OpenArtifact> &open = m_controller ? m_controller->openDocument() : std::nullopt;
    auto *buffer = open && open->format == DocumentFormat::Markdown ? open->buffer<MarkdownBuffer>() : nullptr;
    if (!buffer) {
        fail(QStringLiteral("This isn't a document Studio can open."));
        return;
    }
    m_session = std::make_unique<ManuscriptEditorSession>(buffer, m_controller);
    m_buffer = buffer;
    m_error.reset();
    m_state = State::Ready;
    render();
}

void StudioWorkspacePage::onControllerChanged()
{
    if (m_state != State::Ready || !m_session)
        return;
    const std::optional<OpenArtifact> &open = m_controller->openDocument();
    if (open && open->artifact.get() == m_buffer.data())
        return;
    QTimer::singleShot(0, this, &StudioWorkspacePage::resyncSession);
}

void StudioWorkspacePage::resyncSession()
{
    if (!m_controller || !m_session)
        return;
    const std::optional<OpenArtifact> &open = m_controller->openDocument();
    if (open && open->artifact.get() == m_buffer.data())
        return;
    m_coldStarted = false;
    auto *buffer = open && open->format == DocumentFormat::Markdown ? open->buffer<MarkdownBuffer>() : nullptr;
    if (!buffer) {
        m_session.reset();
        m_buffer = nullptr;
        fail(QStringLiteral(
            "What you had open here isn't available anymore. Go back and reopen it if you still need it."));
        return;
    }
    m_title = open->title;
    m_manuscript = buffer->isManuscript().value_or(m_manuscript);
    m_session = std::make_unique<ManuscriptEditorSession>(buffer, m_controller);
    m_buffer = buffer;
    render();
}

void StudioWorkspacePage::fail(const QString &message)
{
    m_error = message;
    m_state = State::Error;
    render();
}

void StudioWorkspacePage::toggleViewMode()
{
    m_editing = !m_editing;
    render();
}

void StudioWorkspacePage::leave()
{
    Navigator *navigator = Navigator::current();
    if (navigator && navigator->canPop())
        navigator->pop();
}

void StudioWorkspacePage::render()
{
    if (m_errorPage) {
        m_pages->removeWidget(m_errorPage);
        m_errorPage->deleteLater();
    }
    if (m_scaffold) {
        m_pages->removeWidget(m_scaffold);
        m_scaffold->deleteLater();
    }
    if (m_state == State::Error) {
        m_errorPage = new StudioMissingArtifactPage(
            QStringLiteral("Document"), StudioMissingArtifactPage::kFileGlyph, errorMessage(), m_pages);
        m_pages->addWidget(m_errorPage);
        m_pages->setCurrentWidget(m_errorPage);
    } else if (m_state == State::Ready && m_session && m_buffer) {
        StudioScaffoldParams params;
        params.title = m_title;
        params.session = m_session.get();
        params.body = m_manuscript ? static_cast<QWidget *>(new ManuscriptChapterRail(m_buffer, m_editing))
                                   : createManuscriptBody(m_buffer, m_editing, nullptr);
        auto *toggle = new QToolButton;
        toggle->setText(m_editing ? QStringLiteral("👁") : QStringLiteral("✎"));
        toggle->setToolTip(m_editing ? QStringLiteral("Preview") : QStringLiteral("Edit"));
        toggle->setAutoRaise(true);
        toggle->setFixedSize(28, 28);
        connect(toggle, &QToolButton::clicked, this, &StudioWorkspacePage::toggleViewMode);
        params.actions = { toggle };
        QPointer<StudioWorkspacePage> self = this;
        params.onReload = [self]() -> QCoro::Task<void> {
            if (self) {
                auto again = self->reload();
                co_await std::move(again);
            }
        };
        m_scaffold = new StudioScaffold(std::move(params), m_pages);
        m_pages->addWidget(m_scaffold);
        m_pages->setCurrentWidget(m_scaffold);
    } else {
        m_pages->setCurrentIndex(0);
    }
    emit stateChanged();
}
