/*
 * Implements the packing command: it probes the input, rewrites the media if the options ask for
 * it, and puts a header in front of the result. ReadPackCommandLine settles the whole PackRequest
 * before RunPack opens any media. From then on mediaPath decides which bytes are packed, either
 * the input itself or a temporary file filled by RewriteMedia. WriteQuillFile handles both cases
 * alike.
 */
#include "Commands.h"

#include "MediaProbe.h"
#include "MediaRewriter.h"
#include "QuillFile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

namespace quillpack {

namespace {
struct PackRequest
{
    int version = kCurrentVersion;
    RewriteOptions rewrite;
    QString input;
    QString output;
};

// Fills request from the command line, or prints help, or complains.
CommandLine ReadPackCommandLine(const QStringList &arguments, PackRequest *request)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a media file (\".quill\") from any audio or video file.\n"
        "Also: quill-pack overlay --help"));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("version"), QStringLiteral("File version 0 to 3 (default 3)."),
         QStringLiteral("N"), QString::number(kCurrentVersion)},
        {QStringLiteral("low"), QStringLiteral("Make the low-complexity variant: video re-encoded "
                                               "at half size and a low bit rate.")},
        {QStringLiteral("clip-ref"), QStringLiteral("PACKET:PIECE:OFFSET replaces audio packet PACKET "
                                                    "(0-based, demux order), @SECONDS:PIECE:OFFSET the first "
                                                    "at or after SECONDS, by a reference to clip piece PIECE "
                                                    "(0-9) at OFFSET x 1024 samples. Repeatable."),
         QStringLiteral("REF")},
    });
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("Media file to pack."));
    parser.addPositionalArgument(QStringLiteral("output"),
                                 QStringLiteral("File to write: ID.quill, or IDL.quill for --low."));
    // The first argument is skipped as the program name. Unlike process(), parse() does not exit
    // on errors or help, which is why both are dealt with below.
    if (!parser.parse(arguments)) {
        Complain(parser.errorText());
        return CommandLine::Wrong;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return CommandLine::Help;
    }

    bool versionOk = false;
    request->version = parser.value(QStringLiteral("version")).toInt(&versionOk);
    // HeaderLength doubles as the version check, since it is negative for a version it does not
    // know. The option's default passes through the same test.
    if (!versionOk || HeaderLength(request->version) < 0) {
        Complain(QStringLiteral("--version must be 0 to %1").arg(kHighestVersion));
        return CommandLine::Wrong;
    }
    request->rewrite.low = parser.isSet(QStringLiteral("low"));
    for (const QString &text : parser.values(QStringLiteral("clip-ref"))) {
        const std::optional<ClipReference> reference = ParseClipReference(text);
        if (!reference) {
            Complain(QStringLiteral("bad --clip-ref \"%1\": want PACKET:PIECE:OFFSET or "
                                    "@SECONDS:PIECE:OFFSET, piece 0-9, offset 0-255").arg(text));
            return CommandLine::Wrong;
        }
        // References are kept in command-line order. Whether the packets they name exist cannot be
        // known yet, as no media has been read.
        request->rewrite.clipReferences.append(*reference);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) {
        Complain(QStringLiteral("give one input and one output file (see --help)"));
        return CommandLine::Wrong;
    }
    request->input = files[0];
    request->output = files[1];
    return CommandLine::Ok;
}
}

int RunPack(const QStringList &arguments)
{
    PackRequest request;
    switch (ReadPackCommandLine(arguments, &request)) {
    case CommandLine::Help: return kExitOk;
    case CommandLine::Wrong: return kExitUsage;
    case CommandLine::Ok: break;
    }

    QString error;
    // Probing comes first so that unusable input is refused before a work file is created. It also
    // supplies the duration for the header.
    const std::optional<MediaInfo> info = ProbeMedia(request.input, &error);
    if (!info) {
        Complain(error);
        return kExitFailed;
    }

    // Plain packing keeps the input's bytes; anything else writes a new stream first.
    QString mediaPath = request.input;
    // Constructing the object creates no file; open() does, and replaces the X's to make a unique
    // name. The file is deleted when this object goes out of scope, so it must outlive
    // WriteQuillFile and the size query at the end.
    QTemporaryFile rewritten(QFileInfo(request.output).absolutePath()
                             + QStringLiteral("/.quill-pack-XXXXXX"));
    const bool rewrite = request.rewrite.low || !request.rewrite.clipReferences.isEmpty();
    if (rewrite) {
        if (!rewritten.open()) {
            Complain(QStringLiteral("cannot create a work file next to %1").arg(request.output));
            return kExitFailed;
        }
        // The name is final only after open(), so it cannot be read earlier. RewriteMedia gets the
        // path, not this open handle.
        mediaPath = rewritten.fileName();
        if (!RewriteMedia(request.input, mediaPath, request.rewrite, &error)) {
            Complain(error);
            return kExitFailed;
        }
    }

    // Media size and digest are left alone because WriteQuillFile works them out while copying.
    // The duration is that of the original input, even when the media was rewritten.
    HeaderFields fields;
    fields.version = request.version;
    fields.variant = request.rewrite.low ? Variant::Low : Variant::Full;
    fields.durationMs = info->durationMs;
    if (!WriteQuillFile(mediaPath, request.output, fields, &error)) {
        Complain(error);
        return kExitFailed;
    }
    // The media size excludes the header, so the file's full length is the sum of the two numbers
    // printed.
    QTextStream(stdout) << request.output << ": version " << request.version << ", header "
                        << HeaderLength(request.version) << " bytes, media "
                        << QFileInfo(mediaPath).size() << " bytes\n";
    return kExitOk;
}

} // namespace quillpack
