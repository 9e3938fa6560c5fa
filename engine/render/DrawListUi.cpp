// The user interface's part of the draw list: each element placed by the UI system becomes
// triangles (rectangles, rounded and raised shapes, gauges, icons, text, sliders, the touch pad,
// models on shelves), with the score gains rising under them.
//
// An element's triangles depend only on its look (UiLook), which is resolved every frame from
// the element and what it lies on; they are made again only when that look changes. The
// triangles of the elements whose looks are unchanged stay where they are in the list, or are
// copied from there when something before them changed in size.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/core/Feedback.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Icons.h"
#include "engine/render/Models.h"
#include "engine/render/UiModel.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

using Kind = DrawListBuilder::UiLook::Kind;

glm::vec4 vec(Color c) { return {c.r, c.g, c.b, c.a}; }

// Round edges of the interface are cut into pieces about this many pixels long.
constexpr float kUiChord = 5.0f;

// How a button shows on its image: dimmed while it cannot be used, darker while held.
glm::vec4 buttonLook(const Button& b, glm::vec4 color) {
  if (!b.interactable()) return {glm::vec3(color) * 0.5f, color.w * 0.6f};
  if (b.pressed()) return {glm::vec3(color) * 0.75f, color.w};
  return color;
}

ScreenRect lifted(ScreenRect r, float dy) {
  return {r.min + glm::vec2(0, dy), r.max + glm::vec2(0, dy)};
}

bool sameVertices(const UiVertex* a, const UiVertex* b, std::size_t n) {
  return n == 0 || std::memcmp(a, b, n * sizeof(UiVertex)) == 0;
}

}  // namespace

// An element's look, everything its triangles depend on. What lies on a raised button sits half
// the button's depth up while it is free and half its depth down while it is held; the button's
// own image shows the lip instead.
DrawListBuilder::UiLook DrawListBuilder::lookOf(const UiSpot& spot, World& world, bool& live) {
  const UiElement& e = *spot.element;
  const ScreenRect& pixels = spot.pixels;
  const float scale = spot.scale;
  const Button* button = spot.button;
  live = false;
  UiLook look;
  look.rect = pixels;
  // How far the button it lies on is raised, and whether it is held down.
  const auto raised = [&] {
    const Image* face = button ? button->object().get<Image>() : nullptr;
    return face ? face->depth() * scale : 0.0f;
  };
  const bool held = button && button->pressed() && button->interactable();
  if (const auto* image = e.as<Image>()) {
    look.kind = Kind::Image;
    glm::vec4 color = vec(image->color());
    color.w *= image->fadeLeft(uiNow_.realTime);
    live = image->fading(uiNow_.realTime);
    if (uiNow_.flashing) {
      const float flash = world.feedback().flashOf(image->object()).amount;
      live = live || flash > 0;
      color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.8f * flash), color.w);
    }
    const bool own = button && &button->object() == &image->object();
    if (own) color = buttonLook(*button, color);
    look.color = color;
    look.corner = image->corner() * scale;
    look.ring = image->ring() * scale;
    if (const float depth = own ? raised() : 0.0f; depth > 0) {
      look.lip = std::min(depth, 0.5f * pixels.height());
      look.held = held;
    }
    look.fill = static_cast<std::uint8_t>(image->fillMethod());
    look.origin = static_cast<std::uint8_t>(image->fillOrigin());
    look.clockwise = image->fillClockwise();
    look.amount = image->fillAmount();
    return look;
  }
  if (e.as<Button>()) return {};  // its image shows it
  const float depth = raised();
  look.rect = lifted(pixels, held ? -0.5f * depth : 0.5f * depth);
  if (const auto* shown = e.as<UiModel>()) {
    UiModel::Slot& slot = shown->slot();
    if (slot.library != models_.get() || slot.name != shown->model()) {
      slot.library = models_.get();
      slot.name = shown->model();
      slot.index = models_ ? models_->find(shown->model()) : -1;
      if (slot.index < 0) {
        reportMissingModel(world, "UiModel on \"" + shown->object().path() + "\"", shown->model(),
                           "");
      }
    }
    if (slot.index < 0) return {};
    look.kind = Kind::Model;
    look.data = &models_->models()[static_cast<std::size_t>(slot.index)].mesh;
    look.color = vec(shown->color());
    look.turn = shown->rotation();
    live = shown->spin() != 0;
    look.vector = {glm::radians(shown->spin() * static_cast<float>(uiNow_.realTime)),
                   shown->tilt()};
  } else if (const auto* icon = e.as<Icon>()) {
    if (!icons_) return {};
    if (icon->onlyWhenDisabled() && !(button && !button->interactable())) return {};
    Icon::Slot& slot = icon->slot();
    if (slot.library != icons_.get() || slot.name != icon->icon()) {
      slot.library = icons_.get();
      slot.name = icon->icon();
      slot.icon = icons_->find(icon->icon());
      if (!slot.icon) {
        world.log().warning("Icon on \"" + icon->object().path() + "\": no icon \"" + icon->icon() +
                            "\"");
      }
    }
    look.color = vec(icon->color());
    if (!slot.icon || look.color.w <= 0) return {};
    look.kind = Kind::Icon;
    look.data = slot.icon;
  } else if (const auto* text = e.as<Text>()) {
    if (!font_ || text->text().empty()) return {};
    look.kind = Kind::Text;
    look.color = vec(text->color());
    look.scale = text->size() * scale;
    look.align = static_cast<std::uint8_t>(text->alignment());
    // "display" names the titles' face; any other name, or none, the body's.
    look.face =
        static_cast<std::uint8_t>(text->font() == "display" ? FontFace::Display : FontFace::Body);
  } else if (const auto* slider = e.as<Slider>()) {
    look.kind = Kind::Slider;
    look.corner = slider->corner() * scale;
    look.amount = slider->normalizedValue();
    look.held = slider->interactable();
  } else if (const auto* pad = e.as<TouchPad>()) {
    // The pad keeps to its own rectangle, whatever it lies on.
    look.kind = Kind::TouchPad;
    look.rect = pixels;
    look.vector = pad->vector();
    look.held = pad->held();
  }
  return look.kind == Kind::Nothing ? UiLook{} : look;
}

