#pragma once
// Waiting on the machine: for a key, and for whole seconds of its clock.
#include <string>

namespace chessrec {

class Machine;

// Waits for one key and returns it.
std::string WaitForKey(Machine& m);
void WaitSeconds(Machine& m, int seconds);

}  // namespace chessrec
