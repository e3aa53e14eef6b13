#pragma once

#include "theme/ui/button.h"
#include "theme/ui/glyph_view.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class DioClient;
class MediaPlayback;
class QLabel;

// What the read-only document views share: where their downloads go, how a
// failed fetch reads, the playback clock, and two small drawn pieces.
namespace ViewerSupport {

// The folder the save dialog of the views opens in: the user's downloads
// unless a test (or the panel) chose another.
QString downloadFolder();
void setDownloadFolder(const QString &folder);

// The fetch's error text names the status ("Fetch failed (HTTP 410) ...");
// 401, 403 and 410 mean the link handed out by the assistant has run out.
bool isExpiredLinkError(const QString &errorText);

// Offers the bytes through the "Save document" dialog under a cleaned name
// (never a hidden one), its extension the one filter, starting in the
// folder (the download folder when empty); writes them to the path chosen
// and answers it, or none when the user cancelled. Throws when it cannot
// write.
QCoro::Task<std::optional<QString>> saveCopyAs(
    QPointer<QWidget> context, QString fileName, QByteArray bytes, QString folder = {});

// What a view's Download says when it is done.
struct CopyTexts
{
    QString saved; // the toast's title over the path written
    QString failed; // the toast's title when the fetch or the write failed
    // The title instead of failed when the link has run out; none to use
    // failed for every failure.
    std::optional<QString> expired;
    // The line under a failure's title; none for the failure's own words.
    std::optional<QString> hint;
};

struct CopyRequest
{
    // The client the link is fetched over.
    DioClient *http = nullptr;
    QString url;
    QString fileName;
    // Storage links carry their own signature and take no token.
    bool skipAuth = true;
    // Bytes the view already holds; the link is fetched only without them.
    std::optional<QByteArray> bytes;
    CopyTexts texts;
};

// Fetches the document (unless its bytes are given) and saves a copy where
// the user chooses (saveCopyAs), telling the user through a toast on the
// context either way. The path written, or empty when it failed; none when
// the user cancelled or the context went away meanwhile, and then nothing
// was shown.
QCoro::Task<std::optional<QString>> downloadCopy(QPointer<QWidget> context, CopyRequest request);

// Pauses a playing player and plays a paused one; nothing without one.
void togglePlayback(MediaPlayback *player);

// 03:07 below an hour, 1:02:03 from one hour on; negative counts as zero.
QString formatPlaybackTime(qint64 milliseconds);

// The same text for "about 85 MB".
QString formatDownloadSize(qint64 bytes);

// A label that shows text as given (documents and links hold any text).
QLabel *plainLabel(const QString &text, QWidget *parent);

// Lays the loading state on an empty `host`: the accent spinner over one
// centred line, in the middle of whatever room the host gets.
void addLoadingColumn(QWidget *host, const QString &text);

// What a view's Download button runs: one copy at a time. While the copy
// runs the button shows savingLabel and does nothing; afterwards it reads
// "Download" again and finished carries the path written (empty after a
// failure; not sent when the save dialog is cancelled). Nothing is touched
// once the view has gone.
struct DownloadSetup
{
    KitButtonBase *button = nullptr;
    // How the button's label changes (the kit's buttons name it differently).
    std::function<void(const QString &label)> setLabel;
    QString savingLabel;
    // The copy's request, made as each download starts.
    std::function<CopyRequest()> request;
    // Names the task in the log should it throw.
    const char *what = "download";
};

class DownloadRun : public QObject
{
    Q_OBJECT
public:
    // view is where the toasts show, and the run's parent.
    DownloadRun(QWidget *view, DownloadSetup setup);

    bool isSaving() const { return m_saving; }
    // Starts a copy; nothing while one runs.
    void start();

signals:
    void finished(const QString &written);

private:
    QCoro::Task<void> run(CopyRequest request);
    void setSaving(bool saving);

    QWidget *m_view;
    DownloadSetup m_setup;
    bool m_saving = false;
};

} // namespace ViewerSupport

// A glyph of the icon font in a square a fifth larger than it, in a colour
// read on every paint; clicks go through it to what lies under it.
class ViewerGlyph : public GlyphView
{
public:
    ViewerGlyph(char32_t glyph, qreal px, std::function<QColor()> color, QWidget *parent = nullptr);
};

// The page's background, for a full page's body and for what covers a web
// view until it has painted.
class ViewerBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A compact text button with a small glyph before its label; inert without
// an action.
class ViewerActionButton : public KitButtonBase
{
    Q_OBJECT
public:
    ViewerActionButton(
        char32_t glyph, const QString &label, std::function<void()> action = {}, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    void setColor(std::function<QColor()> color);
    void setGlyph(char32_t glyph);
    bool isEnabledAction() const { return isActionable(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    char32_t m_glyph;
    QString m_label;
    std::function<QColor()> m_color;
};

// A large glyph over a centred sentence, optionally with one text action:
// the empty and failed states of the views.
class ViewerMessage : public QWidget
{
public:
    ViewerMessage(char32_t glyph, const QString &text, std::function<QColor()> color, QWidget *parent = nullptr);

    QString text() const;
    // Adds the action under the sentence.
    ViewerActionButton *addAction(char32_t glyph, const QString &label, std::function<void()> action);

private:
    QLabel *m_text;
};
