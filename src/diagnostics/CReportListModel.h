// CReportListModel: the rows of the diagnostics dialog's list, read straight from the report
// text. A row is a start offset into the text; it ends at the next CR LF (every line of the
// report ends with one), so each row costs one number and its text is made only when a view
// shows it. Rows are added in batches: AddLine collects them, Flush shows all collected rows in
// one insertion, so that a view lays out and repaints once per batch rather than once per row.
#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <string_view>
#include <vector>

#include "corvella/CStr.h"

class CReportListModel : public QAbstractListModel {
 public:
  // text is the report the rows point into; it must outlive the model and may grow (its buffer
  // may move), but must not shrink without Clear.
  explicit CReportListModel(const CStr& text, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Collects the rows of the line that has just been appended to the text at offset, followed
  // by CR LF (ReportRows.h gives the rows of a line). They show from the next Flush.
  void AddLine(std::size_t offset, std::string_view line);
  // Shows the rows collected since the last flush, in one insertion. Nothing when there are none.
  void Flush();
  bool HasPendingRows() const { return m_rowStarts.size() > m_shownRows; }
  // Drops every row, shown and collected.
  void Clear();

 private:
  const CStr& m_text;
  std::vector<std::size_t> m_rowStarts;
  std::size_t m_shownRows = 0;
};
