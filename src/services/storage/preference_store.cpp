/*
 * Keeps preferences as text in one INI file, behind a QSettings that is opened on first use. The
 * typed getters and setters all pass through getString and setString, which escape the key.
 * Changes are readable at once but reach the file later, and holdWrites delays that step until
 * releaseWrites.
 */
#include "services/storage/preference_store.h"

#include "utils/process_wide.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace {
// QSettings turns "/" and "\" into group separators; escape them (and the
// escape character itself) so every key comes back exactly as written.
QString escapeKey(const QString &key)
{
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        // Escaping the escape character keeps keys distinct: "a/b" becomes "a%2Fb", while a key
        // that is literally "a%2Fb" becomes "a%252Fb".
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

QString unescapeKey(const QString &key)
{
    if (!key.contains(QLatin1Char('%')))
        return key;
    return QUrl::fromPercentEncoding(key.toUtf8());
}

QString defaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/preferences.ini");
}
} // namespace

// QSettings writes its changes when the update request it posts to itself
// on the first change arrives; while held, that request is kept back, and
// the release posts it again.
class PreferenceStore::WriteHold : public QObject
{
public:
    bool held = false;
    // One flag is enough for any number of changes, because a single update request writes them
    // all.
    bool keptBack = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true stops the event from reaching QSettings; other events pass.
        if (held && event->type() == QEvent::UpdateRequest) {
            keptBack = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

PreferenceStore &PreferenceStore::instance()
{
    static PreferenceStore store;
    // The hold is lifted before the file is dropped, so the next use starts unheld on the default
    // file.
    static const ProcessWide::Registrar reset("PreferenceStore", [] {
        store.releaseWrites();
        store.setFileForTesting({});
    });
    return store;
}

PreferenceStore::PreferenceStore()
    : m_hold(std::make_unique<WriteHold>())
{ }

PreferenceStore::~PreferenceStore()
{
    // Deleting QSettings writes unsaved changes, even during a hold. It happens in the body, while
    // the filter in m_hold still exists.
    delete m_settings;
}

QSettings &PreferenceStore::settings() const
{
    if (!m_settings) {
        const QString path = m_path.isEmpty() ? defaultPath() : m_path;
        m_settings = new QSettings(path, QSettings::IniFormat);
        // Installed before any value can be set, so the first update request already meets the
        // filter.
        m_settings->installEventFilter(m_hold.get());
    }
    return *m_settings;
}

// Holds back only the posted request: an explicit sync() still writes at once.
void PreferenceStore::holdWrites()
{
    m_hold->held = true;
}

void PreferenceStore::releaseWrites()
{
    m_hold->held = false;
    // QSettings does not post again while its first request is outstanding, so without this repost
    // the kept changes would wait for a sync or the destructor. The event queue owns the new
    // event.
    if (std::exchange(m_hold->keptBack, false) && m_settings)
        QCoreApplication::postEvent(m_settings, new QEvent(QEvent::UpdateRequest));
}

void PreferenceStore::setFileForTesting(const QString &path)
{
    // The old file gets its pending changes before it is closed. Clearing keptBack keeps a later
    // release from posting a request that belonged to it; held itself stays as it was.
    if (m_settings)
        m_settings->sync();
    delete m_settings;
    m_settings = nullptr;
    m_hold->keptBack = false;
    m_path = path;
}

// Every value is kept as text, so what a reader gets does not depend on how
// the INI backend round-trips QVariant types.
std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const QVariant value = settings().value(escapeKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void PreferenceStore::setString(const QString &key, const QString &value)
{
    settings().setValue(escapeKey(key), value);
}

namespace {
// A stored text read as a number by `parse`; none when absent or unreadable.
template<typename T, typename Parse> std::optional<T> storedNumber(const std::optional<QString> &text, Parse parse)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const T value = parse(*text, &ok);
    // The whole text must parse: "12" gives 12, but "12abc" and "" give none, not 0.
    return ok ? std::optional<T>(value) : std::nullopt;
}
} // namespace

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    return storedNumber<qint64>(getString(key), [](const QString &text, bool *ok) { return text.toLongLong(ok); });
}

void PreferenceStore::setInt(const QString &key, qint64 value)
{
    setString(key, QString::number(value));
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    // Only these exact words count, so "1" or "True" reads as none.
    const std::optional<QString> text = getString(key);
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

void PreferenceStore::setBool(const QString &key, bool value)
{
    setString(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    return storedNumber<double>(getString(key), [](const QString &text, bool *ok) { return text.toDouble(ok); });
}

void PreferenceStore::setDouble(const QString &key, double value)
{
    // 17 significant digits bring every finite double back unchanged; 0.1 is stored as
    // 0.10000000000000001.
    setString(key, QString::number(value, 'g', 17));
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
    const QStringList stored = settings().allKeys();
    result.reserve(stored.size());
    // Undoes escapeKey, so callers get the keys as they passed them to the setters.
    for (const QString &key : stored)
        result.append(unescapeKey(key));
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
