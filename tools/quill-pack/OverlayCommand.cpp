/*
 * Implements the overlay subcommand, from command line to written block. RunOverlay passes one
 * OverlayRequest through the steps: ReadOverlayCommandLine fills in the numbers, the table and the
 * file names, ReadImages loads the pictures, and BuildOverlayBlock encodes the result. Checks are
 * split along the same path: syntax first, then the pictures' format and shape, then ranges and
 * counts while encoding. Bad syntax ends with kExitUsage, and later failures end with kExitFailed.
 */
#include "Commands.h"

#include "OverlayBlock.h"
#include "WebPImage.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace quillpack {

namespace {
struct OverlayRequest
{
    OverlayContent content;
    QStringList imageFiles;
    QString output;
    bool base64 = false;
};

// Checks only that the text is a whole number; the permitted range is enforced by
// BuildOverlayBlock. On failure *value is 0, so callers must look at the result.
bool ReadNumber(const QString &text, const char *name, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    if (!ok)
        Complain(QStringLiteral("--%1 wants a whole number, not \"%2\"").arg(QLatin1String(name), text));
    return ok;
}

CommandLine ReadOverlayCommandLine(const QStringList &arguments, OverlayRequest *request)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds an overlay block from WebP pictures of one size. Every PERIOD seconds\n"
        "playback takes the next table entry: which picture, and which edges it keeps\n"
        "MARGIN pixels from (l, r, t, b; none on an axis centres it)."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("period"), QStringLiteral("Seconds per table entry, 1-65535."), QStringLiteral("P")},
        {QStringLiteral("margin"), QStringLiteral("Pixels between picture and edge (default 0)."),
         QStringLiteral("M"), QStringLiteral("0")},
        {QStringLiteral("pos"), QStringLiteral("Comma-separated table entries IMAGE[:EDGES] (e.g. 1:lt, 0:c) "
                                               "or raw bytes (0x25); repeated to fill the 500 slots. "
                                               "Repeatable. Default: picture 0 centred."),
         QStringLiteral("LIST")},
        {{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("File to write."), QStringLiteral("FILE")},
        {QStringLiteral("base64"), QStringLiteral("Write the block as base64 text, for a JSON document.")},
    });
    parser.addPositionalArgument(QStringLiteral("images"), QStringLiteral("WebP pictures, 1 to 16."),
                                 QStringLiteral("image.webp..."));
    // parse() reports errors and leaves the process running, so help and complaints are handled
    // here by hand. It skips the first argument as the program name, so the list must start with
    // one.
    if (!parser.parse(arguments)) {
        Complain(parser.errorText());
        return CommandLine::Wrong;
    }
    // Help is answered before the required options are checked, so that "--help" works alone.
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return CommandLine::Help;
    }

    if (!parser.isSet(QStringLiteral("period")) || !parser.isSet(QStringLiteral("output"))) {
        Complain(QStringLiteral("overlay needs --period and -o (see overlay --help)"));
        return CommandLine::Wrong;
    }
    // The margin has the default "0", so it can be read without testing whether it was given.
    if (!ReadNumber(parser.value(QStringLiteral("period")), "period", &request->content.period)
        || !ReadNumber(parser.value(QStringLiteral("margin")), "margin", &request->content.margin))
        return CommandLine::Wrong;
    for (const QString &list : parser.values(QStringLiteral("pos"))) {
        // Repeated --pos lists join into one table in command-line order: "1:lt,0:c" adds 0x15 and
        // then 0x00. Empty parts are skipped, so a trailing comma does no harm.
        for (const QString &entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const std::optional<quint8> flag = ParseOverlayPosition(entry.trimmed());
            if (!flag) {
                Complain(QStringLiteral("bad --pos entry \"%1\": want IMAGE[:EDGES] with EDGES of "
                                        "l, r, t, b (not both of a pair) or c, or a byte 0xNN").arg(entry));
                return CommandLine::Wrong;
            }
            request->content.table.append(char(*flag));
        }
    }
    // The number of pictures is not checked here. With none, ReadImages has nothing to do and
    // BuildOverlayBlock refuses the empty list.
    request->imageFiles = parser.positionalArguments();
    request->output = parser.value(QStringLiteral("output"));
    request->base64 = parser.isSet(QStringLiteral("base64"));
    return CommandLine::Ok;
}

// Reads every picture and checks that playback can decode it and lay it over
// video with the same overlay input as the first one.
bool ReadImages(OverlayRequest *request)
{
    std::optional<WebPImageInfo> first;
    for (const QString &name : request->imageFiles) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            Complain(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
            return false;
        }
        const QByteArray bytes = file.readAll();
        QString error;
        const std::optional<WebPImageInfo> info = InspectWebP(bytes, &error);
        if (!info) {
            Complain(QStringLiteral("%1: %2").arg(name, error));
            return false;
        }
        // The first picture sets the shape that the later ones must match. The test on first comes
        // before the dereference because it is still empty in the first round.
        if (first && !info->SameShape(*first)) {
            Complain(QStringLiteral("%1 is %2x%3 %4 but the first picture is %5x%6 %7; all must match")
                         .arg(name).arg(info->width).arg(info->height).arg(info->pixelFormatName)
                         .arg(first->width).arg(first->height).arg(first->pixelFormatName));
            return false;
        }
        if (!first)
            first = info;
        // Appending in command-line order gives each picture the index that the --pos entries
        // refer to.
        request->content.images.append(bytes);
    }
    return true;
}
}

int RunOverlay(const QStringList &arguments)
{
    OverlayRequest request;
    switch (ReadOverlayCommandLine(arguments, &request)) {
    case CommandLine::Help: return kExitOk;
    case CommandLine::Wrong: return kExitUsage;
    case CommandLine::Ok: break;
    }
    if (!ReadImages(&request))
        return kExitFailed;

    QString error;
    const QByteArray block = BuildOverlayBlock(request.content, &error);
    // Empty can only mean failure: a valid block has at least 535 bytes of header and table, one
    // entry of 2 + 12 bytes and a 32-byte digest, 581 in all.
    if (block.isEmpty()) {
        Complain(error);
        return kExitFailed;
    }
    QSaveFile output(request.output);
    const QByteArray bytes = request.base64 ? block.toBase64() : block;
    // The order matters: commit() puts the file in place, so it runs only after a complete write.
    // On an earlier failure QSaveFile drops its temporary file and leaves an existing output as it
    // was.
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit()) {
        Complain(QStringLiteral("cannot write %1: %2").arg(request.output, output.errorString()));
        return kExitFailed;
    }
    // This is the size of the binary block, also when the file holds the longer base64 text.
    QTextStream(stdout) << request.output << ": overlay block of " << block.size() << " bytes, "
                        << request.content.images.size() << " pictures\n";
    return kExitOk;
}

} // namespace quillpack