void DrawListBuilder::buildUi(World& world, glm::vec2 pixels) {
  uiNow_ = {world.time().realTime(), world.feedback().flashing()};
  spots_.clear();
  if (const UiSystem* ui = world.system<UiSystem>()) {
    for (const UiSystem::Drawn& d : ui->placedDrawList()) {
      if (d.shown) spots_.push_back({d.element, d.pixels, d.scale, d.button});
    }
  }
  // Looks resolved against other libraries name other icons and meshes.
  if (uiModels_ != models_.get() || uiIcons_ != icons_.get()) {
    for (UiPiece& p : pieces_) p.revision = 0;
  }
  uiModels_ = models_.get();
  uiIcons_ = icons_.get();
  fresh_.clear();
  out_ = &fresh_;
  addScoreGains(world, pixels);
  if (pieces_.empty()) return relayUi(world);

  // Each element's slot, in order: slots passed over are of elements not drawn now, which keep
  // their room, empty, for when they show again (a button shown only while loaded). An element
  // without a slot in its place makes the list be laid out anew.
  matched_.clear();
  for (std::size_t i = 0, from = 1; i < spots_.size(); ++i) {
    std::size_t k = from;
    const std::size_t end = std::min(pieces_.size(), from + kUiSearch);
    while (k < end && pieces_[k].element != spots_[i].element) ++k;
    if (k == end) return relayUi(world);
    matched_.push_back(k);
    from = k + 1;
  }
  if (fresh_.size() != pieces_[0].count ||
      !sameVertices(fresh_.data(), list_.ui.data(), fresh_.size())) {
    fillSlot(0, fresh_);
  }
  fresh_.clear();
  for (std::size_t i = 0, k = 1; k < pieces_.size(); ++k) {
    if (i == matched_.size() || matched_[i] != k) {
      if (!pieces_[k].hidden) hide(k);
      continue;
    }
    UiPiece& p = pieces_[k];
    const UiSpot& spot = spots_[i++];
    p.hidden = false;
    if (!stale(p, spot) || !resolve(p, spot, world)) continue;
    fresh_.clear();
    draw(p.look, p.text);
    fillSlot(k, fresh_);
  }
}

