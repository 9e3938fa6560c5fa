/*
 * Checks a bounded log whose entries carry a channel, a level, a text and a running sequence
 * number. Readers take nextSequence() as a mark and later pass it to since(), which works by
 * sequence number and not by position, so marks stay good when old entries are evicted or the log
 * is cleared. An echo callback receives entries as they are written, and may itself write to the
 * log from inside the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace bs {
namespace {

std::vector<std::string> texts(const std::vector<LogEntry>& entries) {
  std::vector<std::string> out;
  for (const LogEntry& e : entries) out.push_back(e.text);
  return out;
}

// The shorthand writers warning() and error() go to the Developer channel, and developer() without
// a level means Info. Sequence numbers start at 0, so after five entries the next is 5.
TEST(LogTest, EachWriterSetsChannelAndLevel) {
  Log log;
  log.developer("dev");
  log.developer("dev warn", LogLevel::Warning);
  log.console("con");
  log.warning("warn");
  log.error("err");

  struct Expected {
    LogChannel channel;
    LogLevel level;
    const char* text;
  };
  const Expected expected[] = {
      {LogChannel::Developer, LogLevel::Info, "dev"},
      {LogChannel::Developer, LogLevel::Warning, "dev warn"},
      {LogChannel::Console, LogLevel::Info, "con"},
      {LogChannel::Developer, LogLevel::Warning, "warn"},
      {LogChannel::Developer, LogLevel::Error, "err"},
  };
  // Fatal on a mismatch, because the loop below indexes entries() by the expected count.
  ASSERT_EQ(log.entries().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].text);
    const LogEntry& e = log.entries()[i];
    EXPECT_EQ(e.channel, expected[i].channel);
    EXPECT_EQ(e.level, expected[i].level);
    EXPECT_EQ(e.text, expected[i].text);
    EXPECT_EQ(e.sequence, i);
  }
  EXPECT_EQ(log.nextSequence(), 5u);
}

// The mark is the number the next entry will get, and since() includes it: a and b take 0 and 1,
// the mark is 2, and c and d come back. A number beyond the end gives an empty result.
TEST(LogTest, SinceReturnsOnlyLaterEntries) {
  Log log;
  log.console("a");
  log.console("b");
  const std::uint64_t mark = log.nextSequence();
  log.console("c");
  log.console("d");

  EXPECT_EQ(texts(log.since(mark)), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(texts(log.since(0)), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(log.since(log.nextSequence()).empty());
  EXPECT_TRUE(log.since(1000).empty());
}

// Five writes into room for three evict a and b, numbers 0 and 1, so dropped() is 2 and the front
// entry has sequence 2. From then on a sequence number is no index: since(3) starts at d, which
// sits at position 1.
TEST(LogTest, CapacityDropsOldestAndCountsThem) {
  EXPECT_EQ(Log().capacity(), 20000u);

  Log log(3);
  for (const char* t : {"a", "b", "c", "d", "e"}) log.console(t);

  EXPECT_EQ(texts({log.entries().begin(), log.entries().end()}),
            (std::vector<std::string>{"c", "d", "e"}));
  EXPECT_EQ(log.dropped(), 2u);
  EXPECT_EQ(log.entries().front().sequence, 2u);
  // Asking from before the oldest kept entry gives what is still kept.
  EXPECT_EQ(texts(log.since(0)), (std::vector<std::string>{"c", "d", "e"}));
  EXPECT_EQ(texts(log.since(3)), (std::vector<std::string>{"d", "e"}));
}

// Clearing resets the entries and the dropped count but not the numbering. With a and b as 0 and
// 1, c gets 2, so a reader that took its mark before the clear still finds c.
TEST(LogTest, ClearKeepsSequenceRunning) {
  Log log;
  log.console("a");
  log.console("b");
  const std::uint64_t mark = log.nextSequence();
  log.clear();
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(log.dropped(), 0u);

  log.console("c");
  EXPECT_EQ(log.entries().front().sequence, mark);
  EXPECT_EQ(texts(log.since(mark)), (std::vector<std::string>{"c"}));
  EXPECT_EQ(texts(log.since(0)), (std::vector<std::string>{"c"}));
}

TEST(LogTest, EchoSeesEveryEntryAndCanBeTurnedOff) {
  Log log;
  std::vector<LogEntry> echoed;
  log.setEcho([&](const LogEntry& e) { echoed.push_back(e); });
  log.console("a");
  log.error("b");
  ASSERT_EQ(echoed.size(), 2u);
  EXPECT_EQ(echoed[1].text, "b");
  EXPECT_EQ(echoed[1].level, LogLevel::Error);
  EXPECT_EQ(echoed[1].sequence, 1u);

  log.setEcho(nullptr);
  log.console("c");
  EXPECT_EQ(echoed.size(), 2u);
}

// What is written before anything listens (a warning while the world is being made) still
// reaches the first echo, once.
TEST(LogTest, AnEchoSetLateHearsWhatNoEchoHasHad) {
  Log log;
  log.warning("early");
  std::vector<std::string> echoed;
  log.setEcho([&](const LogEntry& e) { echoed.push_back(e.text); });
  log.console("later");
  // Both entries have already gone to the first echo, so replacing it replays nothing and no text
  // with "again" turns up.
  log.setEcho([&](const LogEntry& e) { echoed.push_back("again " + e.text); });
  EXPECT_EQ(echoed, (std::vector<std::string>{"early", "later"}));
}

TEST(LogTest, EchoMayWriteToTheLogEvenWhenFull) {
  // With room for one entry, the echo's own write evicts the entry being echoed. Texts too long
  // for the small-string buffer make a dangling entry visible to the sanitizers.
  const std::string first = "first entry, longer than a short string";
  const std::string second = "second entry, longer than a short string";
  Log log(1);
  std::vector<std::string> echoed;
  // Writing first calls the echo, which notes it and writes second. That nested call notes second
  // twice, and on return the outer call must still read first from its own entry, giving first,
  // second, second, first. The comparison with first also ends the recursion, since the nested
  // call does not write again.
  log.setEcho([&](const LogEntry& e) {
    echoed.push_back(e.text);
    if (e.text == first) log.console(second);
    echoed.push_back(e.text);
  });
  log.console(first);
  EXPECT_EQ(echoed, (std::vector<std::string>{first, second, second, first}));
  EXPECT_EQ(log.entries().back().text, second);
}

}  // namespace
}  // namespace bs
