// The real window against the real devserver with high contrast asked for:
// on every screen, every shown text stands out from what is drawn behind it
// by at least 7:1, measured on the window's own pixels. A text's background
// is the most common colour in its place, its colour the pixel that stands
// out most from that.
// With QL_SCREENSHOTS=<absolute folder> the English walk saves the pictures
// of the docs there.

#include "Colors.h"
#include "Config.h"
#include "Languages.h"
#include "Platform.h"
#include "ScreenWalk.h"
#include "ServiceTestbed.h"
#include "Startup.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QtTest>

namespace {
// WCAG's enhanced level for text.
constexpr double kLeastRatio = 7.0;

// The keys are the screen names the walk hands to its callback, so a screen renamed there silently
// loses its picture here. The value goes into the file name: "course screen" is saved as
// contrast-course.png.
const QHash<QString, QString> kPictured{{QStringLiteral("courses list"), QStringLiteral("courses")},
                                        {QStringLiteral("course screen"), QStringLiteral("course")},
                                        {QStringLiteral("exam, before the start"), QStringLiteral("exam")}};

// Letters, not only spaces, direction marks or empty markup.
bool HasLetters(const QString &text, bool rich)
{
    // Direction marks belong to the Cf class and are not white space, so \s alone would let a
    // label holding just such a mark count as text.
    static const QRegularExpression invisible(QStringLiteral("[\\s\\p{Cf}]"));
    QString letters = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return !letters.remove(invisible).isEmpty();
}

// Only labels, buttons and line edits count as text. A label that shows a picture has an empty
// text() and so drops out.
bool ShowsText(QWidget *widget)
{
    // An AutoText label decides by mightBeRichText whether to render markup, so the same test is
    // made here. Otherwise the tags of an empty paragraph would pass for letters.
    if (auto *label = qobject_cast<QLabel *>(widget))
        return HasLetters(label->text(), label->textFormat() == Qt::RichText
                                             || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())));
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return HasLetters(button->text(), false);
    // An empty field shows its placeholder, which therefore has to meet the same ratio as typed
    // text.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return HasLetters(edit->text().isEmpty() ? edit->placeholderText() : edit->text(), false);
    return false;
}

// Whether another widget (an overlay) lies over the middle of the place.
bool Covered(QWidget *widget, QWidget *top, const QRect &seen)
{
    // childAt gives the innermost child at that point, or null. A hit on a child or an ancestor of
    // the widget is part of its own surroundings; a hit on an unrelated widget means something
    // else was drawn there.
    QWidget *hit = top->childAt(widget->mapTo(top, seen.center()));
    return hit && hit != widget && !widget->isAncestorOf(hit) && !hit->isAncestorOf(widget);
}

// The ratio runs from 1, two equal colours, to 21, black on white.
struct Contrast {
    double ratio = 21;
    QColor text, background;
};

// Works on exact colours. With 80 white, 15 grey and 5 black pixels the background is white and
// the text black, ratio 21; the grey pixels, like the softened edges of letters, stand out less
// and do not lower the result.
Contrast Measure(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    // Starting at 1 with both colours equal means that a place of one single colour, where the
    // text can't be seen at all, comes out as 1:1 and is reported.
    Contrast contrast{1, QColor(background), QColor(background)};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = Colors::ContrastRatio(QColor(it.key()), contrast.background);
        if (ratio > contrast.ratio)
            contrast.ratio = ratio, contrast.text = QColor(it.key());
    }
    return contrast;
}