void DrawListBuilder::hide(std::size_t index) {
  fresh_.clear();
  fillSlot(index, fresh_);
  UiPiece& p = pieces_[index];
  p.hidden = true;
  p.look = {};  // drawn again when it shows
  p.text.clear();
  p.revision = 0;
}

bool DrawListBuilder::stale(const UiPiece& p, const UiSpot& d) const {
  return p.live || p.revision != d.element->revision() ||
         p.buttonRevision != (d.button ? d.button->revision() : 0) ||
         p.pixels.min != d.pixels.min || p.pixels.max != d.pixels.max || p.scale != d.scale ||
         (uiNow_.flashing && p.look.kind == Kind::Image);
}

bool DrawListBuilder::resolve(UiPiece& p, const UiSpot& d, World& world) {
  p.revision = d.element->revision();
  p.buttonRevision = d.button ? d.button->revision() : 0;
  p.pixels = d.pixels;
  p.scale = d.scale;
  const UiLook look = lookOf(d, world, p.live);
  const std::string_view text =
      look.kind == Kind::Text ? std::string_view(d.element->as<Text>()->text()) : "";
  if (look == p.look && text == p.text) return false;
  p.look = look;
  p.text = text;
  return true;
}

std::size_t DrawListBuilder::roomFor(std::size_t vertices) {
  // Half as much again, in whole triangles: a label that grows by a letter or two stays put.
  return (vertices + vertices / 2 + 2) / 3 * 3;
}

void DrawListBuilder::fillSlot(std::size_t index, const std::vector<UiVertex>& vertices) {
  UiPiece& p = pieces_[index];
  const std::size_t n = vertices.size();
  if (n > p.capacity) {
    // Only this slot grows: the others move up behind it, as they are.
    const std::size_t room = roomFor(n);
    const std::size_t more = room - p.capacity;
    list_.ui.insert(list_.ui.begin() + static_cast<std::ptrdiff_t>(p.first + p.capacity), more,
                    DrawList::kUiPad);
    for (std::size_t j = index + 1; j < pieces_.size(); ++j) pieces_[j].first += more;
    p.capacity = room;
    list_.uiPadding += more;
  }
  UiVertex* slot = list_.ui.data() + p.first;
  std::copy(vertices.begin(), vertices.end(), slot);
  if (n < p.count) std::fill(slot + n, slot + p.count, DrawList::kUiPad);
  list_.uiPadding = list_.uiPadding + p.count - n;
  p.count = n;
}

void DrawListBuilder::relayUi(World& world) {
  // Elements came or changed places: the list anew. Each element that had a slot keeps its
  // room and, unless it changed, its triangles as they were; the slots of elements not drawn
  // now are kept, empty, in their places, unless they would outnumber the drawn ones.
  nextPieces_.clear();
  next_.clear();
  list_.uiPadding = 0;
  const bool keepHidden = pieces_.size() <= 2 * (spots_.size() + 1);
  const auto place = [&](UiPiece& p, const UiVertex* from, std::size_t count) {
    p.first = next_.size();
    p.count = count;
    p.capacity = std::max(p.capacity, count);
    next_.insert(next_.end(), from, from + count);
    next_.resize(p.first + p.capacity, DrawList::kUiPad);
    list_.uiPadding += p.capacity - count;
    nextPieces_.push_back(std::move(p));
  };
  const auto keepHiddenUpTo = [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; keepHidden && j < to; ++j) {
      UiPiece& p = pieces_[j];
      p.hidden = true;
      p.look = {};
      p.text.clear();
      p.revision = 0;
      place(p, nullptr, 0);
    }
  };
  UiPiece gains = pieces_.empty() ? UiPiece{} : std::move(pieces_[0]);
  place(gains, fresh_.data(), fresh_.size());
  std::size_t cursor = 1;
  for (const UiSpot& d : spots_) {
    UiPiece p;
    p.element = d.element;
    bool found = false;
    for (std::size_t j = cursor; j < std::min(pieces_.size(), cursor + kUiSearch); ++j) {
      if (pieces_[j].element != d.element) continue;
      keepHiddenUpTo(cursor, j);
      p = std::move(pieces_[j]);
      found = true;
      cursor = j + 1;
      break;
    }
    p.hidden = false;
    const bool redraw = !found || (stale(p, d) && resolve(p, d, world));
    if (found && !redraw) {
      place(p, list_.ui.data() + p.first, p.count);
    } else {
      if (!found) resolve(p, d, world);
      fresh_.clear();
      draw(p.look, p.text);
      place(p, fresh_.data(), fresh_.size());
    }
  }
  keepHiddenUpTo(cursor, pieces_.size());
  list_.ui.swap(next_);
  pieces_.swap(nextPieces_);
}

