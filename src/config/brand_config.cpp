#include "config/brand_config.h"

#include "utils/process_wide.h"

#include <QDebug>

namespace {
struct BrandState
{
    QString brand = QStringLiteral("velmorin");
    bool initialized = false;
};

BrandState &state()
{
    static BrandState s;
    static const ProcessWide::Registrar reset("BrandConfig", [] { s = BrandState {}; });
    return s;
}

// The editions' listing pages in the Android app store, and the support line.
const char kProductStoreLink[] = "https://play.google.com/store/apps/details?id=app.velmorin.client";
const char kSecondEditionStoreLink[] = "https://play.google.com/store/apps/details?id=app.dunmir.tavo";
const char kSupportWhatsAppNumber[] = "4915510955555";
} // namespace

void BrandConfig::initialize(const QString &brand)
{
    BrandState &s = state();
    if (s.initialized) {
        qDebug().noquote() << "[BrandConfig] Already initialized with brand:" << s.brand;
        return;
    }
    s.brand = brand.toLower();
    s.initialized = true;
    qDebug().noquote() << "[BrandConfig] Initialized with brand:" << s.brand;
}

QString BrandConfig::brand()
{
    return state().brand;
}

bool BrandConfig::isInitialized()
{
    return state().initialized;
}

QString BrandConfig::appName()
{
    return brand() == QLatin1String("dunmir") ? QStringLiteral("Dunmir Tavo") : QStringLiteral("Velmorin");
}

QString BrandConfig::assetPath()
{
    return QStringLiteral("assets/") + brand();
}

QString BrandConfig::asset(const QString &name)
{
    return assetPath() + QLatin1Char('/') + name;
}

QString BrandConfig::callbackUrlScheme()
{
    return brand() + QStringLiteral("-auth");
}

QString BrandConfig::displayNameFor(const QString &brand)
{
    return brand.toLower() == QLatin1String("velmorin") ? QStringLiteral("Velmorin") : QStringLiteral("Dunmir Tavo");
}

QString BrandConfig::storeLink(const QString &brand)
{
    return QString::fromUtf8(brand.toLower() == QLatin1String("dunmir") ? kSecondEditionStoreLink : kProductStoreLink);
}

QString BrandConfig::supportWhatsAppNumber()
{
    return QString::fromUtf8(kSupportWhatsAppNumber);
}

void BrandConfig::resetForTesting()
{
    state() = BrandState {};
}
