/*
 * Checks how PlaceOptions spreads answer options over a grid of two rows and two columns. Every
 * test fixes the seed first, so the draws, and with them the results, repeat on each run. The call
 * without a generator is steered through SeedProgramRandom, while the other tests pass their own
 * QRandomGenerator. Cells are numbered row * 2 + column, from 0 to 3.
 */
#include "OptionPlacement.h"
#include "Random.h"

#include <QtTest>

#include <set>

class TestOptionPlacement : public QObject
{
    Q_OBJECT

private slots:
    void seededPlacementFollowsTheShuffle();
    void everyOptionReachesEveryCell();
    void fewerOptionsKeepTheirPositions();
    void onlyTheFirstFourOptionsGetCells();
};

namespace {

// Fisher-Yates over four positions, written out from the rule: for i = 3..1,
// j = (32-bit draw * (i + 1)) >> 32, swap i and j.
std::array<int, 4> Expected(QRandomGenerator &probe)
{
    // position[k] is the cell number of option k, starting with each option in its own cell.
    std::array<int, 4> position{0, 1, 2, 3};
    for (int i = 3; i >= 1; --i) {
        const quint32 r = probe.generate();
        // The product needs 64 bits, as r * 4 can exceed 32. The shift leaves j between 0 and i:
        // for i = 3, r = 2^31 gives 2.
        const int j = int((quint64(r) * quint64(i + 1)) >> 32);
        std::swap(position[i], position[j]);
    }
    return position;
}

} // namespace

void TestOptionPlacement::seededPlacementFollowsTheShuffle()
{
    for (quint32 seed : {1u, 7u, 12345u, 4000000000u}) {
        SeedProgramRandom(seed);
        QRandomGenerator probe(seed);
        // Two questions in a row: each takes its own three draws.
        for (int question = 0; question < 2; ++question) {
            // Expected must run once per PlaceOptions call to keep both random streams in step.
            const std::array<int, 4> position = Expected(probe);
            const QVector<AnswerCell> cells = PlaceOptions(4);
            QCOMPARE(cells.size(), 4);
            for (int k = 0; k < 4; ++k) {
                QCOMPARE(cells[k].row, position[k] / 2);
                QCOMPARE(cells[k].column, position[k] % 2);
            }
        }
    }
}

void TestOptionPlacement::everyOptionReachesEveryCell()
{
    int reached[4][4] = {};
    for (quint32 seed = 0; seed < 400; ++seed) {
        SeedProgramRandom(seed);
        const QVector<AnswerCell> cells = PlaceOptions(4);
        // The set reaches four entries only if no two options share a cell.
        std::set<int> taken;
        for (int k = 0; k < 4; ++k) {
            const int cell = cells[k].row * 2 + cells[k].column;
            QVERIFY(cell >= 0 && cell < 4);
            taken.insert(cell);
            ++reached[k][cell];
        }
        QCOMPARE(int(taken.size()), 4);
    }
    // This holds for the fixed seeds 0 to 399, so a failure is repeatable and not bad luck.
    for (int k = 0; k < 4; ++k)
        for (int cell = 0; cell < 4; ++cell)
            QVERIFY2(reached[k][cell] > 0, qPrintable(QStringLiteral("option %1 never in cell %2").arg(k).arg(cell)));
}

void TestOptionPlacement::fewerOptionsKeepTheirPositions()
{
    bool sharedSecondRow = false;
    for (quint32 seed = 0; seed < 200; ++seed) {
        // Equal seeds give both calls the same draws, so any difference comes from the option
        // count alone.
        QRandomGenerator four(seed), two(seed);
        const QVector<AnswerCell> all = PlaceOptions(4, four);
        const QVector<AnswerCell> cells = PlaceOptions(2, two);
        QCOMPARE(cells.size(), 2);
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(cells[k].row, all[k].row);
            QCOMPARE(cells[k].column, all[k].column);
        }
        // Both options landing in row 1 leaves row 0 empty. At least one seed must show this,
        // which proves that cells are not moved up to fill the gap.
        sharedSecondRow |= cells[0].row == 1 && cells[1].row == 1;
    }
    QVERIFY(sharedSecondRow);
}

void TestOptionPlacement::onlyTheFirstFourOptionsGetCells()
{
    // Options five and six get no cell and must not alter the draws for the first four.
    QRandomGenerator four(99), six(99);
    const QVector<AnswerCell> expected = PlaceOptions(4, four);
    const QVector<AnswerCell> cells = PlaceOptions(6, six);
    QCOMPARE(cells.size(), 4);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(cells[k].row, expected[k].row);
        QCOMPARE(cells[k].column, expected[k].column);
    }
}

QTEST_APPLESS_MAIN(TestOptionPlacement)
#include "tst_optionplacement.moc"