void DrawListBuilder::draw(const UiLook& look, std::string_view text) {
  switch (look.kind) {
    case Kind::Nothing:
      return;
    case Kind::Image:
      addImage(look);
      return;
    case Kind::Icon:
      addIcon(look);
      return;
    case Kind::Text:
      addText(look, text);
      return;
    case Kind::Model:
      addUiModel(look);
      return;
    case Kind::Slider: {
      // A track, its value filled in amber, and (while it can be moved) a knob inside the track:
      // its centre travels the track less its own radius at each end, so it never hangs past.
      const ScreenRect& r = look.rect;
      const float round =
          look.corner > 0 ? std::min(look.corner, 0.5f * r.height()) : 0.5f * r.height();
      addFlat(r, round, 0, {0.06f, 0.07f, 0.1f, 0.85f});
      const float inset = std::min(3.0f, 0.15f * r.height());
      const float knob = look.held ? 0.5f * r.height() - inset : 0.0f;
      const float travel = std::max(r.width() - 2 * (inset + knob), 0.0f);
      const float x = r.min.x + inset + knob + travel * look.amount;
      if (x + knob > r.min.x + inset) {
        addFlat({r.min + glm::vec2(inset), {x + knob, r.max.y - inset}},
                std::max(round - inset, 0.0f), 0, {0.86f, 0.56f, 0.12f, 1.0f});
      }
      if (knob > 0) {
        const glm::vec2 centre(x, r.center().y);
        addDisc(centre, knob, {0.45f, 0.28f, 0.06f, 1.0f});
        addDisc(centre, knob * 0.8f, {1, 1, 1, 1});
      }
      return;
    }
    case Kind::TouchPad: {
      const float radius = 0.5f * std::min(look.rect.width(), look.rect.height());
      const glm::vec2 centre = look.rect.center();
      addDisc(centre, radius, {1, 1, 1, 0.22f});
      addDisc(centre + look.vector * radius * 0.55f, radius * 0.42f,
              {1, 1, 1, look.held ? 0.75f : 0.5f});
      return;
    }
  }
}

void DrawListBuilder::addImage(const UiLook& look) {
  ScreenRect r = look.rect;
  const glm::vec4 color = look.color;
  const float corner = look.corner, ring = look.ring;
  if (look.lip > 0) {
    // The lip below the face, and the face up on it or pressed down onto it.
    const float d = look.lip;
    addFlat({r.min, {r.max.x, r.max.y - d}}, corner, ring, {glm::vec3(color) * 0.55f, color.w});
    r = look.held ? ScreenRect{r.min, {r.max.x, r.max.y - d}}
                  : ScreenRect{{r.min.x, r.min.y + d}, r.max};
  }
  const float amount = look.amount;
  const auto origin = static_cast<FillOrigin>(look.origin);
  switch (static_cast<FillMethod>(look.fill)) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal:
      if (origin == FillOrigin::Right) {
        r.min.x = r.max.x - r.width() * amount;
      } else {
        r.max.x = r.min.x + r.width() * amount;
      }
      break;
    case FillMethod::Vertical:
      if (origin == FillOrigin::Top) {
        r.min.y = r.max.y - r.height() * amount;
      } else {
        r.max.y = r.min.y + r.height() * amount;
      }
      break;
    case FillMethod::Radial: {
      // Directions of the origins, anticlockwise from +x: left, right, bottom, top.
      static constexpr float kStart[] = {180, 0, 270, 90};
      const float start = glm::radians(kStart[look.origin]);
      if (ring > 0) {
        // A ring's band swept as an arc of the circle that fits the rectangle.
        if (amount <= 0 || color.w <= 0) return;
        const float outer = 0.5f * std::min(r.width(), r.height());
        const float sweep = 2 * std::numbers::pi_v<float> * amount;
        flat_.clear();
        flat::arc(r.center(), outer, std::max(outer - ring, 0.0f), start,
                  start + (look.clockwise ? -sweep : sweep), kUiChord, flat_);
        addFlatTriangles(color);
      } else {
        addRadial(r.min, r.max, amount, start, look.clockwise, color);
      }
      return;
    }
  }
  addFlat(r, corner, ring, color);
}

