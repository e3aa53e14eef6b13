/*
 * Builds four widgets that sit around a document in the studio: a download menu, a menu for saving
 * or discarding, a column describing the project, and a bar that sends a change request into the
 * chat. The two menus work alike: a click opens a popup, and a pick drops the popup handle and
 * starts a detached coroutine that works through the controller. The project column starts its one
 * read from the constructor and swaps its body when the answer comes. Coroutines here can outlive
 * their widget, so they hold guarded pointers and test them after a wait before touching members.
 */
#include "pages/studio/studio_rails.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/markdown_buffer.h"
#include "services/work/projects_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/scope_exit.h"
#include "widgets/artifact_panel/panel_chrome.h"
#include "widgets/artifact_panel/panel_document_actions.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Code points from Unicode's private use area: they show the intended picture only when drawn with
// the icon font that defines them.
constexpr char32_t kStudioFileGlyph = 0xE0CC;
constexpr char32_t kStudioDownloadGlyph = 0xE0B2;
constexpr char32_t kStudioMoreGlyph = 0xE0B7;
constexpr char32_t kStudioSaveGlyph = 0xE14D;
constexpr char32_t kStudioDiscardGlyph = 0xE148;
constexpr char32_t kStudioSparkleGlyph = 0xE412;
constexpr char32_t kStudioSendGlyph = 0xE152;

TextStyle railBodyStyle()
{
    return AppTheme::textStyle(TextRole::BodySmall);
}

} // namespace

// --- Download as -------------------------------------------------------------

StudioDownloadAsButton::StudioDownloadAsButton(ArtifactPanelController *controller, QString folder, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_folder(std::move(folder))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_button = new PanelIconButton(
        QStringLiteral("Download"), kStudioDownloadGlyph, [this] { toggleMenu(); }, std::nullopt, this);
    m_button->setObjectName(QStringLiteral("studioDownloadButton"));
    m_busy = new PanelBusyIndicator(this);
    row->addWidget(m_button);
    row->addWidget(m_busy);
    // The controller's change signal is what swaps the button and the busy form. The direct
    // refresh below sets the first state, since an export may already be running when this widget
    // is made.
    if (m_controller)
        connect(m_controller, &ArtifactPanelController::changed, this, &StudioDownloadAsButton::refresh);
    refresh();
}

// Defined here because the header only declares ElegantPopupHandle, and unique_ptr needs the full
// type to delete it. An open menu is dismissed first, as its callback captures this widget.
StudioDownloadAsButton::~StudioDownloadAsButton()
{
    if (m_menu)
        m_menu->dismiss();
}

// Without a controller this is false, so the menu still opens, but a pick then ends in handle()
// with no path.
bool StudioDownloadAsButton::isBusy() const
{
    return m_controller && m_controller->isExporting();
}

bool StudioDownloadAsButton::isMenuOpen() const
{
    // The handle can outlast its popup: one that was dismissed elsewhere still sits in m_menu, so
    // a non-null pointer alone does not mean open.
    return m_menu && !m_menu->isDismissed();
}

// Exactly one of the two forms shows. The test uses isHidden(), the widget's own flag, because
// isVisible() is also false while a parent is not shown. An unchanged state causes no setVisible()
// call.
void StudioDownloadAsButton::refresh()
{
    const bool busy = isBusy();
    if (m_button->isHidden() != busy)
        m_button->setVisible(!busy);
    if (m_busy->isHidden() == busy)
        m_busy->setVisible(busy);
}

