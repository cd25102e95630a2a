// Downloads one media file from the content servers into a new ".quill"
// file with the offline download worker, and exits when the worker reports
// the file complete. Prints the transfer's wall and CPU seconds and how much
// the resident memory grew from the start of the job to its peak.
//
//   bench_download_file PROXY_PORT ADDRESS_TEMPLATE FILE MEDIA_SIZE
#include "Platform.h"
#include "ProcessFigures.h"
#include "SDownloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>

#include <cstdio>

int main(int argc, char *argv[])
{
    Platform::Get().PrepareProcess();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: bench_download_file PROXY_PORT ADDRESS_TEMPLATE FILE MEDIA_SIZE\n");
        return 2;
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", args[1].toUShort()));

    SDownloader worker;
    int code = 0;
    double progress = 0;
    QObject::connect(&worker, &SDownloader::Report, &app, [&](qint64, double p, int c, int) {
        progress = p;
        code = c;
        if (!worker.Busy())
            app.quit();
    }, Qt::QueuedConnection);

    const qint64 rssAtStart = StatusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = ProcessCpuSeconds();
    worker.StartJob(1, args[2], args[3], args[4].toLongLong());
    app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = ProcessCpuSeconds() - cpuAtStart;
    const qint64 peak = StatusKiB("VmHWM");
    if (progress < 1) {
        std::fprintf(stderr, "download ended at %.4f with code %d\n", progress, code);
        return 1;
    }
    std::printf("transfer %.3f s cpu %.3f s rss-growth %.1f MiB\n", seconds, cpu, (peak - rssAtStart) / 1024.0);
    return 0;
}
