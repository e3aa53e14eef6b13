/*
 * Keeps the onboarding state as one JSON text under a single preference key, which the methods
 * read, overwrite or remove through the store given at construction. Loading falls back to a
 * default state when the text is missing, unparsable or of the wrong shape, so a caller cannot
 * tell these cases apart from a first run.
 */
#include "services/onboarding/vertical_onboarding_service.h"

#include "services/storage/preference_store.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <nlohmann/json.hpp>

const QString VerticalOnboardingService::kStateKey = QStringLiteral("vertical_onboarding_state");

VerticalOnboardingService::VerticalOnboardingService()
    : m_store(PreferenceStore::instance())
{ }

VerticalOnboardingService::VerticalOnboardingService(PreferenceStore &store)
    : m_store(store)
{ }

QCoro::Task<VerticalOnboardingState> VerticalOnboardingService::loadState()
{
    const std::optional<QString> text = m_store.getString(kStateKey);
    if (!text)
        co_return VerticalOnboardingState {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // Valid JSON that is not an object, such as [], also counts as no state.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return VerticalOnboardingState {};
    try {
        co_return VerticalOnboardingState::fromJson(document.object());
    } catch (const JsonShapeError &shape) {
        // A damaged preference must not stop the onboarding from starting over.
        qDebug().noquote() << QStringLiteral("[VerticalOnboardingService] stored state ignored: %1")
                                  .arg(QString::fromUtf8(shape.what()));
        co_return VerticalOnboardingState {};
    }
}

QCoro::Task<void> VerticalOnboardingService::saveState(VerticalOnboardingState state)
{
    m_store.setString(kStateKey, QString::fromUtf8(ordered_json::writeOrderedJson(state.toJson())));
    co_return;
}

QCoro::Task<void> VerticalOnboardingService::resetState()
{
    // With the key gone, the next loadState() takes its missing-text path and returns the default
    // state.
    m_store.remove(kStateKey);
    co_return;
}
