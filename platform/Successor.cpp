/*
 * Starts a copy of the program with a mark in its environment, and lets that copy read and clear
 * the mark.
 */
#include "Successor.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
constexpr const char *kSuccessorVariable = "QUILLMORET_SUCCESSOR";
}

bool StartSuccessor(qint64 *pid)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    // The set given to the process replaces the inherited one, so it starts from the full current
    // environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kSuccessorVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    return process.startDetached(pid);
}

bool TakeSuccessorMark()
{
    const bool successor = qEnvironmentVariableIsSet(kSuccessorVariable);
    qunsetenv(kSuccessorVariable);
    return successor;
}
