/*
 * Serves the report's rows to Qt views as slices of one shared text. AddLine records where each
 * row starts, Flush raises m_shownRows to the recorded count between Qt's insert notifications,
 * and rowCount and data answer only for rows below that mark.
 */
#include "CReportListModel.h"

#include "ReportRows.h"

CReportListModel::CReportListModel(const CStr& text, QObject* parent) : QAbstractListModel(parent), m_text(text) {}

int CReportListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_shownRows);
}

QVariant CReportListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || static_cast<std::size_t>(index.row()) >= m_shownRows)
    return QVariant();
  const std::string_view text(static_cast<const char*>(m_text) != nullptr ? static_cast<const char*>(m_text) : "",
                              static_cast<std::size_t>(m_text.GetLength()));
  const std::size_t start = m_rowStarts[static_cast<std::size_t>(index.row())];
  // A text shortened since the row was recorded gives an empty value instead of a read past its
  // end.
  if (start > text.size()) return QVariant();
  // A row holds no CR LF, so the first one after its start ends it.
  std::size_t end = text.find("\r\n", start);
  if (end == std::string_view::npos) end = text.size();
  return QString::fromUtf8(text.data() + start, static_cast<qsizetype>(end - start));
}

void CReportListModel::AddLine(std::size_t offset, std::string_view line) {
  ForEachReportRow(line, [&](std::string_view row) {
    m_rowStarts.push_back(offset + static_cast<std::size_t>(row.data() - line.data()));
  });
}

void CReportListModel::Flush() {
  if (!HasPendingRows()) return;
  // Qt wants the last row inclusive: with 3 rows shown and 5 recorded, this announces rows 3 to 4.
  beginInsertRows(QModelIndex(), static_cast<int>(m_shownRows), static_cast<int>(m_rowStarts.size() - 1));
  m_shownRows = m_rowStarts.size();
  endInsertRows();
}

void CReportListModel::Clear() {
  beginResetModel();
  m_rowStarts.clear();
  m_rowStarts.shrink_to_fit();
  m_shownRows = 0;
  endResetModel();
}
