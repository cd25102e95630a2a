#pragma once

#include <QString>

// The engine's error value: thrown where a step fails, caught once per media
// item, reported by the decoder's Error signal and shown by the error overlay.
// Code 0 means a stop was requested and is never reported.
class EX
{
public:
    EX(int code, int value = 0, const QString &text = QString())
        : code(code), value(value), text(text)
    {
    }

    int code;
    int value;
    QString text;
};
