#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;

// The main pane's zoom factor (0.6 to 2.0), remembered under
// "desktop_zoom_v1", and its keyboard shortcuts. The shortcuts are an
// application-wide event filter that sees every key press before the focus
// widget does, so they work inside text fields too; nothing else may bind
// the same keys.
class ZoomProvider : public QObject
{
    Q_OBJECT
public:
    static inline const QString preferenceKey = QStringLiteral("desktop_zoom_v1");
    static constexpr double minZoom = 0.6;
    static constexpr double maxZoom = 2.0;

    explicit ZoomProvider(QObject *parent = nullptr);
    ~ZoomProvider() override;

    double zoom() const { return m_zoom; }
    void zoomIn();
    void zoomOut();
    void reset();
    // Removes the key handler; the provider keeps its value.
    void dispose();

    // What a key press means to the zoom, without acting on it.
    enum class KeyAction { None, In, Out, Reset };
    static KeyAction actionFor(const QKeyEvent &event);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setValue(double value);

    double m_zoom = 1.0;
    bool m_filterInstalled = false;
};
