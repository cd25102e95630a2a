#pragma once

#include <QRandomGenerator>

// The program's one source of chance (answer placement in exams). Seeded
// from the system at first use; tests seed it to replay a draw.
// Interface thread only.
QRandomGenerator &ProgramRandom();
void SeedProgramRandom(quint32 seed);
