// The cell size query sent to the terminal, and its answer as the key reads found it.
#include "platform/terminal/cell_size_query.h"

#include "platform/terminal/detail/terminal_output.h"

namespace {

constexpr char CELL_SIZE_QUERY[] = "\x1b[16t";

CellSizeAnswer answer;

}  // namespace

void askCellSize(int descriptor) {
  writeToTerminal(descriptor, CELL_SIZE_QUERY, sizeof CELL_SIZE_QUERY - 1);
}

CellSizeAnswer answeredCellSize() { return answer; }

void noteCellSizeAnswer(const CellSizeAnswer& given) { answer = given; }
