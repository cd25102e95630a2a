#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: "quillmoret [--help] [--version] [PACKAGE]",
// plus the options of the GUI toolkit, which pass through untouched.
struct CommandLine
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Absolute path of the course package to add; empty when none is given.
    QString package;
    // For Error: what is wrong, in one line.
    QString error;
    // For Error: 2 for a misused command line, 1 for an unreadable package.
    int exitCode = 0;
};

// arguments as the process got them, the program's name first.
CommandLine ReadCommandLine(const QStringList &arguments);

QString CommandLineHelp();
QString CommandLineVersion();
