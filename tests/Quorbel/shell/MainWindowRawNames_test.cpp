// The real main window on a folder holding "bad\xff.jpg" beside "bad\xef\xbf\xbd.jpg": two names
// that read alike as text but are two files. Each row shows the name with the replacement
// character and its own picture, the catalogue keeps a row for each, and Ctrl+A, Delete and Enter
// on the confirmation send both files, each with its own bytes, to the trash.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "TestInstallation.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"
#include "support/RawNames.h"
#include "support/ScopedEnvironment.h"

namespace {

// Starts the whole application in a private home folder, drives it through its own widgets and
// checks the result on three levels: the list rows, the database and the files on disk. The
// fixture redirects the environment, writes a red and a blue JPEG under the two names, and shuts
// the program down afterwards. Because the names decode to the same text, files are told apart by
// path bytes and by picture colour, not by what a row displays. Thumbnails and list updates arrive
// through the event loop, so those checks poll with a time limit.
constexpr int kWaitMs = 20000;
using namespace rawnames;

QByteArray Picture(QColor colour) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    return fixtures::EncodeJpeg(image);
}

class MainWindowRawNames : public ::testing::Test {
protected:
    // The variables are set before the installation object is made and before the test calls
    // InitInstance, so that paths looked up from them lead into the temporary home.
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        const QString home = m_home.filePath("home");
        const QString runtime = home + "/run";
        ASSERT_TRUE(QDir().mkpath(runtime));
        // The XDG rules want the runtime folder open to its owner alone, whatever the umask gave
        // it.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_data = home + "/.local/share";
        m_env.Set("HOME", QFile::encodeName(home));
        m_env.Set("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        m_env.Set("XDG_DATA_HOME", QFile::encodeName(m_data));
        m_env.Set("XDG_CACHE_HOME", QFile::encodeName(home + "/.cache"));
        m_env.Set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        m_install = std::make_unique<TestInstallation>(
            "[General]\nShowTray=0\nConfirmExit=0\n[Update]\nAutocheck=0\n");
        m_folder = m_home.filePath("pictures");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_red = Picture(Qt::red);
        m_blue = Picture(Qt::blue);
        ASSERT_TRUE(Write(Native(kRawName), m_red));
        ASSERT_TRUE(Write(Native(kTextName), m_blue));
    }
    // Runs even when an ASSERT ended SetUp or the test early, and before the fixture's members,
    // the temporary folder among them, are destroyed.
    void TearDown() override {
        theApp.ExitInstance();
        TestInstallation::ResetSettings();
    }

    // Only the folder goes through QString; the name is appended as bytes. As text, the byte FF
    // would become U+FFFD and both names would give one path.
    QByteArray Native(const QByteArray& name) const { return QFile::encodeName(m_folder) + '/' + name; }
    static CWorkView* View() { return g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr; }
    static CShellListCtrl* List() { return View() ? View()->GetFileList() : nullptr; }
    // The colour in the middle of the item's thumbnail; black without one.
    static QColor ThumbnailColour(CItemFile* item) {
        const CxImage* thumbnail = item->GetListImage();
        if (!thumbnail || thumbnail->GetWidth() == 0)
            return Qt::black;
        return QColor(
            thumbnail->GetPixelColor(int(thumbnail->GetWidth() / 2), int(thumbnail->GetHeight() / 2)));
    }
    // Presses Enter on the next message box shown, as the user answering its question.
    static void AnswerNextBoxWithEnter() {
        // Polls every 20 ms and has to be started before the key that raises the box, since the
        // test's next statement runs only after that key click returns. The timer is stopped
        // before Enter is sent, so events handled during the click cannot fire it a second time.
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    QTest::keyClick(box, Qt::Key_Return);
                    return;
                }
        });
        timer->start(20);
    }

    QString m_folder;
    QString m_data;
    QByteArray m_red;
    QByteArray m_blue;
    std::unique_ptr<TestInstallation> m_install;

