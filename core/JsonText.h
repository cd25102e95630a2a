#pragma once

#include <QByteArray>
#include <QJsonDocument>

// Every JSON text that comes from outside (the course service, course
// packages, documents stored from them) is parsed here.
//
// Qt 5's parser keeps the last of a repeated member name and leaks the value
// it drops when that value is an object or an array, so a reply could make
// the program lose memory at will. The service never repeats a name within
// one object; a text that does is refused like one that does not parse.
QJsonDocument ParseJson(const QByteArray &json, QJsonParseError *error = nullptr);

// Whether some object of the text has two members of the same name, compared
// after escapes are decoded. Reads only as far as the text is well formed;
// what it cannot read is left to the parser to refuse.
bool RepeatsMemberName(const QByteArray &json);
