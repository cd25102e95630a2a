#pragma once

#include "WPane.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class BButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QThread;
class SDownloads;
class WSlider;

// The settings screen: every control shows one stored setting and stores a
// change at once. It applies two settings itself: the night window, handed
// to the download list, and the language, which asks for a restart.
// Interface thread only.
class SSettings : public WPane
{
    Q_OBJECT

public:
    // Applies the stored night window to downloads.
    explicit SSettings(SDownloads *downloads, QWidget *parent = nullptr);
    ~SSettings() override;

    // Names of the sound outputs the device box offers after its first entry.
    // Called on a thread of its own: listing probes every audio backend and
    // can take seconds. Tests replace it before the screen is first shown.
    using DeviceLister = std::function<QStringList()>;
    void SetDeviceLister(DeviceLister lister) { m_listDevices = std::move(lister); }

    QComboBox *LanguageBox() const { return m_language; }
    QCheckBox *ContinueBox() const { return m_continue; }
    QCheckBox *PauseOnFocusBox() const { return m_pauseOnFocus; }
    QComboBox *FromBox() const { return m_from; }
    QComboBox *TillBox() const { return m_till; }
    QLabel *BufferLabel() const { return m_bufferLabel; }
    WSlider *BufferSlider() const { return m_buffer; }
    QCheckBox *LowComplexityBox() const { return m_low; }
    QCheckBox *GpuBox() const { return m_gpu; }
    QButtonGroup *QualityButtons() const { return m_quality; }
    QComboBox *DeviceBox() const { return m_device; }
    QComboBox *SampleTypeBox() const { return m_sampleType; }
    QComboBox *SampleRateBox() const { return m_sampleRate; }
    QCheckBox *MonoBox() const { return m_mono; }
    QCheckBox *AmplifyBox() const { return m_amplify; }
    QPushButton *ResetButton() const { return m_reset; }
    BButton *HelpButton() const { return m_help; }
    // Whether a device listing is running now.
    bool ListingDevices() const { return !m_listing.isNull(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitGeneral(QFormLayout *form);
    void InitNightDownload(QFormLayout *form);
    void InitNetwork(QFormLayout *form);
    void InitVideo(QFormLayout *form);
    void InitAudio(QFormLayout *form);
    void InitActions(QFormLayout *form);

    void OnLanguage(const QString &language);
    void OnFrom(const QString &text);
    void OnTill(const QString &text);
    void ShowBuffer(int megabytes);
    void AskReset();
    void ListDevices();
    void ShowDevices(const QStringList &names);

    SDownloads *m_downloads;
    // The window's first hour as handed to the download list; -1 = off.
    int m_fromHour = -1;
    DeviceLister m_listDevices;
    // The device listing thread while it runs; it deletes itself.
    QPointer<QThread> m_listing;

    BButton *m_help;
    QComboBox *m_language;
    QCheckBox *m_continue;
    QCheckBox *m_pauseOnFocus;
    QComboBox *m_from;
    QComboBox *m_till;
    QLabel *m_bufferLabel;
    WSlider *m_buffer;
    QCheckBox *m_low;
    QCheckBox *m_gpu;
    QButtonGroup *m_quality;
    QComboBox *m_device;
    QComboBox *m_sampleType;
    QComboBox *m_sampleRate;
    QCheckBox *m_mono;
    QCheckBox *m_amplify;
    QPushButton *m_reset;
};
