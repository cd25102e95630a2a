// libFuzzer target: arbitrary bytes as a course package file, read and
// checked as the import does before it asks for a folder.
#include "CourseDocuments.h"
#include "CoursePackage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CoursePackage package;
    PackageError error = PackageError::None;
    if (ReadCoursePackage(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), package, error)) {
        ReadUserDocument(package.user);
        for (const CoursePackage::Course &course : package.courses)
            ReadCourseInfo(course.info);
    }
    return 0;
}
