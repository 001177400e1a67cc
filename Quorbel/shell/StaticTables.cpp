// Construction order matters: objects defined in one translation unit are built in the order they
// appear here and destroyed in the reverse order.
#include "Quorbel/shell/StaticTables.h"

#include "Quorbel/shell/QuorbelApp.h"

namespace {

const CommandName kToolbarCommandNames[] = {
    {32976, "NewTab"}, {32907, "NewFolder"}, {32977, "UndoTabs"}, {32808, "Rename"}, {57635, "Cut"},
    {57634, "Copy"},   {57637, "Paste"},     {32807, "Delete"},   {32822, "Select"}, {32978, "ViewMode"},
    {32826, "Sort"},   {32828, "Filter"},    {32833, "Refresh"},  {32858, "Back"},   {32859, "Forward"},
    {32857, "Up"},     {32866, "Options"},
};

// Not sorted by code: the panel lists them in this order.
const ResampleMethod kResampleMethods[] = {
    {"Bicubic", 5}, {"Bilinear", 19}, {"Box", 7},       {"B-spline", 3},
    {"Hermite", 8}, {"Lanczos", 6},   {"Mitchell", 15}, {"NN", 1},
};

const EffectMenuItem kMonochromeEffects[] = {
    {33210, "&Negative"}, {33211, "&Gray Scale"}, {33213, "&Dither"}, {33214, "&Threshold"}};
// The identifiers neither run in sequence nor rise with the menu order (33439 stands between 33288
// and 33284), so a range test on the first and last entry would not find the group.
const EffectMenuItem kColorTintEffects[] = {
    {33288, "&Sepia"}, {33439, "&Red"}, {33284, "&Green"}, {33285, "&Blue"}, {33300, "&Purple"}};
const EffectMenuItem kBlurSharpenEffects[] = {{33257, "&Blur"},
                                              {33273, "&Text Blur"},
                                              {33259, "&Sharpen"},
                                              {33261, "&Unsharp Mask"},
                                              {33260, "&Soften"}};
// One entry still makes an array, so its span is formed like those of the longer menus.
const EffectMenuItem kNoiseEffects[] = {{33263, "&Add Noise"}};
const EffectMenuItem kFilterEffects[] = {{33265, "&Edge"},  {33301, "&Emboss"}, {33267, "&Median"},
                                         {33268, "&Erode"}, {33269, "&Dilate"}, {33270, "&Contour"},
                                         {33271, "&Jitter"}};

} // namespace

const QString g_strMainLangSection = QStringLiteral("QUORBEL");
const QStringList g_listInterfaceFontFaces = {QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"),
                                              QStringLiteral("MS Sans Serif")};
// The shared drawing resources, empty until start-up fills them, belong here.
const std::span<const CommandName> g_toolbarCommandNames(kToolbarCommandNames);
// Built after the strings and font list above and destroyed before them, so the application object
// may use them in its constructor and destructor.
CQuorbelApp theApp;
const std::span<const ResampleMethod> g_resampleMethods(kResampleMethods);
// A span takes its length from the array's type, here 4, so a new entry needs no count changed. It
// copies nothing; the arrays are static and outlast every use.
const std::span<const EffectMenuItem> g_monochromeEffects(kMonochromeEffects);
const std::span<const EffectMenuItem> g_colorTintEffects(kColorTintEffects);
const std::span<const EffectMenuItem> g_blurSharpenEffects(kBlurSharpenEffects);
const std::span<const EffectMenuItem> g_noiseEffects(kNoiseEffects);
const std::span<const EffectMenuItem> g_filterEffects(kFilterEffects);
// Repeats the character twice. This string is built after theApp and destroyed before it, so
// neither the constructor nor the destructor of theApp may read it.
const QString g_strFilterButtonMarker(2, QChar(0x0001));

// Builds a new map on every call, which the caller may change without touching the table. The
// table's order is lost in the hash.
QHash<int, QString> ToolbarCommandNames() {
    QHash<int, QString> names;
    // A command listed twice would keep the later name, as insert replaces the value of an
    // existing key.
    for (const CommandName& entry : g_toolbarCommandNames)
        names.insert(entry.command, QString::fromLatin1(entry.name));
    return names;
}
