#pragma once

#include <QUrl>

// The one way the client hands a link to the system (browser, mail client).
// Only http, https and mailto leave the app: text from the assistant can
// hold file:, javascript: or a custom handler's scheme, and those are
// refused with a log line. The window installs the system opener; tests
// install a recording one; with none installed nothing opens.
class ExternalUrlOpener
{
public:
    virtual ~ExternalUrlOpener() = default;

    static bool isAllowed(const QUrl &url);

    // Opens an allowed URL through the installed opener; false when it was
    // refused, no opener is installed, or the system could not open it.
    static bool open(const QUrl &url);

    static ExternalUrlOpener *current();
    static void install(ExternalUrlOpener *opener);

protected:
    // Called for allowed URLs only.
    virtual bool openAllowed(const QUrl &url) = 0;
};
