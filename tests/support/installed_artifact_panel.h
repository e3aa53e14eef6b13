#pragma once

#include "services/documents/artifact_panel_controller.h"

// The app-wide side panel, installed for the length of one test.
class InstalledArtifactPanel : public ArtifactPanelController
{
public:
    InstalledArtifactPanel() { install(this); }
    ~InstalledArtifactPanel() override { install(nullptr); }
};
