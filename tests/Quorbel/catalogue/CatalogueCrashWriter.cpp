// Writes rows into the catalogue below the folder given as its argument, one guarded transaction
// after another, and prints the number of every transaction as soon as it is committed. The
// crash-safety test kills it at a random moment and checks that every printed one survived.
#include <cstdio>
#include <unistd.h>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/shell/QuorbelApp.h"

namespace {

constexpr int kRowsPerTransaction = 20;

void Report(int transaction) {
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%d\n", transaction);
    // One write per line, unbuffered: what reached the pipe was committed.
    if (::write(STDOUT_FILENO, line, size_t(length)) != length)
        _exit(5);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 1;
    const QString root = QString::fromLocal8Bit(argv[1]);
    theApp.SetUpPaths(root, root, QStringLiteral("Halvenor"), QStringLiteral("Quorbel"),
                      QStringLiteral("1.0"));
    CDBManager2::Initialize();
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
            Report(transaction);
        }
    } catch (const CppSQLite3Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.errorMessage()));
        return 4;
    }
}
