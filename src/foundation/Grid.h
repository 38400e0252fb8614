#pragma once

#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"

namespace Zandrel {

/// Rows of text cells. Rows may differ in length and have gaps.
class Grid {
public:
    int numRows() const { return m_rows.getSize(); }

    /// Gaps included; 0 when there is no such row.
    int numCols(int row) const;

    void clear() { m_rows.removeAllObjects(); }
    void addRow() { m_rows.emplace(); }

    /// Appends to the last row, which is added if there is none.
    void addCell(const char* text);

    /// These add the rows and gaps that it takes to reach the cell. A negative index does nothing.
    void setCell(int row, int column, const char* text);
    void setCellInt(int row, int column, int value) { setCell(row, column, StringBuffer::formatInt(value)); }

    /// The text, less one pair of enclosing double quotes. False, with `out` unchanged, when there is no such cell.
    [[nodiscard]] bool getCell(int row, int column, StringBuffer& out) const;

    /// `value` is 0 after a failure.
    [[nodiscard]] bool getCellInt(int row, int column, int& value) const;

    /// Appends a row for each line that is not empty, split outside of double quotes and backslash escapes.
    /// Gives the number of new rows, or -1 when the file cannot be read.
    [[nodiscard]] int loadFile(const char* utf8Path, char delimiter);

private:
    using Row = ExtPtrArray<StringBuffer>;

    ExtPtrArray<Row> m_rows;
};

} // namespace Zandrel