void DrawListBuilder::addFlat(const ScreenRect& r, float corner, float ring, glm::vec4 color) {
  if (r.max.x <= r.min.x || r.max.y <= r.min.y || color.w <= 0) return;
  if (corner <= 0 && ring <= 0) {
    addRect(r.min, r.max, color);
    return;
  }
  flat_.clear();
  const float half = 0.5f * std::min(r.width(), r.height());
  if (ring <= 0) {
    flat::roundedBox(r.min, r.max, corner, kUiChord, flat_);
  } else if (corner >= half && std::abs(r.width() - r.height()) < 1.0f) {
    // A round ring: the band inside the circle's edge.
    flat::arc(r.center(), half, std::max(half - ring, 0.0f), 0, 2 * std::numbers::pi_v<float>,
              kUiChord, flat_);
  } else {
    // A frame of four bands (square corners).
    const float t = std::min(ring, half);
    flat::roundedBox(r.min, {r.max.x, r.min.y + t}, 0, kUiChord, flat_);
    flat::roundedBox({r.min.x, r.max.y - t}, r.max, 0, kUiChord, flat_);
    flat::roundedBox({r.min.x, r.min.y + t}, {r.min.x + t, r.max.y - t}, 0, kUiChord, flat_);
    flat::roundedBox({r.max.x - t, r.min.y + t}, {r.max.x, r.max.y - t}, 0, kUiChord, flat_);
  }
  addFlatTriangles(color);
}

void DrawListBuilder::addFlatTriangles(glm::vec4 color) {
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  std::vector<UiVertex>& out = *out_;
  const std::size_t at = out.size(), n = flat_.size() / 3 * 3;
  out.resize(at + n);
  for (std::size_t i = 0; i < n; ++i) out[at + i] = {flat_[i], uv, color};
}

void DrawListBuilder::addUiModel(const UiLook& look) {
  const MeshData& mesh = *static_cast<const MeshData*>(look.data);
  const ScreenRect& r = look.rect;
  const std::vector<float>& v = mesh.vertices;
  const std::size_t count = v.size() / kVertexFloats;
  if (count < 3) return;
  // Turned as the data says, spun about the vertical, seen from above; x right, y up, z away.
  const glm::vec3 rad = glm::radians(look.turn);
  const float spin = look.vector.x;
  const glm::mat3 turn = glm::mat3_cast(
      glm::angleAxis(glm::radians(look.vector.y), glm::vec3(1, 0, 0)) *
      glm::angleAxis(spin, glm::vec3(0, 1, 0)) * glm::angleAxis(rad.y, glm::vec3(0, 1, 0)) *
      glm::angleAxis(rad.x, glm::vec3(1, 0, 0)) * glm::angleAxis(rad.z, glm::vec3(0, 0, 1)));
  float reach = 0;  // the model's radius about its origin, so that any turn fits
  for (std::size_t i = 0; i < count; ++i) {
    reach = std::max(reach, glm::length(glm::vec3(v[i * kVertexFloats], v[i * kVertexFloats + 1],
                                                  v[i * kVertexFloats + 2])));
  }
  if (reach <= 0) return;
  const float k = 0.5f * std::min(r.width(), r.height()) / reach;
  const glm::vec2 centre = r.center();
  const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.7f, -0.6f));
  const glm::vec4 tint = look.color;
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  // Faces towards the eye, far ones first: a flat picture needs no depth buffer.
  faces_.clear();
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Face f;
    float depth = 0;
    for (int c = 0; c < 3; ++c) {
      const float* p = &v[mesh.indices[t + static_cast<std::size_t>(c)] * kVertexFloats];
      const glm::vec3 at = turn * glm::vec3(p[0], p[1], p[2]);
      f.corners[c] = centre + glm::vec2(at.x, at.y) * k;
      depth += at.z;
    }
    const float* first = &v[mesh.indices[t] * kVertexFloats];
    const glm::vec3 normal = turn * glm::vec3(first[3], first[4], first[5]);
    if (normal.z > 0) continue;  // facing away
    const glm::vec3 own(first[6], first[7], first[8]);
    const glm::vec3 colour = glm::mix(own, own * glm::vec3(tint), first[9]);
    const float lit = 0.45f + 0.55f * std::max(glm::dot(normal, light), 0.0f);
    f.color = {colour * lit, tint.w};
    f.depth = depth;
    faces_.push_back(f);
  }
  std::sort(faces_.begin(), faces_.end(),
            [](const Face& a, const Face& b) { return a.depth > b.depth; });
  for (const Face& f : faces_) {
    out_->insert(
        out_->end(),
        {{f.corners[0], uv, f.color}, {f.corners[1], uv, f.color}, {f.corners[2], uv, f.color}});
  }
}

