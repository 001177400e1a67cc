#pragma once
// The program's constant tables and process-wide objects, all built in one translation unit
// (StaticTables.cpp) in a fixed order before main runs, so that no object depends on another
// file's static initialisation order. None reads a file, so building them cannot fail.
#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

// The main language section, also the section of the EXIF texts' lookups.
extern const QString g_strMainLangSection;
// The interface font faces in order of preference.
extern const QStringList g_listInterfaceFontFaces;

struct CommandName {
    int command;
    const char* name;
};
// The toolbar buttons the skin finds its pictures for, by name.
extern const std::span<const CommandName> g_toolbarCommandNames;
// The same as a map from command identifier to name, as the skin object takes it.
QHash<int, QString> ToolbarCommandNames();

struct ResampleMethod {
    const char* name;
    int code; // the resample method the image library takes
};
// The choices of the resize panel, in their order.
extern const std::span<const ResampleMethod> g_resampleMethods;

struct EffectMenuItem {
    int command;
    const char* text;
};
// The effect tool box's menus, in menu order.
extern const std::span<const EffectMenuItem> g_monochromeEffects;
extern const std::span<const EffectMenuItem> g_colorTintEffects;
extern const std::span<const EffectMenuItem> g_blurSharpenEffects;
extern const std::span<const EffectMenuItem> g_noiseEffects;
extern const std::span<const EffectMenuItem> g_filterEffects;

// The marker text of the breadcrumb bar's filter button: two U+0001 characters.
extern const QString g_strFilterButtonMarker;
