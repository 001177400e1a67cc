/*
 * Checks that FileExistence, which answers for many paths together, gives the same answers as
 * _IsFileExist asked path by path. Paths are first handed to Add, which returns a number for each,
 * then Resolve runs once, and Exists answers by number. The tests vary the folder and how many
 * names are asked of it, with entries for which a folder listing and a stat can disagree.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QBCommon/Folders.h"
#include "Quorbel/catalogue/FileExistence.h"

namespace {

// A folder of twenty files (enough to be read as a whole) beside the entries of each case.
class FileExistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/Shoot");
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/sub")));
        for (int i = 0; i < 20; ++i)
            Touch(QStringLiteral("IMG_%1.JPG").arg(i));
        Touch(QStringLiteral("sub/inner.jpg"));
        // Link targets are relative to the folder that holds the link, so this one leads to a real
        // file and the next to nothing.
        ASSERT_EQ(::symlink("IMG_1.JPG", Native("link.jpg")), 0);
        ASSERT_EQ(::symlink("gone.jpg", Native("dangling.jpg")), 0);
        ASSERT_EQ(::symlink("sub", Native("sublink")), 0);
    }
    void Touch(const QString& name) {
        QFile file(m_folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The bytes returned live until the end of the full expression, long enough for the symlink
    // calls that take them directly.
    QByteArray Native(const QString& name) const { return QFile::encodeName(m_folder + u'/' + name); }

    // Each name of the folder asked at once; every answer must be _IsFileExist's.
    void ExpectAnswersOfStat(const QString& folder, const QStringList& names) {
        FileExistence existence;
        QList<int> numbers;
        // The root folder already ends in a slash, so none is added and "/" with "tmp" gives
        // "/tmp".
        for (const QString& name : names)
            numbers << existence.Add(folder, folder.endsWith(u'/') ? folder + name : folder + u'/' + name);
        existence.Resolve();
        for (int i = 0; i < names.size(); ++i) {
            const QString path = folder.endsWith(u'/') ? folder + names[i] : folder + u'/' + names[i];
            // The expected value is taken from the disk at this moment, so the names need no table
            // of right answers.
            EXPECT_EQ(existence.Exists(numbers[i]), _IsFileExist(path)) << names[i].toStdString();
        }
    }
    QStringList ManyNames() const {
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names << QStringLiteral("IMG_%1.JPG").arg(i);
        // These are the names a plain listing could get wrong. The dangling link is listed
        // although its target is missing, img_1.jpg differs from a real file only in case, and
        // sub/inner.jpg, the empty name and the dotted paths are not simple entries of the folder.
        names << QStringLiteral("missing.jpg") << QStringLiteral("img_1.jpg") << QStringLiteral("link.jpg")
              << QStringLiteral("dangling.jpg") << QStringLiteral("sub") << QStringLiteral("sublink")
              << QStringLiteral("sub/inner.jpg") << QStringLiteral("sub/none.jpg") << QString()
              << QStringLiteral(".") << QStringLiteral("..") << QStringLiteral("../Shoot/IMG_2.JPG");
        return names;
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(FileExistenceTest, AFolderReadWholeAnswersAsAStatOfEachPath) {
    ExpectAnswersOfStat(m_folder, ManyNames());
}

TEST_F(FileExistenceTest, AFewNamesOfAFolderAnswerAsAStatOfEachPath) {
    // Four names are asked here, against the 32 of ManyNames.
    ExpectAnswersOfStat(m_folder, {QStringLiteral("IMG_3.JPG"), QStringLiteral("missing.jpg"),
                                   QStringLiteral("dangling.jpg"), QStringLiteral("link.jpg")});
}

TEST_F(FileExistenceTest, AMissingFolderAndTheRootAnswerAsAStat) {
    ExpectAnswersOfStat(m_folder + QStringLiteral("/none"), ManyNames());
    ExpectAnswersOfStat(QStringLiteral("/"), {QStringLiteral("tmp"), QStringLiteral("no such entry")});
}

TEST_F(FileExistenceTest, PathsOfSeveralFoldersKeepTheirOwnAnswers) {
    FileExistence existence;
    // The file inner.jpg exists in sub only. Asking for the same name in the parent, after twenty
    // other paths, shows that answers are kept by folder and not by bare name.
    const int inSub =
        existence.Add(m_folder + QStringLiteral("/sub"), m_folder + QStringLiteral("/sub/inner.jpg"));
    QList<int> numbers;
    for (int i = 0; i < 20; ++i)
        numbers << existence.Add(m_folder, m_folder + QStringLiteral("/IMG_%1.JPG").arg(i));
    const int gone = existence.Add(m_folder, m_folder + QStringLiteral("/inner.jpg"));
    existence.Resolve();
    EXPECT_TRUE(existence.Exists(inSub));
    for (const int number : numbers)
        EXPECT_TRUE(existence.Exists(number));
    EXPECT_FALSE(existence.Exists(gone));
}

// A folder that may be read but not searched: a stat of a path in it fails, so the listing must
// not answer for it (root may search any folder, so the case needs another user).
TEST_F(FileExistenceTest, AFolderThatCannotBeSearchedAnswersAsAStat) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root searches every folder";
    // Mode 0600 lets the owner list the names but not reach the files behind them. The comparison
    // below does not stop the test when it fails, so the mode is always put back and the temporary
    // folder can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0600), 0);
    ExpectAnswersOfStat(m_folder, ManyNames());
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);
}

} // namespace
