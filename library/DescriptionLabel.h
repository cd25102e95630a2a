#pragma once

class QLabel;
class QString;
class QWidget;

// The word-wrapped "desc" label of a segment or content row. Its links come
// from the course documents, so they open only through OpenCourseLink.
QLabel *NewDescriptionLabel(const QString &html, QWidget *parent);
