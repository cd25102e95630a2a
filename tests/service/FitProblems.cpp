/*
 * Measures a widget as it is laid out now and returns one line of text for each thing that does
 * not fit. FitProblems picks the checks by the widget's class; texts are compared with the size
 * hint or with the rectangle the style leaves for them, pictures with the screen's device pixels.
 * The answer depends on the current size, font, style and screen, so the widget has to be shown
 * and laid out first. The widget itself is only read.
 */
#include "FitProblems.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>
#include <QWindow>

namespace {
// A pixmap this close to the screen's ratio is drawn pixel for pixel.
constexpr qreal kRatioSlack = 0.01;

// Line breaks and runs of spaces become single spaces, so a report stays on one line. Text over 40
// characters is cut to 39 plus an ellipsis, which makes 40 again.
QString Quoted(const QString &text)
{
    const QString line = text.simplified();
    return QLatin1Char('"') + (line.size() > 40 ? line.left(39) + QChar(0x2026) : line) + QLatin1Char('"');
}

QString Sizes(const QSize &needed, const QSize &has)
{
    return QStringLiteral("needs %1x%2, has %3x%4").arg(needed.width()).arg(needed.height()).arg(has.width()).arg(has.height());
}

// One dimension too small is enough; an exact match still fits.
bool Exceeds(const QSize &needed, const QSize &has)
{
    return needed.width() > has.width() || needed.height() > has.height();
}

QStringList LabelText(QLabel *label)
{
    if (label->text().trimmed().isEmpty())
        return {};
    // A wrapped text needs the height its lines take at the label's width,
    // and the width of its longest word.
    const QSize needed = label->wordWrap()
                             ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                             : label->sizeHint();
    if (!Exceeds(needed, label->size()))
        return {};
    // Both values go into a single arg() call, so a "%2" inside the label's own text is not taken
    // for a placeholder.
    return {QStringLiteral("text %1 %2").arg(Quoted(label->text()), Sizes(needed, label->size()))};
}

QStringList ButtonText(QAbstractButton *button)
{
    // The hint is for the whole button, so the sizes reported are the button's, not those of the
    // bare text. Buttons without text are left to ButtonIcon.
    if (button->text().trimmed().isEmpty() || !Exceeds(button->sizeHint(), button->size()))
        return {};
    return {QStringLiteral("text %1 %2").arg(Quoted(button->text()), Sizes(button->sizeHint(), button->size()))};
}

QStringList Placeholder(QLineEdit *edit)
{
    // A placeholder is painted only while the line edit is empty.
    if (edit->placeholderText().isEmpty() || !edit->text().isEmpty())
        return {};
    // The text area as QLineEdit paints it: the style's contents rectangle
    // less the text margins and the line edit's own 2 pixels each side.
    QStyleOptionFrame option;
    // Has to come first: it fills in the widget's rectangle and state, from which the style works
    // out the contents area.
    option.initFrom(edit);
    // The style takes the frame off the contents by this width, so a frameless line edit must pass
    // 0 or its text area would come out too small.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(2, 0, -2, 0);
    const QFontMetrics metrics = edit->fontMetrics();
    const QSize needed(metrics.horizontalAdvance(edit->placeholderText()), metrics.height());
    if (!Exceeds(needed, area.size()))
        return {};
    return {QStringLiteral("placeholder %1 %2").arg(Quoted(edit->placeholderText()), Sizes(needed, area.size()))};
}

QStringList ComboText(QComboBox *combo)
{
    if (combo->currentText().isEmpty())
        return {};
    // Filled by hand because QComboBox::initStyleOption() is protected. Frame and editable state
    // can both change the field the style returns, which leaves out the arrow.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics metrics = combo->fontMetrics();
    const QSize needed(metrics.horizontalAdvance(combo->currentText()), metrics.height());
    if (!Exceeds(needed, field.size()))
        return {};
    return {QStringLiteral("current text %1 %2").arg(Quoted(combo->currentText()), Sizes(needed, field.size()))};
}

// Returns an empty string when the pixmap is dense enough; a denser one than the screen passes
// too. A pixmap of ratio 1 on a screen of 1.25 is reported, since 1.01 is below 1.25.
QString Blurry(const QPixmap &pixmap, qreal screenRatio, const QString &what)
{
    if (pixmap.devicePixelRatioF() + kRatioSlack >= screenRatio)
        return {};
    return QStringLiteral("%1 %2x%3 at pixel ratio %4 on a screen of %5")
        .arg(what)
        .arg(pixmap.width())
        .arg(pixmap.height())
        .arg(pixmap.devicePixelRatioF())
        .arg(screenRatio);
}

QStringList LabelPicture(QLabel *label)
{
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    if (pixmap.isNull())
        return {};
    const qreal ratio = label->devicePixelRatioF();
    if (label->hasScaledContents()) {
        // Stretched over the label: it needs the label's device pixels.
        const QSize needed = label->contentsRect().size() * ratio;
        // One pixel short is allowed, because scaling the size rounds it. A label 101 wide at
        // ratio 1.5 needs 152 pixels: a pixmap of 151 passes, one of 150 is reported.
        if (pixmap.width() + 1 < needed.width() || pixmap.height() + 1 < needed.height())
            return {QStringLiteral("pixmap %1x%2 stretched over %3x%4 device pixels")
                        .arg(pixmap.width())
                        .arg(pixmap.height())
                        .arg(needed.width())
                        .arg(needed.height())};
        return {};
    }
    // Unscaled, the pixmap keeps its own size whatever the label's, so only its pixel ratio
    // counts.
    const QString blurry = Blurry(pixmap, ratio, QStringLiteral("pixmap"));
    return blurry.isEmpty() ? QStringList() : QStringList{blurry};
}

QStringList ButtonIcon(QAbstractButton *button)
{
    if (button->icon().isNull())
        return {};
    // The pixmap the style draws: the icon's, for the button's window.
    const QPixmap pixmap = button->icon().pixmap(button->window()->windowHandle(), button->iconSize());
    const QString blurry = Blurry(pixmap, button->devicePixelRatioF(), QStringLiteral("icon"));
    return blurry.isEmpty() ? QStringList() : QStringList{blurry};
}
} // namespace

QStringList FitProblems(QWidget *widget)
{
    // The four classes do not derive from one another, so the order of the casts does not matter.
    // Check boxes and tool buttons are handled as QAbstractButton; a widget of another class gives
    // an empty list.
    if (auto *label = qobject_cast<QLabel *>(widget))
        return LabelText(label) + LabelPicture(label);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return ButtonText(button) + ButtonIcon(button);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return Placeholder(edit);
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return ComboText(combo);
    return {};
}
