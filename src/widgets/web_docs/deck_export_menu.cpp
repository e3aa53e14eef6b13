/*
 * Shows a small popup of export formats and carries out the chosen export. The popup half is an
 * object that shares a handle with the popup's callback, so opening, toggling and picking agree on
 * whether a menu is up. The export half is a static coroutine that needs no menu object: it has
 * the service convert the deck, fetches the result, saves a copy and reports the end in a toast.
 * It is tied to a context widget and stops quietly when that widget is gone.
 */
#include "widgets/web_docs/deck_export_menu.h"

#include "services/documents/artifact_io.h"
#include "services/documents/deck_artifact.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/toast.h"
#include "utils/error_translation.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/web_docs/deck_header_actions.h"

namespace {

constexpr char32_t kDeckExportDocumentGlyph = 0xE0CC;
constexpr char32_t kDeckExportImagesGlyph = 0xE0F6;

} // namespace

DeckExportMenu::DeckExportMenu(Options options)
    : m_options(options)
    , m_menu(std::make_shared<ElegantPopupHandle>())
{ }

DeckExportMenu::~DeckExportMenu()
{
    // Takes an open popup down with its owner, whose callback would have nothing left to act on.
    m_menu->dismiss();
}

bool DeckExportMenu::isOpen() const
{
    return !m_menu->isDismissed();
}

void DeckExportMenu::toggle(QWidget *anchor, std::function<void(const QString &format)> onPick)
{
    // A second press on the control closes the menu and opens nothing, and the fresh handle drops
    // the link to the closed popup.
    if (isOpen()) {
        m_menu->dismiss();
        *m_menu = ElegantPopupHandle();
        return;
    }
    // The first value of an item is the format passed to onPick; the other two are its text and
    // glyph.
    QList<ElegantPopupItem<QString>> items {
        { QStringLiteral("pptx"), QStringLiteral("PowerPoint (.pptx)"), kDeckExportDocumentGlyph },
        { QStringLiteral("pdf"), QStringLiteral("PDF (.pdf)"), kDeckExportDocumentGlyph },
    };
    if (m_options.offerImages)
        items.append({ QStringLiteral("png"), QStringLiteral("Images (.png)"), kDeckExportImagesGlyph });
    ElegantPopupOptions options;
    options.menuWidth = m_options.menuWidth;
    options.align = m_options.align;
    // Held weakly, so a pick that arrives after this object is gone finds no handle and does
    // nothing.
    std::weak_ptr<ElegantPopupHandle> menu = m_menu;
    *m_menu = showElegantPopup<QString>(
        anchor, items,
        [menu, onPick = std::move(onPick)](const QString &format) {
            const std::shared_ptr<ElegantPopupHandle> open = menu.lock();
            if (!open)
                return;
            *open = ElegantPopupHandle();
            // Runs after the handle is replaced, so onPick may open the menu again. The local
            // shared pointer keeps the handle alive even if onPick destroys the menu's owner.
            onPick(format);
        },
        options);
}

// The deck and the texts are taken by value because the coroutine goes on after the caller's
// arguments are gone; the deck is kept alive by its shared pointer. The client is a plain pointer
// and must outlive the export.
QCoro::Task<QString> DeckExportMenu::run(DioClient *http, QPointer<QWidget> context, std::shared_ptr<DeckArtifact> deck,
    QString title, QString format, std::optional<int> scale, QString unavailableTitle)
{
    try {
        QCoro::Task<DeckExportResult> exporting
            = ArtifactIO::exportDeck(http, deck->backendArtifactId(), format, scale);
        const DeckExportResult result = co_await std::move(exporting);
        // Checked after each wait, since the panel or page may close during a long conversion.
        if (!context)
            co_return QString();
        QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(http, result.downloadUrl, true, true);
        const QByteArray bytes = co_await std::move(fetching);
        if (!context)
            co_return QString();
        QCoro::Task<std::optional<QString>> saving = ViewerSupport::saveCopyAs(
            context, DeckHeaderActions::exportFileName(result.fileName, title, format, scale), bytes);
        const std::optional<QString> written = co_await std::move(saving);
        // No path means no file was written, which ends without a toast and with the same empty
        // result as a failure.
        if (!context || !written)
            co_return QString();
        showSuccess(context, QStringLiteral("Saved"), *written);
        co_return *written;
    } catch (const DeckExportUnavailableException &error) {
        // An exception can come out of a wait after the widget is gone, so the handlers test it
        // too before showing a toast.
        if (context)
            showError(context, unavailableTitle, error.message());
    } catch (const DocumentIoException &error) {
        // Our own sentences as they stand; the rest translated.
        if (context)
            showError(context, QStringLiteral("Could not export"), error.message());
    } catch (const std::exception &error) {
        if (context)
            showError(context, QStringLiteral("Could not export"), friendlyErrorMessage(error));
    }
    co_return QString();
}
