#pragma once
// An Xvfb server of the test's own on a free display, with a connection to it; stopped when the
// object goes. Tests skip when none can run.
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

class XvfbServer {
public:
    XvfbServer() {
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty()) {
            m_error = "Xvfb is not installed (Debian package xvfb)";
            return;
        }
        // The server picks a free display itself and writes its number to our end of the pipe.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        QByteArray number;
        while (!number.endsWith('\n') && m_process.waitForReadyRead(10000))
            number += m_process.readAllStandardOutput();
        if (!number.endsWith('\n')) {
            m_error = "Xvfb did not start";
            return;
        }
        m_display = ":" + number.trimmed();
        m_connection = xcb_connect(m_display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            m_error = "cannot connect to Xvfb on " + m_display;
    }

    ~XvfbServer() {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    // Empty when the server runs and the connection stands.
    const QByteArray& Error() const { return m_error; }
    xcb_connection_t* Connection() const { return m_connection; }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

private:
    QProcess m_process;
    QByteArray m_display;
    QByteArray m_error;
    xcb_connection_t* m_connection = nullptr;
};
