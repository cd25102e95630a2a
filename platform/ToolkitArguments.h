#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// The program's command line with the options the platform adds for the GUI
// toolkit (Platform::ToolkitArguments). The application object keeps
// references to the count and the strings, so this must outlive it.
class ToolkitArguments
{
public:
    ToolkitArguments(int argc, char **argv);

    int &Count() { return m_count; }
    char **Values() { return m_values.data(); }

private:
    QList<QByteArray> m_strings;
    std::vector<char *> m_values;
    int m_count = 0;
};
