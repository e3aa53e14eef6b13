#pragma once

#include "models/media_asset.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class KitButtonBase;
class ModalOverlay;

// The full-window black pager over a list of images and videos: "i / n",
// Close, and for images Share and Save to photos (one action at a time).
// Videos show their still and open outside the client (http and https only).
class MediaViewer : public QWidget
{
    Q_OBJECT
public:
    enum class Action { None, Save, Share };

    MediaViewer(QList<MediaAsset> assets, int initialIndex, QWidget *parent = nullptr);

    // Opens over the window; nothing (and a log line) for an empty list.
    static ModalOverlay *open(QWidget *context, QList<MediaAsset> assets, int initialIndex);

    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);
    QString title() const;
    QString pageKey() const;
    Action runningAction() const { return m_action; }
    // Absent on video pages.
    KitButtonBase *shareButton() const;
    KitButtonBase *saveButton() const;
    QWidget *page() const { return m_page; }

    void saveCurrent();
    void shareCurrent();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<void> save(QPointer<MediaViewer> self, MediaAsset asset);
    static QCoro::Task<void> share(QPointer<MediaViewer> self, MediaAsset asset);
    void setAction(Action action);
    void rebuildPage();
    void refreshBar();

    QList<MediaAsset> m_assets;
    int m_index = 0;
    Action m_action = Action::None;
    QWidget *m_bar = nullptr;
    QWidget *m_titleLabel = nullptr;
    KitButtonBase *m_close = nullptr;
    KitButtonBase *m_share = nullptr;
    KitButtonBase *m_save = nullptr;
    QWidget *m_page = nullptr;
};
