/*
 * Builds a text item from its entry, resolving the pictures' folder once at construction; a time
 * of 5 reaches WContent as 300.
 */
#include "WText.h"

#include "CourseDocuments.h"
#include "TextPictures.h"

WText::WText(const ContentEntry &entry, int number, WSegment *segment, WExam *prerequisite, SCourse *course,
             const QString &dataFolder, QWidget *parent)
    : WContent(Kind::Text, entry, number, qint64(entry.time) * 60, segment, prerequisite, course, parent)
    , m_text(TextWithPictureFolder(entry.text, dataFolder))
    , m_pictureFolder(dataFolder)
{
}
