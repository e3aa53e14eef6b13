#pragma once

#include <QObject>

enum class ArtifactViewMode { Preview, Edit };

// How the panel shows a markdown document; one per panel. Setting the mode it
// already has tells nobody.
class ArtifactViewModeController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    ArtifactViewMode mode() const { return m_mode; }
    void setMode(ArtifactViewMode mode)
    {
        if (mode == m_mode)
            return;
        m_mode = mode;
        emit modeChanged(mode);
    }

signals:
    void modeChanged(ArtifactViewMode mode);

private:
    ArtifactViewMode m_mode = ArtifactViewMode::Preview;
};
