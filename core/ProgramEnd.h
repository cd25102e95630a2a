#pragma once

#include <functional>

// The one way the program ends on purpose: closing the window, the restart
// into a new language and the database reset. The window hands in what an
// orderly end does (the open item's position and playback log, the rate and
// volume) and every ending runs it once before the event loop stops.
//
// Interface thread only.
namespace ProgramEnd {

// What ending does; replaces the one handed in before.
void SetOrderlyEnd(std::function<void()> end);
// Runs the orderly end, once per run however often it is asked for.
void RunOrderlyEnd();
// The orderly end, then the event loop stops.
void Quit();
// The orderly end, a new copy of the program (which waits for this one to
// let go of the library), then the event loop stops.
void Restart();

} // namespace ProgramEnd
