#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bs {

// A list of handlers that an advert calls when something happens to it. Handlers run in the
// order they subscribed, on the frame thread, at the frame's service-event step; never from
// inside the call (load, show) that caused the event.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void subscribe(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  std::size_t handlerCount() const { return handlers_.size(); }

  // For advertising services. Runs over a copy, because a handler may subscribe more handlers or
  // replace the advert that owns this event.
  void emit(Args... args) const {
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

// What a load asks for. Default-constructed it has no targeting, keywords or extras, which is
// what the game asks for. A network's service passes them on; the local service ignores them.
struct AdvertRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

// The arguments of the events that carry nothing beyond their sender.
struct AdvertEventArgs {};

struct AdvertLoadError {
  std::string message;
};

// What a rewarded advert pays, as the service reports it.
struct AdvertReward {
  std::string type;
  double amount = 0;
};

// One advert of a unit. It is loaded, shown once, and then done: the game creates a new advert
// object for the next showing. The game holds adverts by shared pointer and may drop one at any
// time, with a load or a showing still going: its events then never fire.
//
// Each event's handlers receive the advert itself as the sender, and the event's arguments.
class Advert {
 public:
  Advert() = default;
  Advert(const Advert&) = delete;
  Advert& operator=(const Advert&) = delete;
  virtual ~Advert() = default;

  virtual const std::string& unitId() const = 0;
  // Starts loading; `loaded` or `loadFailed` follows. Does nothing while loading, loaded or open.
  virtual void load(const AdvertRequest& request) = 0;
  // Loaded and not shown yet.
  virtual bool isLoaded() const = 0;
  // Opens a loaded advert over the game; `opening` follows, and `closed` once the player is done
  // with it. An advert that has not loaded shows nothing and sends nothing.
  virtual void show() = 0;

  Event<Advert&, const AdvertEventArgs&> loaded;
  Event<Advert&, const AdvertLoadError&> loadFailed;
  Event<Advert&, const AdvertEventArgs&> opening;
  Event<Advert&, const AdvertEventArgs&> closed;
};

// Shown between stages; the player closes it.
class InterstitialAdvert : public Advert {};

// Offered to the player for a reward, which `rewardEarned` reports (before `closed`) when the
// player has watched it through. Closed early, it pays nothing.
class RewardedAdvert : public Advert {
 public:
  Event<Advert&, const AdvertReward&> rewardEarned;
};

// An advertising service: the local house adverts, or a mobile advertising network behind the
// same calls. A unit identifier names an advert placement of the service.
class AdvertService {
 public:
  virtual ~AdvertService() = default;

  // Sets the service up; `onComplete` runs at a later service-event step. Adverts may be created
  // and loaded before it completes.
  virtual void initialise(std::function<void()> onComplete) = 0;
  virtual std::shared_ptr<InterstitialAdvert> createInterstitial(const std::string& unitId) = 0;
  virtual std::shared_ptr<RewardedAdvert> createRewarded(const std::string& unitId) = 0;
};

}  // namespace bs
