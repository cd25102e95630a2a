// The wrapped label's remembered heights: after any change its height must be
// what a plain label set up the same way answers, never the one remembered.
// The deferred label: a plain label's answers once measured.

#include "DeferredLabel.h"
#include "WrappedLabel.h"

#include <QtTest>

#include <functional>

namespace {
const QString kText = QStringLiteral("<p>Introduction to <b>Practical</b> Programming for Beginners: data, "
                                     "networks and analysis, with <a href='https://example.org'>a link</a>.</p>");
// Fewer than the label remembers, so that a second round is answered from memory.
const int kWidths[] = {120, 240, 360};
// More than it remembers.
const int kManyWidths[] = {90, 160, 240, 320, 400, 520};

int PlainHeight(const QLabel &like, int width)
{
    QLabel plain;
    plain.setTextFormat(like.textFormat());
    plain.setWordWrap(like.wordWrap());
    plain.setFont(like.font());
    plain.setContentsMargins(like.contentsMargins());
    plain.setMargin(like.margin());
    plain.setIndent(like.indent());
    plain.setText(like.text());
    return plain.heightForWidth(width);
}

QVector<int> Heights(const std::function<int(int)> &height)
{
    QVector<int> heights;
    for (int width : kWidths)
        heights << height(width);
    return heights;
}
} // namespace

using Change = std::function<void(WrappedLabel &)>;
Q_DECLARE_METATYPE(Change)

class TestWrappedLabel : public QObject
{
    Q_OBJECT

private slots:
    void heightFollowsEveryChange_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("text") << Change([](WrappedLabel &l) { l.setText(kText + kText); });
        QTest::newRow("font") << Change([](WrappedLabel &l) {
            QFont font = l.font();
            font.setPixelSize(26);
            l.setFont(font);
        });
        QTest::newRow("contents margins") << Change([](WrappedLabel &l) { l.setContentsMargins(0, 20, 30, 0); });
        QTest::newRow("margin") << Change([](WrappedLabel &l) { l.setMargin(12); });
        QTest::newRow("indent") << Change([](WrappedLabel &l) { l.setIndent(60); });
        QTest::newRow("word wrap off") << Change([](WrappedLabel &l) { l.setWordWrap(false); });
        QTest::newRow("plain text") << Change([](WrappedLabel &l) { l.setTextFormat(Qt::PlainText); });
    }

    void heightFollowsEveryChange()
    {
        QFETCH(Change, change);
        WrappedLabel label;
        label.setTextFormat(Qt::RichText);
        label.setWordWrap(true);
        label.setText(kText);
        const auto remembered = [&](int width) { return label.heightForWidth(width); };
        const auto plain = [&](int width) { return PlainHeight(label, width); };
        const QVector<int> before = Heights(remembered);
        QCOMPARE(before, Heights(plain));
        change(label);
        const QVector<int> expected = Heights(plain);
        QVERIFY2(expected != before, "the change must move the height at some width for this case to count");
        QCOMPARE(Heights(remembered), expected);
    }

    // More widths than it remembers, asked round and round.
    void manyWidthsInTurn()
    {
        WrappedLabel label;
        label.setTextFormat(Qt::RichText);
        label.setWordWrap(true);
        label.setText(kText);
        for (int round = 0; round < 3; ++round)
            for (int width : kManyWidths)
                QCOMPARE(label.heightForWidth(width), PlainHeight(label, width));
    }

    // A deferred label answers with estimates until measured, then exactly as
    // a plain label; painting it before its turn measures it.
    void deferredLabelOnceMeasuredIsAPlainOne()
    {
        DeferredLabel label(kText, 90, nullptr);
        label.setTextFormat(Qt::RichText);
        label.setWordWrap(true);
        QVERIFY(!label.Measured());
        label.Measure();
        QLabel plain;
        plain.setTextFormat(Qt::RichText);
        plain.setWordWrap(true);
        plain.setText(kText);
        QCOMPARE(label.sizeHint(), plain.sizeHint());
        QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());
        for (int width : kManyWidths)
            QCOMPARE(label.heightForWidth(width), plain.heightForWidth(width));

        DeferredLabel painted(kText, 90, nullptr);
        painted.setTextFormat(Qt::RichText);
        painted.setWordWrap(true);
        painted.resize(200, 100);
        painted.grab();
        QVERIFY(painted.Measured());
    }
};

QTEST_MAIN(TestWrappedLabel)
#include "tst_wrappedlabel.moc"
