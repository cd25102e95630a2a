#pragma once

#include "Platform.h"

// Linux and other freedesktop systems: XDG folders, xdg-open, the X11/Wayland
// clipboard through Qt.
class LinuxPlatform : public Platform
{
public:
    QString DataFolder() const override;
    qint64 FreeSpace(const QString &path) const override;
    QString VolumeName(const QString &path) const override;
    bool OpenUrl(const QUrl &url) override;
    QString ChooseFolder(QWidget *parent, const QString &title, const QString &start) override;
    void CopyToClipboard(const QString &text) override;
    bool StartDetachedSelf() override;
    void PrepareProcess() override;
};
