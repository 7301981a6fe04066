// The viewer's one argument: which help file to open and at which page.
#pragma once

#include <QByteArray>
#include <QString>

struct HelpTarget {
  QByteArray file;     // the help file's path, the bytes as given (file names need not be UTF-8)
  QByteArray partner;  // the name of a second help file beside it that may hold the page; empty for none
  QString topic;       // the page inside the help file(s) (UTF-8); empty for the file's default page
};

// Splits "FILE.chm", "FILE.chm::/topic.htm" or "FILE.chm::/partner.chm::/topic.htm". The file
// ends at the first "::/"; the partner is the text up to the next "::/" when that text ends in
// ".chm" (any case) and holds no '/', so a topic that itself contains "::/" is not mistaken for
// one. Anything else after the file is the topic.
HelpTarget ParseHelpArgument(const QByteArray& argument);
