// libFuzzer target: arbitrary bytes as a course picture, decoded as the text
// view and the player's picture overlay decode a file from the course's
// "data" folder, then scaled as the text view fits it to its width.
#include "CoursePicture.h"

#include <QGuiApplication>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::unique_ptr<QGuiApplication> app = [] {
        static int argc = 1;
        static char name[] = "fuzz_picture";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The image readers warn about every damaged picture.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    const QImage picture = ReadCoursePictureBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (picture.isNull())
        return 0;
    if (picture.width() > 64)
        picture.scaledToWidth(64, Qt::SmoothTransformation);
    return 0;
}
