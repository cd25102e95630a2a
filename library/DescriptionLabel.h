#pragma once

class QLabel;
class QString;
class QWidget;

// The word-wrapped "desc" label of a segment or content row. Its text comes
// from the course documents: its links open only through OpenCourseLink and
// it loads no pictures.
QLabel *NewDescriptionLabel(const QString &html, QWidget *parent);
