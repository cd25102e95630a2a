#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <mutex>

// The user's settings: defaults overlaid with the rows of the configs table.
// One instance per run, created at start-up after the database is open.
//
// Written on the interface thread only. Number and flag fields are atomics
// because engine threads read them while the interface may change them; the
// two audio texts are read by the engine too and sit behind a lock.
class Config
{
public:
    Config();
    ~Config();
    Config(const Config &) = delete;
    Config &operator=(const Config &) = delete;

    // The instance of this run; valid between construction and destruction.
    static Config &Get();

    std::atomic<bool> vgpu{false};
    std::atomic<bool> vlow{false};
    std::atomic<bool> ppause{false};
    std::atomic<bool> pcont{true};
    std::atomic<bool> pratea{false};
    std::atomic<bool> ltr{false}; // set once at start-up, never stored
    std::atomic<int> prate{5};
    std::atomic<int> pgain{50};
    std::atomic<int> vquality{1};
    std::atomic<int> pcache{2};
    std::atomic<int> dlfrom{-1};
    std::atomic<int> dltill{0};
    std::atomic<int> arate{0};
    std::atomic<int> amono{0};
    std::atomic<int> aamp{0};

    // Interface thread only.
    QString plang;

    // Any thread.
    QString AudioDevice() const;
    QString SampleType() const;
    // Interface thread: set and save.
    void SetAudioDevice(const QString &name);
    void SetSampleType(const QString &type);

    void SetLanguage(const QString &language);
    // Saves the decimal text of value; the caller has already set the field.
    bool SaveInt(const QString &key, int value);
    bool Save(const QString &key, const QByteArray &value);

    static inline const char *const kDefaultDevice = "Default Output Device";
    static inline const char *const kAutoSample = "Auto";

private:
    void Load();
    void Assign(const QString &key, const QByteArray &value);

    mutable std::mutex m_textLock;
    QString m_adevice; // guarded by m_textLock
    QString m_asample; // guarded by m_textLock

    QSqlQuery m_save;
};
