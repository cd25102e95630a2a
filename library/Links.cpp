/*
 * Compares a link's scheme with three allowed ones; a link that does not match never gets as far
 * as Platform's OpenUrl.
 */
#include "Links.h"

#include "Platform.h"

bool IsOpenableCourseLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                             || scheme == QLatin1String("mailto"));
}

bool OpenCourseLink(const QUrl &url)
{
    return IsOpenableCourseLink(url) && Platform::Get().OpenUrl(url);
}
