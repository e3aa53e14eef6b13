#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

class ForceUpdateGate;
class PageHost;
class WindowCaptionOverlay;

// The frameless main window: the root page host filling it and our own
// caption above everything.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    PageHost *rootHost() const { return m_root; }
    WindowCaptionOverlay *caption() const { return m_caption; }
    ForceUpdateGate *updateGate() const { return m_gate; }

    // Asks every page with unsaved edits first, then closes. Completes with
    // false when one of them kept the window open; onClosing runs just
    // before the window closes.
    QCoro::Task<bool> closeAfterAsking(std::function<void()> onClosing = {});
    bool isAskingToClose() const { return m_askingToClose; }
    // Whether the window has painted once (firstFrameShown may still be on
    // its way).
    bool hasPainted() const { return m_firstFrame; }
    // Whether a page was in the window when it first painted: a window
    // shown before its first page paints an empty frame.
    bool firstFrameHeldAPage() const { return m_firstFrameHeldAPage; }

signals:
    void firstFrameShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // A close the user asked for (caption button, system menu, Alt+F4,
    // Ctrl+Q) goes through the same questions as leaving a page.
    void closeEvent(QCloseEvent *event) override;

private:
    PageHost *m_root = nullptr;
    bool m_closeAgreed = false;
    bool m_askingToClose = false;
    ForceUpdateGate *m_gate = nullptr;
    WindowCaptionOverlay *m_caption = nullptr;
    bool m_firstFrame = false;
    bool m_firstFrameHeldAPage = false;
};
