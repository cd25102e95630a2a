/*
 * Holds the settings in memory and mirrors them to the configs table. The constructor registers
 * the instance, prepares the one write statement and overlays the built-in defaults with the
 * stored rows, which Load hands to Assign one at a time. Later changes go the other way: a setter
 * updates its field, then Save replaces the row. The default database connection must be open
 * before construction.
 */
#include "Config.h"

#include <QVariant>

#include <algorithm>

namespace {
Config *g_config = nullptr;

// A value that does not parse as a decimal integer reads as 0.
int ParseInt(const QByteArray &text)
{
    // Surrounding spaces are dropped, but the rest must be a whole number: " 7 " gives 7, while
    // "1.5" or an empty value gives 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}
}

Config::Config()
    : m_adevice(QLatin1String(kDefaultDevice))
    , m_asample(QLatin1String(kAutoSample))
{
    g_config = this;
    m_save.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
    Load();
}

Config::~Config()
{
    if (g_config == this)
        g_config = nullptr;
}

Config &Config::Get()
{
    Q_ASSERT(g_config);
    return *g_config;
}

void Config::Load()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT * FROM configs")))
        return;
    while (query.next())
        Assign(query.value(QStringLiteral("key")).toString(), query.value(QStringLiteral("val")).toByteArray());
}

void Config::Assign(const QString &key, const QByteArray &value)
{
    struct Flag { const char *key; std::atomic<bool> Config::*field; };
    struct Number { const char *key; std::atomic<int> Config::*field; };
    static const Flag flags[] = {
        {"vgpu", &Config::vgpu}, {"vlow", &Config::vlow}, {"ppause", &Config::ppause},
        {"pcont", &Config::pcont}, {"pratea", &Config::pratea},
    };
    static const Number numbers[] = {
        {"prate", &Config::prate}, {"pgain", &Config::pgain}, {"vquality", &Config::vquality},
        {"pcache", &Config::pcache}, {"dlfrom", &Config::dlfrom}, {"dltill", &Config::dltill},
        {"arate", &Config::arate}, {"amono", &Config::amono}, {"aamp", &Config::aamp},
    };

    // A flag needs no further check, so a match returns; a matching number only breaks out,
    // because vquality and pcache still pass through the clamps below.
    for (const Flag &f : flags) {
        if (key == QLatin1String(f.key)) {
            (this->*f.field).store(ParseInt(value) != 0);
            return;
        }
    }
    for (const Number &n : numbers) {
        if (key == QLatin1String(n.key)) {
            (this->*n.field).store(ParseInt(value));
            break;
        }
    }
    // A stored number may lie outside its range: a vquality of 0 becomes 1, and a pcache of 500
    // becomes 100.
    if (key == QLatin1String("vquality"))
        vquality.store(std::clamp(vquality.load(), 1, 3));
    else if (key == QLatin1String("pcache"))
        pcache.store(std::clamp(pcache.load(), 1, 100));
    else if (key == QLatin1String("adevice"))
        m_adevice = QString::fromUtf8(value);
    else if (key == QLatin1String("asample"))
        m_asample = QString::fromUtf8(value);
    else if (key == QLatin1String("plang"))
        plang = QString::fromUtf8(value);
}

QString Config::AudioDevice() const
{
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_adevice;
}

QString Config::SampleType() const
{
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_asample;
}

void Config::SetAudioDevice(const QString &name)
{
    {
        // The lock ends before Save runs, so a thread reading the name does not wait for the
        // database write.
        std::lock_guard<std::mutex> lock(m_textLock);
        m_adevice = name;
    }
    Save(QStringLiteral("adevice"), name.toUtf8());
}

void Config::SetSampleType(const QString &type)
{
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        m_asample = type;
    }
    Save(QStringLiteral("asample"), type.toUtf8());
}

void Config::SetLanguage(const QString &language)
{
    plang = language;
    Save(QStringLiteral("plang"), language.toUtf8());
}

bool Config::SaveInt(const QString &key, int value)
{
    return Save(key, QByteArray::number(value));
}

bool Config::Save(const QString &key, const QByteArray &value)
{
    // The key column is the table's primary key, so REPLACE overwrites the setting's row instead
    // of adding a second one.
    m_save.bindValue(0, key);
    m_save.bindValue(1, value);
    return m_save.exec();
}
