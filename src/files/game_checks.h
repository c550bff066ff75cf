#pragma once
// What the recorder itself can have written into a node store: a loaded game that breaks any
// of these would lead stepping or move generation off the board or into another line.
#include <optional>
#include <string>

#include "record/node_record.h"

namespace chessrec {

// A short message naming the node and the rule it breaks, or nullopt.
std::optional<std::string> CheckAsWritten(const NodeArray& nodes);

}  // namespace chessrec
