// CChmFile: one open compiled HTML help file, read through chmlib.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "HelpFileFormat.h"

struct chmFile;

class CChmFile {
 public:
  // Why a help file could not be opened.
  enum class Failure {
    Unreadable,  // missing, unreadable, or no compiled HTML help file at all
    Damaged,     // a compiled HTML help file whose headers, directory or content are cut short or broken
  };
  // The help file at path; null, and failure set when given, when it cannot be opened.
  static std::unique_ptr<CChmFile> Open(const QByteArray& path, Failure* failure = nullptr);
  ~CChmFile();
  CChmFile(const CChmFile&) = delete;
  CChmFile& operator=(const CChmFile&) = delete;

  // A page is a path inside the file, with or without leading '/' ("img/logo.png"); names
  // compare without regard to case, as the file format wants.
  bool Contains(const QString& page) const;
  // The page's bytes; nothing when it is missing, unreadable or larger than 64 MiB.
  std::optional<QByteArray> Read(const QString& page) const;

  // The file's name without its folder, as the file system spells it.
  const QString& FileName() const { return m_fileName; }
  // The file's title; empty when it names none.
  const QString& Title() const { return m_system.title; }
  // The table of contents; empty when the file has none.
  const std::vector<ContentsEntry>& Contents() const { return m_contents; }
  // The page to show when no other is asked for: the default topic the file names, else the
  // first page of its table of contents, else "index.htm", else its first HTML page; each only
  // when the file holds it. Empty for a file without any page.
  QString DefaultPage() const;
  // The keyword index (a .hhk sitemap inside the file): the one the file names, else the first
  // .hhk it holds; empty when it has none.
  QString KeywordIndexFile() const;
  // The file's HTML pages (.htm, .html) in the order of its directory.
  QStringList HtmlPages() const;
  // The path the file was opened from.
  const QByteArray& Path() const { return m_path; }

 private:
  CChmFile(chmFile* file, const QByteArray& path);

  chmFile* m_file;
  QString m_fileName;
  QByteArray m_path;
  HelpFileSystem m_system;
  std::vector<ContentsEntry> m_contents;
};

// A page path as the help file's directory spells it: leading '/', and a page written
// "other.chm::/page.htm" taken as "/page.htm". Empty for the empty path.
QString HelpFilePath(const QString& page);
