#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class CircularLoader;
class EmbeddedWebView;
class KitButtonBase;

struct LiveCameraTileOptions
{
    QString embedUrl;
    QString title;
    QColor accentColor = QColor::fromRgba(0xFFD97548);
    qreal aspectRatio = 16.0 / 9.0;
    bool expanded = false;
    // None disables the expand control.
    std::function<void()> onToggleExpanded;
    // Only open and copy in the caption: no reload (nor one on the app's
    // return to the foreground) and no expand, so a failed feed stays failed.
    bool fixedFeed = false;
};

// A live camera feed published as a web page, in a 16:9 tile with a caption
// bar: reload, expand or collapse, open in the browser, copy the address.
// The page runs in the locked-down embedded view, created only while the
// tile is shown and replaced on every reload; every return of the app to
// the foreground reloads it.
class LiveCameraTile : public QWidget
{
    Q_OBJECT
public:
    explicit LiveCameraTile(LiveCameraTileOptions options, QWidget *parent = nullptr);
    ~LiveCameraTile() override;

    bool isLoading() const { return m_loading; }
    bool isFailed() const { return m_failed; }
    int reloadCount() const { return m_reloadCount; }
    // "camera-" + address + "-" + reload count: a new one per reload.
    QString viewKey() const;
    EmbeddedWebView *view() const { return m_view.get(); }
    KitButtonBase *control(const QString &label) const;
    KitButtonBase *reloadButton() const { return m_reloadNotice; }

    void reload();
    void setExpanded(bool expanded);
    // The caption's text and the tint behind the feed, changed in place so
    // the feed keeps playing.
    void setTitle(const QString &title);
    void setAccentColor(const QColor &color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createView();
    void openExternal();
    void copyUrl();
    void refresh();
    void place();

    LiveCameraTileOptions m_options;
    bool m_loading = true;
    bool m_failed = false;
    int m_reloadCount = 0;
    bool m_started = false;
    std::unique_ptr<EmbeddedWebView> m_view;
    CircularLoader *m_spinner = nullptr;
    QWidget *m_notice = nullptr;
    KitButtonBase *m_reloadNotice = nullptr;
    QWidget *m_bar = nullptr;
    QList<KitButtonBase *> m_controls;
};
