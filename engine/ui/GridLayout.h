#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Layout.h"

namespace bs {

class Text;

// Lays out the children of its object as cells of one size in columns, in pages when they do not
// all fit: a list of rows (an options panel) that keeps its cells a finger's size on any screen
// and at any interface size. The grid's own rectangle is the room it has.
//
// As many rows fit in a column as the room's height takes, and up to maxColumns columns side by
// side. The cells of a page fill its columns evenly, top to bottom and then left to right, so
// neighbours in the data stay neighbours on screen; the block of cells is centred in the room,
// grouped rather than spread to its edges. Children that are not on the page are inactive.
//
// When there is more than one page, pageButton (an object outside the grid, usually a button
// bound to NextPage) shows, and pageLabel reads pageFormat with {page} and {pages} put in;
// with one page it is hidden. The layout follows the room as the screen or the interface size
// changes, from the frame the grid is active on.
class GridLayout : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("cellWidth", &GridLayout::cellWidth_)
        .field("cellHeight", &GridLayout::cellHeight_)
        .field("spacingX", &GridLayout::spacingX_)
        .field("spacingY", &GridLayout::spacingY_)
        .field("maxColumns", &GridLayout::maxColumns_)
        .field("pageButton", &GridLayout::pageButton_)
        .field("pageLabel", &GridLayout::pageLabel_)
        .field("pageFormat", &GridLayout::pageFormat_)
        .op("NextPage", &GridLayout::NextPage);
  }

  // The next page, and the first after the last.
  void NextPage();
  int page() const { return page_; }
  int pages() const { return pages_; }
  // Lays the cells out for the room the grid has now.
  void layOut();

  void onActivate() override { layOut(); }
  void onUpdate() override;

 private:
  float cellWidth_ = 560.0f;
  float cellHeight_ = 88.0f;
  float spacingX_ = 40.0f;
  float spacingY_ = 16.0f;
  int maxColumns_ = 2;
  ObjectRef pageButton_;
  ComponentRef<Text> pageLabel_;
  std::string pageFormat_ = "{page}/{pages}";

  int page_ = 0;
  int pages_ = 1;
  // What the last layout was made for.
  glm::vec2 laidFor_{-1.0f};
  std::size_t cellsLaid_ = 0;
  int pageLaid_ = -1;
};

}  // namespace bs
