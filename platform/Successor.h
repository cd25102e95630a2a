#pragma once

#include <QtGlobal>

// The restart handshake: the program starts a detached copy of itself with a
// mark in its environment, and the copy, seeing the mark, waits for this one
// to let go of the library instead of handing over to it.

// Starts the copy; the new process's id goes to pid when given.
bool StartSuccessor(qint64 *pid = nullptr);
// Whether this process carries the mark. Reads it once and drops it, so that
// programs started from here (the browser, a later restart) do not inherit it.
bool TakeSuccessorMark();
