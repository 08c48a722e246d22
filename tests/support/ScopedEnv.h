#pragma once
// An environment variable set for a scope, and put back as it was (unset
// when it was) afterwards.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>
#include <optional>

class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// The local time zone for a scope (TZ: a zone's name, or its rules written
// out), the C library's clock told of it as it is set and as it is put back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray &zone)
    {
        m_env.emplace("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        m_env.reset();
        tzset();
    }

private:
    std::optional<ScopedEnv> m_env;
};
