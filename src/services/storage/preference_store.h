#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;

// Small keyed values that outlive the process (QSettings, INI in the app
// data folder). Keys are stored verbatim: characters QSettings gives meaning
// to ("/" and "\") are escaped, so "scope.<id>.x" with any id stays one key.
class PreferenceStore
{
public:
    static PreferenceStore &instance();

    std::optional<QString> getString(const QString &key) const;
    void setString(const QString &key, const QString &value);
    std::optional<qint64> getInt(const QString &key) const;
    void setInt(const QString &key, qint64 value);
    std::optional<bool> getBool(const QString &key) const;
    void setBool(const QString &key, bool value);
    std::optional<double> getDouble(const QString &key) const;
    void setDouble(const QString &key, double value);

    bool contains(const QString &key) const;
    void remove(const QString &key);
    QStringList keys() const;
    void clear();
    void sync();

    // Keeps the file as it is until releaseWrites(), the changes made
    // meanwhile staying in memory, where every reader of this store sees
    // them at once. A change is otherwise written on the next event-loop
    // turn, and a write is a lock file and two syncs to the disk: on a busy
    // disk a start-up that changed one value waited hundreds of milliseconds
    // on them before its first frame. Once released, the changes held are
    // written on the next turn; a store that goes first writes them then.
    void holdWrites();
    void releaseWrites();

    // Tests point the store at a file of their own.
    void setFileForTesting(const QString &path);

private:
    class WriteHold;

    PreferenceStore();
    ~PreferenceStore();
    QSettings &settings() const;

    mutable QSettings *m_settings = nullptr;
    std::unique_ptr<WriteHold> m_hold;
    QString m_path;
};
