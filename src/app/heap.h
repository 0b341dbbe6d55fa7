#pragma once

namespace velk {

// Sets the C library's allocator, once at start-up, to keep the memory that
// one step of opening a month frees for the steps after it: the file bytes
// read, the buffers of the readers and the rows of the last fill. Without
// it the allocator hands large freed blocks back to the system and moves
// its own limits as it goes, and the next step touches new pages again,
// paying a page fault for each. Blocks of 32 MiB and more are still mapped
// on their own and given back when freed; free memory at the top of the
// heap is given back once it passes 64 MiB. Does nothing where the C library
// has no such settings.
void keepFreedMemoryForReuse();

} // namespace velk
