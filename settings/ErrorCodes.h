#pragma once

#include <QString>

// What the error overlay shows for each error code: the one table of codes,
// message keys, placeholders, buttons and help anchors.

inline constexpr int kNoError = 0;
inline constexpr int kUpdateAvailable = 1;
inline constexpr int kExamNotPassed = 5;
inline constexpr int kUpdateRequired = 550;
// From here on the codes are failures of the decoding and filtering library.
inline constexpr int kFirstPlaybackCode = 600;

enum ErrorButton : unsigned {
    kRedownloadButton = 1,
    kRetryButton = 2,
    kExamButton = 4,
};

struct ErrorView
{
    QString message;      // translated and filled in
    unsigned buttons = 0; // ErrorButton bits
    QString helpCaption;  // translated; empty when there is no help button
    QString helpAnchor;   // appended to "/player/help/"
    bool notice = false;  // the notice icon instead of the error icon
};

// The presentation of (code, value, text). Code 0 is never shown; callers
// hide the overlay instead.
ErrorView DescribeError(int code, int value, const QString &text);
