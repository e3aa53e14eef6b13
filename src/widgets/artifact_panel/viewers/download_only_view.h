#pragma once

#include "utils/document_format_detector.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QString>
#include <QWidget>

class DioClient;
class PrimaryButton;
class QLabel;
namespace ViewerSupport {
class DownloadRun;
struct CopyRequest;
} // namespace ViewerSupport

// The card for documents the client does not draw (Word files, slides): a
// title, a sentence about the format and a button that fetches the document
// from its link into the downloads folder. The link is a storage link, so
// the fetch carries no token.
class DownloadOnlyArtifactView : public QWidget
{
    Q_OBJECT

public:
    DownloadOnlyArtifactView(DioClient &http, QString url, DocumentFormat format, const QString &message,
        const QString &title, QWidget *parent = nullptr);

    // The two kinds the panel shows this card for.
    static DownloadOnlyArtifactView *docx(DioClient &http, const QString &url, const QString &title, QWidget *parent);
    static DownloadOnlyArtifactView *pptx(DioClient &http, const QString &url, const QString &title, QWidget *parent);

    bool isSaving() const { return m_downloadRun->isSaving(); }
    PrimaryButton *downloadButton() const { return m_button; }
    QString titleText() const;
    QString messageText() const;
    // What the button does; nothing while a download runs.
    void download() { m_downloadRun->start(); }

signals:
    // After every download attempt, with the written path or an empty one.
    void downloadFinished(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ViewerSupport::CopyRequest copyRequest() const;

    DioClient &m_http;
    QString m_url;
    DocumentFormat m_format;
    QString m_title;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_message = nullptr;
    PrimaryButton *m_button = nullptr;
    ViewerSupport::DownloadRun *m_downloadRun = nullptr;
};