void DrawListBuilder::addIcon(const UiLook& look) {
  const auto& data = *static_cast<const IconData*>(look.data);
  const glm::vec4 tint = look.color;
  const float half = 0.5f * std::min(look.rect.width(), look.rect.height());
  const glm::vec2 centre = look.rect.center();
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  const IconMesh& mesh = data.mesh;
  std::vector<UiVertex>& out = *out_;
  const std::size_t at = out.size();
  out.resize(at + mesh.points.size());
  for (std::size_t i = 0; i < mesh.points.size(); ++i) {
    out[at + i] = {centre + mesh.points[i] * half, uv, mesh.colors[i] * tint};
  }
}

void DrawListBuilder::addTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  out_->push_back({a, uv, color});
  out_->push_back({b, uv, color});
  out_->push_back({c, uv, color});
}

void DrawListBuilder::addRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
  if (max.x <= min.x || max.y <= min.y || color.w <= 0) return;
  addTriangle(min, {max.x, min.y}, max, color);
  addTriangle(min, max, {min.x, max.y}, color);
}

void DrawListBuilder::addRadial(glm::vec2 min, glm::vec2 max, float amount, float startAngle,
                                bool clockwise, glm::vec4 color) {
  if (amount <= 0 || color.w <= 0) return;
  const glm::vec2 centre = (min + max) * 0.5f;
  const glm::vec2 half = (max - min) * 0.5f;
  // Where a ray from the centre leaves the rectangle.
  auto edge = [&](float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return centre + d * std::min(tx, ty);
  };
  const float turn = 2 * std::numbers::pi_v<float>;
  const float sweep = turn * amount;
  // Steps along the sweep (0..sweep), fine enough for a round edge, plus the rectangle's corners
  // so that a thin gauge keeps its shape.
  std::vector<float> steps;
  const int n = std::max(4, static_cast<int>(std::ceil(64 * amount)));
  for (int i = 0; i <= n; ++i)
    steps.push_back(sweep * static_cast<float>(i) / static_cast<float>(n));
  for (glm::vec2 corner : {half, glm::vec2(-half.x, half.y), -half, glm::vec2(half.x, -half.y)}) {
    float along = std::atan2(corner.y, corner.x) - startAngle;
    if (clockwise) along = -along;
    along = std::fmod(std::fmod(along, turn) + turn, turn);
    if (along < sweep) steps.push_back(along);
  }
  std::sort(steps.begin(), steps.end());
  const float direction = clockwise ? -1.0f : 1.0f;
  for (std::size_t i = 1; i < steps.size(); ++i) {
    addTriangle(centre, edge(startAngle + direction * steps[i - 1]),
                edge(startAngle + direction * steps[i]), color);
  }
}

void DrawListBuilder::addDisc(glm::vec2 centre, float radius, glm::vec4 color) {
  constexpr int kSegments = 40;
  // The segments' ends on the unit circle, worked out once: the pad's knob is drawn every frame
  // it moves.
  struct Rim {
    glm::vec2 from[kSegments], to[kSegments];
    Rim() {
      const float step = 2 * std::numbers::pi_v<float> / kSegments;
      for (int i = 0; i < kSegments; ++i) {
        const float a = step * static_cast<float>(i), b = a + step;
        from[i] = {std::cos(a), std::sin(a)};
        to[i] = {std::cos(b), std::sin(b)};
      }
    }
  };
  static const Rim rim;
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  std::vector<UiVertex>& out = *out_;
  const std::size_t at = out.size();
  out.resize(at + 3 * kSegments);
  for (int i = 0; i < kSegments; ++i) {
    UiVertex* v = &out[at + 3 * static_cast<std::size_t>(i)];
    v[0] = {centre, uv, color};
    v[1] = {centre + radius * rim.from[i], uv, color};
    v[2] = {centre + radius * rim.to[i], uv, color};
  }
}

