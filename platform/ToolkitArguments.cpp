/*
 * Builds argc and argv from owned copies of the strings.
 */
#include "ToolkitArguments.h"

#include "Platform.h"

ToolkitArguments::ToolkitArguments(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i)
        m_strings.append(QByteArray(argv[i]));
    m_strings += Platform::Get().ToolkitArguments(m_strings);
    // Pointers are taken only once the list is complete.
    for (QByteArray &s : m_strings)
        m_values.push_back(s.data());
    m_count = int(m_values.size());
    m_values.push_back(nullptr);
}
