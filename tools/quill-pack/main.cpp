/*
 * Sets up the Qt application and passes its arguments to the overlay command or, for anything
 * else, to packing.
 */
#include "Commands.h"

#include <QCoreApplication>
#include <QTextStream>

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quill-pack"));
    av_log_set_level(AV_LOG_ERROR);

    QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("overlay")) {
        // With the word removed, the command's own arguments start at index 1, as for RunPack.
        arguments.removeAt(1);
        return quillpack::RunOverlay(arguments);
    }
    return quillpack::RunPack(arguments);
}

void quillpack::Complain(const QString &message)
{
    QTextStream(stderr) << "quill-pack: " << message << '\n';
}
