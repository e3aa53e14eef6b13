#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class ArtifactPanel;
class ArtifactPanelController;
class ArtifactPanelDragHandle;
class FloatingComposerSession;
class QVariantAnimation;

// The shell's place for the one document side panel, right of the main
// pane and outside every page, so a document stays open across routes. It
// follows the app-wide controller: while the controller shows a document
// (or its open, or its failure) the slot holds the drag strip and the panel
// at the panel width, sliding open and shut; otherwise it takes no room and
// the panel is let go.
//
// In a compact window the page and the panel cannot share the row: the
// panel then covers the whole pane, without a strip.
class ArtifactPanelSlot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 430;
    // What the window keeps for the rail and the middle column.
    static constexpr int kReservedWidth = 296;
    static constexpr double kDefaultShare = 0.45;
    static constexpr double kMaxShare = 0.75;
    static constexpr int kSlideMs = 200;

    // The widest the panel may be in a window this wide.
    static double maxWidth(int windowWidth);
    // The panel width for a stored width (none: a share of the room).
    static int panelWidth(std::optional<int> stored, int windowWidth);
    // A drag of `delta` (positive to the right) from `current`: dragging
    // left widens, within the bounds.
    static double draggedWidth(double current, double delta, int windowWidth);

    explicit ArtifactPanelSlot(ArtifactPanelController *controller, QWidget *parent = nullptr);
    ~ArtifactPanelSlot() override;

    // Convert and Publish send into this composer's chat.
    void setComposerSession(FloatingComposerSession *composer);
    void setWindowWidth(int width);
    void setCompact(bool compact);
    // The bare frames (onboarding, switching teams) show no panel.
    void setSuppressed(bool suppressed);

    ArtifactPanelController *controller() const;
    // Null until the controller first shows something, and again after the
    // slot shut.
    ArtifactPanel *panel() const;
    ArtifactPanelDragHandle *handle() const { return m_handle; }
    bool isOpen() const { return m_open; }
    bool isCompact() const { return m_compact; }
    bool isDragging() const { return m_dragging; }
    // The panel covers the page: compact and open.
    bool coversPage() const { return m_open && m_compact; }
    // The panel's width now (the whole slot when compact).
    int currentPanelWidth() const;

signals:
    void coversPageChanged(bool covers);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void slideTo(int width);
    void placeChildren();
    void letGoOfPanel();

    QPointer<ArtifactPanelController> m_controller;
    QPointer<FloatingComposerSession> m_composer;
    ArtifactPanelDragHandle *m_handle = nullptr;
    QPointer<ArtifactPanel> m_panel;
    QVariantAnimation *m_slide = nullptr;
    int m_windowWidth = 0;
    bool m_compact = false;
    bool m_suppressed = false;
    bool m_open = false;
    bool m_dragging = false;
    bool m_covers = false;
    // The width under the pointer, kept unrounded while a drag runs.
    double m_dragWidth = 0;
};
