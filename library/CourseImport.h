#pragma once

#include "CoursePackage.h"

#include <QString>

class QWidget;

// The translated message for a package fault.
QString PackageErrorText(PackageError error);

// Reads a course package file, asks the user for the folder that will hold
// the course files and adds the courses to the library; tells the user the
// outcome in a dialog. Returns the number of courses added (0 when refused or
// cancelled). Interface thread.
int ImportCourseFile(QWidget *parent, const QString &file);
