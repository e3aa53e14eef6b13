#include "services/storage/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
// QSettings treats "/" as a group separator and "\" as an escape; keep every
// key a single entry.
QString escapeKey(const QString &key)
{
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        if (c == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (c == QLatin1Char('/'))
            out += QStringLiteral("%2F");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString unescapeKey(QString key)
{
    key.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    key.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    key.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return key;
}
} // namespace

PreferenceStore &PreferenceStore::instance()
{
    static PreferenceStore store;
    return store;
}

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore()
{
    delete m_settings;
}

QSettings &PreferenceStore::settings() const
{
    if (!m_settings) {
        QString path = m_path;
        if (path.isEmpty()) {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            QDir().mkpath(dir);
            path = QDir(dir).filePath(QStringLiteral("preferences.ini"));
        }
        m_settings = new QSettings(path, QSettings::IniFormat);
    }
    return *m_settings;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const QVariant v = settings().value(escapeKey(key));
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void PreferenceStore::setString(const QString &key, const QString &value)
{
    settings().setValue(escapeKey(key), value);
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const QVariant v = settings().value(escapeKey(key));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return n;
}

void PreferenceStore::setInt(const QString &key, qint64 value)
{
    settings().setValue(escapeKey(key), value);
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const QVariant v = settings().value(escapeKey(key));
    if (!v.isValid())
        return std::nullopt;
    const QString text = v.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

void PreferenceStore::setBool(const QString &key, bool value)
{
    settings().setValue(escapeKey(key), value);
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const QVariant v = settings().value(escapeKey(key));
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return d;
}

void PreferenceStore::setDouble(const QString &key, double value)
{
    settings().setValue(escapeKey(key), value);
}

bool PreferenceStore::contains(const QString &key) const
{
    return settings().contains(escapeKey(key));
}

void PreferenceStore::remove(const QString &key)
{
    settings().remove(escapeKey(key));
}

QStringList PreferenceStore::keys() const
{
    QStringList result;
    for (const QString &k : settings().allKeys())
        result.append(unescapeKey(k));
    return result;
}

void PreferenceStore::clear()
{
    settings().clear();
}

void PreferenceStore::sync()
{
    settings().sync();
}

void PreferenceStore::setFileForTesting(const QString &path)
{
    delete m_settings;
    m_settings = nullptr;
    m_path = path;
}