// Acts as a switch: a second click closes the open menu instead of stacking another. A handle left
// from a dismissed popup is simply replaced by the new one.
void StudioDownloadAsButton::toggleMenu()
{
    if (isBusy())
        return;
    if (isMenuOpen()) {
        m_menu->dismiss();
        m_menu.reset();
        return;
    }
    const QList<ElegantPopupItem<int>> items {
        { int(Target::Native), QStringLiteral("Markdown (.md)"), kStudioFileGlyph },
        { int(Target::Pdf), QStringLiteral("PDF (.pdf)"), kStudioFileGlyph },
        { int(Target::Docx), QStringLiteral("Word (.docx)"), kStudioFileGlyph },
    };
    // Kept as the record of the rows last offered; closing the menu does not clear them.
    m_labels.clear();
    for (const auto &item : items)
        m_labels.append(item.label);
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 200;
    m_menu = std::make_unique<ElegantPopupHandle>(showElegantPopup<int>(
        m_button, items,
        [this](const int &target) {
            m_menu.reset();
            detachTask(handle(Target(target)), this, "download the studio's document");
        },
        options));
}

// Gets the bytes first, either straight from the controller or through its conversion, then hands
// them to saveCopyAs with the folder. An exception from either stage lands in the same catch, and
// the result is then none.
QCoro::Task<std::optional<QString>> StudioDownloadAsButton::handle(Target target)
{
    QPointer<StudioDownloadAsButton> self(this);
    QPointer<ArtifactPanelController> controller = m_controller;
    if (!controller)
        co_return std::nullopt;
    try {
        DocumentFile file;
        if (target == Target::Native) {
            QCoro::Task<DocumentFile> exporting = controller->exportFile();
            file = co_await std::move(exporting);
        } else {
            QCoro::Task<DocumentFile> converting = controller->convertedMarkdownFile(
                target == Target::Pdf ? QStringLiteral("pdf") : QStringLiteral("docx"));
            file = co_await std::move(converting);
        }
        // The widget may have been destroyed during the export. The lines below read m_folder and
        // use this as parent, so they must not run without it.
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> saving
            = ViewerSupport::saveCopyAs(this, file.fileName, file.bytes, m_folder);
        const std::optional<QString> path = co_await std::move(saving);
        // No path means nothing was reported as written, so no success message appears. The path
        // is still returned if the widget went away while saving.
        if (self && path)
            showSuccess(self, QStringLiteral("Downloaded"), *path);
        co_return path;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[DownloadAs] studio export failed:" << error.what();
        if (self)
            showError(self, QStringLiteral("Could not export"), friendlyErrorMessage(error));
    }
    co_return std::nullopt;
}

// --- More --------------------------------------------------------------------

StudioManuscriptKebabMenu::StudioManuscriptKebabMenu(
    ArtifactPanelController *controller, MarkdownBuffer *buffer, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_buffer(buffer)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new PanelIconButton(
        QStringLiteral("More"), kStudioMoreGlyph, [this] { showMenu(); }, std::nullopt, this);
    m_button->setObjectName(QStringLiteral("studioMoreButton"));
    row->addWidget(m_button);
}

StudioManuscriptKebabMenu::~StudioManuscriptKebabMenu()
{
    if (m_menu)
        m_menu->dismiss();
}

bool StudioManuscriptKebabMenu::isMenuOpen() const
{
    return m_menu && !m_menu->isDismissed();
}

void StudioManuscriptKebabMenu::showMenu()
{
    if (isMenuOpen()) {
        m_menu->dismiss();
        m_menu.reset();
        return;
    }
    QList<ElegantPopupItem<int>> items { { int(Action::SaveAsNew), QStringLiteral("Save as new document"),
        kStudioSaveGlyph } };
    // The dirty state is read at the moment of opening. A missing or clean buffer gives one row, a
    // dirty one gives two.
    if (m_buffer && m_buffer->isDirty())
        items.append(
            { int(Action::Discard), QStringLiteral("Discard changes"), kStudioDiscardGlyph, std::nullopt, true, true });
    m_labels.clear();
    for (const auto &item : items)
        m_labels.append(item.label);
    m_menu = std::make_unique<ElegantPopupHandle>(showElegantPopup<int>(m_button, items, [this](const int &action) {
        m_menu.reset();
        detachTask(handle(Action(action)), this, "the studio's More menu");
    }));
}

