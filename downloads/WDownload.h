#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class BButton;
class QHBoxLayout;
class QLabel;
class SDownloads;
class WLoad;

// One row of the download list: a listed media file with its delete button,
// name, progress, busy ring and error mark. Interface thread only.
class WDownload : public QWidget
{
    Q_OBJECT

public:
    WDownload(SDownloads *screen, qint64 id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
              bool low, qint64 size, const QString &name, QWidget *parent = nullptr);

    // The ring turns while done is false; both hide the error icon.
    void ShowProgress(bool done);
    // Stops the ring and records code; a code above 0 shows the error icon.
    void ShowError(int code, int value);
    // The share of the file on disk as a whole percentage, rounded down.
    void ShowStatus(double progress);
    // The error is forgotten and its icon hidden.
    void ClearError();

    qint64 Id() const { return m_id; }
    QByteArray Lid() const { return m_lid; }
    QByteArray Cid() const { return m_cid; }
    QByteArray Mid() const { return m_mid; }
    bool Low() const { return m_low; }
    qint64 Size() const { return m_size; }
    QString Name() const { return m_name; }
    int Error() const { return m_error; }

    // Widgets, for the screen's tests.
    BButton *DeleteButton() const { return m_delete; }
    QLabel *NameLabel() const { return m_nameLabel; }
    QLabel *StatusLabel() const { return m_status; }
    WLoad *BusyRing() const { return m_busy; }
    QLabel *ErrorIcon() const { return m_errorIcon; }

private:
    QString ErrorText(int code, int value) const;

    qint64 m_id;
    QByteArray m_lid, m_cid, m_mid;
    bool m_low;
    qint64 m_size;
    QString m_name;
    int m_error = 0;

    SDownloads *m_screen;
    QHBoxLayout *m_layout;
    BButton *m_delete;
    QLabel *m_nameLabel;
    QLabel *m_status;
    // Created on first use.
    WLoad *m_busy = nullptr;
    QLabel *m_errorIcon = nullptr;
};
