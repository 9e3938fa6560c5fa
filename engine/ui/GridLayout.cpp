/*
 * Arranges child objects as a centred block of equal cells and spreads the surplus over pages. One
 * pass derives the page size from the room, picks the children to show, places them, updates the
 * page controls and records the room, child count and page it worked from. The per-frame update
 * compares that record with the present state and repeats the pass only on a difference.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace bs {
namespace {

// How many cells of a size fit along a side, with the spacing between them; at least one.
int fitting(float room, float cell, float spacing) {
  // Written as a negation so that a NaN cell size also ends up as one cell.
  if (!(cell > 0)) return 1;
  // n cells have only n - 1 gaps, so one spacing is added to the room: 400 units with cells of 88
  // and gaps of 16 give 416 / 104 = 4. The small bias keeps an exact fit from rounding down to one
  // fewer.
  return std::max(1, static_cast<int>(std::floor((room + spacing) / (cell + spacing) + 1e-4f)));
}

std::string replaced(std::string s, const std::string& key, int value) {
  for (auto at = s.find(key); at != std::string::npos; at = s.find(key)) {
    s.replace(at, key.size(), std::to_string(value));
  }
  return s;
}

}  // namespace

void GridLayout::NextPage() {
  page_ = page_ + 1 >= pages_ ? 0 : page_ + 1;
  layOut();
}

void GridLayout::onUpdate() {
  const glm::vec2 room = placementOf(object()).units.size();
  if (room != laidFor_ || object().children().size() != cellsLaid_ || page_ != pageLaid_) layOut();
}

void GridLayout::layOut() {
  const glm::vec2 room = placementOf(object()).units.size();
  const auto& children = object().children();
  const int cells = static_cast<int>(children.size());
  const int rowsFit = fitting(room.y, cellHeight_, spacingY_);
  const int columnsFit = std::min(std::max(1, maxColumns_), fitting(room.x, cellWidth_, spacingX_));
  const int perPage = rowsFit * columnsFit;
  pages_ = std::max(1, (cells + perPage - 1) / perPage);
  // The page count can shrink when the room grows or children go, so the current page is pulled
  // back to the last one that exists.
  page_ = std::clamp(page_, 0, pages_ - 1);

  const int first = page_ * perPage;
  const int onPage = std::clamp(cells - first, 0, perPage);
  // With 5 cells on the page and room for 4 rows and 2 columns, this gives 2 columns and then 3
  // rows, so the columns hold 3 and 2 cells rather than 4 and 1.
  const int columns = std::max(1, std::min(columnsFit, (onPage + rowsFit - 1) / rowsFit));
  const int rows = std::max(1, (onPage + columns - 1) / columns);
  const glm::vec2 block{columns * cellWidth_ + (columns - 1) * spacingX_,
                        rows * cellHeight_ + (rows - 1) * spacingY_};
  for (int i = 0; i < cells; ++i) {
    Object& cell = *children[static_cast<std::size_t>(i)];
    const int at = i - first;
    const bool shown = at >= 0 && at < onPage;
    if (cell.activeSelf() != shown) cell.setActive(shown);
    Rect* rect = cell.get<Rect>();
    if (!shown || !rect) continue;
    const int column = at / rows, row = at % rows;
    rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->setPivot({0.5f, 0.5f});
    rect->setSize(cellWidth_, cellHeight_);
    // Offsets run from the room's centre to each cell's centre; y points up, so later rows
    // subtract.
    rect->setPosition({-block.x / 2 + cellWidth_ / 2 + column * (cellWidth_ + spacingX_),
                       block.y / 2 - cellHeight_ / 2 - row * (cellHeight_ + spacingY_)});
  }
  if (pageButton_ && pageButton_->activeSelf() != (pages_ > 1)) pageButton_->setActive(pages_ > 1);
  if (pageLabel_) {
    pageLabel_->setText(replaced(replaced(pageFormat_, "{page}", page_ + 1), "{pages}", pages_));
  }
  laidFor_ = room;
  cellsLaid_ = children.size();
  pageLaid_ = page_;
}

}  // namespace bs