private:
    QTemporaryDir m_home;
    // Initialised from m_home's path, so it must stay declared after m_home; it is also destroyed
    // before it.
    TreeRemover m_remover{m_home.path()};
    ScopedEnvironment m_env;
};

TEST_F(MainWindowRawNames, EachRowIsItsOwnFileAndDeleteSendsBothToTheTrash) {
    ASSERT_TRUE(
        theApp.InitInstance({"Quorbel", "/b", m_folder}, m_install->Program(), m_install->LocalData()));
    ASSERT_NE(g_pMainFrame, nullptr);
    ASSERT_TRUE(List() && List()->GetItemCount() == 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return List()->GetItemAt(0)->HasListImage() && List()->GetItemAt(1)->HasListImage(); }, kWaitMs))
        << "both thumbnails are made";

    const QString shown = QString::fromUtf8(kTextName);
    // Keyed by path bytes, so the test does not depend on which file comes first in the list.
    QHash<QByteArray, QColor> colours;
    QSet<QString> keys;
    for (int i = 0; i < 2; ++i) {
        CItemFile* item = List()->GetItemAt(i);
        EXPECT_EQ(item->GetDisplayName(), shown);
        const QByteArray path = EncodePath(item->GetPath());
        colours.insert(path, ThumbnailColour(item));
        keys.insert(item->GetUniqueKey(nullptr));
    }
    ASSERT_TRUE(colours.contains(Native(kRawName)) && colours.contains(Native(kTextName)));
    // JPEG is lossy, hence a threshold instead of exactly 255. Swapped pictures fail, as blue has
    // almost no red, and so does a missing thumbnail, which reads as black.
    EXPECT_GT(colours[Native(kRawName)].red(), 200) << "the raw name shows its own red picture";
    EXPECT_GT(colours[Native(kTextName)].blue(), 200) << "the text name shows its own blue picture";
    EXPECT_EQ(keys.size(), 2);

    // The catalogue has a row for each name, under its own bytes.
    CppSQLite3Query rows = CDBManager2::GetInstance()->GetDB().ExecQuery(QStringLiteral(
        "SELECT CAST(file_name AS BLOB) FROM qb_file WHERE file_name LIKE 'bad%' ORDER BY 1;"));
    QList<QByteArray> stored;
    for (; !rows.Eof(); rows.NextRow())
        stored << EncodePath(rows.GetStringFieldAt(0));
    // Blobs sort by byte value: after "bad" comes EF in the text name and FF in the raw one, so
    // the text name is first.
    EXPECT_EQ(stored, (QList<QByteArray>{kTextName, kRawName}));

    QWidget* grid = List()->GridView();
    QApplication::setActiveWindow(g_pMainFrame);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return List()->GetSelectedPositions().size() == 2; }, kWaitMs));
    AnswerNextBoxWithEnter();
    QTest::keyClick(grid, Qt::Key_Delete);

    // Checked without waiting: the question and the move are expected to be over once the Delete
    // key click returns.
    EXPECT_TRUE(NamesIn(m_folder).isEmpty()) << "the folder is empty";
    const QString trash = m_data + "/Trash";
    EXPECT_EQ(NamesIn(trash + "/files"), (QList<QByteArray>{kTextName, kRawName}));
    EXPECT_EQ(Read(QFile::encodeName(trash) + "/files/" + kRawName), m_red);
    EXPECT_EQ(Read(QFile::encodeName(trash) + "/files/" + kTextName), m_blue);
    // Each info file names its own original, byte for byte.
    const QByteArray info = Read(QFile::encodeName(trash) + "/info/" + kRawName + ".trashinfo");
    // Slashes stay as they are and the byte FF becomes %FF, so the line ends in "/bad%FF.jpg". The
    // newline in the pattern makes sure nothing follows the name.
    EXPECT_TRUE(info.contains("Path=" + Native(kRawName).toPercentEncoding("/") + "\n")) << info.constData();
    EXPECT_TRUE(QTest::qWaitFor([] { return List()->GetItemCount() == 0; }, kWaitMs));
    EXPECT_TRUE(g_pMainFrame->close());
}

} // namespace
