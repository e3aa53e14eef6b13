/*
 * Folds the XOR of each byte pair into one value, which stays zero only when equally long inputs
 * match throughout.
 */
#include "utils/same_secret.h"

#include <QByteArray>

bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}
