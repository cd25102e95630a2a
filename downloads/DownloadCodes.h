#pragma once

// Outcome codes of an offline download, kept on its row. Codes of 1 and
// more keep the row out of the queue until the user resets errors; HTTP
// statuses of 400 and more are kept as they are.
namespace downloads {

inline constexpr int kIncomplete = -1;    // ended before the file was complete; eligible again
inline constexpr int kNoError = 0;
inline constexpr int kNoSpace = 1;        // not enough free disk space
inline constexpr int kFileOpen = 2;       // opening or positioning the file failed (value: file error)
inline constexpr int kFileWrite = 3;      // writing the file failed (value: file error)
inline constexpr int kNoData = 4;         // repeated answers brought no data (redirect loops, empty answers)
inline constexpr int kCourseMissing = 5;  // the row's course is no longer in the library
inline constexpr int kSizeInvalid = 6;    // the listed size is negative or 2 GiB or more

} // namespace downloads
