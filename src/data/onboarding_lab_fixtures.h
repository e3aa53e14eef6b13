#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Example data the simulated onboarding backend is seeded from. A builder
// makes a new record at every call, with its dates counted from the
// moment it is built.
using OnboardingLabFixtureBuilder = std::function<QJsonObject()>;

// The clock the fixtures and the simulated backend read, so tests can fix
// the day. An empty function restores the system clock.
namespace OnboardingLabClock {
QDateTime nowUtc();
void setNow(std::function<QDateTime()> now);
} // namespace OnboardingLabClock

// Now in UTC plus whole days, as ISO-8601 text ending in "Z".
QString isoDateDaysFromNow(int days);

QJsonObject founderFixture();
QJsonObject politicianFixture();
QJsonObject restaurantOwnerFixture();

// The hand-written fixtures by profession type, in table order.
const QList<QPair<QString, OnboardingLabFixtureBuilder>> &onboardingLabFixtureBuilders();
bool hasHandWrittenFixture(const QString &professionType);

// The generic seed for any persona without a hand-written one.
QJsonObject genericFixtureFor(const QString &professionType);
// The hand-written seed when there is one, else the generic one.
QJsonObject fixtureFor(const QString &professionType);
