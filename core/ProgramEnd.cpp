#include "ProgramEnd.h"

#include "Platform.h"

#include <QCoreApplication>

#include <utility>

namespace ProgramEnd {

namespace {
std::function<void()> g_end;
}

void SetOrderlyEnd(std::function<void()> end)
{
    g_end = std::move(end);
}

void RunOrderlyEnd()
{
    // Taken first: the end may close windows whose handlers end again.
    if (std::function<void()> end = std::exchange(g_end, nullptr))
        end();
}

void Quit()
{
    RunOrderlyEnd();
    QCoreApplication::quit();
}

void Restart()
{
    RunOrderlyEnd();
    Platform::Get().StartDetachedSelf();
    QCoreApplication::quit();
}

} // namespace ProgramEnd