void DrawListBuilder::addText(const UiLook& look, std::string_view all) {
  const ScreenRect& r = look.rect;
  const float k = look.scale / Font::kBakedSize;
  const auto face = static_cast<FontFace>(look.face);
  const float lineHeight = (font_->ascent(face) + font_->descent(face)) * k;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = all.find('\n', start);
    lines.push_back(all.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const glm::vec4 color = look.color;
  const auto align = static_cast<TextAlign>(look.align);
  float baseline =
      r.center().y + lineHeight * static_cast<float>(lines.size()) * 0.5f - font_->ascent(face) * k;
  for (std::string_view line : lines) {
    const float width = font_->measure(line, face) * k;
    float x = r.min.x;
    if (align == TextAlign::Center) x = r.center().x - width * 0.5f;
    if (align == TextAlign::Right) x = r.max.x - width;
    addLine(line, x, baseline, k, color, face);
    baseline -= lineHeight;
  }
}

void DrawListBuilder::addLine(std::string_view line, float x, float baseline, float k,
                              glm::vec4 color, FontFace face) {
  for (std::size_t i = 0; i < line.size();) {
    const Font::Glyph& g = font_->glyph(nextCodePoint(line, i), face);
    const glm::vec2 a = glm::vec2(x, baseline) + g.min * k;
    const glm::vec2 b = glm::vec2(x, baseline) + g.max * k;
    if (b.x > a.x && b.y > a.y) {
      const UiVertex bl{a, {g.uvMin.x, g.uvMax.y}, color}, br{{b.x, a.y}, g.uvMax, color},
          tr{b, {g.uvMax.x, g.uvMin.y}, color}, tl{{a.x, b.y}, g.uvMin, color};
      out_->insert(out_->end(), {bl, br, tr, bl, tr, tl});
    }
    x += g.advance * k;
  }
}

// A score gain rises from where it was earned, a little bigger at first, and fades out: gold for
// points won, red for points lost. Sized by the screen's height, so it reads on any screen.
void DrawListBuilder::addScoreGains(const World& world, glm::vec2 pixels) {
  list_.scoreGains = 0;
  const glm::mat4 viewProjection = list_.projection * list_.view;
  world.feedback().forEachScoreGain([&](const Feedback::ScoreGain& g) {
    constexpr float kRise = 2.5f;  // world units over its life
    const glm::vec4 clip = viewProjection * glm::vec4(g.at + glm::vec3(0, kRise * g.age, 0), 1);
    if (clip.w <= 1e-4f) return;  // behind the camera
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    if (std::abs(ndc.x) > 1.1f || std::abs(ndc.y) > 1.1f) return;
    ++list_.scoreGains;
    if (!font_) return;
    const std::string label = (g.amount > 0 ? "+" : "") + std::to_string(g.amount);
    const float pop = 1 + 0.35f * std::max(0.0f, 1 - g.age * 6);
    const float k = pixels.y / 16 / Font::kBakedSize * pop;
    const float alpha = g.age < 0.6f ? 1 : 1 - (g.age - 0.6f) / 0.4f;
    const glm::vec2 at = (ndc * 0.5f + 0.5f) * pixels;
    const float x = at.x - font_->measure(label) * k * 0.5f;
    const float shadow = std::max(1.0f, pixels.y / 400);
    addLine(label, x + shadow, at.y - shadow, k, {0.05f, 0.04f, 0.02f, 0.7f * alpha},
            FontFace::Body);
    addLine(label, x, at.y, k,
            g.amount > 0 ? glm::vec4(1, 0.86f, 0.22f, alpha) : glm::vec4(1, 0.32f, 0.25f, alpha),
            FontFace::Body);
  });
}

}  // namespace bs