// Each faint text of the screens shown now, as a line.
QStringList FaintTexts()
{
    // Each window is grabbed once per call, so all its texts are measured on the same picture.
    // Dialogs are windows of their own and get their own entry.
    QHash<QWidget *, QImage> windows;
    QStringList faint;
    for (QWidget *widget : ShownWidgets()) {
        if (!ShowsText(widget))
            continue;
        QWidget *top = widget->window();
        if (!windows.contains(top))
            windows.insert(top, top->grab().toImage());
        const QImage &image = windows[top];
        const qreal ratio = image.devicePixelRatio();
        // The visible region leaves out what parents clip away, such as rows scrolled out of view.
        // The contents rectangle leaves out the frame, whose strong border colour could otherwise
        // be taken for the text's.
        const QRect seen = widget->visibleRegion().boundingRect() & widget->contentsRect();
        if (seen.isEmpty() || Covered(widget, top, seen))
            continue;
        const QRect inWindow(widget->mapTo(top, seen.topLeft()), seen.size());
        // The grabbed image is in device pixels, while widget places are in logical ones. At a
        // ratio of 2, a text at (10, 20) sized 50x16 is measured at (20, 40) sized 100x32.
        // Rounding may reach past the edge, so the result is cut to the image before pixels are
        // read.
        const QRect pixels = QRect(QPoint(qRound(inWindow.left() * ratio), qRound(inWindow.top() * ratio)),
                                   QSize(qRound(inWindow.width() * ratio), qRound(inWindow.height() * ratio)))
                             & image.rect();
        const Contrast contrast = Measure(image, pixels);
        // A line reads like "path: 4.48:1 (#777777 on #ffffff)".
        if (contrast.ratio < kLeastRatio)
            faint << QStringLiteral("%1: %2:1 (%3 on %4)")
                         .arg(WidgetPath(widget))
                         .arg(contrast.ratio, 0, 'f', 2)
                         .arg(contrast.text.name(), contrast.background.name());
    }
    return faint;
}

void SaveScreenshot(Win &win, const QString &screen, const QString &language)
{
    const QString folder = qEnvironmentVariable("QL_SCREENSHOTS");
    if (folder.isEmpty() || !kPictured.contains(screen) || language != QLatin1String("English"))
        return;
    // save() fails if the folder does not exist. QVERIFY then leaves just this helper, and the
    // test notices the failure after the walk.
    QVERIFY(win.grab().save(QDir(folder).filePath(QStringLiteral("contrast-%1.png").arg(kPictured.value(screen)))));
}
} // namespace

class TestHighContrast : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and shared by both language rows, each of which resets it
    // first.
    ServiceTestbed m_bed;
    QByteArray m_clip;

private slots:
    void initTestCase()
    {
        // The wish for high contrast is checked before anything is set up, the colours in use
        // after PrepareApplication. Without the second check the walk could measure the ordinary
        // colours.
        QVERIFY2(Platform::Get().PrefersHighContrast(), "run with QL_HIGH_CONTRAST=1");
        PrepareApplication();
        QVERIFY(Colors::HighContrastInUse());
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        m_clip = ServiceTestbed::ClipFile(4, QStringLiteral("160x120"));
        QVERIFY(!m_clip.isEmpty());
    }

    // One language of each direction.
    void everyTextStandsOut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("Farsi") << QStringLiteral("Farsi");
    }
    void everyTextStandsOut()
    {
        QFETCH(QString, language);
        m_bed.Reset();
        QVERIFY(m_bed.AddLearnerCourse(m_clip, 4));
        Config config;
        QTranslator translator;
        config.ltr = LoadTranslation(translator, language);
        // With an empty translator the row would measure untranslated texts and still look like a
        // run in its language.
        QVERIFY(!translator.isEmpty());
        QApplication::installTranslator(&translator);
        // Declared after the translator and before the window, so on every way out the window goes
        // first, then the translator is uninstalled, then destroyed.
        const auto removeTranslator = qScopeGuard([&] { QApplication::removeTranslator(&translator); });

        ScreenProblems problems;
        Win win;
        // Faint texts are collected rather than failing at once, so one run lists those of all the
        // screens.
        WalkEveryScreen(win, [&](const QString &screen) {
            for (const QString &line : FaintTexts())
                problems.Add(line, screen);
            SaveScreenshot(win, screen, language);
        });
        // A failed check inside the walk returns only from its own function. Without this test the
        // count below could cover just some of the screens.
        if (QTest::currentTestFailed())
            return;
        const int count = problems.Report();
        QVERIFY2(count == 0, qPrintable(QStringLiteral("%1 faint texts, listed above").arg(count)));
    }
};

int main(int argc, char *argv[])
{
    // Has to run before the application object exists, which is why main is written out instead of
    // using QTEST_MAIN.
    PrepareToolkit();
    QApplication app(argc, argv);
    TestHighContrast test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highcontrast.moc"
