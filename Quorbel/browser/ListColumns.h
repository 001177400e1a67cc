#pragma once
// The column set of the file list's report modes: one record per header column, in the order the
// columns were inserted, and the table of every column the header's menu can switch on.
#include <QList>
#include <QString>

// One header column: its identifier (the key of its texts), its place in the header's display
// order, its width in pixels, and a field that is always -1.
struct tagColumnData {
    int id = 0;
    int order = 0;
    int width = 0;
    int reserved = -1;
};

// A column of the header's menu: identifier, menu command, English menu text and menu group (file
// facts and catalogue fields, picture facts and EXIF facts are separated).
struct ColumnInfo {
    int id;
    int command;
    const char* menuText;
    int group;
};

// Every column in menu order.
QList<ColumnInfo> ColumnTable();
// The caption of a column: the language text of its id (section "COLUMNS"), else its English menu
// text; empty for an unknown id.
QString ColumnCaption(int id);
