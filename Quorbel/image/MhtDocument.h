#pragma once
// A saved web page in one file (MIME "multipart/related", the ".mht" files of web browsers): its
// root HTML part as text and the parts it refers to, each by its Content-Location and as
// "cid:<Content-ID>".
//
// The file comes from anywhere, so every length is checked and nesting is limited; nothing is
// fetched. Threads: any.
#include <QByteArray>
#include <QHash>
#include <QString>

struct MhtDocument {
    QString html;     // the root text/html part, decoded by its charset
    QString location; // the Content-Location of the root page, the base of its relative links
    QHash<QString, QByteArray> parts;
};

// False when the bytes hold no text/html part (the caller then shows them as plain text).
bool ReadMhtDocument(const QByteArray& bytes, MhtDocument& document);
