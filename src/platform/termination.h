#pragma once
// SIGTERM and SIGHUP end the program in order: the handler only records the signal; the
// program acts on it at its next read of the input, where ending is safe.
namespace chessrec {

void WatchTerminationSignals();
bool TerminationRequested();
// The handler also writes a byte to this descriptor (-1: none), for a host that blocks.
void WakeOnTermination(int fd);

}  // namespace chessrec
