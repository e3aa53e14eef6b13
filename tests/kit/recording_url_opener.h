#pragma once

#include "services/external_url_opener.h"

#include <QList>

// Stands in for the system opener and remembers what reached it.
class RecordingUrlOpener : public ExternalUrlOpener
{
public:
    RecordingUrlOpener() { ExternalUrlOpener::install(this); }
    ~RecordingUrlOpener() override { ExternalUrlOpener::install(nullptr); }
    QList<QUrl> opened;

protected:
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};
