// The program as quillmoret runs it, ending the moment its main window has
// first been painted, so that a whole-process clock measures start-up.
#include "Startup.h"
#include "Win.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <unistd.h>

namespace {
class EndWhenPainted : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted && watched == Win::Instance()) {
            m_painted = true;
            // After the paint and whatever it posted.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fflush(stdout);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_painted = false;
};

void InstallProbe()
{
    qApp->installEventFilter(new EndWhenPainted);
}
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
} // namespace

int main(int argc, char *argv[])
{
    return RunQuillmoret(argc, argv);
}
