#pragma once

#include <QString>

// What the program writes into a course folder, told apart from anything
// else that lives there: the folder may be any folder the user chose.

// "<24 lower-case hex digits>.quill" or "<…>L.quill": a media file.
bool IsMediaFileName(const QString &name);

// Removes the course's own files from folder: its media files and the
// pictures of its "data" folder. Folders it leaves empty are removed;
// anything else in them stays. An empty or relative path touches nothing.
void DeleteCourseFiles(const QString &folder);
