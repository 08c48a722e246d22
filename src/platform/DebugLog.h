#pragma once
// The debug log behind App.Debug: lines are kept only while debugging is on.
// The debug window attaches to the sink's signal to show them.

#include <QObject>
#include <QStringList>

class DebugLog : public QObject {
    Q_OBJECT
public:
    static DebugLog &instance();

    bool debugging() const { return m_debugging; }
    void setDebugging(bool on);

    // Appends one line when debugging is on; otherwise does nothing.
    void debug(const QString &line);

    const QStringList &lines() const { return m_lines; }
    void clear();

signals:
    void lineAdded(const QString &line);
    void debuggingChanged(bool on);

private:
    bool m_debugging = false;
    QStringList m_lines;
};

// Shorthand used everywhere in place of App.Debug.
inline void AppDebug(const QString &line)
{
    DebugLog::instance().debug(line);
}
