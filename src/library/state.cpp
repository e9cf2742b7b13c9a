// The library's state record: all zero when the library is loaded (state 0,
// not initialized).
#include "src/library/state.h"

CodewrenState LibraryState;
