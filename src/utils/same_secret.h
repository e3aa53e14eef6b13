#pragma once

#include <QString>

// Compares two secrets without stopping at the first difference, so the time
// taken says nothing about how much of the secret a caller guessed.
bool sameSecret(const QString &a, const QString &b);
