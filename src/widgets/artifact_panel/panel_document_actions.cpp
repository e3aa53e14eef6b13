/*
 * Copies a document's source, saves it as a new document, and offers its earlier versions in a
 * popup menu. PreviousVersionsButton fetches the version list once, when it is built, and stays
 * hidden unless there are at least two. Picking a row goes through the optional confirm step to
 * the controller, which opens that version. The waits are coroutines that can outlast the widgets,
 * so they work on QPointers and copies.
 */
#include "widgets/artifact_panel/panel_document_actions.h"

#include "services/documents/artifact_io.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/markdown_buffer.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/artifact_panel/panel_chrome.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>

namespace {

constexpr char32_t kVersionsGlyph = 0xE1F5;

} // namespace

// qobject_cast gives null for a null artifact as well as for another type, so both end in nullopt.
// An empty markdown document still gives a value and is therefore copied like any other.
std::optional<QString> PanelDocumentActions::sourceText(const Artifact *artifact)
{
    if (const auto *markdown = qobject_cast<const MarkdownBuffer *>(artifact))
        return markdown->rawMarkdown();
    if (const auto *csv = qobject_cast<const CsvBuffer *>(artifact))
        return QString::fromUtf8(csv->serialize());
    return std::nullopt;
}

void PanelDocumentActions::copySource(QWidget *context, const Artifact *artifact)
{
    const std::optional<QString> text = sourceText(artifact);
    if (!text)
        return;
    QGuiApplication::clipboard()->setText(*text);
    if (context)
        showSuccess(context, QStringLiteral("Copied"));
}

QCoro::Task<void> PanelDocumentActions::saveAsNew(
    QPointer<QWidget> context, QPointer<ArtifactPanelController> controller)
{
    try {
        QCoro::Task<QString> saving = controller->saveAsNewDocument();
        const QString name = co_await std::move(saving);
        // The context may have gone during the save, so it is tested again before a toast is
        // shown, here and in the failure branch.
        if (context)
            showSuccess(
                context, QStringLiteral("Saved as new document"), name + QStringLiteral(" was added to your library."));
    } catch (const std::exception &error) {
        if (context)
            showError(context, QStringLiteral("Could not save a copy"), friendlyErrorMessage(error));
    }
}

QStringList PanelDocumentActions::versionLabels(
    const QList<BoundArtifact> &versions, const std::optional<QString> &currentId)
{
    QStringList labels;
    // The list is taken as oldest first and walked backwards, with the number being the position
    // plus one. Three versions with the middle one current give "Version 3", "Version 2
    // (current)", "Version 1".
    for (qsizetype i = versions.size(); i >= 1; --i) {
        const bool isCurrent = currentId && versions[i - 1].artifactId == *currentId;
        labels.append(QStringLiteral("Version %1").arg(i) + (isCurrent ? QStringLiteral(" (current)") : QString()));
    }
    return labels;
}

PreviousVersionsButton::PreviousVersionsButton(ArtifactPanelController *controller, QString backendArtifactId,
    std::optional<QString> conversationId, Confirm confirm, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_backendId(std::move(backendArtifactId))
    , m_conversationId(std::move(conversationId))
    , m_confirm(std::move(confirm))
{
    auto *row = kit::rowLayout(this, { 0, 0, 0, 0 });
    m_button = new PanelIconButton(
        QStringLiteral("Previous versions"), kVersionsGlyph, [this] { toggleMenu(); }, std::nullopt, this);
    m_button->setObjectName(QStringLiteral("previousVersionsButton"));
    row->addWidget(m_button);
    // Shown once there is an older version to go back to.
    setVisible(false);
    // Without a backend id or a controller nothing is fetched, and the button stays hidden.
    if (!m_backendId.isEmpty() && m_controller)
        detachTask(load(&m_controller->http(), this, m_backendId), this, "read the document's versions");
}

PreviousVersionsButton::~PreviousVersionsButton()
{
    // The menu's callback holds this button's pointer, so the menu must not stay open after the
    // button is gone.
    if (m_menu)
        m_menu->dismiss();
}

// Works through self rather than this, because the button can be destroyed while the versions are
// being fetched; the result is then dropped.
QCoro::Task<void> PreviousVersionsButton::load(DioClient *http, QPointer<PreviousVersionsButton> self, QString id)
{
    QCoro::Task<QList<BoundArtifact>> fetching = ArtifactIO::fetchVersions(http, id);
    const QList<BoundArtifact> versions = co_await std::move(fetching);
    if (!self)
        co_return;
    self->m_versions = versions;
    self->m_loaded = true;
    self->setVisible(versions.size() >= 2);
    // Emitted last, so that a listener already finds the versions, the loaded flag and the
    // visibility up to date.
    emit self->versionsLoaded();
}

QStringList PreviousVersionsButton::labels() const
{
    return PanelDocumentActions::versionLabels(m_versions, m_backendId);
}

bool PreviousVersionsButton::isMenuOpen() const
{
    // The popup can close without going through toggleMenu(), which leaves a handle behind, so
    // having a handle does not yet mean the menu is open.
    return m_menu && !m_menu->isDismissed();
}

void PreviousVersionsButton::toggleMenu()
{
    if (isMenuOpen()) {
        m_menu->dismiss();
        m_menu.reset();
        return;
    }
    QList<ElegantPopupItem<int>> items;
    const QStringList rows = labels();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Turns a row, newest first, back into an index in m_versions: with three versions row 0
        // is index 2 and row 2 is index 0. It must mirror the order of versionLabels(), or a row
        // would open a different version than it names.
        const int index = int(m_versions.size() - 1 - i);
        items.append(
            { index, rows[i], kVersionsGlyph, std::nullopt, true, false, m_versions[index].artifactId == m_backendId });
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    m_menu = std::make_unique<ElegantPopupHandle>(showElegantPopup<int>(
        m_button, items,
        [this](const int &index) {
            m_menu.reset();
            if (index >= 0 && index < m_versions.size())
                detachTask(openVersion(m_versions[index]), this, "open a document version");
        },
        options));
}

QCoro::Task<void> PreviousVersionsButton::openVersion(BoundArtifact version)
{
    QPointer<PreviousVersionsButton> self(this);
    // The controller and conversation are copied before the first wait, and version is a parameter
    // held by value. The code after the confirm step uses these and no members, so it does not
    // depend on the button still being there.
    QPointer<ArtifactPanelController> controller = m_controller;
    const std::optional<QString> conversation = m_conversationId;
    if (!controller)
        co_return;
    if (m_confirm) {
        QCoro::Task<bool> confirming = m_confirm(controller);
        const bool goOn = co_await std::move(confirming);
        // The controller can go away while the user is deciding, so it is tested again along with
        // the answer.
        if (!goOn || !controller)
            co_return;
    }
    try {
        QCoro::Task<void> opening = controller->openFromBoundArtifact(version, conversation);
        co_await std::move(opening);
    } catch (const std::exception &error) {
        // The controller shows the failure in the panel.
        qDebug().noquote() << "[Panel] version open failed:" << error.what();
    }
}
