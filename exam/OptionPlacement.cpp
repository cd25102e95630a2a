/*
 * Deals a question's options to random cells of the answer grid: the four positions are shuffled,
 * then the first ones are turned into rows and columns.
 */
#include "OptionPlacement.h"

#include "Random.h"

#include <QRandomGenerator>

#include <utility>

std::array<int, kAnswerCells> ShuffledPositions(QRandomGenerator &random)
{
    std::array<int, kAnswerCells> position{0, 1, 2, 3};
    for (int i = kAnswerCells - 1; i > 0; --i) {
        // A 64-bit product keeps the pick in 0..i without a modulo bias.
        const quint64 draw = random.generate();
        // For i = 3 a draw of 2147483648, half the range, gives 2, and the largest draw gives 3.
        const int j = int((draw * quint64(i + 1)) >> 32);
        std::swap(position[i], position[j]);
    }
    return position;
}

QVector<AnswerCell> PlaceOptions(int options)
{
    return PlaceOptions(options, ProgramRandom());
}

QVector<AnswerCell> PlaceOptions(int options, QRandomGenerator &random)
{
    const std::array<int, kAnswerCells> position = ShuffledPositions(random);
    QVector<AnswerCell> cells;
    // Position 2 becomes row 1, column 0; position 3 becomes row 1, column 1.
    for (int k = 0; k < qMin(options, kAnswerCells); ++k)
        cells.append({position[k] / 2, position[k] % 2});
    return cells;
}
