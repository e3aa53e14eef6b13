#pragma once

#include "models/vertical_onboarding/vertical_onboarding_state.h"

#include <QList>
#include <QString>
#include <QtGui/qrgb.h>
#include <memory>
#include <optional>

// The constant decision tree of the vertical onboarding: a line of work,
// then its choice questions. Icons are glyph names and colours plain
// values; the interface resolves them. Namespaced apart from the step
// records of the first onboarding, which share the word "step".
namespace vertical {

struct Step;

struct Option
{
    QString id;
    QString label;
    QString description;
    QString icon;
    QRgb color = 0;
    std::shared_ptr<const Step> next; // a follow-up question, if any
};

struct Step
{
    StepType type = StepType::choice;
    QString id;
    QString title;
    std::optional<QString> subtitle;
    QList<Option> options;

    const Option *option(const QString &optionId) const;
};

struct Vertical
{
    QString id;
    QString label;
    QString description;
    QString icon;
    QRgb color = 0;
    Step firstStep;
};

struct Config
{
    QList<Vertical> verticals;
    const Vertical *find(const QString &verticalId) const;
};

// The shipped configuration: political, poultry, freestyle.
const Config &config();

} // namespace vertical

// The vertical prototype's question, named apart from the first
// onboarding's step record.
using VerticalStep = vertical::Step;
