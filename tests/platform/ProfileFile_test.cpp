/*
 * Pins down the reading and writing of INI files through functions shaped like the Windows profile
 * calls. Reads find the first matching section and key without regard to case; writes rewrite the
 * file while keeping untouched lines, encoding, line ends and permissions. A write either replaces
 * the file as a whole or leaves the old one, which the write hook lets a test provoke. The later
 * tests change the file behind the reader's back, feed it damaged bytes, and let threads and
 * processes write at once to see that no key is lost.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ProfileFile.h"

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // Hooks set by the tests capture their local variables, so a hook must not outlive its test.
    void TearDown() override { SetProfileWriteHook({}); }

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // Replaces a file of the same name in place. The QFile closes on return, so the contents are
    // on hand for whoever opens the path next.
    QString Make(const QByteArray& contents, const QString& name = QStringLiteral("settings.ini")) const {
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        return path;
    }

    static QByteArray Contents(const QString& path) {
        QFile file(path);
        // The marker text keeps a missing file apart from an empty one in a failed comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

// Adds no byte-order mark, so callers put one in front where they need it. The encoding may also
// be UTF-8.
QByteArray Utf16(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

} // namespace

TEST_F(ProfileFileTest, NamesMatchWithoutCaseAndValuesAreTrimmed) {
    const QByteArray contents("; options\n"
                              "[General]\n"
                              "  OneInstance  =  0  \n"
                              "Title=\"  quoted  \"\n"
                              "Single='x'\n"
                              "Half=\"x\n"
                              "Empty=\n"
                              "Twice=first\n"
                              "TWICE=second\n"
                              "[ Browser ]\n"
                              "Home=abc=def\n"
                              "[general]\n"
                              "Later=hidden\n");
    const QString file = Make(contents);
    // A text held in memory reads as the same file does.
    const ProfileText text(contents);
    // The table fixes the rules of lookup. The first of two equal keys wins, and a second section
    // of the same name is not consulted, so Later yields the default. A value starts after the
    // first equals sign, as in abc=def. One matching pair of quotes is removed and the spaces
    // inside it stay, while a lone quote is kept. A key without a value gives an empty text and
    // not the default.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"general", "ONEINSTANCE", "0"}, {"GENERAL", "oneinstance", "0"}, {"General", "Title", "  quoted  "},
        {"General", "Single", "x"},      {"General", "Half", "\"x"},      {"General", "Empty", ""},
        {"General", "twice", "first"},   {"browser", "home", "abc=def"},  {"General", "Later", "dflt"},
        {"General", "Missing", "dflt"},  {"Missing", "Home", "dflt"},     {" Browser ", " Home ", "abc=def"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", file), QString(c.expected))
            << c.section << "/" << c.key;
        EXPECT_EQ(text.GetString(c.section, c.key, "dflt"), QString(c.expected)) << c.section << "/" << c.key;
    }
    // Keys come in file order with the spelling of their first appearance, and a repeated key is
    // listed once.
    EXPECT_EQ(GetPrivateProfileKeys("GENERAL", file),
              QStringList({"OneInstance", "Title", "Single", "Half", "Empty", "Twice"}));
    EXPECT_TRUE(GetPrivateProfileKeys("Nowhere", file).isEmpty());
}

TEST_F(ProfileFileTest, IntegersReadTheLeadingNumber) {
    const QString file = Make("[N]\na=12\nb= -5 \nc=7abc\nd=abc\ne=4294967295\nf=\ng=+3\n");
    // The default of 42 is for a missing key alone: text without a leading number, or no text,
    // gives 0. Numbers wrap to 32 bits, so 4294967295 becomes -1.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", 12}, {"b", -5}, {"c", 7}, {"d", 0}, {"e", -1}, {"f", 0}, {"g", 3}, {"missing", 42}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("n", c.key, 42, file), c.expected) << c.key;
}

TEST_F(ProfileFileTest, WritesChangeOnlyTheLinesConcerned) {
    // The text mixes indented keys, comments, a blank line, an empty section and a last line
    // without an end, so that a write disturbing its surroundings shows up in the byte comparison.
    const QByteArray original = "; Quorbel settings\r\n"
                                "[General]\r\n"
                                "  StartMode = 1 \r\n"
                                "; the next one matters\r\n"
                                "ConfirmExit=1\r\n"
                                "\r\n"
                                "; browser\r\n"
                                "[Browser]\r\n"
                                "Home=x\r\n"
                                "[Empty]\r\n"
                                "[Last]\r\n"
                                "k=v";
    // A replaced value keeps the indentation and spelling before the equals sign but not the
    // spaces after it. A new key follows the last key of its section, ahead of the blank line and
    // comment leading to the next one. A new section is set off by a blank line, and an
    // unterminated last line is ended first. Deleting a section takes its header and keys and
    // leaves the comment above it.
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value; // nullptr deletes
        QByteArray expected;
    } cases[] = {
        {"value in place", "GENERAL", "startmode", "2",
         QByteArray(original).replace("  StartMode = 1 \r\n", "  StartMode =2\r\n")},
        {"new key after the last key", "general", "OneInstance", "0",
         QByteArray(original).replace("ConfirmExit=1\r\n", "ConfirmExit=1\r\nOneInstance=0\r\n")},
        {"new key in a section without keys", "empty", "a", "b",
         QByteArray(original).replace("[Empty]\r\n", "[Empty]\r\na=b\r\n")},
        {"new key after an unterminated last line", "Last", "n", "m", original + "\r\nn=m\r\n"},
        {"new section at the end", "New", "a", "b", original + "\r\n\r\n[New]\r\na=b\r\n"},
        {"deleted key", "General", "CONFIRMEXIT", nullptr,
         QByteArray(original).replace("ConfirmExit=1\r\n", "")},
        {"deleted section", "browser", nullptr, nullptr,
         QByteArray(original).replace("[Browser]\r\nHome=x\r\n", "")},
    };
    for (const Case& c : cases) {
        const QString file = Make(original);
        // Null and empty texts mean different things here: a null value deletes the key and a null
        // key deletes the section, whereas an empty value is stored.
        const QString key = c.key ? QString(c.key) : QString();
        const QString value = c.value ? QString(c.value) : QString();
        EXPECT_TRUE(WritePrivateProfileString(c.section, key, value, file)) << c.name;
        EXPECT_EQ(Contents(file), c.expected) << c.name;
    }
}

TEST_F(ProfileFileTest, ReadsBackWhatItWrote) {
    const QString file = PathOf("new.ini");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "dflt", file), "dflt");
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", file));
    EXPECT_TRUE(WritePrivateProfileString("B", "k", "w", file));
    // Differs in case from the names in the file, so it must change the existing line rather than
    // add another.
    EXPECT_TRUE(WritePrivateProfileString("a", "K", "v2", file));
    EXPECT_TRUE(WritePrivateProfileString("A", "empty", "", file));
    // A file created by the writer gets plain newline ends, and the key added last still lands in
    // its own section, above the blank line before [B].
    EXPECT_EQ(Contents(file), "[A]\nk=v2\nempty=\n\n[B]\nk=w\n");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "dflt", file), "v2");
    // An empty value counts as present, so the default is not used.
    EXPECT_EQ(GetPrivateProfileString("A", "empty", "dflt", file), "");
    EXPECT_TRUE(WritePrivateProfileString("A", "k", QString(), file));
    EXPECT_EQ(GetPrivateProfileString("A", "k", "dflt", file), "dflt");
}

TEST_F(ProfileFileTest, SeveralKeysGoInOneWriteOrNotAtAll) {
    const QString file = Make("[S]\r\nold=1\r\ngone=2\r\n");
    int writes = 0;
    // The hook is called before a write goes ahead; returning true lets it proceed.
    SetProfileWriteHook([&writes](const QString&) {
        ++writes;
        return true;
    });
    // One batch replaces a key, deletes one through its null value and adds a third.
    EXPECT_TRUE(WritePrivateProfileStrings("S", {{"old", "3"}, {"gone", QString()}, {"new", "4"}}, file));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(GetPrivateProfileKeys("S", file), QStringList({"old", "new"}));
    EXPECT_EQ(GetPrivateProfileString("S", "old", "-", file), "3");
    EXPECT_EQ(GetPrivateProfileString("S", "new", "-", file), "4");
    // One bad name refuses the whole batch.
    EXPECT_FALSE(WritePrivateProfileStrings("S", {{"old", "5"}, {"a=b", "6"}}, file));
    EXPECT_EQ(GetPrivateProfileString("S", "old", "-", file), "3");
    // The count has not moved, so the batch was refused before the write was attempted, although
    // its first pair was valid.
    EXPECT_EQ(writes, 1);
}

TEST_F(ProfileFileTest, DeletingWhatIsMissingSucceedsWithoutCreatingTheFile) {
    const QString file = PathOf("absent.ini");
    // There is nothing to delete, so this is a success, and creating an empty file for it would be
    // a side effect.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", QString(), file));
    EXPECT_TRUE(WritePrivateProfileString("A", QString(), QString(), file));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ProfileFileTest, RefusesNamesAndValuesThatWouldBreakTheLines) {
    const QByteArray original = "[A]\nk=v\n";
    const QString file = Make(original);
    // Accepted as it stands, this value would end its line early and open a section [B] of its
    // own.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "one\n[B]", file));
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "one\rtwo", file));
    // Reading splits at the first equals sign, so this key would come back as a, with b=v for its
    // value.
    EXPECT_FALSE(WritePrivateProfileString("A", "a=b", "v", file));
    // Such a line would begin like a section header, and the next one like a comment, so neither
    // could be found again as a key.
    EXPECT_FALSE(WritePrivateProfileString("A", "[B]", "v", file));
    EXPECT_FALSE(WritePrivateProfileString("A", ";k", "v", file));
    EXPECT_FALSE(WritePrivateProfileString("A", " ", "v", file));
    // The bracket inside the name would close the header too soon.
    EXPECT_FALSE(WritePrivateProfileString("A]", "k", "v", file));
    EXPECT_FALSE(WritePrivateProfileString("", "k", "v", file));
    EXPECT_FALSE(WritePrivateProfileString(QString(), "k", "v", file));
    EXPECT_EQ(Contents(file), original);
}

TEST_F(ProfileFileTest, KeepsTheByteOrderMarkAndEncoding) {
    const QString text = QString::fromUtf8("[Lang]\r\nName=Fran\u00e7ais \u4e2d\u6587\r\n");
    struct Case {
        const char* name;
        QByteArray bom;
        QStringConverter::Encoding encoding;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF", QStringConverter::Utf8},
        {"UTF-8 without mark", "", QStringConverter::Utf8},
        {"UTF-16LE", "\xFF\xFE", QStringConverter::Utf16LE},
        {"UTF-16BE", "\xFE\xFF", QStringConverter::Utf16BE},
    };
    for (const Case& c : cases) {
        const QString file = Make(c.bom + Utf16(text, c.encoding));
        EXPECT_EQ(GetPrivateProfileString("LANG", "name", "", file),
                  QString::fromUtf8("Fran\u00e7ais \u4e2d\u6587"))
            << c.name;
        EXPECT_TRUE(WritePrivateProfileString("Lang", "Next", QString::fromUtf8("\u00fc"), file)) << c.name;
        // The added line takes the file's encoding and its CRLF ends, and the mark stays at the
        // front once.
        EXPECT_EQ(Contents(file), c.bom + Utf16(text + QString::fromUtf8("Next=\u00fc\r\n"), c.encoding))
            << c.name;
    }
}

TEST_F(ProfileFileTest, IgnoresMalformedLinesAndKeepsTheirBytes) {
    // Invalid bytes, lines without a name or an equals sign and broken headers are mixed with one
    // good key, which must still be found.
    const QByteArray original = "orphan=before any section\n"
                                "\x01\x02\xFF\xFE garbage\n"
                                "[unclosed\n"
                                "[S]\n"
                                "=no name\n"
                                "no equals sign\n"
                                "bad\xC3=\xFFvalue\n"
                                "k=v\n"
                                "[\n"
                                "[]\n"
                                "x=y\n";
    const QString file = Make(original);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", file), "v");
    EXPECT_EQ(GetPrivateProfileString("S", "no equals sign", "dflt", file), "dflt");
    // The empty header closes section S, so the x below it no longer belongs there.
    EXPECT_EQ(GetPrivateProfileString("S", "x", "dflt", file), "dflt");
    EXPECT_EQ(GetPrivateProfileString("unclosed", "k", "dflt", file), "dflt");
    // The two are k and the key with the invalid byte, which still has a name and an equals sign.
    EXPECT_EQ(GetPrivateProfileKeys("S", file).size(), 2);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "w", file));
    // The invalid bytes come back unchanged, which would fail if untouched lines were decoded and
    // encoded again with replacement characters.
    EXPECT_EQ(Contents(file), QByteArray(original).replace("k=v\n", "k=w\n"));
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFile) {
    const QByteArray original = "[A]\nk=v\n";
    const QString file = Make(original);
    QString hookedFile;
    // Returning false makes the write fail at the point where the hook is asked.
    SetProfileWriteHook([&](const QString& path) {
        hookedFile = path;
        return false;
    });
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "changed", file));
    EXPECT_EQ(hookedFile, file);
    EXPECT_EQ(Contents(file), original);
    // Hidden files are listed too, so a temporary file left behind would be seen whatever its
    // name.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"settings.ini"}));
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", file), "v");

    SetProfileWriteHook({});
    // A missing folder is an error; the writer does not create it.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", PathOf("no-such-folder/settings.ini")));
}

TEST_F(ProfileFileTest, FailedWriteInReadOnlyFolderLeavesTheOldFile) {
    // Permission bits do not bind the superuser, so the write would succeed and the test prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write into a read-only folder";
    const QByteArray original = "[A]\nk=v\n";
    const QString file = Make(original);
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0500);
    // The folder is closed to new files while the settings file itself stays writable, so this
    // fails because the writer needs to create a file beside it. The folder's mode is restored
    // before the next check, as the temporary folder could not be emptied otherwise.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "changed", file));
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    EXPECT_EQ(Contents(file), original);
}

TEST_F(ProfileFileTest, KeepsTheFilePermissions) {
    const QString file = Make("[A]\nk=v\n");
    ::chmod(QFile::encodeName(file).constData(), 0640);
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "w", file));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // Replacing a file by a new one would give it default permissions, so the writer has to carry
    // the old mode over. The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ProfileFileTest, SeesChangesMadeByOthers) {
    const QString file = Make("[A]\nk=1\n");
    // This first read gives the reader a chance to remember the contents, which the following
    // changes must then override.
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", file), "1");
    Make("[A]\nk=22\n");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", file), "22");

    // The same size written in place: only the modification time tells.
    Make("[A]\nk=33\n");
    // The access time is left alone and the modification time set to 1000 seconds after the epoch,
    // far from the time of the previous read.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", file), "33");

    // The same size and time, renamed over the file as editors save.
    const QString other = Make("[A]\nk=44\n", "other.ini");
    ::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0);
    // Size and modification time now equal those of the file read before, so only the file's
    // identity can reveal the change.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", file), "44");

    QFile::remove(file);
    // A deleted file must give the default and not the value remembered from the last read.
    EXPECT_EQ(GetPrivateProfileString("A", "k", "gone", file), "gone");
}

TEST_F(ProfileFileTest, ConcurrentWritersLoseNoKey) {
    const QString file = PathOf("shared.ini");
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied into the lambda because the loop variable changes while the
        // threads run.
        threads.emplace_back(QThread::create([t, file] {
            for (int i = 0; i < 10; ++i) {
                // Adding a key means reading the file, changing it and writing it back. Two
                // threads doing this without a lock would drop each other's keys, although the
                // names differ.
                WritePrivateProfileString("S", QString("k%1_%2").arg(t).arg(i), QString::number(i), file);
                // Reads are mixed in so that they run against the writers too; the value is not
                // checked because k0_0 may not exist yet.
                GetPrivateProfileString("S", "k0_0", "", file);
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    // Four threads with ten keys of their own make 40.
    EXPECT_EQ(GetPrivateProfileKeys("S", file).size(), 40);
    EXPECT_EQ(GetPrivateProfileInt("S", "k3_9", -1, file), 9);
}

TEST_F(ProfileFileTest, TruncatedUtf16KeepsItsOddByteAtTheEnd) {
    // The final byte is half of a UTF-16 unit and cannot be decoded.
    const QByteArray original = "\xFF\xFE" + Utf16("[A]\nk=v", QStringConverter::Utf16LE) + "\x41";
    const QString file = Make(original);
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", file), "v");
    EXPECT_TRUE(WritePrivateProfileString("A", "n", "m", file));
    // The new line goes before the stray byte. Placed after it, the text would be shifted by one
    // byte and every unit in it misread.
    EXPECT_EQ(Contents(file), "\xFF\xFE" + Utf16("[A]\nk=v\nn=m\n", QStringConverter::Utf16LE) + "\x41");
    EXPECT_EQ(GetPrivateProfileString("A", "n", "", file), "m");
}

// Damaged files of every kind read without harm, and a key written into them reads back.
TEST_F(ProfileFileTest, SurvivesRandomBytes) {
    // The rounds take turns with no mark and the three byte-order marks, so the same kind of noise
    // is read in different encodings.
    const QByteArray prefixes[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    // Favours characters that mean something to the parser, along with a zero byte and bytes that
    // break UTF-8.
    const char alphabet[] = "[]=;\r\n \t\"'kSs\x00\xFF\xC3\xA9";
    // A fixed seed gives the same files in each run, so a failing round can be repeated.
    quint32 seed = 12345;
    for (int round = 0; round < 200; ++round) {
        QByteArray data = prefixes[round % 4];
        // Lengths run from 0 to 597 and are odd in every other round, which also leaves UTF-16
        // files with half a unit at the end.
        const int length = round * 3;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper bits are used because the low bits of such a generator repeat after a few
            // steps. The subtraction leaves out the literal's terminator but not the zero byte
            // inside it.
            data += alphabet[(seed >> 16) % (sizeof(alphabet) - 1)];
        }
        const QString file = Make(data);
        GetPrivateProfileString("S", "k", "", file);
        GetPrivateProfileKeys("s", file);
        ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", file)) << round;
        // The noise may already hold a section S or a key k, so the writer has to change the very
        // line that a read finds first.
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", file), "v")
            << round << " " << data.toHex().constData();
    }
}

// A file in UTF-16 without a byte-order mark is read in its encoding and written back in it, not
// given UTF-8 lines.
TEST_F(ProfileFileTest, Utf16WithoutAByteOrderMarkKeepsItsEncoding) {
    // Without a mark the byte order has to be worked out from the contents, so both orders are
    // tried.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const QString file = Make(Utf16("[Settings]\r\nLanguage=Deutsch\r\n", encoding));
        EXPECT_EQ(GetPrivateProfileString("Settings", "Language", "", file), "Deutsch");
        EXPECT_TRUE(WritePrivateProfileString("Settings", "Zoom", "125", file));
        // The new line is in the same encoding, and no mark has been added to the file.
        EXPECT_EQ(Contents(file), Utf16("[Settings]\r\nLanguage=Deutsch\r\nZoom=125\r\n", encoding));
        EXPECT_EQ(GetPrivateProfileInt("Settings", "Zoom", 0, file), 125);
    }
    // UTF-8 text stays UTF-8.
    const QString plain = Make("[S]\nk=v\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "n", "m", plain));
    EXPECT_EQ(Contents(plain), "[S]\nk=v\nn=m\n");
}

// The temporary file of a writer killed before its rename goes with the next write.
TEST_F(ProfileFileTest, TheNextWriteRemovesATemporaryFileLeftBehind) {
    const QString file = Make("[A]\nk=v\n");
    // Has the name the writer uses for its temporary file, with contents that must not reach the
    // settings.
    Make("half a settings file", "settings.ini.tmp");
    // Writes the value already there, which shows that the leftover goes even when the settings
    // stay the same.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", file));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"settings.ini"}));
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "w", file));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"settings.ini"}));
    EXPECT_EQ(Contents(file), "[A]\nk=w\n");
}

// Programs that share the settings (the viewer beside the main program, or several copies) write
// at once: every key of each is there, once.
TEST_F(ProfileFileTest, ProcessesWritingAtOnceLoseNoKey) {
    // In memory where the system has it: thousands of writes, each synced to the disk, would
    // take minutes on a busy disk.
    QTemporaryDir memory(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qb-XXXXXX")
                                                   : PathOf("shared-XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    // Both cases come to 500 keys in total, once with few writers and once with more competing for
    // the file.
    struct Case {
        int writers;
        int keys; // each
    } cases[] = {{2, 250}, {4, 125}};
    for (const Case& c : cases) {
        // A separate file for each case keeps the counts from adding up.
        const QString file = memory.filePath(QStringLiteral("settings-%1.ini").arg(c.writers));
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < c.writers; ++w) {
            // Held by pointer because a QProcess can be neither copied nor moved into the vector.
            writers.push_back(std::make_unique<QProcess>());
            // The helper program receives the file, a key prefix that sets this writer apart, and
            // the number of keys to write. Starting them in one loop and waiting in another lets
            // them overlap.
            writers.back()->start(QStringLiteral(QB_PROFILE_WRITER),
                                  {file, QStringLiteral("w%1-").arg(w), QString::number(c.keys)});
        }
        for (auto& writer : writers) {
            // The limit is ten minutes, so a slow disk does not fail the test but a writer stuck
            // on a lock does.
            ASSERT_TRUE(writer->waitForFinished(600000));
            EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(writer->exitCode(), 0);
        }
        EXPECT_EQ(GetPrivateProfileKeys("Shared", file).size(), c.writers * c.keys)
            << c.writers << " writers";
        // Each key on one line of its own, none written twice.
        EXPECT_EQ(Contents(file).count('='), c.writers * c.keys) << c.writers << " writers";
        // Every 31st key is sampled, for example 0, 31, 62, 93 and 124 out of 125, to check that
        // the values belong to their keys without reading the file for each one.
        for (int w = 0; w < c.writers; ++w)
            for (int n = 0; n < c.keys; n += 31)
                EXPECT_EQ(GetPrivateProfileInt("Shared", QStringLiteral("w%1-%2").arg(w).arg(n), -1, file), n)
                    << c.writers << " writers, key w" << w << "-" << n;
    }
}
