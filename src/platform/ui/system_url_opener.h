#pragma once

#include "services/external_url_opener.h"

// Hands allowed links to the desktop's browser or mail client.
class SystemUrlOpener : public ExternalUrlOpener
{
protected:
    bool openAllowed(const QUrl &url) override;
};
