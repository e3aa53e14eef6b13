#pragma once

#include <QWidget>

class ElegantLabel;
class PageTopBar;

// What the studio shows when its document cannot be opened: the bar with a
// back button and, centred below, the glyph and the reason.
class StudioMissingArtifactPage : public QWidget
{
    Q_OBJECT

public:
    // The file glyph of the icon font that the studio passes.
    static constexpr char32_t kFileGlyph = 0xE0CC;

    StudioMissingArtifactPage(const QString &title, char32_t icon, const QString &message, QWidget *parent = nullptr);

    PageTopBar *topBar() const { return m_bar; }
    ElegantLabel *messageLabel() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PageTopBar *m_bar = nullptr;
    ElegantLabel *m_message = nullptr;
};
