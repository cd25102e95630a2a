#pragma once

#include <QUrl>

// Course documents come from outside; the links in their descriptions and
// texts may only lead to web pages or mail. Returns whether the desktop was
// asked to open the link (false for any other scheme, e.g. file: or javascript:).
bool OpenCourseLink(const QUrl &url);
bool IsOpenableCourseLink(const QUrl &url);
