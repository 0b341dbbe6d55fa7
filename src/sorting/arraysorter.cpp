/*
 * Compiles the sorter's templates once for LinesRef, and defines the constructor its exceptions
 * share.
 */
#include "sorting/arraysorter.h"

#include "model/lines.h"
#include "sorting/arraysorterimpl.h"
#include "sorting/linessorter.h"

namespace velk {

AssertionException::AssertionException() : std::logic_error(std::string()) {}

template class ArraySorter<LinesRef>;

} // namespace velk
