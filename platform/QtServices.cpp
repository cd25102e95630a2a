#include "Platform.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>

// Qt hands these to the system's own services: the default browser and file
// manager, the native folder dialog, the clipboard.

bool Platform::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QString Platform::ChooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

void Platform::CopyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