// Discarding finishes at once, while saving is awaited. If the controller is gone by the time a
// row is picked, nothing happens.
QCoro::Task<void> StudioManuscriptKebabMenu::handle(Action action)
{
    QPointer<StudioManuscriptKebabMenu> self(this);
    QPointer<ArtifactPanelController> controller = m_controller;
    if (!controller)
        co_return;
    if (action == Action::Discard) {
        // The studio follows the rebuilt buffer by itself.
        controller->discardChanges();
        co_return;
    }
    QCoro::Task<void> saving = PanelDocumentActions::saveAsNew(self.data(), controller);
    co_await std::move(saving);
}

// --- About this work ---------------------------------------------------------

AboutThisWorkRail::AboutThisWorkRail(DioClient &http, QString projectId, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutThisWorkRail"));
    setFixedWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    // The one pixel on the left keeps the scroll area off the hairline that paintEvent draws
    // there.
    outer->setContentsMargins(1, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    // Of the 260 pixel width, 1 goes to the outer margin and 36 to these sides, leaving 223 for
    // text when no vertical scroll bar takes room.
    m_column->setContentsMargins(18, 18, 18, 18);
    m_column->setSpacing(10);
    m_column->addWidget(makeElegantSectionLabel(QStringLiteral("About this work"), content));
    m_column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Puts the loading line in place before the read starts; load() replaces it later through the
    // same method.
    buildBody();
    detachTask(load(this, &http, std::move(projectId)), this, "read the project's context");
}

// Static, with the rail passed as a guarded pointer, so the body cannot reach members by accident
// after the wait. A failed read leaves the context empty and still ends the loading state.
QCoro::Task<void> AboutThisWorkRail::load(QPointer<AboutThisWorkRail> self, DioClient *http, QString projectId)
{
    std::optional<ProjectContext> context;
    try {
        ProjectsService service(*http);
        QCoro::Task<std::optional<ProjectContext>> reading = service.getContext(projectId);
        context = co_await std::move(reading);
    } catch (const std::exception &error) {
        // The rail then says there is nothing to show.
        qDebug().noquote() << "[StudioWorkspace] project context failed:" << error.what();
    }
    if (!self)
        co_return;
    self->m_context = std::move(context);
    // Both the context and this flag must be set before buildBody(), which chooses its content
    // from them. The signal goes last, so listeners find the finished body.
    self->m_loading = false;
    self->buildBody();
    emit self->loaded();
}

QString AboutThisWorkRail::summaryText() const
{
    // Trimming makes a summary of blanks count as none: "  " becomes empty, and with no files the
    // rail shows its nothing-yet line.
    return m_context && m_context->summary ? m_context->summary->trimmed() : QString();
}

QStringList AboutThisWorkRail::fileNames() const
{
    QStringList names;
    if (m_context)
        for (const ProjectContextFile &file : m_context->files)
            names.append(file.name);
    return names;
}

bool AboutThisWorkRail::showsNothingYet() const
{
    // False while loading, so an unanswered read is not mistaken for an empty project.
    return !m_loading && summaryText().isEmpty() && fileNames().isEmpty();
}

// Throws the old body away and builds a new one from the current state, in one of three forms:
// loading, nothing yet, or summary and files.
void AboutThisWorkRail::buildBody()
{
    if (m_body) {
        // Taken out of the layout at once, because deleteLater() only removes the widget when
        // control returns to the event loop and both bodies would otherwise share the column until
        // then.
        m_column->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = new QWidget(m_column->parentWidget());
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    const auto line = [this, body](const QString &text, std::function<QColor()> color) {
        auto *label = new ElegantLabel(text, m_body);
        label->setStyle(railBodyStyle());
        label->setColorFunction(std::move(color));
        label->setWordWrap(true);
        body->addWidget(label);
    };
    if (m_loading) {
        line(QStringLiteral("Loading…"), [] { return AppTheme::txtTertiary(); });
    } else if (showsNothingYet()) {
        line(nothingYetText(), [] { return AppTheme::txtTertiary(); });
    } else {
        if (!summaryText().isEmpty())
            line(summaryText(), [] { return AppTheme::txtSecondary(); });
        const QStringList files = fileNames();
        if (!files.isEmpty()) {
            body->addWidget(new ElegantDivider(QMargins(0, 4, 0, 4), m_body));
            for (const QString &name : files)
                body->addWidget(new ElegantBulletRow(name, m_body));
        }
    }
    // Index 1 lies between the heading at 0 and the closing stretch, which keeps the content at
    // the top.
    m_column->insertWidget(1, m_body);
}

void AboutThisWorkRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, 0.5, height()), AppTheme::bdrHairline());
}

