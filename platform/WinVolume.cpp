#include "WinVolume.h"

#include "ExistingFolder.h"

#include <QDir>

#include <windows.h>

#include <array>
#include <string>

namespace {
// Long enough for any root or label the system returns: roots are drive
// letters or volume mount folders, labels at most 32 characters.
constexpr DWORD kNameLength = MAX_PATH + 1;

std::wstring NativeFolder(const QString &path)
{
    return QDir::toNativeSeparators(NearestExistingFolder(path)).toStdWString();
}

// "C:\", or the mounted folder for a volume mounted inside another one.
QString VolumeRoot(const std::wstring &folder)
{
    std::array<wchar_t, kNameLength> root{};
    if (!GetVolumePathNameW(folder.c_str(), root.data(), kNameLength))
        return {};
    return QString::fromWCharArray(root.data());
}
}

qint64 WinFreeSpace(const QString &path)
{
    // The first figure is what this user may write (quotas applied); the
    // volume's free total may be more.
    ULARGE_INTEGER availableToCaller{};
    if (!GetDiskFreeSpaceExW(NativeFolder(path).c_str(), &availableToCaller, nullptr, nullptr))
        return -1;
    return qint64(availableToCaller.QuadPart);
}

QString WinVolumeName(const QString &path)
{
    const QString root = VolumeRoot(NativeFolder(path));
    if (root.isEmpty())
        return {};
    std::array<wchar_t, kNameLength> label{};
    const std::wstring nativeRoot = root.toStdWString();
    if (GetVolumeInformationW(nativeRoot.c_str(), label.data(), kNameLength, nullptr, nullptr, nullptr, nullptr, 0)
        && label[0] != L'\0')
        return QString::fromWCharArray(label.data());
    return root;
}
