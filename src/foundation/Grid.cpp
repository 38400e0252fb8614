#include "foundation/Grid.h"

#include "base/LogBase.h"

namespace Zandrel {
namespace {

std::string_view withoutQuotes(std::string_view text) {
    if (!text.starts_with('"') || !text.ends_with('"'))
        return text;
    text.remove_prefix(1);
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

} // namespace

int Grid::numCols(int row) const {
    const Row* cells = m_rows.elementAt(row);
    return cells ? cells->getSize() : 0;
}

void Grid::addCell(const char* text) {
    const int row = std::max(numRows() - 1, 0);
    setCell(row, numCols(row), text);
}

void Grid::setCell(int row, int column, const char* text) {
    if (row < 0 || column < 0)
        return;
    while (numRows() <= row)
        addRow();
    m_rows.elementAt(row)->setAt(column, std::make_unique<StringBuffer>(text));
}

bool Grid::getCell(int row, int column, StringBuffer& out) const {
    const Row* cells = m_rows.elementAt(row);
    const StringBuffer* cell = cells ? cells->elementAt(column) : nullptr;
    if (cell)
        out.setString(withoutQuotes(cell->view()));
    return cell != nullptr;
}

bool Grid::getCellInt(int row, int column, int& value) const {
    StringBuffer text;
    const bool exists = getCell(row, column, text);
    value = text.intValue();
    return exists;
}

int Grid::loadFile(const char* utf8Path, char delimiter) {
    LogNull quiet;
    const auto text = StringBuffer::createFromFile(utf8Path, quiet);
    if (!text)
        return -1;
    text->toLF();
    ExtPtrArray<StringBuffer> lines;
    text->split(lines, '\n', false, false);

    const int rowsBefore = numRows();
    for (const auto& line : lines) {
        if (!line->empty())
            line->split(m_rows.emplace(), delimiter, true, true);
    }
    return numRows() - rowsBefore;
}

} // namespace Zandrel
