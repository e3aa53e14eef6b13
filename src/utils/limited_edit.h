#pragma once

#include <QString>
#include <optional>

// What an edit from `before` to `after` may keep under the limit: the run the
// edit inserted is cut from its end until the whole fits, so typing at the
// limit is refused and a paste keeps what fits. Nothing when `after` fits.
struct LimitedEdit
{
    QString text;
    // Where the kept part of the inserted run ends: the cursor goes there.
    int cursor = 0;
    // The cut-off part of the inserted run, as positions in `after`.
    int cutFrom = 0;
    int cutTo = 0;
};
std::optional<LimitedEdit> limitEdit(const QString &before, const QString &after, int max);
