// quillmoret-devserver: the reference course service and content servers for
// development and tests. See docs/devserver.md.

#include "CourseFolder.h"
#include "DevServer.h"
#include "FaultSet.h"
#include "RequestLog.h"
#include "Router.h"
#include "TlsContext.h"
#include "UploadLog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

using namespace devserver;

namespace {

constexpr char kDefaultAddress[] = "127.0.0.1:0";

int Fail(const QString &message)
{
    std::cerr << "quillmoret-devserver: " << message.toStdString() << std::endl;
    return 1;
}

// Rules are collected in a local vector and reach `faults` only once the whole file has parsed, so
// a failure leaves the rules in force unchanged. The error text starts with the path in both
// failure cases.
bool LoadFaults(const QString &path, FaultSet &faults, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QVector<FaultRule> rules;
    error = ParseFaultRules(file.readAll(), rules);
    if (!error.isEmpty()) {
        error = path + QStringLiteral(": ") + error;
        return false;
    }
    faults.Replace(rules);
    return true;
}

// Signals that end the server are taken by the main thread alone.
sigset_t BlockStopSignals()
{
    // A blocked signal stays pending until sigwait takes it, and a new thread inherits the mask of
    // the thread that starts it. This must therefore run before the listener and stdin threads
    // exist; in a thread that left SIGTERM unblocked, the default action would end the process
    // without an orderly stop.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Serves a folder of courses as the course service and the content servers."));
    args.addHelpOption();
    args.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder of courses."));
    args.addPositionalArgument(QStringLiteral("address"),
                               QStringLiteral("host:port to listen on (default %1; port 0 picks a free port).").arg(kDefaultAddress),
                               QStringLiteral("[address]"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("PEM certificate for TLS."), QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("PEM private key for TLS."), QStringLiteral("file"));
    const QCommandLineOption faultsFile(QStringLiteral("faults"),
                                       QStringLiteral("Fault rules in force at start (default: folder/faults.json when present)."),
                                       QStringLiteral("file"));
    const QCommandLineOption uploadLog(QStringLiteral("upload-log"),
                                       QStringLiteral("Where upload records are appended (default: folder/uploads.log)."),
                                       QStringLiteral("file"));
    const QCommandLineOption untilStdin(QStringLiteral("until-stdin-closes"),
                                        QStringLiteral("Also stop when standard input reaches its end."));
    args.addOptions({cert, key, faultsFile, uploadLog, untilStdin});
    // Ends the process itself for --help and for unknown options, so the code below runs only when
    // the options have parsed.
    args.process(app);

    const QStringList positional = args.positionalArguments();
    if (positional.isEmpty() || positional.size() > 2 || !QFileInfo(positional[0]).isDir())
        return Fail(QStringLiteral("give an existing folder and optionally host:port (see --help)"));
    const QString address = positional.value(1, QLatin1String(kDefaultAddress));
    const int colon = address.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int port = address.mid(colon + 1).toInt(&portOk);
    const std::string host = address.left(colon).toStdString();
    if (colon <= 0 || !portOk || port < 0 || port > 65535)
        return Fail(QStringLiteral("address \"%1\" is not host:port").arg(address));
    if (args.isSet(cert) != args.isSet(key))
        return Fail(QStringLiteral("--cert and --key go together"));

    CourseFolder folder(positional[0]);
    UploadLog uploads(args.isSet(uploadLog) ? args.value(uploadLog) : folder.Root() + QStringLiteral("/uploads.log"));
    FaultSet faults;
    const QString faultsPath = args.isSet(faultsFile) ? args.value(faultsFile) : folder.Root() + QStringLiteral("/faults.json");
    QString error;
    // A fault file named on the command line has to load. The default one may be absent, but once
    // it exists a parse error in it stops the start too.
    if ((args.isSet(faultsFile) || QFile::exists(faultsPath)) && !LoadFaults(faultsPath, faults, error))
        return Fail(error);
    // Declared before the server, which is given a plain pointer to it, so that it is destroyed
    // after the server. It stays null without --cert.
    std::unique_ptr<TlsContext> tls;
    if (args.isSet(cert)) {
        std::string tlsError;
        tls = TlsContext::Load(args.value(cert).toStdString(), args.value(key).toStdString(), tlsError);
        if (!tls)
            return Fail(QStringLiteral("TLS: ") + QString::fromStdString(tlsError));
    }

    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t stopSignals = BlockStopSignals();
    RequestLog requests;
    std::atomic<bool> stopping{false};
    Router router(folder, uploads, faults, requests, stopping);
    DevServer server(router, faults, requests, tls.get());
    // A given port that cannot be bound becomes -1, so one test below covers both ways of binding.
    const int boundPort = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (boundPort <= 0)
        return Fail(QStringLiteral("cannot listen on %1").arg(address));
    // The flush lets a program that reads this through a pipe learn the chosen port at once.
    std::cout << (tls ? "https://" : "http://") << host << ':' << boundPort << '/' << std::endl;

    std::thread listener([&server] { server.listen_after_bind(); });
    if (args.isSet(untilStdin)) {
        // Detached because read can block for as long as standard input stays open, which would
        // hold up a join at exit.
        std::thread([] {
            char buffer[256];
            while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
            }
            // End of input and a read error both become the SIGTERM that sigwait takes, so there
            // is a single way to shut down. If the main thread is not waiting yet, the signal
            // stays pending.
            kill(getpid(), SIGTERM);
        }).detach();
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopping = true;
    server.stop();
    // The listener uses `server` by reference, so it has to finish before the locals of main are
    // destroyed.
    listener.join();
    return 0;
}
