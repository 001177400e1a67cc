#pragma once
// A viewer application on an installation of its own: a program folder with "Config/" (and a
// language when asked), a per-user data root, and a frame that records the commands it is sent.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "QBUtils/Settings.h"
#include "QuorbelEye/MainFrame.h"
#include "QuorbelEye/PhotoViewerApp.h"

namespace viewerfixtures {

inline void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

class RecordingFrame : public QuorbelEye::CMainFrame {
public:
    using CMainFrame::CMainFrame;
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == WM_COMMAND)
            commands << UINT(wParam);
        return CMainFrame::OnMessage(code, wParam, lParam);
    }
    QList<UINT> commands;
    // Whether the window was full screen when it first showed; empty before it showed.
    std::optional<bool> firstShownFullScreen;

protected:
    void showEvent(QShowEvent* event) override {
        if (!firstShownFullScreen)
            firstShownFullScreen = isFullScreen();
        CMainFrame::showEvent(event);
    }
};

class TestViewerApp : public QuorbelEye::CPhotoViewerApp {
public:
    TestViewerApp(const QString& program, const QString& dataRoot)
        : m_program(program), m_dataRoot(dataRoot) {}
    bool LoadAppConfig() override { return CPhotoViewerApp::LoadAppConfig(m_program, m_dataRoot); }
    RecordingFrame* Frame() const { return static_cast<RecordingFrame*>(GetMainFrame()); }

protected:
    std::unique_ptr<QuorbelEye::CMainFrame> CreateFrame(QuorbelEye::CPhotoViewerDoc* document) override {
        return std::make_unique<RecordingFrame>(*this, document);
    }

private:
    QString m_program;
    QString m_dataRoot;
};

// The installation: <dir>/bin/QuorbelEye with bin/Config/settings.ini, and the data root <dir>/data.
class ViewerInstallation {
public:
    ViewerInstallation() {
        WriteText(Program() + "Config/settings.ini",
                  "[Language]\nLanguage=English\n[PhotoView]\nFullScreen=0\n");
    }
    ~ViewerInstallation() {
        // The next test's settings start from the defaults.
        theSettings.SetSettings(QString(), QString());
        theSettings.Load();
    }
    QString Program() const { return dir.filePath("bin") + "/"; }
    QString DataRoot() const { return dir.filePath("data"); }
    QString SettingsFolder() const { return DataRoot() + "/Halvenor/Quorbel/1.0/Setting/"; }
    QString Path(const QString& name) const { return dir.filePath(name); }
    std::unique_ptr<TestViewerApp> Start(const QStringList& arguments) {
        auto app = std::make_unique<TestViewerApp>(Program() + "QuorbelEye", DataRoot());
        started = app->InitInstance(QStringList{Program() + "QuorbelEye"} + arguments);
        return app;
    }
    void Picture(const QString& name, int width, int height, QImage::Format format = QImage::Format_RGB888) {
        QImage image(width, height, format);
        image.fill(QColor(200, 40, 90, 128));
        QDir().mkpath(QFileInfo(Path(name)).absolutePath());
        image.save(Path(name));
    }

    QTemporaryDir dir;
    bool started = false;
};

} // namespace viewerfixtures
