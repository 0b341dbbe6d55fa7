#pragma once

class QAbstractItemView;

namespace velk {

// The width a list or table needs to show every shown column whole: its
// columns, its frame on both sides and, unless it never shows one, its
// vertical scroll bar.
int widthForColumns(const QAbstractItemView &view);

} // namespace velk
