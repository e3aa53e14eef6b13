#pragma once

#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"

// The app-wide side panel, installed for the length of one test, on the
// client the test's stand-in service answers.
class InstalledArtifactPanel : public ArtifactPanelController
{
public:
    InstalledArtifactPanel()
        : ArtifactPanelController(DioClient::instance())
    {
        install(this);
    }
    ~InstalledArtifactPanel() override { install(nullptr); }
};
