#pragma once

#include "platform/ui/embedded_web_view.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

class QStackedLayout;
class ViewerMessage;

// A presentation in the side panel: the deck's page in its presenter mode,
// its splash and editing chrome hidden, stepped through with the arrow keys
// or a click on the left or right third. The page's slide counter says
// whether there is a slide before or after. A signed link that ran out
// (401, 403, 410) reads as expired and offers no retry; any other failure
// of the page offers one, with a fresh web view.
class DeckArtifactView : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Shown, Failed, Expired };

    explicit DeckArtifactView(QString url, QWidget *parent = nullptr);
    ~DeckArtifactView() override;

    // The deck's address in presenter mode: unchanged when it has any "#".
    static QString presentUrl(const QString &url);
    // A service path resolved against the API host; web addresses as given.
    static QUrl pageUrl(const QString &url);
    // The script that steps the page and answers its counter ("3/12" or null).
    static QString navigateScript(bool forward);
    static QString counterScript();
    // "12/30" -> 12 and 30; a number too large for an int stays absent.
    struct Counter
    {
        std::optional<int> current;
        std::optional<int> total;
    };
    static std::optional<Counter> parseCounter(const QVariant &value);

    State state() const { return m_state; }
    std::optional<int> currentSlide() const { return m_counter.current; }
    std::optional<int> totalSlides() const { return m_counter.total; }
    bool canGoBack() const;
    bool canGoForward() const;
    // "deck-" + url + "-" + the reload count: a retry always builds afresh.
    QString viewKey() const;
    int reloadGeneration() const { return m_generation; }
    EmbeddedWebView *webView() const { return m_view.get(); }
    QString messageText() const;

    void navigate(bool forward);
    void retry();

signals:
    void stateChanged(DeckArtifactView::State state);
    void counterChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createView();
    void dropView();
    void setState(State state);
    void showMessage(const QString &text, bool withRetry);
    void applyCounter(const QVariant &value);
    void refreshCounter();
    void watchPointer(QObject *object);
    int zoneAt(const QPoint &inView) const; // -1 back, 1 forward, 0 neither

    QString m_url;
    State m_state = State::Loading;
    int m_generation = 0;
    Counter m_counter;
    std::unique_ptr<EmbeddedWebView> m_view;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QPointer<ViewerMessage> m_message;
    QWidget *m_overlay = nullptr;
    int m_hoverZone = 0;
    friend class DeckNavOverlay;
};
