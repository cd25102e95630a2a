// The high-contrast colours against the levels they promise: 7:1 for every
// text on its background, 3:1 for marks and rings on what they are drawn on.

#include "Colors.h"

#include <QColor>
#include <QtTest>

namespace {
// Takes the short form too: "#FFF" is read as #FFFFFF, each digit doubled. A string QColor can't
// parse yields an invalid colour rather than an error.
QColor C(const char *text)
{
    return QColor(QLatin1String(text));
}
} // namespace

// Colours come in pairs from the _data functions, and QtTest runs the test of the same name once
// per row. No test but normalUntilChosen switches the palette in use.
class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("ratio");
        // The largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The swapped row below must
        // give the same number, so the order of the two arguments may not matter.
        QTest::newRow("white on black") << "#FFF" << "#000" << 21.0;
        QTest::newRow("black on white") << "#000" << "#FFF" << 21.0;
        QTest::newRow("same") << "#61D" << "#61D" << 1.0;
        // The usual sidebar's dim text, just short of 4.5:1.
        QTest::newRow("dim on the sidebar") << "#777" << "#130029" << 4.43;
    }
    void contrastRatio()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, ratio);
        // Both sides are compared as whole hundredths, since the expected values are rounded: 4.43
        // becomes 443 and matches a computed ratio from about 4.425 to 4.435.
        QCOMPARE(qRound(Colors::ContrastRatio(QColor(first), QColor(second)) * 100), qRound(ratio * 100));
    }

    void highContrastPairs_data()
    {
        // Read straight from the high-contrast palette, not through Current(), so these rows don't
        // depend on which palette is in use.
        const Colors::Palette &p = Colors::HighContrast();
        QTest::addColumn<QColor>("front");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<double>("least");
        const auto text = [](const char *name, const char *front, const char *back) {
            QTest::newRow(name) << C(front) << C(back) << 7.0;
        };
        const auto mark = [](const char *name, const char *front, const char *back) {
            QTest::newRow(name) << C(front) << C(back) << 3.0;
        };
        text("text on sidebar", p.TextLight, p.SideBackground);
        text("dim text on sidebar", p.TextDim, p.SideBackground);
        text("dim text on window", p.TextDim, p.Window);
        // White is written out here, so the row fixes only how dark the background must be.
        text("title on head", "#FFF", p.HeadBackground);
        text("chosen entry", "#FFF", p.Accent);
        text("open row", p.CurrentText, p.CurrentBackground);
        text("confirm button", "#FFF", p.Confirm);
        text("alert button", "#FFF", p.AlertBackground);
        text("alert text", p.AlertText, p.SideBackground);
        text("search match", p.Match, p.SideBackground);
        text("bookmark time", p.Bookmark, p.SideBackground);
        text("answer on paper", p.PaperAnswer, "#FFF");
        text("error on paper", p.PaperError, "#FFF");
        mark("mark on sidebar", p.Mark, p.SideBackground);
        mark("mark on open row", p.Mark, p.CurrentBackground);
        mark("mark on its track", p.Mark, p.Track);
        mark("focus ring on sidebar", p.Focus, p.SideBackground);
        mark("focus ring on open row", p.Focus, p.CurrentBackground);
        mark("field border", p.Border, p.SideBackground);
    }
    void highContrastPairs()
    {
        QFETCH(QColor, front);
        QFETCH(QColor, back);
        QFETCH(double, least);
        const double ratio = Colors::ContrastRatio(front, back);
        // Nothing is rounded here: 6.99 fails a row that asks for 7. The message names both
        // colours and the ratio reached.
        QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(front.name(), back.name()).arg(ratio)));
    }

    // Compares addresses, so Current() must return the palette object itself and not a copy. The
    // choice outlives the call, which is why the test ends by switching back to the normal
    // palette.
    void normalUntilChosen()
    {
        QVERIFY(!Colors::HighContrastInUse());
        QCOMPARE(&Colors::Current(), &Colors::Normal());
        Colors::UseHighContrast(true);
        QCOMPARE(&Colors::Current(), &Colors::HighContrast());
        Colors::UseHighContrast(false);
        QCOMPARE(&Colors::Current(), &Colors::Normal());
    }
};

QTEST_GUILESS_MAIN(TestColors)
#include "tst_colors.moc"
