// The parts of a compiled HTML help file the viewer reads besides its pages: the #SYSTEM record
// list, the table of contents (a .hhc sitemap) and the pieces the other sitemaps share. All come
// from the file, so all take any bytes: what they cannot read they leave out.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

// What the #SYSTEM object says about the help file.
struct HelpFileSystem {
  QString contentsFile;  // the table of contents inside the file ("toc.hhc"); empty for none
  QString indexFile;     // the keyword index inside the file ("index.hhk"); empty for none
  QString defaultTopic;  // the page shown first ("index.htm"); empty for none
  QString title;         // the file's title; empty for none
};

// Reads the records of a #SYSTEM object: a 4-byte version, then records of a 16-bit code, a
// 16-bit length and that many bytes (little-endian). A record cut short ends the list.
HelpFileSystem ParseHelpFileSystem(const QByteArray& bytes);

// One entry of a table of contents.
struct ContentsEntry {
  QString name;   // shown in the tree
  QString local;  // page inside the help file; empty for a heading without page
  std::vector<ContentsEntry> children;
};

// The entries of a .hhc sitemap: each <OBJECT type="text/sitemap"> with its "Name" and "Local"
// parameters, nested by <UL> lists (at most 32 levels deep; deeper lists stay at that level).
// Tags and parameter names compare without regard to case; character references in values are
// decoded (see DecodeCharacterReferences).
std::vector<ContentsEntry> ParseSitemap(const QByteArray& bytes);

// Text of a help file: UTF-8 when the bytes are valid UTF-8, else Windows-1252, the code page
// in which help files for western languages are written.
QString DecodeHelpText(const QByteArray& bytes);

// One tag of a sitemap: its lower-case name, whether it closes, and its attributes by lower-case
// name with their values' character references decoded.
struct SitemapTag {
  QString name;
  bool closing = false;
  QHash<QString, QString> attributes;
};

// Calls onTag for each tag of a sitemap's text in order, comments left out; a tag or comment
// that never ends ends the text. With stop, it ends early once stop holds.
void ForEachSitemapTag(const QString& text, const std::function<void(const SitemapTag&)>& onTag,
                       const std::atomic<bool>* stop = nullptr);

// value with its character references decoded: numeric ones, XML's, Latin-1's (&auml; ...) and
// the common typographic ones (&euro;, &ndash;, &hellip; ...); anything else that starts with
// '&' stays as it is.
QString DecodeCharacterReferences(const QString& value);
