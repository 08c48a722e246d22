/*
 * Keeps one process-wide list of lines, added and signalled only while debugging is on; switching
 * it off keeps earlier lines until clear().
 */
#include "platform/DebugLog.h"

DebugLog &DebugLog::instance()
{
    static DebugLog log;
    return log;
}

void DebugLog::setDebugging(bool on)
{
    if (on == m_debugging)
        return;
    m_debugging = on;
    emit debuggingChanged(on);
}

void DebugLog::debug(const QString &line)
{
    if (!m_debugging)
        return;
    m_lines.append(line);
    emit lineAdded(line);
}

void DebugLog::clear()
{
    m_lines.clear();
}
