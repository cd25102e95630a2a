#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// A small folder of courses in the devserver's layout: one group with one
// course holding a video (with a low-quality variant), an audio item, a video
// held by server 9 only and an exam, plus pictures, the update answer and
// exam waits. Content that tests look for is fixed here.
class CourseFixture
{
public:
    static constexpr char kLid[] = "00112233445566778899aabb";
    static constexpr char kCid[] = "a0a1a2a3a4a5a6a7a8a9aaab";
    static constexpr char kSegment[] = "0123456789abcdef0123456789abcdef";
    static constexpr char kDomain[] = "cdn.quill.test";
    static constexpr char kVideo[] = "5f0000000000000000000001";   // cdn [0x5, 0x2]: servers 0, 2; low: 1
    static constexpr char kAudio[] = "5f0000000000000000000002";   // cdn [0]: server 0 alone
    static constexpr char kFar[] = "5f0000000000000000000003";     // cdn [0x200]: server 9
    static constexpr char kExam[] = "5f00000000000000000000e1";    // 3 questions, mark 67, wait 90 s
    static constexpr char kOpenExam[] = "5f00000000000000000000e2";  // no wait listed
    static constexpr char kQuestions[3][25] = {"5f00000000000000000000a1", "5f00000000000000000000a2",
                                              "5f00000000000000000000a3"};
    static constexpr int kSyncStamp = 7;
    static constexpr int kExamWaitSeconds = 90;
    static constexpr int kVideoSize = 5000;
    static constexpr int kVideoLowSize = 2000;
    static constexpr int kAudioSize = 300000;

    // Writes the folder under `root`.
    explicit CourseFixture(const QString &root);

    QString Root() const { return root_; }
    QString GroupDir() const;
    QString CourseDir() const;
    void Write(const QString &path, const QByteArray &bytes) const;
    QByteArray Read(const QString &path) const;

    // A media file: the version byte, then a pattern that differs at every
    // offset of a 251-byte cycle.
    static QByteArray MediaBytes(quint8 version, int size);
    // "http(s)://dl<host>.<domain>/<lid>/<segment>/<cid>/<file>?bytes=…&r=0&f=…&v=32"
    static QUrl ContentUrl(int host, const QString &file, qint64 bytes, int version,
                           const QString &scheme = QStringLiteral("http"));
    static QByteArray OverlayBlock();

private:
    QString root_;
};
