#pragma once

#include <QVector>

#include <array>

class QRandomGenerator;

// The answer grid of a question has two rows of two cells.
inline constexpr int kAnswerCells = 4;

struct AnswerCell
{
    int row = 0;
    int column = 0;
};

// The four cell positions 0..3 shuffled (Fisher-Yates from the last position
// down, each pick scaled from one 32-bit draw): position[k] is option k's.
std::array<int, kAnswerCells> ShuffledPositions(QRandomGenerator &random);

// Cells for the first options of a question, in option order, drawn from the
// program's generator. Only kAnswerCells options fit the grid: any further
// ones get no cell and cannot be chosen. With fewer options some cells stay
// empty wherever the positions fell.
QVector<AnswerCell> PlaceOptions(int options);
QVector<AnswerCell> PlaceOptions(int options, QRandomGenerator &random);
