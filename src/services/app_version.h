#pragma once

#include <QCoroTask>
#include <QString>

// The version and build number of this build, read once at start-up.
class AppVersion
{
public:
    static QCoro::Task<void> initialize();

    static QString version();
    static QString buildNumber();
    // "v" + version + " (" + build + ")", or "" before a successful initialize.
    static QString displayString();

    static void resetForTesting();
};