// --- Ask dock ----------------------------------------------------------------

AskTavoDock::AskTavoDock(
    PanelChatSender sender, QString backendArtifactId, std::function<QString()> fingerprint, QWidget *parent)
    : QWidget(parent)
    , m_sender(std::move(sender))
    , m_backendId(std::move(backendArtifactId))
    , m_fingerprint(std::move(fingerprint))
{
    setObjectName(QStringLiteral("askTavoDock"));
    // With margins of 8 above and below, 40 pixels of the 56 remain for the field and buttons.
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(10);
    auto *icon = new PanelIconButton(QString(), kStudioSparkleGlyph, {}, AppTheme::accent(), this);
    // This icon is decoration with no click handler; ignoring the mouse keeps it from reacting
    // like a button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("askTavoField"));
    m_field->setPlaceholderText(QStringLiteral("Ask Tavo to change something in this work…"));
    m_field->setFrame(false);
    m_field->setFont(AppTheme::textStyle(TextRole::BodyMedium).font());
    // Lets the card colour painted by the dock show through the field.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    row->addWidget(m_field, 1);
    m_send = new PanelIconButton(
        QStringLiteral("Send"), kStudioSendGlyph, [this] { detachTask(send(), this, "ask for a change in the work"); },
        std::nullopt, this);
    m_send->setObjectName(QStringLiteral("askTavoSend"));
    row->addWidget(m_send);
    m_spinner = new CircularLoader(this, 18);
    m_spinner->setVisible(false);
    row->addWidget(m_spinner);
    connect(
        m_field, &QLineEdit::returnPressed, this, [this] { detachTask(send(), this, "ask for a change in the work"); });
}

// Reached from both the send button and the Return key. Blank text, a request already under way or
// a missing sender ends it before any state changes.
QCoro::Task<void> AskTavoDock::send()
{
    QPointer<AskTavoDock> self(this);
    const QString text = m_field->text().trimmed();
    if (text.isEmpty() || m_sending || !m_sender)
        co_return;
    m_sending = true;
    m_field->setEnabled(false);
    m_send->setVisible(false);
    m_spinner->setVisible(true);
    // Restores the controls on each way out after this point, including early return and
    // exceptions. The guard is tested because the dock may be gone by then.
    const ScopeExit lower([self] {
        if (self) {
            self->m_sending = false;
            self->m_field->setEnabled(true);
            self->m_spinner->setVisible(false);
            self->m_send->setVisible(true);
        }
    });
    // Taken now: the text being edited, unsaved changes included.
    PanelChatTurn turn { text, m_backendId, m_fingerprint ? m_fingerprint() : QString() };
    bool accepted = false;
    try {
        QCoro::Task<bool> sending = m_sender(std::move(turn));
        accepted = co_await std::move(sending);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[StudioWorkspace] ask failed:" << error.what();
    }
    // Past this line members and this are used directly, which is sound only while the dock still
    // exists.
    if (!self)
        co_return;
    if (accepted) {
        // Cleared only on acceptance. After a refusal or an exception, accepted is false and the
        // typed text stays for another try.
        m_field->clear();
        showSuccess(this, QStringLiteral("Sent"),
            QStringLiteral("Check the conversation, I'll bring changes back for you to review."));
    } else {
        showError(this, QStringLiteral("Couldn't send that"), QStringLiteral("Try again in a moment."));
    }
}

void AskTavoDock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bgCard());
    painter.fillRect(QRectF(0, 0, width(), 0.5), AppTheme::bdrHairline());
}
