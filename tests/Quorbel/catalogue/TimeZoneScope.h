#pragma once
// A time zone set for one test: the local-time conversions of the catalogue rows read it.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// Sets TZ for the scope and restores it after.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};
