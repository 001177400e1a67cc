// Fuzzes the rename pattern language: any text parses, every item gives a text, and every name
// built from it that the rename gate accepts stays one entry of its folder.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "QBCommon/Paths.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/RenamePattern.h"
#include "platform/shell/PathEncoding.h"

namespace {

struct FuzzPanel : RenamePattern::RenamePanel {
    int Start() const override { return 2147483646; }
    int Step() const override { return 1; }
    int Digits() const override { return 3; }
};

// A name the gate let through must be a single entry of the folder it is made in.
void CheckBuiltName(const QString& name) {
    if (!IsValidRenameTarget(name))
        return;
    const QByteArray bytes = EncodePath(name);
    if (bytes.isEmpty() || bytes.size() > 255 || bytes.contains('/') || bytes.contains('\0') ||
        bytes == "." || bytes == "..")
        __builtin_trap();
}

// A file with every fact set, times before 1970 and beyond the year 9999 among them.
CItemFile* FixtureItem() {
    static CItemFile* const item = [] {
        CItemFile* file = CItemFileFromPath(QStringLiteral("/photos/Trip 2019/IMG_0042.large.jpg"), nullptr);
        file->SetFileSize(123456);
        file->SetModifiedTime(1615000000);
        file->SetAccessedTime(-300000000);
        file->SetCreatedTime(400000000000);
        file->SetWidth(4000);
        file->SetHeight(3000);
        file->SetBpp(24);
        return file;
    }();
    return item;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString pattern(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    RenamePattern::RenameInfos items;
    RenamePattern::ParseRenamePattern(FuzzPanel(), pattern, items);
    // Twice, so that the counters advance past the int range.
    for (int pass = 0; pass < 2; ++pass)
        CheckBuiltName(RenamePattern::ComposeRenameText(items, FixtureItem()));
    int start = 0;
    int digits = 0;
    const QString counterPattern = RenamePattern::MakeCounterPattern(pattern, &start, &digits);
    if (!pattern.isEmpty() && !counterPattern.contains(QStringLiteral("<C>")))
        __builtin_trap();
    if ((start < 0) != (digits < 0) || digits > RenamePattern::kMaxCounterDigits)
        __builtin_trap();
    RenamePattern::ParseRenamePattern(FuzzPanel(), counterPattern, items);
    CheckBuiltName(RenamePattern::ComposeRenameText(items, FixtureItem()));
    return 0;
}
