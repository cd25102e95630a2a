// Plays one media file from start to end the way the program does: the
// decoder, the sound device and the software picture output in a window of
// the given size. Prints the time from Open to the first picture and from a
// seek to the next picture. With "noseek" it plays straight through, so that
// its processor time covers the whole clip as other players' do.
//
//   bench_play_clip FILE WIDTH HEIGHT [noseek]
#include "Config.h"
#include "Database.h"
#include "Decoder.h"
#include "MVideoC.h"
#include "Platform.h"
#include "ToolkitArguments.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    Platform::Get().PrepareProcess();
    ToolkitArguments arguments(argc, argv);
    QApplication app(arguments.Count(), arguments.Values());
    const QStringList args = app.arguments();
    if (args.size() != 4 && !(args.size() == 5 && args[4] == QLatin1String("noseek"))) {
        std::fprintf(stderr, "usage: bench_play_clip FILE WIDTH HEIGHT [noseek]\n");
        return 2;
    }
    const bool seek = args.size() == 4;
    QTemporaryDir profile;
    OpenDatabase(profile.path());
    Config config;

    // The file is a complete ".quill" file named by its identifier.
    const QFileInfo file(args[1]);
    MediaItem item;
    item.id = QByteArray::fromHex(file.completeBaseName().toLatin1());
    item.sizes[0] = file.size() - 184;
    item.masks[0] = 1;

    QWidget window;
    window.resize(args[2].toInt(), args[3].toInt());
    MVideoC video(&window);
    video.Place(QPoint(0, 0), window.size());
    window.show();

    Decoder decoder;
    decoder.SetCourse(file.absolutePath(), QString(), QByteArray());
    decoder.SetSize(window.width(), window.height());

    QElapsedTimer clock;
    qint64 started = -1, firstPicture = -1, seekAsked = -1, seekPicture = -1;
    int64_t lastPts = 0, ptsAtSeek = 0;
    QObject::connect(&decoder, &Decoder::Started, &video, [&](MediaItem, int w, int h) {
        started = clock.nsecsElapsed();
        video.Start(w, h);
    });
    QObject::connect(&decoder, &Decoder::Paint, &video, [&](AVFrame *frame) {
        if (firstPicture < 0) {
            firstPicture = clock.nsecsElapsed();
            std::fprintf(stderr, "started %.1f ms, first picture %.1f ms\n", started / 1e6, firstPicture / 1e6);
        }
        // Pictures already on their way when the seek was asked still arrive;
        // the first one from the new place is well past the old position.
        if (seekAsked >= 0 && seekPicture < 0 && frame->pts > ptsAtSeek + ptsAtSeek / 10)
            seekPicture = clock.nsecsElapsed();
        lastPts = frame->pts;
        video.Present(frame);
    });
    QObject::connect(&decoder, &Decoder::Playing, &app, [&](int seconds) {
        if (seek && seconds == 10 && seekAsked < 0) {
            seekAsked = clock.nsecsElapsed();
            ptsAtSeek = lastPts;
            decoder.Seek(14);
        }
        if (seconds == -2)
            app.quit();
    });
    QObject::connect(&decoder, &Decoder::Error, &app, [&](int code) {
        std::fprintf(stderr, "engine error %d\n", code);
        app.exit(1);
    });
    clock.start();
    decoder.Open(item, 0);
    const int result = app.exec();
    std::printf("started %.1f ms; first picture %.1f ms; seek to picture %.1f ms; video frames dropped %d\n",
                started / 1e6, firstPicture / 1e6, seekPicture >= 0 ? (seekPicture - seekAsked) / 1e6 : -1.0,
                decoder.DroppedFrames());
    decoder.Stop(true);
    return result;
}
