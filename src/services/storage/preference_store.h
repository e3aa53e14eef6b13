#pragma once

#include <QString>
#include <QStringList>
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

    // Tests point the store at a file of their own.
    void setFileForTesting(const QString &path);

private:
    PreferenceStore();
    ~PreferenceStore();
    QSettings &settings() const;

    mutable QSettings *m_settings = nullptr;
    QString m_path;
};
