#pragma once

#include "models/bound_artifact.h"
#include "platform/ui/embedded_web_view.h"
#include "theme/ui/chrome/leave_guard.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

class DioClient;
class ImageEditorRequests;
class PageTopBar;
class PrimaryButton;
class QStackedLayout;
class ViewerMessage;

// The full-page editor of an image ("/documents/image/:fileId/editor", with
// the panel's ImageEditorPageArgs as the route's extra). The editing is done
// by the editor page the app carries (assets/editor/image_editor.html) in an
// embedded web view; this page hands it the image, the theme and the stored
// edit recipe, answers its requests, and saves each result as a new version
// derived from the one before, which the side panel then shows.
//
// The two sides speak JSON messages: the editor posts to the handler named
// "dunmirEditor", the page calls window.dunmirEditor.receive(message).
class ImageEditorPage : public QWidget, public LeaveGuard
{
    Q_OBJECT

public:
    static constexpr const char *kHandlerName = "dunmirEditor";
    static constexpr std::chrono::milliseconds kExportTimeout { 20000 };
    // The address the editor document is shown under: a host of our own,
    // never fetched, so the page's relative links resolve nowhere else.
    static QUrl editorBaseUrl();
    // Where the editor document is read from (the app's resources).
    static constexpr const char *kEditorAsset = ":/assets/editor/image_editor.html";

    // The image, its recipe and the editor's requests go over `http`.
    ImageEditorPage(DioClient &http, ImageEditorPageArgs args, QWidget *parent = nullptr);
    ~ImageEditorPage() override;

    // "Couldn't open this image. Go back and try again." with the bar.
    static QWidget *missingImagePage();

    bool isLoading() const { return m_loading; }
    bool hasError() const { return m_error && !m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    bool isSaving() const { return m_saving; }
    bool isDirty() const { return m_dirty; }
    bool initSent() const { return m_initSent; }
    bool hasImage() const { return m_imageBytes.has_value(); }
    QString currentDocumentId() const { return m_currentId; }
    const std::optional<QJsonObject> &recipe() const { return m_recipe; }
    EmbeddedWebView *webView() const { return m_view.get(); }
    PrimaryButton *doneButton() const { return m_done; }
    const ImageEditorPageArgs &args() const { return m_args; }

    // Exports from the editor and saves a derived version; false when a save
    // runs already or this one failed (said in a toast).
    QCoro::Task<bool> save();
    // "Done": saves first when there are changes, then leaves.
    QCoro::Task<void> handleDone();
    void retryLoad();

    bool canLeave() const override;
    QCoro::Task<bool> confirmLeave() override;

signals:
    void stateChanged();

protected:
    bool event(QEvent *event) override;

private:
    struct ExportResult
    {
        QByteArray image;
        std::optional<QJsonObject> recipe;
        std::optional<QString> changeSummary;
    };
    class PendingExport;

    QCoro::Task<void> load();
    QCoro::Task<std::optional<QJsonObject>> fetchRecipeIfAny();
    void loadEditorHtml();
    void createView();
    void reloadView();
    void onEditorMessage(const QString &json);
    void maybeSendInit();
    void sendToEditor(const QByteArray &message);
    static QString themeString();
    std::shared_ptr<PendingExport> openExport();
    QCoro::Task<ExportResult> requestExport();
    void handleExportResult(const QJsonObject &message);
    void adoptSavedVersion(const BoundArtifact &version, const QString &derivedFrom);
    QCoro::Task<void> handleBackPress();
    void leave();
    void recoverFromEditorCrash();
    void fail(const QString &text);
    void refresh();

    DioClient &m_http;
    ImageEditorPageArgs m_args;
    std::unique_ptr<EmbeddedWebView> m_view;
    ImageEditorRequests *m_requests = nullptr;
    PageTopBar *m_bar = nullptr;
    PrimaryButton *m_done = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_editorLayer = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_skeletonOverView = nullptr;
    QPointer<ViewerMessage> m_message;

    bool m_loading = true;
    bool m_error = false;
    QString m_errorText;
    bool m_saving = false;
    bool m_dirty = false;
    bool m_pageLoaded = false;
    bool m_initSent = false;
    bool m_leaving = false;
    std::optional<QByteArray> m_imageBytes;
    std::optional<QString> m_lastTheme;
    std::optional<QJsonObject> m_recipe;
    std::optional<QByteArray> m_editorDocument;
    std::shared_ptr<PendingExport> m_pendingExport;
    QString m_currentId;
};
