/*
 * Keeps the colours in one vector. GetColor picks a colour by the row index modulo the count. The
 * list members edit that vector and check each index through CheckIndex, which throws
 * tk::IndexOutOfRangeError.
 */
#include "grid/RowColorPalette.h"

#include <algorithm>
#include <utility>

#include "toolkit/Errors.h"

namespace grid {

RowColorPalette::RowColorPalette(std::initializer_list<tk::Color> colors)
    : colors_(colors)
{
}

RowColorPalette::RowColorPalette(std::vector<tk::Color> colors)
    : colors_(std::move(colors))
{
}

tk::Color RowColorPalette::GetColor(std::int32_t rowIndex, const tk::Value&) const
{
    auto count = static_cast<std::int32_t>(colors_.size());
    if (count == 0) {
        // An empty palette gives a default-constructed colour instead of dividing by zero.
        return {};
    }
    // In C++ the remainder keeps the sign of the dividend: with two colours, row 5 gives 1 (the
    // second colour), but row -1 gives -1, which the next check refuses.
    std::int32_t position = rowIndex % count;
    if (position < 0) {
        throw tk::IndexOutOfRangeError("Index was out of range. Must be non-negative.");
    }
    return colors_[static_cast<std::size_t>(position)];
}

tk::Value RowColorPalette::ItemAt(std::size_t index) const
{
    // Goes through operator[], so the same bounds check applies.
    return tk::Value((*this)[index]);
}

const tk::Color& RowColorPalette::operator[](std::size_t index) const
{
    CheckIndex(index, colors_.size());
    return colors_[index];
}

void RowColorPalette::Insert(std::size_t index, tk::Color color)
{
    // The limit is one past the size, so an index equal to Count() appends.
    CheckIndex(index, colors_.size() + 1);
    colors_.insert(colors_.begin() + static_cast<std::ptrdiff_t>(index), color);
}

void RowColorPalette::RemoveAt(std::size_t index)
{
    CheckIndex(index, colors_.size());
    colors_.erase(colors_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool RowColorPalette::Remove(tk::Color color)
{
    auto it = std::find(colors_.begin(), colors_.end(), color);
    if (it == colors_.end()) {
        return false;
    }
    colors_.erase(it);
    return true;
}

void RowColorPalette::Set(std::size_t index, tk::Color color)
{
    CheckIndex(index, colors_.size());
    colors_[index] = color;
}

bool RowColorPalette::Contains(tk::Color color) const
{
    return std::find(colors_.begin(), colors_.end(), color) != colors_.end();
}

void RowColorPalette::CheckIndex(std::size_t index, std::size_t limit) const
{
    if (index >= limit) {
        throw tk::IndexOutOfRangeError(
            "Index was out of range. Must be non-negative and less than the size of the palette.");
    }
}

} // namespace grid
