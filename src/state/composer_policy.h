#pragma once

#include <QString>

// Whether the shell shows its floating composer on a location.
enum class FloatingComposerPolicy { Always, Never, InheritFromArea };

// Longest matching prefix wins; an uncovered path gets Never.
FloatingComposerPolicy policyForRoute(const QString &path);
