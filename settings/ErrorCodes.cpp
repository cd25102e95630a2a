/*
 * Turns an error code with its value and text into what the overlay shows. RowOf picks one
 * constant row by the code, Message fills that row's placeholders as its Fill says, and
 * DescribeError adds the buttons, the help and the notice mark. It all rests on constant data and
 * the installed translation, so no state is kept between calls.
 */
#include "ErrorCodes.h"

#include <QCoreApplication>

namespace {

// How a row's message placeholders are filled.
enum class Fill {
    None,
    Value,             // %1 = value
    TextAndValue,      // %1 = text, %2 = value
    CodeAndNegated,    // %1 = "code-(-value)", so library errors read positive
    CodeAndValue,      // %1 = code, %2 = value
};

struct Row
{
    int code;
    const char *key;
    Fill fill;
    unsigned buttons;
    const char *helpKey; // nullptr: no help button
    const char *anchor;
};

// The macro only marks a key for the translation files and leaves it unchanged; the lookup happens
// in Translate, so the context has to be "MError" in both places.
constexpr char kErrorHelp[] = QT_TRANSLATE_NOOP("MError", "Err Help");
constexpr char kDownloadHelp[] = QT_TRANSLATE_NOOP("MError", "App DL");
// The program's download section, one level above the help pages.
constexpr char kDownloadAnchor[] = "../#p%1";
constexpr int kDownloadSection = 1;

constexpr Row kRows[] = {
    {kUpdateAvailable, QT_TRANSLATE_NOOP("MError", "App UpNew."), Fill::None, 0, kDownloadHelp, kDownloadAnchor},
    {4, QT_TRANSLATE_NOOP("MError", "App Aduio %1."), Fill::Value, 0, kErrorHelp, "settings#aud-err"},
    {kExamNotPassed, QT_TRANSLATE_NOOP("MError", "App Exam."), Fill::None, kExamButton, nullptr, nullptr},
    {11, QT_TRANSLATE_NOOP("MError", "File Open %1."), Fill::Value, kRetryButton, kErrorHelp, "errors#fopen"},
    {12, QT_TRANSLATE_NOOP("MError", "File Read %1."), Fill::Value, kRetryButton, kErrorHelp, "errors#fread"},
    {13, QT_TRANSLATE_NOOP("MError", "File Write %1."), Fill::Value, kRetryButton, kErrorHelp, "errors#fwrite"},
    {14, QT_TRANSLATE_NOOP("MError", "File Space %1 < %2."), Fill::TextAndValue, kRetryButton, kErrorHelp,
     "errors#fspace"},
    {kUpdateRequired, QT_TRANSLATE_NOOP("MError", "App UpReq."), Fill::None, 0, kDownloadHelp, kDownloadAnchor},
    {580, QT_TRANSLATE_NOOP("MError", "DL Unknown."), Fill::None, 0, nullptr, nullptr},
    {581, QT_TRANSLATE_NOOP("MError", "DL UpReq."), Fill::None, 0, kDownloadHelp, kDownloadAnchor},
    {582, QT_TRANSLATE_NOOP("MError", "DL Incomplete."), Fill::None, 0, nullptr, nullptr},
};
constexpr Row kPlaybackRow{kFirstPlaybackCode, QT_TRANSLATE_NOOP("MError", "App Play %1."), Fill::CodeAndNegated,
                           kRedownloadButton | kRetryButton, nullptr, nullptr};
constexpr Row kOtherRow{0, QT_TRANSLATE_NOOP("MError", "Unknown Error %1-%2."), Fill::CodeAndValue, 0, nullptr,
                        nullptr};

// The playback range is tested first, so an entry of 600 or more in kRows would never be found.
// The result refers to the constant itself, because DescribeError recognises the fallback row by
// its address; returning a copy would break that test.
const Row &RowOf(int code)
{
    if (code >= kFirstPlaybackCode)
        return kPlaybackRow;
    for (const Row &row : kRows)
        if (row.code == code)
            return row;
    return kOtherRow;
}

QString Translate(const char *key)
{
    return QCoreApplication::translate("MError", key);
}

// Multi-argument arg() fills every placeholder at once, so a "%2" inside a
// volume name stays text.
QString Message(const Row &row, int code, int value, const QString &text)
{
    const QString message = Translate(row.key);
    switch (row.fill) {
    case Fill::None:
        return message;
    case Fill::Value:
        return message.arg(value);
    case Fill::TextAndValue:
        return message.arg(text, QString::number(value));
    case Fill::CodeAndNegated:
        // Code 600 with value -22 gives "600-22". Widening to qint64 first lets even the smallest
        // int be negated without overflow.
        return message.arg(QStringLiteral("%1-%2").arg(code).arg(-qint64(value)));
    case Fill::CodeAndValue:
        // An unlisted code 7 with value 3 and no text of its own fills the key as "Unknown Error
        // 7-3."
        return message.arg(QString::number(code), QString::number(value));
    }
    return message;
}

} // namespace

ErrorView DescribeError(int code, int value, const QString &text)
{
    const Row &row = RowOf(code);
    ErrorView view;
    // An unlisted condition that brought its own words shows them as given.
    view.message = &row == &kOtherRow && !text.isEmpty() ? text : Message(row, code, value, text);
    view.buttons = row.buttons;
    if (row.helpKey) {
        view.helpCaption = Translate(row.helpKey);
        const QString anchor = QLatin1String(row.anchor);
        // The download anchor becomes "../#p1"; the other anchors have no placeholder, and calling
        // arg() on them would log a warning.
        view.helpAnchor = anchor.contains(QLatin1String("%1")) ? anchor.arg(kDownloadSection) : anchor;
    }
    // Only the optional update gets the notice icon; a required one is shown as an error.
    view.notice = code == kUpdateAvailable;
    return view;
}
