#pragma once

#include <QString>

// The edition's brand word and what follows from it. Set once by the entry
// point before the common start-up; later calls to initialize() change nothing.
class BrandConfig
{
public:
    static void initialize(const QString &brand);

    static QString brand();
    static bool isInitialized();
    static QString appName();
    static QString assetPath();
    static QString asset(const QString &name);
    static QString callbackUrlScheme();
    static QString displayNameFor(const QString &brand);
    static QString storeLink(const QString &brand);
    static QString supportWhatsAppNumber();

    // Tests run several brands in one process.
    static void resetForTesting();
};
