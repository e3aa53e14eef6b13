#pragma once

#include "state/active_screen_context.h"
#include "state/floating_composer_session.h"

#include <QPointer>
#include <QString>
#include <functional>

// What the rule, strategy and watch-list pages need beyond the page
// context: the floating composer a page seeds to ask the assistant for a
// new rule or source, the holder the pages tell what they show, and the
// team permission check (true for every name in the own workspace).
struct RulesPageHolders
{
    QPointer<FloatingComposerSession> composer;
    QPointer<ActiveScreenContext> screenContext;
    std::function<bool(const QString &permission)> mayDo;

    bool may(const QString &permission) const { return !mayDo || mayDo(permission); }
};
