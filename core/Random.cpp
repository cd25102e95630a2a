/*
 * Holds one generator, built on the first call and shared afterwards.
 */
#include "Random.h"

QRandomGenerator &ProgramRandom()
{
    static QRandomGenerator random(QRandomGenerator::system()->generate());
    return random;
}

void SeedProgramRandom(quint32 seed)
{
    ProgramRandom().seed(seed);
}
