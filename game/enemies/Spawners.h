#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/time/Routine.h"
#include "game/enemies/TableVector.h"

namespace bs::game {

// One spawner of the stage's population: what scene data calls it and its timetable.
struct SpawnerVariant {
  std::string_view name;           // the behaviour's type name
  std::string_view routine;        // the name of its timed routine
  std::string_view templateField;  // the name scene data gives its template
  double firstWait;                // seconds of game time before the first copy
  TableVector position;            // world position of every copy
  double period;                   // seconds of game time between copies
};

// Every spawner of the game.
std::span<const SpawnerVariant> spawnerVariants();

// Copies its template at a world position of its timetable after the first wait, then every
// period, for as long as its object lives. Waits count game time, so a frozen stage makes
// nothing. Copies are independent roots with no rotation; the spawner's own transform plays no
// part, and it neither counts nor removes what it made: the copies' own movers and removers
// clear them. Removing the spawner's object (a timed remover on it) ends it for good.
class Spawner : public Behaviour {
 public:
  explicit Spawner(const SpawnerVariant& variant) : variant_(variant) {}

  const SpawnerVariant& variant() const { return variant_; }
  void onStart() override;

  TemplateRef templ;  // scene data names this field per variant

  // The one field, under the variant's name for it.
  template <class R>
  static void reflectVariant(R& r, const SpawnerVariant& v) {
    r.field(std::string(v.templateField), &Spawner::templ);
  }

 private:
  Routine cycle();

  const SpawnerVariant& variant_;
};

}  // namespace bs::game
