#include "services/storage/preference_store.h"

#include "utils/process_wide.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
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
// on the first change arrives. That request is kept back and let through a
// second later, so the changes of that second go to the disk in one write
// and a page's first frame never waits on one (a cached reply of ten
// thousand tasks is a write of several megabytes, a lock file and two
// syncs); while held, it waits for the release.
class PreferenceStore::WriteHold : public QObject
{
public:
    static constexpr int kWriteDelayMs = 1000;

    bool held = false;
    bool keptBack = false;

    explicit WriteHold()
    {
        m_delay.setSingleShot(true);
        m_delay.setInterval(kWriteDelayMs);
        connect(&m_delay, &QTimer::timeout, this, &WriteHold::letThrough);
    }

    void watch(QObject *settings)
    {
        m_settings = settings;
        m_delay.stop();
        keptBack = false;
    }

    // Writes what was kept back a second from now.
    void writeSoon()
    {
        if (keptBack && !held && !m_delay.isActive())
            m_delay.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QObject::eventFilter(watched, event);
        if (std::exchange(m_due, false))
            return false;
        keptBack = true;
        writeSoon();
        return true;
    }

private:
    void letThrough()
    {
        if (held || !m_settings || !std::exchange(keptBack, false))
            return;
        m_due = true;
        QCoreApplication::postEvent(m_settings, new QEvent(QEvent::UpdateRequest));
    }

    QPointer<QObject> m_settings;
    QTimer m_delay;
    bool m_due = false;
};

PreferenceStore &PreferenceStore::instance()
{
    static PreferenceStore store;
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
    delete m_settings;
}

QSettings &PreferenceStore::settings() const
{
    if (!m_settings) {
        const QString path = m_path.isEmpty() ? defaultPath() : m_path;
        m_settings = new QSettings(path, QSettings::IniFormat);
        m_settings->installEventFilter(m_hold.get());
        m_hold->watch(m_settings);
    }
    return *m_settings;
}

void PreferenceStore::holdWrites()
{
    m_hold->held = true;
}

void PreferenceStore::releaseWrites()
{
    m_hold->held = false;
    m_hold->writeSoon();
}

void PreferenceStore::setFileForTesting(const QString &path)
{
    if (m_settings)
        m_settings->sync();
    delete m_settings;
    m_settings = nullptr;
    m_hold->watch(nullptr);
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

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const std::optional<QString> text = getString(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void PreferenceStore::setInt(const QString &key, qint64 value)
{
    setString(key, QString::number(value));
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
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
    const std::optional<QString> text = getString(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void PreferenceStore::setDouble(const QString &key, double value)
{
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
