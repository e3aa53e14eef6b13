#pragma once

#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class PdfDocumentView;
class QStackedLayout;
class ViewerActionButton;
class ViewerMessage;
namespace ViewerSupport {
class DownloadRun;
struct CopyRequest;
} // namespace ViewerSupport

// A PDF in the side panel: a strip (Download, Open in browser, Copy link)
// over the pages. The file is fetched once, without the user's token (the
// assistant hands out storage links), and the same bytes serve the pages and
// the download. A refused link (401, 403, 410) is final; any other failure
// offers "Try again".
class PdfArtifactView : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Shown, Failed, Expired, Unavailable };
    // Makes the page view; null when the renderer is not installed.
    using ViewFactory = std::function<std::unique_ptr<PdfDocumentView>(QWidget *parent)>;

    PdfArtifactView(DioClient &http, QString url, QString title, QWidget *parent = nullptr, ViewFactory factory = {});
    ~PdfArtifactView() override;

    State state() const { return m_state; }
    bool isDownloading() const { return m_downloadRun->isSaving(); }
    int reloadCount() const { return m_reloadCount; }
    int pageCount() const;
    // The sentence shown in place of the pages, empty while they show.
    QString messageText() const;
    ViewerActionButton *downloadButton() const { return m_download; }
    ViewerActionButton *retryButton() const { return m_retry; }
    QWidget *pages() const;

    void download() { m_downloadRun->start(); }
    void openExternal();
    void copyLink();
    void retry();

signals:
    void stateChanged(PdfArtifactView::State state);
    void downloadFinished(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> load();
    ViewerSupport::CopyRequest copyRequest() const;
    void setState(State state);
    void showMessage(const QString &text, bool withRetry);
    void dropMessage();

    DioClient &m_http;
    QString m_url;
    QString m_title;
    ViewFactory m_factory;
    State m_state = State::Loading;
    int m_reloadCount = 0;
    std::optional<QByteArray> m_bytes;
    std::unique_ptr<PdfDocumentView> m_pages;
    QStackedLayout *m_body = nullptr;
    QWidget *m_loading = nullptr;
    ViewerMessage *m_message = nullptr;
    ViewerActionButton *m_download = nullptr;
    ViewerActionButton *m_retry = nullptr;
    ViewerSupport::DownloadRun *m_downloadRun = nullptr;
};
