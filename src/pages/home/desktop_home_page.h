#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class FloatingComposerSession;
class PageScaffold;

// The wide home: an empty chat start with four prompt tiles that fill the
// floating composer's draft.
class DesktopHomePage : public QWidget
{
    Q_OBJECT
public:
    struct Preset
    {
        QString id;
        QString prompt; // also the label
    };
    static const QList<Preset> &presets();

    explicit DesktopHomePage(QPointer<FloatingComposerSession> composer, QWidget *parent = nullptr);
    ~DesktopHomePage() override;

    // What a tile's tap does.
    void onPromptTap(const Preset &preset);
    QList<QWidget *> tiles() const { return m_tiles; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutTiles();
    void restyle();

    QPointer<FloatingComposerSession> m_composer;
    std::unique_ptr<PageScaffold> m_scaffold;
    class QLabel *m_monogram = nullptr;
    QWidget *m_grid = nullptr;
    QList<QWidget *> m_tiles;
};
