// libFuzzer target: arbitrary bytes as the body of a course reply (kind 11),
// then its info, data, user and group documents read as the course screen,
// the exam flow, the picture fetch and the engine's course location read
// them. The same bytes are also read as stored documents, which the program
// parses on their own when a course opens offline.
#include "CourseDocuments.h"
#include "CourseLocation.h"
#include "CourseReply.h"
#include "MediaFile.h"
#include "OverlayBlock.h"
#include "PictureFetcher.h"
#include "TextPictures.h"

#include <cstdint>

namespace {
const QString kFolder = QStringLiteral("/tmp/course");

void ReadEntries(const CourseOutline &outline, const QJsonObject &user)
{
    for (const ContentEntry &segment : outline.segments)
        WithoutPictures(segment.desc);
    for (const OutlineItem &item : outline.items) {
        const ContentEntry &entry = item.entry;
        WithoutPictures(entry.desc);
        TextWithPictureFolder(entry.text, kFolder + QStringLiteral("/data"));
        for (const Question &question : entry.questions)
            for (const QString &option : question.opts)
                WithoutPictures(option);
        if (entry.IsMedia()) {
            const qint64 sizes[2] = {entry.size[0], entry.size[1]};
            for (const bool low : {false, true})
                media::ServersFromMask(media::ChooseVariant(entry.id, low, sizes, entry.cdn.data()).mask);
        }
        if (entry.type == EntryType::Exam && !item.passed)
            WithPassedExam(user, entry.id);
    }
}

void ReadDocuments(const QJsonObject &info, const QJsonArray &data, const QJsonObject &user,
                   const QJsonObject &groupInfo)
{
    WithoutPictures(ReadCourseInfo(info).desc);
    ReadEntries(BuildOutline(data, ReadUserDocument(user)), user);
    PictureNames(data);
    const CourseLocation location = LocateCourse(QByteArray(12, 'l'), QByteArray(12, 'c'), kFolder, groupInfo);
    OverlayBlock block;
    ParseOverlayBlock(location.overlayBlock, block);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const CourseReply reply = ReadCourseReply(body);
    ReadDocuments(reply.info, reply.data, reply.user, reply.groupInfo);
    const QJsonObject stored = ParseObject(body);
    ReadDocuments(stored, ParseArray(body), stored, stored);
    return 0;
}
