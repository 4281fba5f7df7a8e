// RowColorPalette: a list of colours that repeats over the rows (two colours alternate, one
// colour is uniform). A list in every respect, so a page fills it in the order of repetition.
#pragma once

#include <initializer_list>
#include <vector>

#include "grid/RowColorProvider.h"
#include "toolkit/Enumerable.h"

namespace grid {

/// A list of colours that repeats over the rows (two colours alternate, one colour is uniform).
class RowColorPalette : public RowColorProvider, public tk::Enumerable {
    TK_OBJECT(RowColorPalette, RowColorProvider)
public:
    RowColorPalette() = default;
    RowColorPalette(std::initializer_list<tk::Color> colors);
    explicit RowColorPalette(std::vector<tk::Color> colors);

    /// The colour at `rowIndex` modulo the number of colours; the zero colour when the palette
    /// is empty. Throws tk::IndexOutOfRangeError for a negative row on a non-empty palette.
    tk::Color GetColor(std::int32_t rowIndex, const tk::Value& record) const override;

    std::size_t Count() const override { return colors_.size(); }
    tk::Value ItemAt(std::size_t index) const override;
    const tk::Color& operator[](std::size_t index) const;
    auto begin() const { return colors_.begin(); }
    auto end() const { return colors_.end(); }

    void Add(tk::Color color) { colors_.push_back(color); }
    /// Throws tk::IndexOutOfRangeError when `index` is past the end.
    void Insert(std::size_t index, tk::Color color);
    void RemoveAt(std::size_t index);
    /// Removes the first equal colour; false when there is none.
    bool Remove(tk::Color color);
    void Set(std::size_t index, tk::Color color);
    void Clear() { colors_.clear(); }
    bool Contains(tk::Color color) const;

private:
    void CheckIndex(std::size_t index, std::size_t limit) const;

    std::vector<tk::Color> colors_;
};

} // namespace grid
