// The second program of the catalogue's process tests. Every step it reports on standard output
// was committed before the line was written.
//
// "CatalogueCrashWriter <root>" writes rows below the folder, one guarded transaction after
// another, and prints the number of every transaction; the crash-safety test kills it at a random
// moment and checks that every printed one survived.
//
// "CatalogueCrashWriter <root> <data root> stack <folder>" works on a folder of pictures as a
// user does, round after round: renames the file "r<n>.jpg" to "r<n+1>.jpg", lists the folder
// (the sync), stacks s0.jpg to s3.jpg and unstacks them again, printing each step.
//
// "CatalogueCrashWriter <root> <data root> list <folder>" prints "ready", waits for a line on
// standard input, lists the folder once and prints the number of items.
//
// "CatalogueCrashWriter <root> <data root> rate <folder>" lists the folder once, then gives all
// its files one rating after another (1 to 5, then 1 again), as a change of rating over the whole
// selection in the window does, printing each rating once it is stored.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "tests/Quorbel/catalogue/FactServices.h"

namespace {

constexpr int kRowsPerTransaction = 20;
constexpr quint32 kListFilter = 0x20 | 0x40;

void Report(const QByteArray& text) {
    const QByteArray line = text + '\n';
    // One write per line, unbuffered: what reached the pipe was committed.
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size())
        _exit(5);
}

int WriteRows() {
    CppSQLite3DB& db = CDBManager2::GetInstance()->GetDB();
    try {
        int transaction =
            db.ExecScalar(QStringLiteral("SELECT IFNULL(MAX(file_folder_id), 0) FROM qb_file;"));
        CppSQLite3Statement insert = db.CompileStatement(
            QStringLiteral("INSERT INTO qb_file (file_name, file_folder_id, file_index, file_notes) "
                           "VALUES (?1, ?2, ?3, ?4);"));
        for (;;) {
            ++transaction;
            CDBMonitor guard(&db);
            for (int i = 0; i < kRowsPerTransaction; ++i) {
                insert.BindText(1, QStringLiteral("picture-%1-%2.jpg").arg(transaction).arg(i));
                insert.BindInt(2, transaction);
                insert.BindInt(3, i);
                // Notes of varying length make pages split and the log grow past checkpoints.
                insert.BindText(4, QString((transaction * 7 + i * 13) % 900, QLatin1Char('n')));
                insert.ExecUpdate();
            }
            if (!guard.Commit())
                return 3;
            Report(QByteArray::number(transaction));
        }
    } catch (const CppSQLite3Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.errorMessage()));
        return 4;
    }
}

std::unique_ptr<CItemFolderSQL> ListFolder(const QString& folder) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(g_oShellHelper.GetIDListFromPath(folder, list)))
        return nullptr;
    auto source = std::make_unique<CItemFolderSQL>(
        list, CDBManager2::GetInstance()->GetFolderId(folder, nullptr, true));
    g_oShellHelper.FreeITEMID(list);
    if (!source->Load(kListFilter, nullptr))
        return nullptr;
    return source;
}

// The number n of the one "r<n>.jpg" in the folder; -1 for none.
int RenamedNumber(const QDir& folder) {
    const QStringList names = folder.entryList({QStringLiteral("r*.jpg")}, QDir::Files);
    return names.size() == 1 ? names.first().mid(1).chopped(4).toInt() : -1;
}

int StackRounds(const QString& path) {
    QDir folder(path);
    for (;;) {
        const int number = RenamedNumber(folder);
        if (number < 0 ||
            !folder.rename(QStringLiteral("r%1.jpg").arg(number), QStringLiteral("r%1.jpg").arg(number + 1)))
            return 6;
        std::unique_ptr<CItemFolderSQL> source = ListFolder(path);
        if (!source)
            return 7;
        Report("listed");
        // A stack that a killed round left stored is listed again: it goes first.
        for (int position = source->GetCount() - 1; position >= 0; --position) {
            CItemFile* stack = source->GetItemAt(position);
            QList<CItemFile*> members;
            if (stack->IsStack() && !source->UnstackItems(stack, members))
                return 9;
        }
        QList<CItemFile*> items;
        for (int i = 0; i < 4; ++i)
            if (CItemFile* item = source->FindItemByName(QStringLiteral("s%1.jpg").arg(i)))
                items.append(item);
        CItemFile* stack = items.size() == 4 ? source->StackItems(items, -1) : nullptr;
        if (!stack)
            return 8;
        Report("stacked");
        QList<CItemFile*> members;
        if (!source->UnstackItems(stack, members))
            return 9;
        Report("unstacked");
    }
}

int ListOnce(const QString& folder) {
    Report("ready");
    char line[8];
    if (!std::fgets(line, sizeof line, stdin))
        return 10;
    std::unique_ptr<CItemFolderSQL> source = ListFolder(folder);
    if (!source)
        return 11;
    Report(QByteArray::number(source->GetCount()));
    return 0;
}

int RateRounds(const QString& folder) {
    std::unique_ptr<CItemFolderSQL> source = ListFolder(folder);
    if (!source)
        return 7;
    QList<CItemFile*> items;
    for (int position = 0; position < source->GetCount(); ++position)
        items.append(source->GetItemAt(position));
    Report("listed");
    for (int round = 0;; ++round) {
        const int rating = round % 5 + 1;
        if (!CDBManager2::GetInstance()->SetItemsRating(rating, items))
            return 12;
        Report(QByteArray::number(rating));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        FactServices facts(QString::fromLocal8Bit(argv[1]));
        CDBManager2::Initialize();
        return WriteRows();
    }
    if (argc != 5)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FactServices facts(QString::fromLocal8Bit(argv[2]));
    CDBManager2::Initialize();
    const QString mode = QString::fromLocal8Bit(argv[3]);
    const QString folder = QString::fromLocal8Bit(argv[4]);
    if (mode == QStringLiteral("stack"))
        return StackRounds(folder);
    if (mode == QStringLiteral("list"))
        return ListOnce(folder);
    if (mode == QStringLiteral("rate"))
        return RateRounds(folder);
    return 1;
}
