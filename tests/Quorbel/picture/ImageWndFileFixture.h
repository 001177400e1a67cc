#pragma once
// A picture window over real picture files in a temporary folder, with the per-user files there
// too, the save prompt and the Save As dialog answered by the test, message boxes recorded, and
// the application services recorded.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ImageWndFixture.h"
#include "QBCommon/Backups.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/image/SafeFileWrite.h"
#include "support/ImageFixtures.h"
#include "tests/Quorbel/catalogue/FactServices.h"

namespace imagewnd {

// A window that keeps the messages it receives.
class MessageSink : public QWidget, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM, LPARAM) override {
        codes.append(code);
        return 0;
    }
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QWidget::event(event); }
    QList<UINT> codes;
};

class RecordingServices : public FactServices {
public:
    using FactServices::FactServices;
    QString GetNewDocTitle() override { return QStringLiteral("Untitled %1").arg(++titles); }
    QObject* GetVisibleTaskPaneWindow() override { return &taskPane; }
    QObject* GetFilmStripWindow() override { return &filmStrip; }
    void UpdatePreviewPane(CItemFile* item) override { previews.append(item); }
    void UpdateHistogramPane(CItemFile* item) override { histograms.append(item); }

    int titles = 0;
    MessageSink taskPane;
    MessageSink filmStrip;
    QList<CItemFile*> previews;
    QList<CItemFile*> histograms;
};

class ImageWndFileTest : public ImageWndTest {
protected:
    void SetUp() override {
        ImageWndTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        services.WriteLastFolder(true, dir.path() + "/");
        SetMessageBoxHook([this](const MessageBoxRequest&) { return boxAnswer; });
        ClearShownMessageBoxes();
        host.askSave = [this] { return AskSaveChanges(); };
        host.saveAs = [this](QString& path, int&) { return SaveAs(path); };
    }
    void TearDown() override {
        window.reset();
        for (auto& item : fileItems)
            item->SetOwner(nullptr);
        fileItems.clear();
        ImageWndTest::TearDown();
        SetMessageBoxHook({});
        ClearShownMessageBoxes();
        SetWriteFailureForTests(WriteFailure::None);
        CDBManager2::DeleteInstance();
    }

    // The save prompt answers promptAnswer, or the remembered answer without asking; the Save As
    // dialog takes saveAsPath (an empty one cancels).
    int AskSaveChanges() {
        if (rememberedAnswer >= 0)
            return rememberedAnswer;
        ++prompts;
        return promptAnswer;
    }
    bool SaveAs(QString& path) {
        ++saveAsDialogs;
        if (saveAsPath.isEmpty())
            return false;
        path = saveAsPath;
        return true;
    }
    void Remember(int answer) { rememberedAnswer = answer; }
    void AlwaysAsk() { rememberedAnswer = -1; }

    QString Path(const QString& name) const { return dir.filePath(name); }
    bool WriteJpeg(const QString& name, const QImage& image) {
        return fixtures::WriteFile(Path(name), fixtures::EncodeJpeg(image));
    }
    static QImage Filled(int width, int height, QRgb colour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // An item of a file in the folder, as a listing makes it, with a list as its owner.
    CItemFile* FileItem(const QString& name) {
        fileItems.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        fileItems.back()->RefreshFileStatus();
        fileItems.back()->SetOwner(&listOwner);
        return fileItems.back().get();
    }
    // An edit as the processing worker leaves it: the state before in the history, a new current
    // picture of one colour, and the owner told.
    static void Edit(CImageWnd* wnd, CItemFile* item, QRgb colour) {
        CxImage* before = item->GetCurrentImage();
        item->PushEditState(before, 0);
        item->SetCurrentImage(Plain(int(before->GetWidth()), int(before->GetHeight()), colour), true);
        SendMessage(wnd, UM_ITEM_UPDATED);
    }
    static QRgb Centre(const CxImage* picture) {
        const QImage image = picture->ToQImage();
        return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
    }
    static bool Near(QRgb a, QRgb b, int tolerance = 12) {
        return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
               qAbs(qBlue(a) - qBlue(b)) <= tolerance;
    }

    QTemporaryDir dir;
    RecordingServices services{dir.filePath("app")};
    MessageSink listOwner;
    std::vector<std::unique_ptr<CItemFile>> fileItems;
    int boxAnswer = IDOK;
    int promptAnswer = CImageWnd::kAnswerCancel;
    int rememberedAnswer = -1;
    int prompts = 0;
    int saveAsDialogs = 0;
    QString saveAsPath;
};

} // namespace imagewnd
